// Revenue document records (.DCR): the month's revenue receipts (talões) of
// the exported entities: budget receipts (401) and their cancellations
// (402), extra-budget receipts (403) and their cancellations (404). Record
// 401 ends with a check of its total against the month's budget revenue of
// the balance record 301.
#include "records/records.h"

#include "records/bal.h"
#include "records/conferencias.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kDiversos = u"DIVERSOS CONTRIBUINTES"_s;

// ---------------------------------------------------------------- receipts

// A receipt paid by cheque: the cheque field holds digits only and is at
// least 1. Any number of digits counts, so a cheque number too long for an
// integer is still a cheque.
bool pagoEmCheque(const QString& cheque) {
    if (cheque.isEmpty()) return false;
    bool naoZero = false;
    for (const QChar c : cheque) {
        if (c < u'0' || c > u'9') return false;
        naoZero = naoZero || c != u'0';
    }
    return naoZero;
}

// Money into an account whose ledger code begins "3111" is cash.
bool emCaixa(const Row& r, const QString& balcoConta) {
    return str(r, balcoConta).left(4) == u"3111"_s;
}

// "1" paid by cheque, "9" cash, "2" any other receipt.
QString tipoRecebimento(const Row& r, const QString& balcoConta) {
    if (pagoEmCheque(str(r, u"CHEQUE"_s))) return u"1"_s;
    return emCaixa(r, balcoConta) ? u"9"_s : u"2"_s;
}

QString banco(const Row& r, const QString& balcoConta) {
    return emCaixa(r, balcoConta) ? u"9999"_s : str(r, u"BANCO"_s);
}

// The cheque number followed by its check digit, or the entry number.
QString numeroDocumento(const Row& r) {
    const QString cheque = str(r, u"CHEQUE"_s);
    if (pagoEmCheque(cheque)) return cheque + DigitoVerificador(cheque);
    return str(r, u"NLANC"_s);
}

QString nomeContribuinte(const Row& r) {
    const QString nome = trimBlank(str(r, u"NOME"_s));
    return nome.isEmpty() ? kDiversos : nome;
}

// The payer's CPF or CNPJ digits; without digits, a text naming the entry
// ("LANCMENTO " in 401, "LANCAMENTO " in 403, as the court has them).
QString documentoContribuinte(const Row& r, const QString& prefixo) {
    const QString doc = SoDigitos(str(r, u"INSMF"_s));
    return doc.isEmpty() ? prefixo + str(r, u"NLANC"_s) : doc;
}

// Bank, branch, account, document number, receipt date and kind: the tail
// of the 401 and 403 lines.
std::vector<Field> camposRecebimento(const QString& balcoConta, bool documentoZerado) {
    return {fld::fn({FieldShape::Code, 4},
                    [=](const Row& r, const RunContext&) {
                        return FormataCampo(ZeroEsquerda(4, banco(r, balcoConta)), 4);
                    }),
            fld::fn({FieldShape::Text, 6},
                    [](const Row& r, const RunContext&) {
                        return FormataCampo(trimBlank(str(r, u"AGENCIA"_s)), 6);
                    }),
            fld::code(u"CONTAC"_s, 10),
            fld::fn({FieldShape::Text, 20},
                    [=](const Row& r, const RunContext&) {
                        const QString doc = numeroDocumento(r);
                        return FormataCampo(trimBlank(documentoZerado ? ZeroEsquerda(20, doc) : doc), 20);
                    }),
            fld::date(u"DTREC"_s),
            fld::fn({FieldShape::Number, 1},
                    [=](const Row& r, const RunContext&) { return tipoRecebimento(r, balcoConta); })};
}

Field codigoReceita() {
    return fld::fn({FieldShape::Text, 12}, [](const Row& r, const RunContext&) {
        return FormataCampo(SoDigitos(str(r, u"CODRE"_s)) + u"00"_s, 12);
    });
}

// The court's account code of an extra-budget allocation, digits only.
QString contaTce(const Row& r) {
    return SoDigitos(ConverteConta(str(r, u"COD_TCE"_s), u"CE"_s, QString()));
}

Check historicoCurto(int column, const QString& id) {
    return chk::minLength(column, id, chk::col(u"HISTO"_s));
}

// ---------------------------------------------------------------- 401 TR.DCR

