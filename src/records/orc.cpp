// Budget records (.ORC), written for the budget reference "00": the budget
// act (200), revenue estimates (201), appropriations by economic category
// (202), by project or activity (203), expense elements by project or
// activity (204) and the government programmes (205).
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kCampoVazio = u"CAMPO VAZIO"_s;
const QString kParametrosOrcamento = u"INFORME NO MODULO \"ORÇAMENTO\"> PARÂMETROS> ORÇAMENTÁRIO"_s;

// The three leading fields of every budget line.
std::vector<Field> leading(const QString& code) {
    return {fld::record(code), fld::municipio(), fld::exercicio00()};
}

// Organ and budget unit of the row, each ZeroEsquerda 2 in quotes.
std::vector<Field> orgaoUnidade() {
    return {fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2)};
}

// Function, subfunction, programme, project/activity kind and number, action
// (the classification shared by 203 and 204).
std::vector<Field> classificacao() {
    return {fld::code(u"FUNCAO"_s, 2),  fld::code(u"SUBFUNCAO"_s, 3), fld::code(u"PROGRAMA"_s, 4),
            fld::text(u"PROJTIP"_s, 1), fld::code(u"PROJATIV"_s, 3),  fld::code(u"ACAO"_s, 4)};
}

// Source group ("1" for resource-group type 1, else "2") and the court's
// source detail code.
std::vector<Field> fonte() {
    return {fld::code(u"GRUPOFONTE"_s, 1), fld::code(u"ESPECFONTE"_s, 2)};
}

// Missing court codes of the revenue unit and of the resource source; run
// before the line is written.
std::vector<Check> codigosParametrizados(int colunaFonte) {
    return {
        {.column = 4,
         .when = chk::empty(u"ORGAO"_s),
         .id = u"CÓDIGO DO ORGÃO"_s,
         .erro = u"O CÓDIGO DO ORGÃO PRECISA SER PARAMETRIZADO"_s,
         .valorCampo = kCampoVazio,
         .solucao = u"INFORME NO MENU RELACIONAMENTOS > ORGÃOS "_s},
        {.column = 5,
         .when = chk::empty(u"UNIDADE"_s),
         .id = u"CÓDIGO DA UNIDADE ORÇAMENTÁRIA"_s,
         .erro = u"O CÓDIGO DA UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO"_s,
         .valorCampo = kCampoVazio,
         .solucao = u"INFORME NO MENU RELACIONAMENTOS > UNIDADE ORÇAMENTÁRIA "_s},
        {.column = colunaFonte,
         .when = chk::empty(u"ESPECFONTE"_s),
         .id = u"ESPECIFICAÇÃO DA FONTE"_s,
         .erro = u"O CÓDIGO DA FONTE DE RECURSO PRECISA SER PARAMETRIZADO"_s,
         .valorCampo = kCampoVazio,
         .solucao = u"INFORME NO MENU RELACIONAMENTOS > FONTE DE RECURSO "_s},
    };
}

// ---- 200, DO.ORC: the budget act.

// Supplementation percentage as written: 0.00 when the parameter is blank.
QString percentual(const Row& r) {
    if (Vazio(str(r, u"PERC"_s))) return FormataValor(2, Decimal());
    return FormataValor(2, dec(r, u"PERC"_s));
}

// Total appropriation plus the supplementation it allows, computed exactly
// and rounded once when written.
QString limite(const Row& r) {
    const Decimal valor = dec(r, u"VALOR"_s);
    if (Vazio(str(r, u"PERC"_s))) return FormataValor(2, valor);
    const Decimal perc = dec(r, u"PERC"_s);
    return FormataValor(2, valor + perc * valor * Decimal(1, 2));
}

