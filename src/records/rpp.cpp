// Pension-regime records (.RPP): the investment committee and its members,
// the investments, the council and its members, the legislation, the
// allocation of resources and the instalment agreements of the municipal
// pension regime, all read from the module's own RPPS registers; and the
// insured benefits and pensioners, which have no register yet.
//
// A register row enters the submission of the month of its reference date
// (DATA_REF); a law, that of its publication and that of its revocation.
// Body and unit of 967 and 970 to 974 are the client's revenue unit. No
// record of the group checks a field; lines follow the registers' keys.
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

// A committee or council code: zero-filled to two characters without
// cutting, then cut to the field's two (code 123 is written "12").
Field codigoColegiado(const QString& column) {
    return fld::fn({FieldShape::Text, 2}, [column](const Row& r, const RunContext&) {
        return FormataCampo(CompletaZeros(str(r, column), 2), 2);
    });
}

// ---------------------------------------------------------------- 965 CI.RPP

// The committee's creating and extinguishing instruments are looked up in
// the legislation register; an extinguishing instrument that is not
// registered there is written blank.
const QString kSql965 = uR"(
SELECT
  C.COD_COMITE,
  C.ENTIDADE,
  C.DATA_CRIACAO,
  C.CPF_GESTOR,
  C.NUM_INSTR_LEGAL,
  L.DATA_PUBL,
  L.TIPO,
  C.DATA_EXTINCAO,
  LE.NUM_INSTR_LEGAL AS NUM_INSTR_LEGAL_EXTINCAO,
  LE.DATA_PUBL AS DATA_PUBL_EXTINCAO,
  C.DATA_REF
FROM
  RPPS_COMITE C
  LEFT JOIN RPPS_LEGISLACAO L  ON L.NUM_INSTR_LEGAL  = C.NUM_INSTR_LEGAL
  LEFT JOIN RPPS_LEGISLACAO LE ON LE.NUM_INSTR_LEGAL = C.NUM_INSTR_LEGAL_EXTINCAO
WHERE
  C.ENTIDADE IN (:ListaEntidades)
  AND C.DATA_REF >= :DataInicial AND C.DATA_REF <= :DataFinal
ORDER BY C.COD_COMITE)"_s;

RecordLayout record965() {
    return {
        .code = u"965"_s,
        .sql = kSql965,
        .fields = {fld::record(u"965"_s), fld::municipio(), fld::digits(u"CPF_GESTOR"_s, 11),
                   fld::date(u"DATA_CRIACAO"_s), codigoColegiado(u"COD_COMITE"_s),
                   fld::text(u"NUM_INSTR_LEGAL"_s, 15), fld::date(u"DATA_PUBL"_s), fld::text(u"TIPO"_s, 1),
                   fld::date(u"DATA_EXTINCAO"_s), fld::text(u"NUM_INSTR_LEGAL_EXTINCAO"_s, 15),
                   fld::date(u"DATA_PUBL_EXTINCAO"_s), fld::dateYm(u"DATA_REF"_s)},
    };
}

// ---------------------------------------------------------------- 966 MI.RPP

// Members of the exported entities' committees, with their committee's
// manager and creation date and their appointing instrument.
const QString kSql966 = uR"(
SELECT
  CM.COD_MEMBRO,
  C.CPF_GESTOR,
  C.DATA_CRIACAO,
  CM.COD_COMITE,
  CM.CPF,
  CM.NOME,
  CM.ENDERECO,
  CM.EMAIL,
  CM.TELEFONE,
  CM.DATA_ADMISSAO,
  CM.DATA_DEMISSAO,
  CM.NUM_INSTR_LEGAL,
  L.DATA_PUBL,
  L.TIPO,
  CM.DATA_PUBL_EXTINCAO,
  CM.DATA_REF
FROM
  RPPS_COMITE_MEMBROS CM
  INNER JOIN RPPS_COMITE C    ON C.COD_COMITE      = CM.COD_COMITE
  LEFT JOIN RPPS_LEGISLACAO L ON L.NUM_INSTR_LEGAL = CM.NUM_INSTR_LEGAL
WHERE
  C.ENTIDADE IN (:ListaEntidades)
  AND CM.DATA_REF >= :DataInicial AND CM.DATA_REF <= :DataFinal
ORDER BY CM.COD_COMITE, CM.COD_MEMBRO)"_s;

