// Personnel records (.CPF): the municipal public agents (951), their
// dismissals (952) and re-admissions (953), the remuneration items (954)
// and their extinction (955), the grant (956) and suspension (957) of items
// to agents, the payrolls (958) and the agents of each payroll (959).
//
// The module computes none of this: the payroll system's files of the month
// are imported beforehand into the staging tables SIM951 to SIM959 (one per
// record type, every item kept as text), and each writer copies the rows of
// its table for the run's municipality and month. The first two fields of a
// line are the staging row's own record code and municipality code. 958
// also reconciles the payroll totals with the payroll liquidations record
// 612 reports in the same run.
//
// The municipality code of a staging row is free text read as a number:
// rows whose code is not a number are left out and reported in the
// record's log. Lines come in the order of their columns, so that two runs
// on the same rows give the same bytes.
#include "records/conferencias.h"
#include "records/records.h"
#include "records/totaisfolha.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kCorrigeImportacao =
    u"VERIFIQUE A IMPORTAÇÃO DOS DADOS DA FOLHA DE PAGAMENTO PARA ESTE MÊS NO MENU \"UTILITÁRIOS\" DESTE SISTEMA."_s;

// The rows of the run's municipality and month of one staging table, with
// an extra condition, ordered by every column.
QString selecao(const QString& tabela, const QStringList& colunas, const QString& condicao = {}) {
    QStringList ordem;
    for (int i = 1; i <= colunas.size(); ++i)
        ordem << QString::number(i);
    return u"SELECT\n  "_s + colunas.join(u",\n  "_s) + u"\nFROM "_s + tabela +
           u"\nWHERE\n  NUMERO_TCE(CDTCMCE) = :Municipio\n"
           u"  AND DTREFEDOCU = CAST(:AnoMesReferencia AS VARCHAR(8))"_s +
           condicao + u"\nORDER BY "_s + ordem.join(u", "_s);
}

// Before the rows: every staging row of the month whose municipality code
// is not a number, reported once per code (such rows match no municipality).
std::function<void(SimRun&)> reportaMunicipiosInvalidos(const QString& tabela) {
    return [tabela](SimRun& run) {
        const db::ResultSet rs = run.consulta(
            u"SELECT CDTCMCE, COUNT(*) AS QTD FROM "_s + tabela +
            u" WHERE DTREFEDOCU = CAST(:AnoMesReferencia AS VARCHAR(8)) AND NUMERO_TCE(CDTCMCE) IS NULL"
            u" GROUP BY CDTCMCE ORDER BY CDTCMCE"_s);
        for (const Row& r : rs) {
            const QString codigo = str(r, u"CDTCMCE"_s);
            run.escreveErro(2, u"CÓDIGO DO MUNICÍPIO NA FOLHA IMPORTADA"_s,
                            u"O CÓDIGO DO MUNICÍPIO \""_s + codigo + u"\" DE "_s + str(r, u"QTD"_s) +
                                u" LINHA(S) DA TABELA "_s + tabela +
                                u" PRECISA SER NUMÉRICO; ESSAS LINHAS NÃO ENTRAM NO ARQUIVO."_s,
                            u"CÓDIGO INVÁLIDO. VALOR DO CAMPO: \""_s + codigo + u"\" "_s, kCorrigeImportacao);
        }
    };
}

// A column's text exactly as stored, between double quotes (not cleaned, not cut).
Field entreAspas(const QString& column) {
    return fld::fn({FieldShape::Other},
                   [column](const Row& r, const RunContext&) { return u"\""_s + str(r, column) + u"\""_s; });
}

