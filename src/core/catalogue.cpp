/*
 * Holds the fixed table of record-type texts and derives everything else from it. catalogueText
 * builds the list once, findCatalogueText picks a text by a prefix test on the code, and
 * parseCatalogueRow splits one text into a CatalogueRow. checkCatalogue chains those three, then
 * tests the party and the type of submission, and stops at the first step that fails. The last
 * three functions only reshape the arquivo, codigo and titulo columns of a parsed row into file
 * names and list entries.
 */
#include "core/catalogue.h"

#include "core/encoders.h"

namespace velm::sim {

// The list is a function-local static, built on the first call and shared by reference with every
// later caller. Its order is the order findCatalogueText searches and catalogueRows returns. Each
// text must split into exactly ten columns at '|', or checkCatalogue reports it as Inconsistent.
const QStringList& catalogueText() {
    // code |file |PR|CA|UG|O|M|E|A|title
    static const QStringList texts = {
        QStringLiteral(u"101 |GE.BAS  |PR|CA|--|O|-|E|A|GESTORES"),
        QStringLiteral(u"103 |OR.BAS  |PR|--|--|O|-|-|A|ÓRGÃOS"),
        QStringLiteral(u"104 |UO.BAS  |PR|--|--|O|-|-|A|UNIDADES ORÇAMENTÁRIAS"),
        QStringLiteral(u"106 |CB.BAS  |PR|CA|UG|O|-|E|A|CONTAS BANCÁRIAS DO MUNICÍPIO"),
        QStringLiteral(u"107 |XC.BAS  |PR|CA|--|O|-|E|-|CONTAS EXTRA-ORÇAMENTÁRIAS"),
        QStringLiteral(u"108 |UG.BAS  |PR|CA|--|O|-|E|A|UNIDADES GESTORAS"),
        QStringLiteral(u"109 |OD.BAS  |PR|CA|--|O|-|E|A|ORDENADORES DE DESPESAS"),
        QStringLiteral(u"200 |DO.ORC  |PR|--|--|O|-|-|-|DADOS DO ORÇAMENTO"),
        QStringLiteral(u"201 |RE.ORC  |PR|--|--|O|-|-|-|ORÇAMENTO DE RECEITAS POR CATEG. ECONÔMICA"),
        QStringLiteral(u"202 |DE.ORC  |PR|--|--|O|-|-|-|ORÇAMENTO DE DESPESAS POR CATEG. ECONÔMICA"),
        QStringLiteral(u"203 |PA.ORC  |PR|--|--|O|-|-|-|ORÇAMENTO DE DESPESAS POR PROJETOS E ATIVIDADES"),
        QStringLiteral(u"204 |EP.ORC  |PR|--|--|O|-|-|-|ELEMENTOS DE DESPESAS POR PROJETOS E ATIVIDADES"),
        QStringLiteral(u"205 |PG.ORC  |PR|--|--|O|-|-|-|PROGRAMAS DE GOVERNO"),
        QStringLiteral(u"301 |BR.BAL  |PR|--|UG|-|M|-|-|BALANCETES DE RECEITAS ORÇAMENTÁRIAS"),
        QStringLiteral(u"302 |BD.BAL  |PR|CA|UG|-|M|-|-|BALANCETES DE DESPESAS ORÇAMENTÁRIAS"),
        QStringLiteral(u"303 |RX.BAL  |PR|CA|UG|-|M|-|-|BALANCETES DE RECEITAS EXTRA-ORÇAMENTÁRIAS"),
        QStringLiteral(u"304 |DX.BAL  |PR|CA|UG|-|M|-|-|BALANCETES DE DESPESAS EXTRA-ORÇAMENTÁRIAS"),
        QStringLiteral(u"401 |TR.DCR  |PR|--|UG|-|M|-|A|TALÕES DE RECEITAS ORÇAMENTÁRIAS"),
        QStringLiteral(u"402 |AT.DCR  |PR|--|UG|-|-|E|-|ANULAÇÕES DE TALÕES DE RECEITAS ORÇAMENTÁRIAS"),
        QStringLiteral(u"403 |TX.DCR  |PR|CA|UG|-|M|-|A|TALÕES DE RECEITAS EXTRA-ORÇAMENTÁRIAS"),
        QStringLiteral(
            u"404 |AX.DCR  |PR|CA|UG|-|-|E|-|ANULAÇÕES DE TALÕES DE RECEITAS  EXTRA-ORÇAMENTÁRIAS"),
        QStringLiteral(
            u"501 |LI.LCO  |PR|CA|UG|-|-|E|A|PROCESSOS ADMINISTRATIVOS PARA AQUISIÇÕES DE BENS E SERVIÇOS"),
        QStringLiteral(u"502 |PE.LCO  |PR|CA|UG|-|-|E|A|PUBLICAÇÕES DE PROCS. ADMIN. PARA AQUISIÇÕES DE BENS "
                       u"E SERVIÇOS"),
        QStringLiteral(u"503 |CL.LCO  |PR|CA|UG|-|-|E|A|COMISSÕES DE LICITAÇÃO"),
        QStringLiteral(u"504 |MC.LCO  |PR|CA|UG|-|-|E|A|MEMBROS DAS COMISSÕES DE LICITAÇÃO"),
        QStringLiteral(u"505 |LT.LCO  |PR|CA|UG|-|-|E|A|LICITANTES E FORNECEDORES DE BENS E SERVIÇOS"),
        QStringLiteral(u"506 |TL.LCO  |PR|CA|UG|-|-|E|A|ITENS QUE COMPÕEM OS BENS E SERVIÇOS"),
        QStringLiteral(
            u"507 |DL.LCO  |PR|CA|UG|-|-|E|-|DOTAÇÕES UTILIZADAS PARA AQUISIÇÃO DE BENS E SERVIÇOS"),
        QStringLiteral(u"511 |CO.LCO  |PR|CA|UG|-|-|E|A|CONTRATOS"),
        QStringLiteral(u"513 |CT.LCO  |PR|CA|UG|-|-|E|A|CONTRATADOS"),
        QStringLiteral(u"601 |NE.DCD  |PR|CA|UG|-|M|-|A|NOTAS DE EMPENHOS"),
        QStringLiteral(u"602 |NF.DCD  |PR|CA|UG|-|M|-|-|NOTAS FISCAIS"),
        QStringLiteral(u"603 |IF.DCD  |PR|CA|UG|-|M|-|-|ITENS DAS NOTAS FISCAIS"),
        QStringLiteral(u"604 |NP.DCD  |PR|CA|UG|-|M|-|-|NOTAS DE PAGAMENTOS"),
        QStringLiteral(u"605 |CP.DCD  |PR|CA|UG|-|M|-|-|CHEQUES DAS NOTAS DE PAGAMENTOS"),
        QStringLiteral(u"606 |AE.DCD  |PR|CA|UG|-|-|E|-|NOTAS DE ANULAÇÕES DE EMPENHOS"),
        QStringLiteral(u"607 |EF.DCD  |PR|CA|UG|-|-|E|-|ESTORNOS E TRANSFERÊNCIAS FINANCEIRAS"),
        QStringLiteral(u"609 |DP.DCD  |PR|CA|UG|-|M|-|-|DEDUÇÕES DE NOTAS DE PAGAMENTOS"),
        QStringLiteral(u"610 |EL.DCD  |PR|CA|UG|-|-|E|-|ESTORNOS DE LIQUIDAÇÃO"),
        QStringLiteral(u"611 |EG.DCD  |PR|CA|UG|-|-|E|-|ESTORNOS DE PAGAMENTOS"),
        QStringLiteral(u"612 |LQ.DCD  |PR|CA|UG|-|M|-|-|LIQUIDAÇÕES"),
        QStringLiteral(u"613 |PF.DCD  |PR|CA|UG|-|M|-|-|NOTAS DE PAGAMENTOS DAS FOLHAS"),
        QStringLiteral(u"614 |XD.DCD  |PR|CA|UG|-|M|-|-|DESPESAS EXTRA-ORÇAMENTÁRIAS"),
        QStringLiteral(u"615 |XE.DCD  |PR|CA|UG|-|-|E|-|ESTORNOS DE DESPESAS EXTRA-ORÇAMENTÁRIAS"),
        QStringLiteral(u"701 |CA.CRD  |PR|CA|--|-|-|E|-|ABERTURA DE CRÉDITOS ADICIONAIS"),
        QStringLiteral(
            u"702 |FA.CRD  |PR|CA|--|-|-|E|-|FONTES PARA ABERT. DE CRÉDITO POR ANULAÇÃO DE DOTAÇÃO"),
        QStringLiteral(
            u"703 |RT.CRD  |PR|--|--|-|-|E|-|REMANEJAMENTOS, TRANSPOSIÇÕES E TRANSFERÊNCIAS DE DOTAÇÕES"),
        QStringLiteral(
            u"704 |DT.CRD  |PR|--|--|-|-|E|-|DESTINAÇÃO DE REMANEJAM., TRANSPOSIÇÕES E TRANSF. DE DOTAÇÃO"),
        QStringLiteral(u"705 |MF.CRD  |PR|--|--|-|-|E|-|MOVIMENTAÇÃO DE FONTE DE RECURSOS"),
        QStringLiteral(u"805 |DA.OUT  |PR|CA|UG|-|-|E|A|DIÁRIAS"),
        QStringLiteral(u"807 |TF.OUT  |PR|--|--|-|-|E|A|TRANSFERÊNCIAS FEDERAIS E ESTADUAIS"),
        QStringLiteral(u"901 |OS.OSE  |PR|CA|UG|-|-|E|A|OBRAS MUNICIPAIS OU SERVIÇOS DE ENGENHARIA"),
        QStringLiteral(u"902 |MO.OSE  |PR|CA|UG|-|-|E|-|MEDIÇÕES DE OBRAS DO MUNICÍPIO"),
        QStringLiteral(u"903 |SO.OSE  |PR|CA|UG|-|M|-|-|STATUS DA OBRA OU SERVIÇO DE ENGENHARIA"),
        QStringLiteral(u"951 |AP.CPF  |PR|CA|--|O|-|E|A|AGENTES PÚBLICOS MUNICIPAIS"),
        QStringLiteral(u"952 |DS.CPF  |PR|CA|--|-|-|E|A|DESLIGAMENTOS DE AGENTES PÚBLICOS"),
        QStringLiteral(u"953 |RA.CPF  |PR|CA|--|-|-|E|A|REINGRESSOS DE AGENTES PÚBLICOS"),
        QStringLiteral(u"954 |IR.CPF  |PR|CA|--|-|-|E|A|ITENS REMUNERATÓRIOS"),
        QStringLiteral(u"955 |ER.CPF  |PR|CA|--|-|-|E|A|EXTINÇÃO DE ITENS REMUNERATÓRIOS"),
        QStringLiteral(
            u"956 |CR.CPF  |PR|CA|UG|O|-|E|A|CONCESSÃO DE ITENS REMUNERATÓRIOS A AGENTES. PÚBLICOS"),
        QStringLiteral(
            u"957 |SR.CPF  |PR|CA|UG|-|-|E|A|SUSPENSÃO DE ITENS REMUNERATÓRIOS A AGENTES. PÚBLICOS"),
        QStringLiteral(u"958 |FP.CPF  |PR|CA|UG|-|M|-|-|FOLHAS DE PAGAMENTOS"),
        QStringLiteral(u"959 |AF.CPF  |PR|CA|UG|-|M|-|-|AGENTES PÚBLICOS DA FOLHA"),
        QStringLiteral(u"965 |CI.RPP  |PR|--|UG|-|-|E|A|COMITÊ DE INVESTIMENTOS DO RPPS"),
        QStringLiteral(u"966 |MI.RPP  |PR|--|UG|-|-|E|A|MEMBROS DO COMITÊ DE INVESTIMENTOS DO RPPS"),
        QStringLiteral(u"967 |IN.RPP  |PR|--|UG|-|M|-|-|INVESTIMENTOS DO RPPS"),
        QStringLiteral(u"968 |CN.RPP  |PR|--|UG|-|-|E|A|CONSELHO DO RPPS"),
        QStringLiteral(u"969 |ME.RPP  |PR|--|UG|-|-|E|A|MEMBROS DO CONSELHO DO RPPS"),
        QStringLiteral(u"970 |LR.RPP  |PR|--|UG|-|-|E|A|LEGISLAÇÃO DO RPPS"),
        QStringLiteral(u"971 |AR.RPP  |PR|--|UG|-|-|E|A|ALOCAÇÃO DE RECURSOS DO RPPS"),
        QStringLiteral(u"972 |PR.RPP  |PR|--|UG|-|-|E|A|PARCELAMENTOS DO RPPS"),
        QStringLiteral(u"973 |BS.RPP  |PR|--|UG|-|-|E|A|BENEFÍCIO SEGURADO RPPS"),
        QStringLiteral(u"974 |PN.RPP  |PR|--|UG|-|-|E|A|PENSIONISTAS"),
        QStringLiteral(u"980 |BP.PAT  |PR|CA|UG|-|-|E|-|BENS INCORPORADOS AO PATRIMÔNIO DO MUNICÍPIO"),
        QStringLiteral(u"981 |BO.PAT  |PR|CA|UG|-|-|E|-|CONTROLE DE BENS POR UNIDADES ORÇAMENTÁRIAS"),
        QStringLiteral(u"982 |RB.PAT  |PR|CA|UG|-|-|E|-|REAVALIAÇÕES E BAIXAS DE BENS DO MUNICÍPIO"),
        QStringLiteral(u"983 |BN.PAT  |PR|CA|UG|-|-|E|-|CONTROLE DE BENS POR NOTAS DE EMPENHOS"),
        QStringLiteral(u"984 |RP.PAT  |PR|CA|UG|-|-|E|-|CONTAS REDUTORAS DOS BENS INCORPORADOS AO PATRIMÔNIO "
                       u"DO MUNICÍPIO"),
        QStringLiteral(u"999 |RC.CTR  |PR|CA|UG|-|M|-|-|RESPONSÁVEIS PELA GERAÇÃO E ENVIO DE CONTAS MENSAIS"),
    };
    return texts;
}

// Linear scan in list order that returns the first text with the prefix. If a code appeared in two
// texts, only the earlier one could ever be found. The raw text is tested, so the code's trailing
// blank is not part of the match.
std::optional<QString> findCatalogueText(const QString& code, const QStringList& texts) {
    for (const QString& t : texts)
        if (t.startsWith(code)) return t;
    // No text starts with the code; checkCatalogue turns this into Unknown.
    return std::nullopt;
}

CatalogueRow parseCatalogueRow(const QString& text) {
    // Every text in the list splits into ten pieces: "101 |GE.BAS  |PR|CA|--|O|-|E|A|GESTORES"
    // gives "101 ", "GE.BAS  ", "PR", and so on up to "GESTORES".
    const QStringList cols = text.split(QChar(u'|'));
    auto col = [&](int i) {
        // A short text leaves the remaining columns as empty strings instead of indexing past the
        // list.
        if (i >= cols.size()) return QString();
        // The title (index 9) goes through trimBlankRight so its inner blanks survive; every other
        // column has its blanks stripped below.
        if (i == 9) return trimBlankRight(cols[i]);
        QString c = cols[i];
        // Removes every character at or below U+0020 anywhere in the column, spaces and control
        // characters alike, so "101 " becomes "101" and "GE.BAS  " becomes "GE.BAS".
        c.removeIf([](QChar ch) { return ch.unicode() <= u' '; });
        return c;
    };
    CatalogueRow r;
    r.codigo = col(0);
    r.arquivo = col(1);
    r.pr = col(2);
    r.ca = col(3);
    r.ug = col(4);
    r.o = col(5);
    r.m = col(6);
    r.e = col(7);
    r.a = col(8);
    r.titulo = col(9);
    // A title containing '|' would give eleven pieces. Columns 0 to 9 are still filled, but the
    // row is marked incomplete.
    r.complete = cols.size() == 10;
    return r;
}

// Parses afresh on each call and keeps incomplete rows; nothing is filtered.
QList<CatalogueRow> catalogueRows() {
    QList<CatalogueRow> rows;
    for (const QString& t : catalogueText())
        rows.append(parseCatalogueRow(t));
    return rows;
}

// Checks run in this order: lookup, then parse and consistency (both cancel the run with a
// message), then party, then type. The first failure returns at once, so a NotForParty result says
// nothing about the type.
CatalogueDecision checkCatalogue(const QString& code, const QString& party, const QString& type,
                                 const QStringList& texts) {
    CatalogueDecision d;
    const auto text = findCatalogueText(code, texts);
    if (!text) {
        d.check = CatalogueCheck::Unknown;
        // The message quotes the code that was looked up; d.row stays default-constructed.
        d.message = QStringLiteral(u"Erro de Parametrização dos Arquivos. (Código \"") + code +
                    QStringLiteral(u"\") Contate o Suporte.\nOperação Cancelada!!");
        return d;
    }
    // The parsed row is stored before the consistency test, so an Inconsistent decision still
    // carries what was parsed.
    d.row = parseCatalogueRow(*text);
    // Catches the prefix mismatch of findCatalogueText: code "60" finds the 601 text, codigo reads
    // "601", and the result is Inconsistent.
    if (!d.row.complete || d.row.codigo != code) {
        d.check = CatalogueCheck::Inconsistent;
        d.message =
            QStringLiteral(u"Erro de Parametrização dos Arquivos. Contate o Suporte.\nOperação Cancelada!!");
        return d;
    }
    // A substring test on the joined columns; an empty choice matches nothing.
    const QString p = party.left(2);
    // For record 101 this joins to "PR,CA,--". Party "UG" is not a substring, so record 101 is
    // NotForParty for UG.
    const QString parties = d.row.pr + u',' + d.row.ca + u',' + d.row.ug;
    if (p.isEmpty() || !parties.contains(p)) {
        d.check = CatalogueCheck::NotForParty;
        return d;
    }
    const QString t = type.left(1);
    // For record 301 this joins to "-,M,-,-". Type "M" passes, type "O" gives NotForType, and "X"
    // skips the test entirely.
    const QString types = d.row.o + u',' + d.row.m + u',' + d.row.e + u',' + d.row.a;
    if (t != u"X" && (t.isEmpty() || !types.contains(t))) {
        d.check = CatalogueCheck::NotForType;
        return d;
    }
    // message stays empty for every outcome that does not cancel the run.
    d.check = CatalogueCheck::Produced;
    return d;
}

QString simFileName(const CatalogueRow& row, const QString& yyyymm) {
    // Takes the two-letter prefix, then yyyymm as given (its length is not checked), then the rest
    // of arquivo from the dot on: NE.DCD becomes "NE" + yyyymm + ".DCD".
    return row.arquivo.left(2) + yyyymm + row.arquivo.mid(2);
}

QString groupExtension(const CatalogueRow& row) {
    // Takes the last three characters of arquivo, which fits the catalogue's three-letter
    // extensions; for 601 this is "DCD".
    return row.arquivo.right(3);
}

QString tickListEntry(const CatalogueRow& row) {
    // Record 601 gives "NE.DCD 601-NOTAS DE EMPENHOS".
    return row.arquivo + u' ' + row.codigo + u'-' + row.titulo;
}

} // namespace velm::sim