RecordLayout record966() {
    return {
        .code = u"966"_s,
        .sql = kSql966,
        .fields = {fld::record(u"966"_s), fld::municipio(), fld::digits(u"CPF_GESTOR"_s, 11),
                   fld::date(u"DATA_CRIACAO"_s), codigoColegiado(u"COD_COMITE"_s), fld::digits(u"CPF"_s, 11),
                   fld::text(u"NOME"_s, 60), fld::text(u"ENDERECO"_s, 255), fld::text(u"EMAIL"_s, 100),
                   fld::text(u"TELEFONE"_s, 11), fld::date(u"DATA_ADMISSAO"_s), fld::date(u"DATA_DEMISSAO"_s),
                   fld::text(u"NUM_INSTR_LEGAL"_s, 15), fld::date(u"DATA_PUBL"_s), fld::text(u"TIPO"_s, 1),
                   fld::date(u"DATA_PUBL_EXTINCAO"_s), fld::dateYm(u"DATA_REF"_s)},
    };
}

// ---------------------------------------------------------------- 967 IN.RPP

// The month's investments with the bank, branch and account of their host
// bank account (empty when the account is not one).
const QString kSql967 = uR"(
SELECT
  :OrgaoReceita AS ORGAO,
  :UnidadeReceita AS UNIDADE,
  I.COD_INVEST,
  I.ENTIDADE,
  I.COD_CONTA,
  D.BANCO,
  D.AGENCIA,
  D.CONTAC,
  I.CNPJ_FUNDO,
  I.DATA_REF,
  I.DESCR_INVEST,
  I.ALOCACAO,
  I.VALOR_APLIC,
  I.VALOR_RESGATE,
  I.VALOR_RENDIMENTO,
  I.SALDO_ATUAL
FROM
  RPPS_INVESTIMENTO I
  LEFT JOIN DESCON D ON D.CONTA = I.COD_CONTA
WHERE
  I.ENTIDADE IN (:ListaEntidades)
  AND I.DATA_REF >= :DataInicial AND I.DATA_REF <= :DataFinal
ORDER BY I.COD_INVEST)"_s;

RecordLayout record967() {
    return {
        .code = u"967"_s,
        .sql = kSql967,
        .fields = {fld::record(u"967"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2), fld::code(u"BANCO"_s, 4), fld::code(u"AGENCIA"_s, 6),
                   fld::text(u"CONTAC"_s, 10), fld::digits(u"CNPJ_FUNDO"_s, 14), fld::dateYm(u"DATA_REF"_s),
                   fld::text(u"DESCR_INVEST"_s, 50), fld::text(u"ALOCACAO"_s, 3),
                   fld::money(u"VALOR_APLIC"_s), fld::money(u"VALOR_RESGATE"_s),
                   fld::money(u"VALOR_RENDIMENTO"_s), fld::money(u"SALDO_ATUAL"_s)},
    };
}

// ---------------------------------------------------------------- 968 CN.RPP

// The council's extinguishing instrument is its own column; only its
// publication date comes from the legislation register.
const QString kSql968 = uR"(
SELECT
  C.COD_CONSELHO,
  C.ENTIDADE,
  C.DATA_CRIACAO,
  C.CPF_GESTOR,
  C.NUM_INSTR_LEGAL,
  L.DATA_PUBL,
  L.TIPO,
  C.TIPO_CONSELHO,
  C.DATA_EXTINCAO,
  C.NUM_INSTR_LEGAL_EXTINCAO,
  LE.DATA_PUBL AS DATA_PUBL_EXTINCAO,
  C.DATA_REF
FROM
  RPPS_CONSELHO C
  LEFT JOIN RPPS_LEGISLACAO L  ON L.NUM_INSTR_LEGAL  = C.NUM_INSTR_LEGAL
  LEFT JOIN RPPS_LEGISLACAO LE ON LE.NUM_INSTR_LEGAL = C.NUM_INSTR_LEGAL_EXTINCAO
WHERE
  C.ENTIDADE IN (:ListaEntidades)
  AND C.DATA_REF >= :DataInicial AND C.DATA_REF <= :DataFinal
ORDER BY C.COD_CONSELHO)"_s;