// Fields 1 to 5 of every line that begins with the agent key, and 1 to 8.
std::vector<Field> chaveUnidade() {
    return {fld::text(u"TPDOCUMENT"_s, 3), fld::text(u"CDTCMCE"_s, 3), fld::raw(u"DTVERORCA"_s),
            fld::text(u"CDORGAO"_s, 2), fld::text(u"CDUNIDADE"_s, 2)};
}
std::vector<Field> chaveAgente() {
    return chaveUnidade() + std::vector<Field>{fld::text(u"CDCPFAGENT"_s, 11), fld::text(u"FRMINGRESS"_s, 1),
                                               fld::text(u"TIPOVINCUL"_s, 1)};
}
const QStringList kChaveUnidade = {u"TPDOCUMENT"_s, u"CDTCMCE"_s, u"DTVERORCA"_s, u"CDORGAO"_s,
                                   u"CDUNIDADE"_s};
const QStringList kChaveAgente =
    kChaveUnidade + QStringList{u"CDCPFAGENT"_s, u"FRMINGRESS"_s, u"TIPOVINCUL"_s};

// The layout of one staging table: its statement, fields and the report of
// rows whose municipality code is not a number.
RecordLayout staging(const QString& code, const QStringList& colunas, std::vector<Field> fields) {
    const QString tabela = u"SIM"_s + code;
    return {.code = code,
            .sql = selecao(tabela, colunas),
            .fields = std::move(fields),
            .beforeQuery = reportaMunicipiosInvalidos(tabela)};
}

// ---------------------------------------------------------------- 951 AP.CPF

RecordLayout record951() {
    RecordLayout l = staging(
        u"951"_s,
        kChaveAgente + QStringList{u"NUEXPENOME"_s, u"TPEXPENOME"_s, u"DTEXPENOME"_s, u"TIPOAMPARO"_s,
                                   u"NUMEAMPARO"_s, u"DATAAMPARO"_s, u"DTPBAMPARO"_s, u"DTPOSSE"_s,
                                   u"MATRMUNICI"_s, u"SITUAFUNCI"_s, u"REGIMEJURI"_s, u"REGIMEPREV"_s,
                                   u"CODCBO"_s,     u"CDCARGAGEN"_s, u"CARHORSEMA"_s, u"TPPISPASEP"_s,
                                   u"CDPISPASEP"_s, u"NUIDENTAGE"_s, u"SGORGEXAGE"_s, u"TITELEIAGE"_s,
                                   u"STCIVILAGE"_s, u"GRINSTRAGE"_s, u"SEXOAGENTE"_s, u"NOMEAGENTE"_s,
                                   u"NOMEMAE"_s,    u"NOMEPAI"_s,    u"ENDEREAGEN"_s, u"FONEAGENTE"_s,
                                   u"DTNASCAGEN"_s, u"NUDEPENDEN"_s, u"DTREFEDOCU"_s},
        chaveAgente() + std::vector<Field>{entreAspas(u"NUEXPENOME"_s),    fld::text(u"TPEXPENOME"_s, 1),
                                           fld::raw(u"DTEXPENOME"_s),      fld::text(u"TIPOAMPARO"_s, 1),
                                           fld::text(u"NUMEAMPARO"_s, 10), fld::raw(u"DATAAMPARO"_s),
                                           fld::raw(u"DTPBAMPARO"_s),      fld::raw(u"DTPOSSE"_s),
                                           entreAspas(u"MATRMUNICI"_s),    fld::text(u"SITUAFUNCI"_s, 1),
                                           fld::text(u"REGIMEJURI"_s, 1),  fld::text(u"REGIMEPREV"_s, 1),
                                           fld::text(u"CODCBO"_s, 6),      fld::text(u"CDCARGAGEN"_s, 2),
                                           fld::raw(u"CARHORSEMA"_s),      fld::raw(u"TPPISPASEP"_s),
                                           fld::text(u"CDPISPASEP"_s, 11), fld::text(u"NUIDENTAGE"_s, 13),
                                           fld::text(u"SGORGEXAGE"_s, 10), fld::text(u"TITELEIAGE"_s, 15),
                                           fld::text(u"STCIVILAGE"_s, 1),  fld::text(u"GRINSTRAGE"_s, 1),
                                           fld::text(u"SEXOAGENTE"_s, 1),  fld::text(u"NOMEAGENTE"_s, 40),
                                           fld::text(u"NOMEMAE"_s, 40),    fld::text(u"NOMEPAI"_s, 40),
                                           entreAspas(u"ENDEREAGEN"_s),    fld::text(u"FONEAGENTE"_s, 11),
                                           fld::raw(u"DTNASCAGEN"_s),      fld::raw(u"NUDEPENDEN"_s),
                                           fld::raw(u"DTREFEDOCU"_s)});
    l.after = {chk::minLength(32, u"NOME DO AGENTE PÚBLICO"_s, chk::col(u"NOMEAGENTE"_s)),
               chk::minLength(33, u"NOME DA MÃE DO AGENTE PÚBLICO"_s, chk::col(u"NOMEMAE"_s)),
               chk::minLength(35, u"ENDEREÇO DO AGENTE PÚBLICO"_s, chk::col(u"ENDEREAGEN"_s))};
    return l;
}