RecordLayout record200() {
    const FieldShape money{FieldShape::Money, 0, 2};
    return {
        .code = u"200"_s,
        // One aggregate row over every entity's appropriations.
        .sql = uR"(
SELECT
  (SELECT FIRST 1 PARAMORC.LEI FROM PARAMORC) AS "NUM_LEI",
  SUM(DESORC.DOTAC) AS VALOR,
  (SELECT FIRST 1 PARAMORC.PERCE FROM PARAMORC) AS "PERC",
  (SELECT FIRST 1 PARAMORC.DTLEI FROM PARAMORC) AS "DTLEI",
  (SELECT FIRST 1 PARAMORC.DTPUBLICACAO FROM PARAMORC) AS "DTPUBLIC"
FROM
  DESORC)"_s,
        .fields = leading(u"200"_s) +
                  std::vector<Field>{
                      fld::text(u"NUM_LEI"_s, 10),
                      fld::money(u"VALOR"_s),
                      fld::fn(money, [](const Row& r, const RunContext&) { return percentual(r); }),
                      fld::fn(money, [](const Row& r, const RunContext&) { return limite(r); }),
                      fld::date(u"DTLEI"_s),
                      fld::date(u"DTLEI"_s),
                      fld::date(u"DTPUBLIC"_s),
                  },
        .after =
            {
                {.column = 6,
                 .when = [](const Row& r, const RunContext&) { return percentual(r).trimmed() == "0.00"_L1; },
                 .id = u"VALOR DO PERCENTUAL"_s,
                 .erro = u"VALOR DO PERCENTUAL DE SUPLEMENTAÇÃO NÃO INFORMADO"_s,
                 .valorCampo = u"0.00"_s,
                 .solucao = kParametrosOrcamento},
                {.column = 8,
                 .when = chk::isNull(u"DTLEI"_s),
                 .id = u"DATA DA LEI"_s,
                 .erro = u"DATA DA LEI NÃO PREENCHIDA"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = kParametrosOrcamento},
                {.column = 10,
                 .when = chk::isNull(u"DTPUBLIC"_s),
                 .id = u"DATA DA PUBLICAÇÃO"_s,
                 .erro = u"DATA DA PUBLICAÇÃO NÃO PREENCHIDA"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = kParametrosOrcamento},
            },
    };
}

// ---- 201, RE.ORC: revenue estimates.

RecordLayout record201() {
    return {
        .code = u"201"_s,
        // Organ and unit come from the host unit whose court managing-unit
        // code, as a number, is the entity number.
        .sql = uR"(
SELECT
  RC.CODRE,
  RECTAB.NOMRE,
  CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  UNIDADE_DA_ENTIDADE(RC.EMPRESA, ORGAO) AS ORGAO,
  UNIDADE_DA_ENTIDADE(RC.EMPRESA, UNIDADE) AS UNIDADE,
  SUM(RC.TOTOR) AS TOTOR
FROM
  RECORC RC
  INNER JOIN RECTAB          ON RECTAB.CODRE       = RC.CODRE
  INNER JOIN TABEMPRESA      ON TABEMPRESA.EMPRESA = RC.EMPRESA
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO        = RC.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO        = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO       = RC.FONCODIGO
  JUNTA_UNIDADES(RC.EMPRESA)
WHERE
  TABEMPRESA.EMPRESA IN (:ListaEntidades)
GROUP BY 1, 2, 3, 4, 5, 6
ORDER BY 1, 2, 3, 4, 5, 6)"_s,
        .fields = leading(u"201"_s) + orgaoUnidade() +
                  std::vector<Field>{fld::fn({FieldShape::Text, 12},
                                             [](const Row& r, const RunContext&) {
                                                 return FormataCampo(SoDigitos(str(r, u"CODRE"_s)) + u"00"_s,
                                                                     12);
                                             })} +
                  fonte() + std::vector<Field>{fld::text(u"NOMRE"_s, 120), fld::money(u"TOTOR"_s)},
        .before = codigosParametrizados(8),
        .after = {chk::minLength(7, u"DESCRIÇÃO DA SUB-RUBRICA"_s, chk::col(u"NOMRE"_s))},
        .unitCodes = UnitCodeReport{4},
    };
}

// ---- 202, DE.ORC: appropriations by economic category.

RecordLayout record202() {
    return {
        .code = u"202"_s,
        .sql = uR"(
SELECT
  O.ORGAO,
  O.UNIDADE,
  O.CATEC,
  C.NOME,
  SUM(O.DOTAC) AS DOTAC
FROM
  DESORC O
  LEFT JOIN TABCATEC C ON C.CATEC = O.CATEC
WHERE
  (O.EMPRESA IN (:ListaEntidades))
GROUP BY 1, 2, 3, 4
ORDER BY 1, 2)"_s,
        .fields =
            leading(u"202"_s) + orgaoUnidade() +
            std::vector<Field>{fld::digits(u"CATEC"_s, 8), fld::text(u"NOME"_s, 120), fld::money(u"DOTAC"_s)},
        .after = {chk::minLength(7, u"DESCRIÇÃO DO ELEMENTO DE DESPESA"_s, chk::col(u"NOME"_s))},
    };
}