RecordLayout record968() {
    return {
        .code = u"968"_s,
        .sql = kSql968,
        .fields = {fld::record(u"968"_s), fld::municipio(), fld::digits(u"CPF_GESTOR"_s, 11),
                   fld::date(u"DATA_CRIACAO"_s), codigoColegiado(u"COD_CONSELHO"_s),
                   fld::text(u"NUM_INSTR_LEGAL"_s, 15), fld::date(u"DATA_PUBL"_s), fld::text(u"TIPO"_s, 1),
                   fld::text(u"TIPO_CONSELHO"_s, 1), fld::date(u"DATA_EXTINCAO"_s),
                   fld::text(u"NUM_INSTR_LEGAL_EXTINCAO"_s, 15), fld::date(u"DATA_PUBL_EXTINCAO"_s),
                   fld::dateYm(u"DATA_REF"_s)},
    };
}

// ---------------------------------------------------------------- 969 ME.RPP

// Members of the exported entities' councils (a member whose council is not
// registered has no entity, and is left out).
const QString kSql969 = uR"(
SELECT
  CM.COD_MEMBROS,
  CM.COD_CONSELHO,
  C.CPF_GESTOR,
  C.DATA_CRIACAO,
  CM.CPF,
  CM.TIPO_REPRES,
  CM.NOME,
  CM.ENDERECO,
  CM.EMAIL,
  CM.TELEFONE,
  CM.DATA_ADMISSAO,
  CM.DATA_DEMISSAO,
  CM.DATA_REF
FROM
  RPPS_CONSELHO_MEMBROS CM
  LEFT JOIN RPPS_CONSELHO C ON C.COD_CONSELHO = CM.COD_CONSELHO
WHERE
  C.ENTIDADE IN (:ListaEntidades)
  AND CM.DATA_REF >= :DataInicial AND CM.DATA_REF <= :DataFinal
ORDER BY CM.COD_CONSELHO, CM.COD_MEMBROS)"_s;

RecordLayout record969() {
    return {
        .code = u"969"_s,
        .sql = kSql969,
        .fields = {fld::record(u"969"_s), fld::municipio(), fld::digits(u"CPF_GESTOR"_s, 11),
                   fld::date(u"DATA_CRIACAO"_s), codigoColegiado(u"COD_CONSELHO"_s),
                   fld::digits(u"CPF"_s, 11), fld::text(u"TIPO_REPRES"_s, 1), fld::text(u"NOME"_s, 60),
                   fld::text(u"ENDERECO"_s, 255), fld::text(u"EMAIL"_s, 100), fld::text(u"TELEFONE"_s, 11),
                   fld::date(u"DATA_ADMISSAO"_s), fld::date(u"DATA_DEMISSAO"_s), fld::dateYm(u"DATA_REF"_s)},
    };
}

// ---------------------------------------------------------------- 970 LR.RPP

// The legislation has no entity and no reference date: an instrument is
// reported in the month of its publication and again in that of its
// revocation.
const QString kSql970 = uR"(
SELECT
  :OrgaoReceita AS ORGAO,
  :UnidadeReceita AS UNIDADE,
  L.NUM_INSTR_LEGAL,
  L.DATA_PUBL,
  L.FUNCAO,
  L.EMENTA,
  L.TIPO,
  L.NUM_LEGIS_REVOG,
  L.DATA_LEGIS_REVOG
FROM
  RPPS_LEGISLACAO L
WHERE
  (L.DATA_PUBL >= :DataInicial AND L.DATA_PUBL <= :DataFinal)
  OR (L.DATA_LEGIS_REVOG >= :DataInicial AND L.DATA_LEGIS_REVOG <= :DataFinal)
ORDER BY L.NUM_INSTR_LEGAL)"_s;

RecordLayout record970() {
    return {
        .code = u"970"_s,
        .sql = kSql970,
        .fields = {fld::record(u"970"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2), fld::text(u"NUM_INSTR_LEGAL"_s, 10), fld::date(u"DATA_PUBL"_s),
                   fld::text(u"FUNCAO"_s, 1), fld::text(u"EMENTA"_s, 200), fld::text(u"TIPO"_s, 1),
                   fld::text(u"NUM_LEGIS_REVOG"_s, 10), fld::date(u"DATA_LEGIS_REVOG"_s)},
    };
}

// ---------------------------------------------------------------- 971 AR.RPP