// ---------------------------------------------------------------- 952 DS.CPF

RecordLayout record952() {
    RecordLayout l = staging(
        u"952"_s,
        kChaveAgente + QStringList{u"NUEXPENOME"_s, u"NUEXPEDESL"_s, u"TPDESLIGA"_s, u"TPEXPEDESL"_s,
                                   u"DTEXPEDESL"_s, u"DTPBEXDESL"_s, u"CDCPFPENSI"_s, u"NOMEPENSIO"_s,
                                   u"ENDEREPENS"_s, u"FONEPENSIO"_s, u"DTREFEDOCU"_s},
        chaveAgente() + std::vector<Field>{entreAspas(u"NUEXPENOME"_s), fld::text(u"NUEXPEDESL"_s, 10),
                                           fld::text(u"TPDESLIGA"_s, 1), fld::text(u"TPEXPEDESL"_s, 1),
                                           fld::raw(u"DTEXPEDESL"_s), fld::raw(u"DTPBEXDESL"_s),
                                           fld::text(u"CDCPFPENSI"_s, 11), fld::text(u"NOMEPENSIO"_s, 40),
                                           fld::text(u"ENDEREPENS"_s, 255), fld::text(u"FONEPENSIO"_s, 11),
                                           fld::raw(u"DTREFEDOCU"_s)});
    // The pensioner's name and address are checked only for a dismissal by
    // death ("O"), when a pension follows.
    l.afterRow = [](SimRun& run, const Row& r) {
        if (str(r, u"TPDESLIGA"_s).trimmed() != "O"_L1) return;
        run.verificaTamanhoMinimo(16, u"NOME DO PENSIONISTA"_s, str(r, u"NOMEPENSIO"_s), QString());
        run.verificaTamanhoMinimo(17, u"ENDEREÇO COMPLETO DO PENSIONISTA"_s, str(r, u"ENDEREPENS"_s),
                                  QString());
    };
    return l;
}

// ---------------------------------------------------------------- 953 RA.CPF

// Field 16 is the one-character type of the legal basis (TIPOAMPARO); the
// basis' number, ten characters in 951 and 954, has no field of its own here.
RecordLayout record953() {
    return staging(
        u"953"_s,
        kChaveAgente + QStringList{u"NUEXPENOME"_s, u"NUEXPEDESL"_s, u"NUEXPEREIN"_s, u"TPREINGRES"_s,
                                   u"TPEXPEREIN"_s, u"DTEXPEREIN"_s, u"DTPBEXREIN"_s, u"TIPOAMPARO"_s,
                                   u"NUMEAMPARO"_s, u"DATAAMPARO"_s, u"DTPBAMPARO"_s, u"DTREFEDOCU"_s},
        chaveAgente() + std::vector<Field>{entreAspas(u"NUEXPENOME"_s), fld::text(u"NUEXPEDESL"_s, 10),
                                           fld::text(u"NUEXPEREIN"_s, 10), fld::text(u"TPREINGRES"_s, 1),
                                           fld::text(u"TPEXPEREIN"_s, 1), fld::raw(u"DTEXPEREIN"_s),
                                           fld::raw(u"DTPBEXREIN"_s), fld::text(u"TIPOAMPARO"_s, 1),
                                           fld::raw(u"DATAAMPARO"_s), fld::raw(u"DTPBAMPARO"_s),
                                           fld::raw(u"DTREFEDOCU"_s)});
}

