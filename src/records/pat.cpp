// Asset and control records (.PAT, .CTR): assets incorporated, their control
// by budget unit and by commitment, revaluations and write-offs, reducing
// accounts, and the persons responsible for the monthly accounts.
#include "records/agregados.h"
#include "records/records.h"

#include "records/gestor.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

// ---- the asset queries

// The movements of the exported entities' assets with their destination
// (body and unit first), in the run's period (FiltroExtra). {colunas} are
// the record's columns, {juncoes} extra joins, {tipo} the movement kinds and
// {ordem} the order.
const QString kSqlPat = uR"(
SELECT DISTINCT
  D.ORGAO_DES AS ORGAO,
  D.UNIDADE_DES AS UNIDADE,
  {colunas}
FROM
  PT_MOVBEM M
  INNER JOIN PT_CADPAT  P ON P.CODIGO_PAT = M.CODIGO_PAT_MOV
  INNER JOIN PT_CADPATS S ON S.CODIGO_SET = P.CODIGO_SET_ATU_PAT
  INNER JOIN PT_CADPATD D ON D.CODIGO_DES = S.CODIGO_DES_SET
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA    = P.EMPRESA_PAT{juncoes}
WHERE
  {tipo}
  AND (Z.EMPRESA IN (:ListaEntidades)) :FiltroExtra
{ordem})"_s;

const QString kJuncoesEndereco = uR"(
  LEFT JOIN CADRUA RU ON RU.CODIGO = P.CODIGO_RUA_PAT
  LEFT JOIN CADBAIRRO CB ON CB.CODIGO = P.CODIGO_BAIRRO_PAT
  LEFT JOIN DESFOR DF ON DF.CODIF = P.CODIGO_CAR_PAT)"_s;

// Unit code of the asset's destination: the manager is looked up by it.
const QString kCodlo = u"(D.PODER_DES||D.ORGAO_DES||D.UNIDADE_DES) AS \"CODLO\""_s;

const QString kAnoMes = u"EXTRACT(YEAR FROM M.DATA_MOV) AS ANO, EXTRACT(MONTH FROM M.DATA_MOV) AS MES"_s;

// Sum of the asset's incorporations, of its movements dated before its entry
// date, and of those on the entry date up to its last revaluation that is
// not a depreciation.
const QString kDepreciacao = uR"((
    SELECT SUM(MM.VALOR_MOV) AS VALOR
    FROM PT_MOVBEM MM
      INNER JOIN PT_CADPAT PT ON PT.CODIGO_PAT = MM.CODIGO_PAT_MOV
    WHERE
      (MM.CODIGO_PAT_MOV = M.CODIGO_PAT_MOV)
      AND ((MM.DATA_MOV = PT.DTLAN_PAT
            AND MM.CODIGO_MOV <= COALESCE((SELECT MAX(M2.CODIGO_MOV) FROM PT_MOVBEM M2
                                           WHERE M2.CODIGO_PAT_MOV = PT.CODIGO_PAT AND M2.TIPO_MOV = 'R'
                                             AND COALESCE(M2.DEPRECIACAO_MOV,'N')<>'S'),0))
           OR (MM.DATA_MOV < PT.DTLAN_PAT)
           OR (MM.TIPO_MOV = 'A'))
  ) AS ValorDepreciacao)"_s;

QString patSql(const QString& colunas, bool endereco, const QString& tipo, const QString& ordem) {
    return QString(kSqlPat)
        .replace(u"{colunas}"_s, colunas)
        .replace(u"{juncoes}"_s, endereco ? kJuncoesEndereco : QString())
        .replace(u"{tipo}"_s, tipo)
        .replace(u"{ordem}"_s, ordem);
}