// The budget receipts of the month, one line per entry, bank account, payer
// and source; cancellations reduce their line. The unit is the host unit
// whose court managing-unit code, as a number, is the entity. Lines in the
// order of their grouping.
const QString kSql401 = uR"(
SELECT
  UNIDADE_DA_ENTIDADE(R.EMPRESA, ORGAO) AS ORGAO,
  UNIDADE_DA_ENTIDADE(R.EMPRESA, UNIDADE) AS UNIDADE,
  R.CODRE,
  A.NLANC,
  A.DTLAN,
  A.HISTO,
  A.DTREC,
  C.BANCO,
  C.AGENCIA,
  C.CONTAC,
  C.BALCO,
  A.CHEQUE,
  F.INSMF,
  F.NOME,
  CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  SUM(A.VAREC) AS VAREC
FROM
  RECEIT A
  INNER JOIN RECDIS R        ON R.FICHA      = A.FICHA
  INNER JOIN TABEMPRESA E    ON E.EMPRESA    = R.EMPRESA
  INNER JOIN DESCON C        ON C.CONTA      = A.CONTA
  LEFT  JOIN DESFOR F        ON F.CODIF      = A.CODIF
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = R.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = R.FONCODIGO
  JUNTA_UNIDADES(R.EMPRESA)
WHERE
  (R.EXTRA = 'N')
  AND (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (E.EMPRESA IN (:ListaEntidades))
GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16
ORDER BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)"_s;

// The payer's document kind from the digits of the document written: 11 a
// CPF ("2"), 14 a CNPJ ("1"), anything else "7" (the entry's text counts
// the digits of the entry number).
QString tipoDocumento401(const Row& r) {
    const qsizetype n = SoDigitos(documentoContribuinte(r, u"LANCMENTO "_s)).size();
    return n == 11 ? u"2"_s : n == 14 ? u"1"_s : u"7"_s;
}

// 401's total against the month's budget revenue of 301: one error for the
// whole file, without a line, when they differ to the cent.
void reportaReceitaMes(SimRun& run, const Decimal& total401, const Decimal& total301) {
    const std::optional<Divergencia> d = conferenciaReceitaMes(total401, total301);
    if (!d) return;
    run.ctx().UltimaLinha.clear();
    run.escreveErro(d->coluna, d->id, d->erro, d->valorCampo, d->solucao);
}

// The rows, then the check against 301's month total of this same run (301
// written earlier in the run, or its statement summed now when 301 is not
// among the run's files). The check also runs when 401 has no rows but the
// month had revenue: the file then stays, empty, with its error.
void writer401(SimRun& run, const RecordLayout& layout) {
    if (!run.iniciaArquivo(layout.code)) return;
    run.reportaCodigosUnidadeInvalidos(layout.unitCodes->column);
    run.abreConsulta(layout.sql);
    const bool vazio = run.eof();
    Decimal total;
    if (!vazio) {
        run.iniciaLeitura();
        while (!run.eof()) {
            const Row& r = run.registro();
            writeStandardRow(run, layout, r);
            total += dec(r, u"VAREC"_s);
            run.proximoRegistro();
        }
    }
    const Decimal mes301 = totalReceitaMes(run);
    if (vazio && mes301.isZero()) {
        if (run.ctx().StatusArquivo != FileState::ComErros)
            run.ctx().StatusArquivo = FileState::SemInformacao;
    } else {
        reportaReceitaMes(run, total, mes301);
        if (!vazio) run.escreveOficio(1, total, QString());
    }
    run.finalizaArquivo();
}

RecordLayout record401() {
    return {
        .code = u"401"_s,
        .sql = kSql401,
        .fields =
            std::vector<Field>{
                fld::record(u"401"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                fld::code(u"UNIDADE"_s, 2), codigoReceita(), fld::code(u"GRUPOFONTE"_s, 1),
                fld::code(u"ESPECFONTE"_s, 2), fld::text(u"NLANC"_s, 8), fld::date(u"DTLAN"_s),
                fld::anoMesInicial(), fld::money(u"VAREC"_s), fld::text(u"HISTO"_s, 255),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) { return FormataCampo(tipoDocumento401(r), 1); }),
                fld::fn({FieldShape::Text, 25},
                        [](const Row& r, const RunContext&) {
                            return FormataCampo(documentoContribuinte(r, u"LANCMENTO "_s), 25);
                        }),
                fld::fn(
                    {FieldShape::Text, 60},
                    [](const Row& r, const RunContext&) { return FormataCampo(nomeContribuinte(r), 60); })} +
            camposRecebimento(u"BALCO"_s, true),
        .after = {historicoCurto(11, u"HISTORICO DA RECEITA ORÇAMENTÁRIA"_s)},
        .unitCodes = UnitCodeReport{4},
        .custom = writer401,
    };
}

