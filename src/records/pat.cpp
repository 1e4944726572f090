// Asset and control records (.PAT, .CTR): assets incorporated, their control
// by budget unit and by commitment, revaluations and write-offs, reducing
// accounts, and the persons responsible for the monthly accounts.
#include "records/records.h"

#include "engine/recordlayout.h"
#include "records/gestor.h"

#include <memory>

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

// ---- the asset queries

// Unit code of the asset's destination: the manager is looked up by it.
const QString kCodlo = QStringLiteral("(D.PODER_DES||D.ORGAO_DES||D.UNIDADE_DES) AS \"CODLO\"");

const QString kAnoMes =
    QStringLiteral("EXTRACT(YEAR FROM M.DATA_MOV) AS ANO, EXTRACT(MONTH FROM M.DATA_MOV) AS MES");

// Sum of the asset's incorporations, of its movements dated before its entry
// date, and of those on the entry date up to its last revaluation that is
// not a depreciation.
const QString kDepreciacao = QStringLiteral(
    "(SELECT      SUM(MM.VALOR_MOV) AS VALOR    FROM      PT_MOVBEM MM      INNER JOIN PT_CADPAT PT ON "
    "PT.CODIGO_PAT = MM.CODIGO_PAT_MOV    WHERE      (MM.CODIGO_PAT_MOV = M.CODIGO_PAT_MOV )      AND "
    "((MM.DATA_MOV = PT.DTLAN_PAT      AND MM.CODIGO_MOV <= COALESCE((SELECT MAX(M2.CODIGO_MOV) FROM PT_MOVBEM "
    "M2 WHERE M2.CODIGO_PAT_MOV = PT.CODIGO_PAT AND M2.TIPO_MOV = 'R' AND "
    "COALESCE(M2.DEPRECIACAO_MOV,'N')<>'S'),0))      OR (MM.DATA_MOV < PT.DTLAN_PAT)      OR (MM.TIPO_MOV = "
    "'A') )  ) AS ValorDepreciacao");

// The movements of the exported entities' assets, with their destination:
// `colunas` after the body and unit, the address joins when `endereco`,
// the movement-type condition, the run's period condition and the order.
QString patSql(const RunContext& c, const QString& colunas, bool endereco, const QString& tipo,
               const QString& ordem) {
    QString sql = QStringLiteral("SELECT DISTINCT   D.ORGAO_DES AS ORGAO,   D.UNIDADE_DES AS UNIDADE,   ") + colunas +
                  QStringLiteral(" FROM   PT_MOVBEM M   INNER JOIN PT_CADPAT  P ON P.CODIGO_PAT = M.CODIGO_PAT_MOV   "
                                 "INNER JOIN PT_CADPATS S ON S.CODIGO_SET = P.CODIGO_SET_ATU_PAT   INNER JOIN "
                                 "PT_CADPATD D ON D.CODIGO_DES = S.CODIGO_DES_SET   INNER JOIN TABEMPRESA Z ON "
                                 "Z.EMPRESA    = P.EMPRESA_PAT");
    if (endereco)
        sql += QStringLiteral("   LEFT JOIN CADRUA RU ON RU.CODIGO = P.CODIGO_RUA_PAT   LEFT JOIN CADBAIRRO CB ON "
                              "CB.CODIGO = P.CODIGO_BAIRRO_PAT   LEFT JOIN DESFOR DF ON DF.CODIF = P.CODIGO_CAR_PAT");
    return sql + QStringLiteral(" WHERE   ") + tipo + QStringLiteral("   AND (Z.EMPRESA IN (") + c.ListaEntidades +
           QStringLiteral(")) ") + c.FiltroExtra + ordem;
}