// ---------------------------------------------------------------- 954 IR.CPF, 955 ER.CPF

RecordLayout itensRemuneratorios(const QString& code) {
    const QStringList colunas = {u"TPDOCUMENT"_s, u"CDTCMCE"_s,    u"CDITEMREMU"_s, u"TPITEMREMU"_s,
                                 u"DEITEMREMU"_s, u"TIPOAMPARO"_s, u"NUMEAMPARO"_s, u"DATAAMPARO"_s,
                                 u"DTPBAMPARO"_s, u"NUDECRETO"_s,  u"DTDECRETO"_s,  u"DTPBDECRET"_s,
                                 u"CLASSIITEM"_s, u"DTREFEDOCU"_s};
    RecordLayout l =
        staging(code, colunas,
                {fld::text(u"TPDOCUMENT"_s, 3), fld::text(u"CDTCMCE"_s, 3), fld::raw(u"CDITEMREMU"_s),
                 fld::text(u"TPITEMREMU"_s, 1), fld::text(u"DEITEMREMU"_s, 150),
                 fld::text(u"TIPOAMPARO"_s, 1), fld::text(u"NUMEAMPARO"_s, 10), fld::raw(u"DATAAMPARO"_s),
                 fld::raw(u"DTPBAMPARO"_s), fld::text(u"NUDECRETO"_s, 10), fld::raw(u"DTDECRETO"_s),
                 fld::raw(u"DTPBDECRET"_s), fld::text(u"CLASSIITEM"_s, 1), fld::raw(u"DTREFEDOCU"_s)});
    // The chamber reports only the items whose code begins with 2.
    l.sqlFor = [geral = l.sql, camara = selecao(u"SIM"_s + code, colunas,
                                                u"\n  AND Substring(CDITEMREMU FROM 1 FOR 1) = '2' "_s)](
                   const RunContext& c) { return c.Responsavel == "CA"_L1 ? camara : geral; };
    l.sql.clear();
    return l;
}

RecordLayout record954() {
    return itensRemuneratorios(u"954"_s);
}

RecordLayout record955() {
    RecordLayout l = itensRemuneratorios(u"955"_s);
    l.after = {chk::minLength(5, u"DESCRIÇÃO DO ITEM REMUNERATÓRIO EXTINTO"_s, chk::col(u"DEITEMREMU"_s))};
    return l;
}

// ---------------------------------------------------------------- 956 CR.CPF, 957 SR.CPF

RecordLayout record956() {
    RecordLayout l =
        staging(u"956"_s,
                kChaveAgente + QStringList{u"NUEXPENOME"_s, u"CDITEMREMU"_s, u"NUEXPECONS"_s, u"TPEXPECONS"_s,
                                           u"DTEXPECONS"_s, u"DTPBEXCONS"_s, u"DTREFEDOCU"_s},
                chaveAgente() + std::vector<Field>{entreAspas(u"NUEXPENOME"_s), fld::raw(u"CDITEMREMU"_s),
                                                   fld::text(u"NUEXPECONS"_s, 10),
                                                   fld::text(u"TPEXPECONS"_s, 1), fld::raw(u"DTEXPECONS"_s),
                                                   fld::raw(u"DTPBEXCONS"_s), fld::raw(u"DTREFEDOCU"_s)});
    l.after = {
        {.column = 11,
         .when = chk::noDigits(u"NUEXPECONS"_s),
         .id = [](const Row& r,
                  const RunContext&) { return u"CPF do Agente Publ.: "_s + str(r, u"CDCPFAGENT"_s); },
         .erro = u"Numero do Expediente da Concessão não foi Informado."_s,
         .valorCampo = chk::col(u"NUEXPECONS"_s),
         .solucao = u"Verifique os dados de Importação da Folha de Pagamento Referente a este Agente."_s}};
    return l;
}