// 980 and 984: the incorporations with the asset's values and location.
QString incorporacoesSql() {
    return patSql(u"M.CODIGO_PAT_MOV,   M.DATA_MOV,   P.DISCR_PAT,   P.CODIGO_TIP_PAT,   Z.CODIGO_ORG,   "
                  u"Z.EMPRESA,   M.VALOR_MOV,   "_s +
                      kAnoMes + u",   "_s + kCodlo + u",   P.VALRES_PAT as ValorResidual,   "_s +
                      kDepreciacao + uR"(,
  P.PERCENQTD_PAT as VidaUtil,
  RU.DESCRICAO as Endereco,
  P.NUMERO_RUA_PAT as Numero,
  CB.DESCRICAO as Bairro,
  P.CIDADE_PAT as Cidade,
  P.UF_PAT as Estado,
  '' as CEP,
  P.LATITUDE_PAT as Latitude,
  P.LONGITUDE_PAT as Coordenada,
  P.NREGIS_PAT as MatImovel,
  '' as ZonaImovel,
  DF.CEPCI as Municipio,
  P.AREATOT_PAT as AreaImovel)"_s,
                  true, u"(M.TIPO_MOV = 'A')"_s, u"ORDER BY M.CODIGO_PAT_MOV"_s);
}

// ---- fields shared by the asset lines

Field codigoBem() {
    return fld::code(u"CODIGO_PAT_MOV"_s, 20);
}

// ANO bare, then MES zero-filled to 2.
Field mesMovimento() {
    return fld::fn({FieldShape::YearMonth}, [](const Row& r, const RunContext&) {
        return str(r, u"ANO"_s) + ZeroEsquerda(2, str(r, u"MES"_s));
    });
}

// The manager of the asset's unit, loaded for the row by CarregaGestor:
// CPF, form of entry, bond and appointment number.
std::vector<Field> gestorFields() {
    return {fld::fn({FieldShape::Text, 11},
                    [](const Row&, const RunContext& c) { return FormataCampo(c.GestorCPF, 11); }),
            fld::fn({FieldShape::Text, 1},
                    [](const Row&, const RunContext& c) { return FormataCampo(c.GestorIngresso, 1); }),
            fld::fn({FieldShape::Text, 1},
                    [](const Row&, const RunContext& c) { return FormataCampo(c.GestorVinculo, 1); }),
            fld::fn({FieldShape::Text, 10}, [](const Row&, const RunContext& c) {
                return FormataCampo(SoDigitos(c.GestorNomeacao), 10);
            })};
}

// Each row first loads the manager of the row's unit.
void gestorDaLinha(SimRun& run, const Row& r) {
    CarregaGestor(run, str(r, u"CODLO"_s));
}

// ---- 980 BP.PAT: assets incorporated

// The asset codes of 980's rows, in order, for 984 (which lists the same
// rows' codes).
const QString kBens980 = u"980 CODIGO_PAT_MOV"_s;

// "<street><number>, BA <district>, CD/UF <city>/<state>, CEP <postal code>"
QString localizacao(const Row& r) {
    return str(r, u"ENDERECO"_s) + str(r, u"NUMERO"_s) + u", BA "_s + str(r, u"BAIRRO"_s) + u", CD/UF "_s +
           str(r, u"CIDADE"_s) + u'/' + str(r, u"ESTADO"_s) + u", CEP "_s + str(r, u"CEP"_s);
}

RecordLayout record980() {
    return {
        .code = u"980"_s,
        .sql = incorporacoesSql(),
        .fields =
            std::vector<Field>{fld::record(u"980"_s), fld::municipio(), codigoBem(), mesMovimento(),
                               fld::date(u"DATA_MOV"_s), fld::text(u"DISCR_PAT"_s, 510),
                               fld::number(u"CODIGO_TIP_PAT"_s), fld::fixed(u"1"_s), fld::exercicio00(),
                               fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2)} +
            gestorFields() +
            std::vector<Field>{
                fld::money(u"VALOR_MOV"_s), fld::money(u"VALORRESIDUAL"_s), fld::money(u"VALORDEPRECIACAO"_s),
                fld::code(u"VIDAUTIL"_s, 2),
                fld::fn({FieldShape::Text, 255},
                        [](const Row& r, const RunContext&) { return FormataCampo(localizacao(r), 255); }),
                fld::text(u"BAIRRO"_s, 150), fld::text(u"LATITUDE"_s, 6), fld::text(u"COORDENADA"_s, 6),
                fld::text(u"MATIMOVEL"_s, 20), fld::text(u"ZONAIMOVEL"_s, 2), fld::text(u"MUNICIPIO"_s, 30),
                fld::text(u"AREAIMOVEL"_s, 10)},
        .after = {chk::minLength(6, u"DESCRIÇÃO DO BEM"_s, chk::col(u"DISCR_PAT"_s))},
        .beforeQuery = [](SimRun& run) { guardado<std::vector<db::Value>>(run, kBens980, true); },
        .beforeRow =
            [](SimRun& run, const Row& r) {
                gestorDaLinha(run, r);
                guardado<std::vector<db::Value>>(run, kBens980).push_back(r[u"CODIGO_PAT_MOV"_s]);
            },
    };
}