// 980 and 984: the incorporations with the asset's values and location.
QString incorporacoesSql(const RunContext& c) {
    return patSql(c,
                  QStringLiteral("M.CODIGO_PAT_MOV,   M.DATA_MOV,   P.DISCR_PAT,   P.CODIGO_TIP_PAT,   Z.CODIGO_ORG,   "
                                 "Z.EMPRESA,   M.VALOR_MOV,   ") +
                      kAnoMes + QStringLiteral(",   ") + kCodlo +
                      QStringLiteral(",   P.VALRES_PAT as ValorResidual,   ") + kDepreciacao +
                      QStringLiteral(",   P.PERCENQTD_PAT as VidaUtil,   RU.DESCRICAO as Endereco,   "
                                     "P.NUMERO_RUA_PAT as Numero,   CB.DESCRICAO as Bairro,   P.CIDADE_PAT as "
                                     "Cidade,   P.UF_PAT as Estado,   '' as CEP,   P.LATITUDE_PAT as Latitude,   "
                                     "P.LONGITUDE_PAT as Coordenada,   P.NREGIS_PAT as MatImovel,   '' as "
                                     "ZonaImovel,   DF.CEPCI as Municipio,   P.AREATOT_PAT as AreaImovel"),
                  true, QStringLiteral("(M.TIPO_MOV = 'A')"), QStringLiteral("ORDER BY M.CODIGO_PAT_MOV"));
}

// ---- fields shared by the asset lines

Field codigoBem() {
    return fld::code(QStringLiteral("CODIGO_PAT_MOV"), 20);
}

// ANO bare, then MES zero-filled to 2.
Field mesMovimento() {
    return fld::fn([](const Row& r, const RunContext&) {
        return str(r, QStringLiteral("ANO")) + ZeroEsquerda(2, str(r, QStringLiteral("MES")));
    });
}

// The manager of the asset's unit, loaded for the row by CarregaGestor:
// CPF, form of entry, bond and appointment number.
std::vector<Field> gestorFields() {
    return {fld::fn([](const Row&, const RunContext& c) { return FormataCampo(c.GestorCPF, 11); }),
            fld::fn([](const Row&, const RunContext& c) { return FormataCampo(c.GestorIngresso, 1); }),
            fld::fn([](const Row&, const RunContext& c) { return FormataCampo(c.GestorVinculo, 1); }),
            fld::fn([](const Row&, const RunContext& c) { return FormataCampo(SoDigitos(c.GestorNomeacao), 10); })};
}

// Fields in order: a, then b, then c.
std::vector<Field> join(std::initializer_list<Field> a, const std::vector<Field>& b,
                        std::initializer_list<Field> c = {}) {
    std::vector<Field> out(a);
    out.insert(out.end(), b.begin(), b.end());
    out.insert(out.end(), c.begin(), c.end());
    return out;
}

// A writer whose rows first load the manager of the row's unit.
std::shared_ptr<RecordLayout> comGestor(RecordLayout s) {
    auto p = std::make_shared<RecordLayout>(std::move(s));
    const RecordLayout* self = p.get();
    p->row = [self](SimRun& run, const Row& r) {
        CarregaGestor(run, str(r, QStringLiteral("CODLO")));
        runChecks(run, self->before, r);
        run.gravaLinha(buildLine(*self, r, run.ctx()));
        runChecks(run, self->after, r);
    };
    return p;
}

// ---- 980 BP.PAT: assets incorporated

// "<street><number>, BA <district>, CD/UF <city>/<state>, CEP <postal code>"
QString localizacao(const Row& r) {
    return str(r, QStringLiteral("ENDERECO")) + str(r, QStringLiteral("NUMERO")) + QStringLiteral(", BA ") +
           str(r, QStringLiteral("BAIRRO")) + QStringLiteral(", CD/UF ") + str(r, QStringLiteral("CIDADE")) +
           QLatin1Char('/') + str(r, QStringLiteral("ESTADO")) + QStringLiteral(", CEP ") +
           str(r, QStringLiteral("CEP"));
}