RecordLayout record957() {
    return staging(
        u"957"_s,
        kChaveAgente + QStringList{u"NUEXPENOME"_s, u"CDITEMREMU"_s, u"NUEXPESUSP"_s, u"TPEXPESUSP"_s,
                                   u"DTEXPESUSP"_s, u"DTPBEXSUSP"_s, u"DTREFEDOCU"_s},
        chaveAgente() + std::vector<Field>{entreAspas(u"NUEXPENOME"_s), fld::raw(u"CDITEMREMU"_s),
                                           fld::text(u"NUEXPESUSP"_s, 10), fld::text(u"TPEXPESUSP"_s, 1),
                                           fld::raw(u"DTEXPESUSP"_s), fld::raw(u"DTPBEXSUSP"_s),
                                           fld::raw(u"DTREFEDOCU"_s)});
}

// ---------------------------------------------------------------- 958 FP.CPF

// The sums of TTPROVORCA, kept in the run context beside 612's totals.
const QString kSoma958 = u"FOLHA_958_TODOS"_s;
QString chaveSoma958(const QString& tipo) {
    return u"FOLHA_958_"_s + tipo;
}

// TTPROVORCA as a number: "." is the decimal point; a blank text is no
// amount (nullopt and `vazio`), anything else that is not a number too.
std::optional<Decimal> totalProventos(const Row& r, bool* vazio = nullptr) {
    const QString t = str(r, u"TTPROVORCA"_s).trimmed();
    if (vazio) *vazio = t.isEmpty();
    if (t.isEmpty()) return std::nullopt;
    return Decimal::fromString(t);
}

// After the last line: the sums of each payroll type and the grand total
// against the payroll liquidations 612 gives for this run, to the cent;
// each difference a row without a line.
void conciliaFolha(SimRun& run) {
    const QHash<QString, Decimal>& somas = run.ctx().totais;
    TotaisFolha soma958;
    soma958.todos = somas.value(kSoma958);
    for (const QString& tipo : kTiposFolha)
        soma958.porTipo.insert(tipo, somas.value(chaveSoma958(tipo)));
    for (const Divergencia& d : conferenciaFolha(soma958, totaisFolha(run))) {
        run.ctx().UltimaLinha.clear();
        run.escreveErro(d.coluna, d.id, d.erro, d.valorCampo, d.solucao);
    }
}