// ---------------------------------------------------------------- 402 AT.DCR

// The month's cancellations of budget receipts, the amount made positive;
// organ and unit are the client's revenue unit on every line.
const QString kSql402 = uR"(
SELECT
  :OrgaoReceita AS ORGAO,
  :UnidadeReceita AS UNIDADE,
  R.CODRE,
  A.NLANC,
  A.DTLAN,
  A.HISTO,
  A.DTREC,
  CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  COALESCE(SUM(A.VAREC)*-1,0) AS VAREC
FROM
  RECEIT A
  INNER JOIN RECDIS R        ON R.FICHA       = A.FICHA
  INNER JOIN TABEMPRESA E    ON E.EMPRESA     = R.EMPRESA
  INNER JOIN DESCON C        ON C.CONTA       = A.CONTA
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO   = R.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO   = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO  = R.FONCODIGO
WHERE
  (R.EXTRA = 'N')
  AND (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (E.EMPRESA IN (:ListaEntidades))
  AND (A.VAREC < 0)
GROUP BY 1,2,3,4,5,6,7,8,9
ORDER BY 1,2,3,4,5,6,7,8,9)"_s;

RecordLayout record402() {
    return {
        .code = u"402"_s,
        .sql = kSql402,
        .fields = {fld::record(u"402"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2), fld::code(u"GRUPOFONTE"_s, 1), fld::code(u"ESPECFONTE"_s, 2),
                   codigoReceita(), fld::text(u"NLANC"_s, 8), fld::date(u"DTLAN"_s), fld::date(u"DTREC"_s),
                   fld::anoMesInicial(), fld::fixed(FormataCampo(u"T"_s, 1)), fld::money(u"VAREC"_s),
                   fld::text(u"HISTO"_s, 255)},
        .after = {historicoCurto(13, u"HISTORICO DA ANULAÇÃO"_s)},
    };
}

// ---------------------------------------------------------------- 403 TX.DCR

// The month's extra-budget receipts (the Câmara's transfer account 3237...
// apart). A receipt tied to a commitment is a withholding: its payer is the
// commitment's supplier. Entries of one unit and account in entry order.
const QString kSql403 = uR"(
SELECT
  UNIDADE_DA_ENTIDADE(R.EMPRESA, ORGAO) AS ORGAO,
  UNIDADE_DA_ENTIDADE(R.EMPRESA, UNIDADE) AS UNIDADE,
  E.EMPRESA,
  R.BALCO_TCE AS COD_TCE,
  R.BALCO,
  A.NLANC,
  A.DTLAN,
  A.HISTO,
  A.DTREC,
  C.BANCO,
  C.AGENCIA,
  C.CONTAC,
  C.BALCO AS "BALCO_CONTA",
  A.CHEQUE,
  COALESCE(G.INSMF,F.INSMF) AS INSMF,
  COALESCE(G.NOME,F.NOME) AS NOME,
  A.FICHA,
  SUM(A.VAREC) AS VAREC
FROM
  RECEIT A
  INNER JOIN RECDIS R          ON R.FICHA      = A.FICHA
  INNER JOIN TABEMPRESA E      ON E.EMPRESA    = R.EMPRESA
  INNER JOIN DESCON C          ON C.CONTA      = A.CONTA
  LEFT  JOIN DESFOR F          ON F.CODIF      = A.CODIF
  LEFT  JOIN DESPES H          ON H.PKEMP      = A.PKEMP
  LEFT  JOIN DESFOR G          ON G.CODIF      = H.CODIF
  JUNTA_UNIDADES(R.EMPRESA)
WHERE
  (R.EXTRA = 'S')
  AND R.BALCO NOT LIKE '3237%'
  AND (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (E.EMPRESA IN (:ListaEntidades))
  AND (A.VAREC > 0)
GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17
ORDER BY 1,2,4,6,7,3,5,8,9,10,11,12,13,14,15,16,17)"_s;