// The allocation percentages of the investment policy, one per category,
// in the court's order.
const QStringList kPercentuais = {
    u"PERC_TES_NAC"_s,
    u"PERC_TIT_TN"_s,
    u"PERC_OPER_COMPROM"_s,
    u"PERC_RENDAFIXA_REF"_s,
    u"PERC_RENDA_FIXA"_s,
    u"PERC_POUPANCA"_s,
    u"PERC_DIREITOS_CRED_ABERTO"_s,
    u"PERC_DIREITOS_CRED_FECHADO"_s,
    u"PERC_RENDA_FIXA_PRIVADO"_s,
    u"PERC_ACOES_REFER"_s,
    u"PERC_IND_REFER_ACOES"_s,
    u"PERC_ACOES"_s,
    u"PERC_MULTIMERCADO"_s,
    u"PERC_PARTICIPACOES"_s,
    u"PERC_IMOBILIARIO"_s,
    u"PERC_OUTROS_INVESTIMENTOS"_s,
};

QString sql971() {
    QString colunas;
    for (const QString& p : kPercentuais)
        colunas += u"  AR."_s + p + u",\n"_s;
    return uR"(
SELECT
  :OrgaoReceita AS ORGAO,
  :UnidadeReceita AS UNIDADE,
  AR.DATA_APROV,
)"_s + colunas +
           uR"(  AR.DATA_REF
FROM
  RPPS_ALOCACAO_RECURSOS AR
WHERE
  AR.ENTIDADE IN (:ListaEntidades)
  AND AR.DATA_REF >= :DataInicial AND AR.DATA_REF <= :DataFinal
ORDER BY AR.CODIGO)"_s;
}

RecordLayout record971() {
    std::vector<Field> percentuais;
    for (const QString& p : kPercentuais)
        percentuais.push_back(fld::money(p));
    return {
        .code = u"971"_s,
        .sql = sql971(),
        .fields = std::vector<Field>{fld::record(u"971"_s), fld::municipio(), fld::exercicio00(),
                                     fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2),
                                     fld::date(u"DATA_APROV"_s)} +
                  percentuais + std::vector<Field>{fld::dateYm(u"DATA_REF"_s)},
    };
}

// ---------------------------------------------------------------- 972 PR.RPP

const QString kSql972 = uR"(
SELECT
  :OrgaoReceita AS ORGAO,
  :UnidadeReceita AS UNIDADE,
  PR.NUMERO_LEI,
  PR.ENTIDADE,
  PR.DATA_PUBL,
  PR.NUMERO_TERMO,
  PR.DATA_TERMO,
  PR.COMPET_PARC,
  PR.VALOR_PARCELA,
  PR.NUMERO_TERMO_REVOG,
  PR.DATA_REVOG_PARC,
  PR.DATA_REF
FROM
  RPPS_PARCELAMENTO PR
WHERE
  PR.ENTIDADE IN (:ListaEntidades)
  AND PR.DATA_REF >= :DataInicial AND PR.DATA_REF <= :DataFinal
ORDER BY PR.CODIGO)"_s;

RecordLayout record972() {
    return {
        .code = u"972"_s,
        .sql = kSql972,
        .fields = {fld::record(u"972"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2), fld::text(u"NUMERO_LEI"_s, 10), fld::date(u"DATA_PUBL"_s),
                   fld::text(u"NUMERO_TERMO"_s, 10), fld::date(u"DATA_TERMO"_s),
                   fld::text(u"COMPET_PARC"_s, 200), fld::money(u"VALOR_PARCELA"_s),
                   fld::text(u"NUMERO_TERMO_REVOG"_s, 10), fld::date(u"DATA_REVOG_PARC"_s),
                   fld::dateYm(u"DATA_REF"_s)},
    };
}

// ---------------------------------------------------------- 973 BS.RPP, 974 PN.RPP

// Insured benefits and pensioners have no register: the files are empty in
// every exercise but 2025, whose single line carries the client's revenue
// unit (unit first).
const QString kSqlSemCadastro = uR"(
SELECT
  MEXER,
  :UnidadeReceita AS UNIDADE,
  :OrgaoReceita AS ORGAO
FROM CADCLI
WHERE MEXER = 2025)"_s;

RecordLayout semCadastro(const QString& code) {
    return {
        .code = code,
        .sql = kSqlSemCadastro,
        .fields = {fld::record(code), fld::municipio(), fld::exercicio00(), fld::code(u"UNIDADE"_s, 2),
                   fld::code(u"ORGAO"_s, 2)},
    };
}

} // namespace

const std::vector<RecordLayout>& rppLayouts() {
    static const std::vector<RecordLayout> layouts = {
        record965(), record966(), record967(), record968(),           record969(),
        record970(), record971(), record972(), semCadastro(u"973"_s), semCadastro(u"974"_s)};
    return layouts;
}

} // namespace velm::records