// ---- 981 BO.PAT: control of assets by budget unit

RecordLayout record981() {
    return {
        .code = u"981"_s,
        .sql =
            patSql(u"M.CODIGO_PAT_MOV,   M.DATA_MOV,   P.DISCR_PAT,   P.CODIGO_TIP_PAT,   M.VALOR_MOV,   "_s +
                       kAnoMes + u",   "_s + kCodlo,
                   false, u"(M.TIPO_MOV  = 'A')"_s, u"ORDER BY M.CODIGO_PAT_MOV"_s),
        .fields = std::vector<Field>{fld::record(u"981"_s), fld::municipio(), codigoBem(),
                                     fld::date(u"DATA_MOV"_s), mesMovimento(), fld::exercicio00(),
                                     fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2)} +
                  gestorFields(),
        .beforeRow = gestorDaLinha,
    };
}

// ---- 982 RB.PAT: revaluations and write-offs

RecordLayout record982() {
    return {
        .code = u"982"_s,
        .sql = patSql(u"M.CODIGO_PAT_MOV,   M.DATA_MOV,   "_s + kAnoMes +
                          u",   M.VALOR_MOV,   P.VALRES_PAT as ValorResidual,   "_s + kDepreciacao +
                          u",   P.PERCENQTD_PAT as VidaUtil,   M.TIPO_MOV,   M.HISTORICO_MOV,   "_s + kCodlo,
                      false, u"(M.TIPO_MOV IN ('R','B'))"_s, u"ORDER BY M.CODIGO_PAT_MOV"_s),
        .fields = std::vector<Field>{fld::record(u"982"_s), fld::municipio(), codigoBem(),
                                     fld::date(u"DATA_MOV"_s), mesMovimento(), fld::exercicio00(),
                                     fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2)} +
                  gestorFields() +
                  std::vector<Field>{// 1 revaluation, 2 write-off
                                     fld::fn({FieldShape::Number, 1},
                                             [](const Row& r, const RunContext&) {
                                                 return str(r, u"TIPO_MOV"_s) == "R"_L1 ? u"1"_s : u"2"_s;
                                             }),
                                     fld::money(u"VALOR_MOV"_s), fld::text(u"HISTORICO_MOV"_s, 255),
                                     fld::money(u"VALORRESIDUAL"_s), fld::money(u"VALORDEPRECIACAO"_s),
                                     fld::code(u"VIDAUTIL"_s, 2)},
        .after = {chk::minLength(15, u"DESCRIÇÃO DO MOTIVO DA REAVALIAÇÃO OU BAIXA DO BEM"_s,
                                 chk::col(u"HISTORICO_MOV"_s))},
        .beforeRow = gestorDaLinha,
    };
}

// ---- 983 BN.PAT: control of assets by commitment

RecordLayout record983() {
    return {
        .code = u"983"_s,
        .sql = patSql(u"M.CODIGO_PAT_MOV,   P.NEMPG_PAT,   M.DATA_MOV,   "_s + kAnoMes, false,
                      u"(M.TIPO_MOV = 'A')"_s, u"ORDER BY 1,2,3"_s),
        .fields = {fld::record(u"983"_s), fld::municipio(), codigoBem(), fld::exercicio00(),
                   fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2), fld::date(u"DATA_MOV"_s),
                   fld::digits(u"NEMPG_PAT"_s, 8), mesMovimento()},
    };
}