// ---- 203, PA.ORC: appropriations by project or activity.

RecordLayout record203() {
    return {
        .code = u"203"_s,
        // Sphere "S" for ESFERA 10 or 20, else "F"; without an indicator text
        // the project or activity's name describes it.
        .sql = uR"(
SELECT
  O.ORGAO,
  O.UNIDADE,
  O.FUNCAO,
  O.SUBFUNCAO,
  O.PROGRAMA,
  SUBSTRING(O.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(O.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  O.ACAO,
  CASE WHEN O.ESFERA IN (10, 20) THEN 'S' ELSE 'F' END AS ESFERA,
  A.NOME,
  COALESCE(A.INDICADOR, A.NOME) AS INDICADOR,
  SUM(O.DOTAC) AS DOTAC
FROM
  DESORC O
  LEFT JOIN TABCATEC C ON C.CATEC = O.CATEC
  LEFT JOIN TABPROJATIV A ON A.PROJATIV = O.PROJATIV
WHERE
  (O.EMPRESA IN (:ListaEntidades))
GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
ORDER BY 1, 2)"_s,
        .fields = leading(u"203"_s) + orgaoUnidade() + classificacao() +
                  std::vector<Field>{fld::text(u"ESFERA"_s, 1), fld::text(u"NOME"_s, 120),
                                     fld::text(u"INDICADOR"_s, 255), fld::money(u"DOTAC"_s)},
        .after = {chk::minLength(13, u"NOME DO PROJETO OU ATIVIDADE"_s, chk::col(u"NOME"_s)),
                  chk::minLength(14, u"DESCRIÇÃO DO PROJETO OU ATIVIDADE"_s, chk::col(u"INDICADOR"_s))},
    };
}

// ---- 204, EP.ORC: expense elements by project or activity.

RecordLayout record204() {
    return {
        .code = u"204"_s,
        .sql = uR"(
SELECT
  O.ORGAO,
  O.UNIDADE,
  O.FUNCAO,
  O.SUBFUNCAO,
  O.PROGRAMA,
  SUBSTRING(O.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(O.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  O.ACAO,
  O.CATEC,
  CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  SUM(O.DOTAC) AS DOTAC
FROM
  DESORC O
  LEFT JOIN TABCATEC C       ON C.CATEC      = O.CATEC
  LEFT JOIN TABPROJATIV A    ON A.PROJATIV   = O.PROJATIV
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = O.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = O.FONCODIGO
WHERE
  (O.EMPRESA IN (:ListaEntidades))
GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
ORDER BY 1, 2)"_s,
        .fields = leading(u"204"_s) + orgaoUnidade() + classificacao() +
                  std::vector<Field>{fld::digits(u"CATEC"_s, 8)} + fonte() +
                  std::vector<Field>{fld::money(u"DOTAC"_s)},
        .before = codigosParametrizados(14),
    };
}

// ---- 205, PG.ORC: government programmes with allocations in the entities.

RecordLayout record205() {
    return {
        .code = u"205"_s,
        .sql = uR"(
SELECT DISTINCT
  A.PROGRAMA,
  A.NOME
FROM
  TABPROGRAMA A
  INNER JOIN DESDIS D ON D.PROGRAMA = A.PROGRAMA
WHERE
  (D.EMPRESA IN (:ListaEntidades))
ORDER BY 1)"_s,
        .fields =
            leading(u"205"_s) + std::vector<Field>{fld::code(u"PROGRAMA"_s, 4), fld::text(u"NOME"_s, 120)},
        .after = {chk::minLength(5, u"NOME DO PROGRAMA DE GOVERNO"_s, chk::col(u"NOME"_s))},
    };
}

} // namespace

const std::vector<RecordLayout>& orcLayouts() {
    static const std::vector<RecordLayout> layouts = {record200(), record201(), record202(),
                                                      record203(), record204(), record205()};
    return layouts;
}

} // namespace velm::records