RecordLayout record958() {
    RecordLayout l = staging(
        u"958"_s,
        kChaveUnidade + QStringList{u"DTCOMPFPAG"_s, u"TPFOPAGAME"_s, u"DTEMISFPAG"_s, u"DTREFEDOCU"_s,
                                    u"TTPROVORCA"_s, u"TTDEDUCOES"_s, u"TTPROVEXTR"_s, u"VAL_BCALC_RPPS"_s,
                                    u"VAL_CONSIG_RPPS"_s, u"VAL_PATRON_RPPS"_s, u"PER_BENEF_RPPS"_s,
                                    u"PER_PATRON_RPPS"_s},
        chaveUnidade() + std::vector<Field>{fld::raw(u"DTCOMPFPAG"_s), fld::text(u"TPFOPAGAME"_s, 2),
                                            fld::raw(u"DTEMISFPAG"_s), fld::raw(u"DTREFEDOCU"_s),
                                            fld::raw(u"TTPROVORCA"_s), fld::raw(u"TTDEDUCOES"_s),
                                            fld::raw(u"TTPROVEXTR"_s), fld::raw(u"VAL_BCALC_RPPS"_s),
                                            fld::raw(u"VAL_CONSIG_RPPS"_s), fld::raw(u"VAL_PATRON_RPPS"_s),
                                            fld::raw(u"PER_BENEF_RPPS"_s), fld::raw(u"PER_PATRON_RPPS"_s)});
    l.required = true;
    l.requiredSolution = kCorrigeImportacao;
    // A total that is not a number enters no sum: the reconciliation would
    // compare a sum that leaves it out.
    l.after = {{.column = 10,
                .when =
                    [](const Row& r, const RunContext&) {
                        bool vazio = false;
                        return !totalProventos(r, &vazio) && !vazio;
                    },
                .id = u"VALOR TOTAL DOS ITENS REMUNERATÓRIOS"_s,
                .erro = u"O VALOR DESTE CAMPO NÃO É UM NÚMERO (PONTO COMO SEPARADOR DECIMAL) E NÃO ENTRA NA "
                        u"SOMA COMPARADA COM O REGISTRO 612."_s,
                .valorCampo = chk::col(u"TTPROVORCA"_s),
                .solucao = kCorrigeImportacao}};
    const auto invalidos = l.beforeQuery;
    l.beforeQuery = [invalidos](SimRun& run) {
        QHash<QString, Decimal>& t = run.ctx().totais;
        t[kSoma958] = Decimal();
        for (const QString& tipo : kTiposFolha)
            t[chaveSoma958(tipo)] = Decimal();
        invalidos(run);
    };
    l.afterRow = [](SimRun& run, const Row& r) {
        const std::optional<Decimal> v = totalProventos(r);
        if (!v) return;
        QHash<QString, Decimal>& t = run.ctx().totais;
        const QString tipo = str(r, u"TPFOPAGAME"_s).trimmed();
        if (kTiposFolha.contains(tipo)) t[chaveSoma958(tipo)] += *v;
        t[kSoma958] += *v;
    };
    l.oficio = [](SimRun& run) {
        conciliaFolha(run);
        run.escreveOficio(1, run.ctx().totais.value(kSoma958), QString());
    };
    return l;
}

// ---------------------------------------------------------------- 959 AF.CPF

RecordLayout record959() {
    RecordLayout l = staging(
        u"959"_s,
        kChaveUnidade + QStringList{u"DTCOMPFPAG"_s, u"TPFOPAGAME"_s, u"DTEMISFPAG"_s, u"CDCPFAGENT"_s,
                                    u"FRMINGRESS"_s, u"TIPOVINCUL"_s, u"NUEXPENOME"_s, u"CDITEMREMU"_s,
                                    u"VLITEMREMU"_s, u"CLASSIITEM"_s, u"DTREFEDOCU"_s, u"CARGA_HORARIA"_s},
        chaveUnidade() + std::vector<Field>{fld::raw(u"DTCOMPFPAG"_s), fld::text(u"TPFOPAGAME"_s, 2),
                                            fld::raw(u"DTEMISFPAG"_s), fld::text(u"CDCPFAGENT"_s, 11),
                                            fld::text(u"FRMINGRESS"_s, 1), fld::text(u"TIPOVINCUL"_s, 1),
                                            entreAspas(u"NUEXPENOME"_s), fld::raw(u"CDITEMREMU"_s),
                                            fld::raw(u"VLITEMREMU"_s), fld::text(u"CLASSIITEM"_s, 1),
                                            fld::raw(u"DTREFEDOCU"_s), fld::raw(u"CARGA_HORARIA"_s)});
    l.required = true;
    l.requiredSolution = kCorrigeImportacao;
    return l;
}

} // namespace

const std::vector<RecordLayout>& cpfLayouts() {
    static const std::vector<RecordLayout> layouts = {record951(), record952(), record953(),
                                                      record954(), record955(), record956(),
                                                      record957(), record958(), record959()};
    return layouts;
}

} // namespace velm::records