// 11 digits of INSMF a CPF ("2"), 14 a CNPJ ("1"); otherwise "7" for the
// unnamed payers and "6" for a named one.
QString tipoDocumento403(const Row& r) {
    const qsizetype n = SoDigitos(str(r, u"INSMF"_s)).size();
    if (n == 11) return u"2"_s;
    if (n == 14) return u"1"_s;
    return nomeContribuinte(r) == kDiversos ? u"7"_s : u"6"_s;
}

RecordLayout record403() {
    return {
        .code = u"403"_s,
        .sql = kSql403,
        .fields =
            std::vector<Field>{
                fld::record(u"403"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                fld::code(u"UNIDADE"_s, 2),
                fld::fn({FieldShape::Other, 9},
                        [](const Row& r, const RunContext&) { return ZeroEsquerda(9, contaTce(r)); }),
                fld::text(u"NLANC"_s, 8), fld::date(u"DTLAN"_s), fld::anoMesInicial(), fld::money(u"VAREC"_s),
                fld::text(u"HISTO"_s, 255),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) { return FormataCampo(tipoDocumento403(r), 1); }),
                fld::fn({FieldShape::Text, 25},
                        [](const Row& r, const RunContext&) {
                            return FormataCampo(documentoContribuinte(r, u"LANCAMENTO "_s), 25);
                        }),
                fld::fn(
                    {FieldShape::Text, 60},
                    [](const Row& r, const RunContext&) { return FormataCampo(nomeContribuinte(r), 60); })} +
            camposRecebimento(u"BALCO_CONTA"_s, false),
        .after = {historicoCurto(11, u"HISTORICO DA RECEITA EXTRA-ORÇAMENTÁRIA"_s),
                  chk::minLength(14, u"NOME OU RAZÃO SOCIAL DO CONTRIBUINTE"_s,
                                 [](const Row& r, const RunContext&) { return nomeContribuinte(r); })},
        .unitCodes = UnitCodeReport{4},
    };
}

// ---------------------------------------------------------------- 404 AX.DCR

// The month's cancellations of extra-budget receipts, the amount made
// positive; organ and unit are the client's revenue unit on every line.
const QString kSql404 = uR"(
SELECT
  :OrgaoReceita AS ORGAO,
  :UnidadeReceita AS UNIDADE,
  E.EMPRESA,
  R.BALCO_TCE AS COD_TCE,
  R.BALCO,
  A.NLANC,
  A.DTLAN,
  A.HISTO,
  A.DTREC,
  A.FICHA,
  COALESCE(SUM(A.VAREC)*-1,0) AS VAREC
FROM
  RECEIT A
  INNER JOIN RECDIS R     ON R.FICHA      = A.FICHA
  INNER JOIN TABEMPRESA E ON E.EMPRESA    = R.EMPRESA
  INNER JOIN DESCON C     ON C.CONTA      = A.CONTA
  INNER JOIN EXTRA  X     ON X.EXTRA      = R.FICHA
WHERE
  (R.EXTRA = 'S')
  AND (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (E.EMPRESA IN (:ListaEntidades))
  AND (A.VAREC < 0)
GROUP BY 1,2,3,4,5,6,7,8,9,10
ORDER BY 1,2,4,6,7,3,5,8,9,10)"_s;

RecordLayout record404() {
    return {
        .code = u"404"_s,
        .sql = kSql404,
        // The account code is quoted and not zero-filled here, unlike 403's.
        .fields = {fld::record(u"404"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2),
                   fld::fn({FieldShape::Text, 9},
                           [](const Row& r, const RunContext&) { return FormataCampo(contaTce(r), 9); }),
                   fld::text(u"NLANC"_s, 8), fld::date(u"DTLAN"_s), fld::date(u"DTREC"_s),
                   fld::anoMesInicial(), fld::fixed(FormataCampo(u"T"_s, 1)), fld::money(u"VAREC"_s),
                   fld::text(u"HISTO"_s, 255)},
        .after = {historicoCurto(13, u"HISTORICO DA ANULAÇÃO"_s)},
    };
}

} // namespace

const std::vector<RecordLayout>& dcrLayouts() {
    static const std::vector<RecordLayout> layouts = {record401(), record402(), record403(), record404()};
    return layouts;
}

} // namespace velm::records