RecordLayout record980() {
    RecordLayout s;
    s.code = QStringLiteral("980");
    s.query = [](SimRun& run) { return Query{incorporacoesSql(run.ctx()), {}}; };
    s.fields = join({fld::record(s.code), fld::municipio(), codigoBem(), mesMovimento(),
                     fld::date(QStringLiteral("DATA_MOV")), fld::text(QStringLiteral("DISCR_PAT"), 510),
                     fld::raw(QStringLiteral("CODIGO_TIP_PAT")), fld::fixed(QStringLiteral("1")), fld::exercicio00(),
                     fld::code(QStringLiteral("ORGAO"), 2), fld::code(QStringLiteral("UNIDADE"), 2)},
                    gestorFields(),
                    {fld::money(QStringLiteral("VALOR_MOV")), fld::money(QStringLiteral("VALORRESIDUAL")),
                     fld::money(QStringLiteral("VALORDEPRECIACAO")), fld::code(QStringLiteral("VIDAUTIL"), 2),
                     fld::fn([](const Row& r, const RunContext&) { return FormataCampo(localizacao(r), 255); }),
                     fld::text(QStringLiteral("BAIRRO"), 150), fld::text(QStringLiteral("LATITUDE"), 6),
                     fld::text(QStringLiteral("COORDENADA"), 6), fld::text(QStringLiteral("MATIMOVEL"), 20),
                     fld::text(QStringLiteral("ZONAIMOVEL"), 2), fld::text(QStringLiteral("MUNICIPIO"), 30),
                     fld::text(QStringLiteral("AREAIMOVEL"), 10)});
    s.after = {chk::minLength(6, QStringLiteral("DESCRIÇÃO DO BEM"), chk::col(QStringLiteral("DISCR_PAT")))};
    return s;
}

// ---- 981 BO.PAT: control of assets by budget unit

RecordLayout record981() {
    RecordLayout s;
    s.code = QStringLiteral("981");
    s.query = [](SimRun& run) {
        return Query{patSql(run.ctx(),
                            QStringLiteral("M.CODIGO_PAT_MOV,   M.DATA_MOV,   P.DISCR_PAT,   P.CODIGO_TIP_PAT,   "
                                           "M.VALOR_MOV,   ") +
                                kAnoMes + QStringLiteral(",   ") + kCodlo,
                            false, QStringLiteral("(M.TIPO_MOV  = 'A')"), QStringLiteral("ORDER BY M.CODIGO_PAT_MOV")),
                     {}};
    };
    s.fields = join({fld::record(s.code), fld::municipio(), codigoBem(), fld::date(QStringLiteral("DATA_MOV")),
                     mesMovimento(), fld::exercicio00(), fld::code(QStringLiteral("ORGAO"), 2),
                     fld::code(QStringLiteral("UNIDADE"), 2)},
                    gestorFields());
    return s;
}

// ---- 982 RB.PAT: revaluations and write-offs

RecordLayout record982() {
    RecordLayout s;
    s.code = QStringLiteral("982");
    s.query = [](SimRun& run) {
        return Query{patSql(run.ctx(),
                            QStringLiteral("M.CODIGO_PAT_MOV,   M.DATA_MOV,   ") + kAnoMes +
                                QStringLiteral(",   M.VALOR_MOV,   P.VALRES_PAT as ValorResidual,   ") +
                                kDepreciacao +
                                QStringLiteral(",   P.PERCENQTD_PAT as VidaUtil,   M.TIPO_MOV,   M.HISTORICO_MOV,   ") +
                                kCodlo,
                            false, QStringLiteral("(M.TIPO_MOV IN ('R','B'))"),
                            QStringLiteral("ORDER BY M.CODIGO_PAT_MOV")),
                     {}};
    };
    s.fields = join({fld::record(s.code), fld::municipio(), codigoBem(), fld::date(QStringLiteral("DATA_MOV")),
                     mesMovimento(), fld::exercicio00(), fld::code(QStringLiteral("ORGAO"), 2),
                     fld::code(QStringLiteral("UNIDADE"), 2)},
                    gestorFields(),
                    {// 1 revaluation, 2 write-off
                     fld::fn([](const Row& r, const RunContext&) {
                         return str(r, QStringLiteral("TIPO_MOV")) == QLatin1String("R") ? QStringLiteral("1")
                                                                                          : QStringLiteral("2");
                     }),
                     fld::money(QStringLiteral("VALOR_MOV")), fld::text(QStringLiteral("HISTORICO_MOV"), 255),
                     fld::money(QStringLiteral("VALORRESIDUAL")), fld::money(QStringLiteral("VALORDEPRECIACAO")),
                     fld::code(QStringLiteral("VIDAUTIL"), 2)});
    s.after = {chk::minLength(15, QStringLiteral("DESCRIÇÃO DO MOTIVO DA REAVALIAÇÃO OU BAIXA DO BEM"),
                              chk::col(QStringLiteral("HISTORICO_MOV")))};
    return s;
}