// ---- 984 RP.PAT: reducing accounts of incorporated assets

// 984 lists the asset code of every row of 980's statement. When 980 was
// written in this run its codes were kept, in its order, and 984 is written
// from them; otherwise (984 alone) it runs the statement itself.
void writer984(SimRun& run, const RecordLayout& layout) {
    const auto* bens = guardadoSeHouver<std::vector<db::Value>>(run, kBens980);
    if (!bens) {
        RecordLayout proprio = layout;
        proprio.custom = nullptr;
        return runRecord(run, proprio);
    }
    if (!run.iniciaArquivo(layout.code)) return;
    run.mostraSql(u"984 - as linhas de 980 (BP.PAT) desta geração"_s, QString());
    const auto colunas = std::make_shared<const db::Columns>(QStringList{u"CODIGO_PAT_MOV"_s});
    const int total = int(bens->size());
    int i = 0;
    std::optional<Row> linha;
    writeRecordRows(run, layout, [&]() -> const Row* {
        if (i > 0) run.contaRegistro();
        if (i == total) {
            if (total > 0) run.host().partialProgress(total, total);
            return nullptr;
        }
        linha.emplace(colunas, std::vector<db::Value>{(*bens)[size_t(i++)]});
        return &*linha;
    });
}

RecordLayout record984() {
    return {
        .code = u"984"_s,
        .sql = incorporacoesSql(),
        .fields = {fld::record(u"984"_s), fld::municipio(), codigoBem()},
        .custom = writer984,
    };
}

// ---- 999 RC.CTR: persons responsible for the monthly accounts

RecordLayout record999() {
    return {
        .code = u"999"_s,
        .sql = u"SELECT * FROM TCMCE_RESP"_s,
        .fields = {fld::record(u"999"_s), fld::digits(u"GESTOR_CPF"_s, 11), fld::text(u"GESTOR_NOME"_s, 40),
                   fld::text(u"GESTOR_CARGO"_s, 2), fld::digits(u"CONT_CPF"_s, 11),
                   fld::code(u"CONT_CRC"_s, 11), fld::text(u"CONT_NOME"_s, 40),
                   fld::digits(u"EMP_CNPJ"_s, 14), fld::text(u"EMP_NOME"_s, 60),
                   fld::digits(u"INF_CPF"_s, 11), fld::text(u"INF_NOME"_s, 40),
                   fld::digits(u"INF_CNPJ"_s, 14), fld::text(u"INF_EMPRESA"_s, 60)},
        .after =
            {
                chk::minLength(3, u"NOME DO GERSTOR RESPONSÁVEL PELA REMESSA"_s, chk::col(u"GESTOR_NOME"_s)),
                chk::minLength(7, u"NOME DO RESPONSÁVEL PELOS REGISTROS CONTÁBEIS REMETIDOS"_s,
                               chk::col(u"CONT_NOME"_s)),
                chk::minLength(9, u"NOME DA EMPRESA RESPONSÁVEL PELOS REGISTROS CONTÁBEIS REMETIDOS"_s,
                               chk::col(u"EMP_NOME"_s)),
                chk::minLength(
                    11,
                    u"NOME DO ASSESSOR DE INFORMÁTICA RESPONSÁVEL PELA GERAÇÃO DOS REGISTROS CONTÁBEIS "
                    u"REMETIDOS"_s,
                    chk::col(u"INF_NOME"_s)),
                chk::minLength(
                    13,
                    u"NOME DA EMPRESA DE INFORMÁTICA RESPONSÁVEL PELA GERAÇÃO DOS REGISTROS CONTÁBEIS "
                    u"REMETIDOS"_s,
                    chk::col(u"INF_EMPRESA"_s)),
            },
    };
}

} // namespace

const std::vector<RecordLayout>& patLayouts() {
    static const std::vector<RecordLayout> layouts = {record980(), record981(), record982(),
                                                      record983(), record984(), record999()};
    return layouts;
}

} // namespace velm::records