// ---- 983 BN.PAT: control of assets by commitment

RecordLayout record983() {
    RecordLayout s;
    s.code = QStringLiteral("983");
    s.query = [](SimRun& run) {
        return Query{patSql(run.ctx(), QStringLiteral("M.CODIGO_PAT_MOV,   P.NEMPG_PAT,   M.DATA_MOV,   ") + kAnoMes,
                            false, QStringLiteral("(M.TIPO_MOV = 'A')"), QStringLiteral("ORDER BY 1,2,3")),
                     {}};
    };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                codigoBem(),
                fld::exercicio00(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("UNIDADE"), 2),
                fld::date(QStringLiteral("DATA_MOV")),
                fld::digits(QStringLiteral("NEMPG_PAT"), 8),
                mesMovimento()};
    return s;
}

// ---- 984 RP.PAT: reducing accounts of incorporated assets

RecordLayout record984() {
    RecordLayout s;
    s.code = QStringLiteral("984");
    s.query = [](SimRun& run) { return Query{incorporacoesSql(run.ctx()), {}}; };
    s.fields = {fld::record(s.code), fld::municipio(), codigoBem()};
    return s;
}

// ---- 999 RC.CTR: persons responsible for the monthly accounts

RecordLayout record999() {
    RecordLayout s;
    s.code = QStringLiteral("999");
    s.query = [](SimRun&) { return Query{QStringLiteral("SELECT * FROM TCMCE_RESP"), {}}; };
    s.fields = {fld::record(s.code),
                fld::digits(QStringLiteral("GESTOR_CPF"), 11),
                fld::text(QStringLiteral("GESTOR_NOME"), 40),
                fld::text(QStringLiteral("GESTOR_CARGO"), 2),
                fld::digits(QStringLiteral("CONT_CPF"), 11),
                fld::code(QStringLiteral("CONT_CRC"), 11),
                fld::text(QStringLiteral("CONT_NOME"), 40),
                fld::digits(QStringLiteral("EMP_CNPJ"), 14),
                fld::text(QStringLiteral("EMP_NOME"), 60),
                fld::digits(QStringLiteral("INF_CPF"), 11),
                fld::text(QStringLiteral("INF_NOME"), 40),
                fld::digits(QStringLiteral("INF_CNPJ"), 14),
                fld::text(QStringLiteral("INF_EMPRESA"), 60)};
    s.after = {
        chk::minLength(3, QStringLiteral("NOME DO GERSTOR RESPONSÁVEL PELA REMESSA"),
                       chk::col(QStringLiteral("GESTOR_NOME"))),
        chk::minLength(7, QStringLiteral("NOME DO RESPONSÁVEL PELOS REGISTROS CONTÁBEIS REMETIDOS"),
                       chk::col(QStringLiteral("CONT_NOME"))),
        chk::minLength(9, QStringLiteral("NOME DA EMPRESA RESPONSÁVEL PELOS REGISTROS CONTÁBEIS REMETIDOS"),
                       chk::col(QStringLiteral("EMP_NOME"))),
        chk::minLength(11,
                       QStringLiteral("NOME DO ASSESSOR DE INFORMÁTICA RESPONSÁVEL PELA GERAÇÃO DOS REGISTROS "
                                      "CONTÁBEIS REMETIDOS"),
                       chk::col(QStringLiteral("INF_NOME"))),
        chk::minLength(13,
                       QStringLiteral("NOME DA EMPRESA DE INFORMÁTICA RESPONSÁVEL PELA GERAÇÃO DOS REGISTROS "
                                      "CONTÁBEIS REMETIDOS"),
                       chk::col(QStringLiteral("INF_EMPRESA"))),
    };
    return s;
}

} // namespace

void addPat(WriterSet& set) {
    static const std::shared_ptr<const RecordLayout> layouts[] = {
        comGestor(record980()),
        comGestor(record981()),
        comGestor(record982()),
        std::make_shared<RecordLayout>(record983()),
        std::make_shared<RecordLayout>(record984()),
        std::make_shared<RecordLayout>(record999()),
    };
    for (const auto& s : layouts)
        set[s->code] = [s](SimRun& run) { runRecord(run, *s); };
}

} // namespace velm::records
