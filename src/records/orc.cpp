// Budget records (.ORC), written for the budget reference "00": the budget
// act (200), revenue estimates (201), appropriations by economic category
// (202), by project or activity (203), expense elements by project or
// activity (204) and the government programmes (205).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kCampoVazio = QStringLiteral("CAMPO VAZIO");
const QString kParametrosOrcamento =
    QStringLiteral("INFORME NO MODULO \"ORÇAMENTO\"> PARÂMETROS> ORÇAMENTÁRIO");

// The three leading fields of every budget line.
std::vector<Field> leading(const QString& code) {
    return {fld::record(code), fld::municipio(), fld::exercicio00()};
}

std::vector<Field> operator+(std::vector<Field> a, const std::vector<Field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Organ and budget unit of the row, each ZeroEsquerda 2 in quotes.
std::vector<Field> orgaoUnidade() {
    return {fld::code(QStringLiteral("ORGAO"), 2), fld::code(QStringLiteral("UNIDADE"), 2)};
}

// Function, subfunction, programme, project/activity kind and number, action
// (the classification shared by 203 and 204).
std::vector<Field> classificacao() {
    return {fld::code(QStringLiteral("FUNCAO"), 2),   fld::code(QStringLiteral("SUBFUNCAO"), 3),
            fld::code(QStringLiteral("PROGRAMA"), 4), fld::text(QStringLiteral("PROJTIP"), 1),
            fld::code(QStringLiteral("PROJATIV"), 3), fld::code(QStringLiteral("ACAO"), 4)};
}

// Source group ("1" for resource-group type 1, else "2") and the court's
// source detail code.
std::vector<Field> fonte() {
    return {fld::code(QStringLiteral("GRUPOFONTE"), 1), fld::code(QStringLiteral("ESPECFONTE"), 2)};
}

// Missing court codes of the revenue unit and of the resource source; run
// before the line is written.
std::vector<Check> codigosParametrizados(int colunaFonte) {
    return {
        chk::error(4, chk::empty(QStringLiteral("ORGAO")), QStringLiteral("CÓDIGO DO ORGÃO"),
                   chk::lit(QStringLiteral("O CÓDIGO DO ORGÃO PRECISA SER PARAMETRIZADO")), chk::lit(kCampoVazio),
                   QStringLiteral("INFORME NO MENU RELACIONAMENTOS > ORGÃOS ")),
        chk::error(5, chk::empty(QStringLiteral("UNIDADE")), QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA"),
                   chk::lit(QStringLiteral("O CÓDIGO DA UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO")),
                   chk::lit(kCampoVazio), QStringLiteral("INFORME NO MENU RELACIONAMENTOS > UNIDADE ORÇAMENTÁRIA ")),
        chk::error(colunaFonte, chk::empty(QStringLiteral("ESPECFONTE")), QStringLiteral("ESPECIFICAÇÃO DA FONTE"),
                   chk::lit(QStringLiteral("O CÓDIGO DA FONTE DE RECURSO PRECISA SER PARAMETRIZADO")),
                   chk::lit(kCampoVazio), QStringLiteral("INFORME NO MENU RELACIONAMENTOS > FONTE DE RECURSO ")),
    };
}

// ---- 200, DO.ORC: the budget act.

// Supplementation percentage as written: 0.00 when the parameter is blank.
QString percentual(const Row& r) {
    if (Vazio(str(r, QStringLiteral("PERC")))) return FormataValor(2, Decimal());
    return FormataValor(2, dec(r, QStringLiteral("PERC")));
}

// Total appropriation plus the supplementation it allows, computed exactly
// and rounded once when written.
QString limite(const Row& r) {
    const Decimal valor = dec(r, QStringLiteral("VALOR"));
    if (Vazio(str(r, QStringLiteral("PERC")))) return FormataValor(2, valor);
    const Decimal perc = dec(r, QStringLiteral("PERC"));
    return FormataValor(2, valor + perc * valor * Decimal(1, 2));
}

chk::Pred nula(const QString& column) {
    return [column](const Row& r, const RunContext&) { return r[column].isNull(); };
}

RecordLayout record200() {
    RecordLayout s;
    s.code = QStringLiteral("200");
    // One aggregate row over every entity's appropriations.
    s.query = [](SimRun&) {
        return Query{QStringLiteral(
                         "SELECT   (SELECT FIRST 1 PARAMORC.LEI FROM PARAMORC) AS \"NUM_LEI\",   "
                         "SUM(DESORC.DOTAC) AS VALOR,   (SELECT FIRST 1 PARAMORC.PERCE FROM PARAMORC) AS \"PERC\",   "
                         "(SELECT FIRST 1 PARAMORC.DTLEI FROM PARAMORC) AS \"DTLEI\",   "
                         "(SELECT FIRST 1 PARAMORC.DTPUBLICACAO FROM PARAMORC) AS \"DTPUBLIC\" FROM   DESORC"),
                     {}};
    };
    s.fields = leading(s.code) + std::vector<Field>{
                                     fld::text(QStringLiteral("NUM_LEI"), 10),
                                     fld::money(QStringLiteral("VALOR")),
                                     fld::fn([](const Row& r, const RunContext&) { return percentual(r); }),
                                     fld::fn([](const Row& r, const RunContext&) { return limite(r); }),
                                     fld::date(QStringLiteral("DTLEI")),
                                     fld::date(QStringLiteral("DTLEI")),
                                     fld::date(QStringLiteral("DTPUBLIC")),
                                 };
    s.after = {
        chk::error(
            6, [](const Row& r, const RunContext&) { return percentual(r).trimmed() == QLatin1String("0.00"); },
            QStringLiteral("VALOR DO PERCENTUAL"),
            chk::lit(QStringLiteral("VALOR DO PERCENTUAL DE SUPLEMENTAÇÃO NÃO INFORMADO")),
            chk::lit(QStringLiteral("0.00")), kParametrosOrcamento),
        chk::error(8, nula(QStringLiteral("DTLEI")), QStringLiteral("DATA DA LEI"),
                   chk::lit(QStringLiteral("DATA DA LEI NÃO PREENCHIDA")), chk::lit(kCampoVazio),
                   kParametrosOrcamento),
        chk::error(10, nula(QStringLiteral("DTPUBLIC")), QStringLiteral("DATA DA PUBLICAÇÃO"),
                   chk::lit(QStringLiteral("DATA DA PUBLICAÇÃO NÃO PREENCHIDA")), chk::lit(kCampoVazio),
                   kParametrosOrcamento),
    };
    return s;
}

// ---- 201, RE.ORC: revenue estimates.

// The court managing-unit code of a host unit read as an integer. Units whose
// code is blank or not a number (not yet related, or mistyped) match no
// entity instead of failing the whole statement with a conversion error.
const QString kCodigoUgInteiro = QStringLiteral(
    "CASE WHEN TRIM(TU.CODTCE) SIMILAR TO '[0-9]{1,9}' THEN CAST(TU.CODTCE AS INTEGER) END");

RecordLayout record201() {
    RecordLayout s;
    s.code = QStringLiteral("201");
    // Organ and unit come from the host unit whose court managing-unit code,
    // as an integer, is the entity number.
    s.query = [](SimRun& run) {
        return Query{
            QStringLiteral(
                "SELECT    RC.CODRE,    RECTAB.NOMRE,    CASE      WHEN FGT.FONTIPO = '1' THEN '1'      ELSE '2'    "
                "END as GrupoFonte,    FG.FONGRUPOTCE as EspecFonte,    TU.ORGAO,    TU.UNIDADE,    "
                "SUM(RC.TOTOR) AS TOTOR FROM   RECORC RC   INNER JOIN RECTAB          ON RECTAB.CODRE       = "
                "RC.CODRE   INNER JOIN TABEMPRESA      ON TABEMPRESA.EMPRESA = RC.EMPRESA   LEFT JOIN FONGRUPO FG  "
                "    ON FG.FONGRUPO        = RC.FONGRUPO   LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO        = "
                "FG.FONTIPO   LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO       = RC.FONCODIGO   LEFT  JOIN "
                "TABUNIDADE TU     ON ") +
                kCodigoUgInteiro +
                QStringLiteral(" = RC.EMPRESA WHERE   TABEMPRESA.EMPRESA IN (") +
                run.ctx().ListaEntidades + QStringLiteral(") GROUP BY 1,2,3,4,5,6 "),
            {}};
    };
    s.fields = leading(s.code) + orgaoUnidade() +
               std::vector<Field>{fld::fn([](const Row& r, const RunContext&) {
                                      return FormataCampo(SoDigitos(str(r, QStringLiteral("CODRE"))) +
                                                              QStringLiteral("00"),
                                                          12);
                                  })} +
               fonte() +
               std::vector<Field>{fld::text(QStringLiteral("NOMRE"), 120), fld::money(QStringLiteral("TOTOR"))};
    s.before = codigosParametrizados(8);
    s.after = {chk::minLength(7, QStringLiteral("DESCRIÇÃO DA SUB-RUBRICA"), chk::col(QStringLiteral("NOMRE")))};
    return s;
}

// ---- 202, DE.ORC: appropriations by economic category.

RecordLayout record202() {
    RecordLayout s;
    s.code = QStringLiteral("202");
    s.query = [](SimRun& run) {
        return Query{QStringLiteral("SELECT   O.ORGAO,   O.UNIDADE,   O.CATEC,   C.NOME,   SUM(O.DOTAC) AS DOTAC "
                                    "FROM   DESORC O   LEFT JOIN TABCATEC C ON C.CATEC = O.CATEC WHERE   "
                                    "(O.EMPRESA IN (") +
                         run.ctx().ListaEntidades + QStringLiteral(")) GROUP BY 1, 2, 3, 4 ORDER BY 1, 2"),
                     {}};
    };
    s.fields = leading(s.code) + orgaoUnidade() +
               std::vector<Field>{fld::digits(QStringLiteral("CATEC"), 8), fld::text(QStringLiteral("NOME"), 120),
                                  fld::money(QStringLiteral("DOTAC"))};
    s.after = {
        chk::minLength(7, QStringLiteral("DESCRIÇÃO DO ELEMENTO DE DESPESA"), chk::col(QStringLiteral("NOME")))};
    return s;
}

// ---- 203, PA.ORC: appropriations by project or activity.

RecordLayout record203() {
    RecordLayout s;
    s.code = QStringLiteral("203");
    // Sphere "S" for ESFERA 10 or 20, else "F"; without an indicator text
    // the project or activity's name describes it.
    s.query = [](SimRun& run) {
        return Query{
            QStringLiteral(
                "SELECT   O.ORGAO,   O.UNIDADE,   O.FUNCAO,   O.SUBFUNCAO,   O.PROGRAMA,   SUBSTRING(O.PROJATIV "
                "FROM 1 FOR 1) AS PROJTIP,   SUBSTRING(O.PROJATIV FROM 2 FOR 3) AS PROJATIV,   O.ACAO,   CASE WHEN "
                "O.ESFERA IN (10, 20) THEN 'S' ELSE 'F' END AS ESFERA,   A.NOME,   COALESCE(A.INDICADOR, A.NOME) AS "
                "INDICADOR,   SUM(O.DOTAC) AS DOTAC FROM   DESORC O   LEFT JOIN TABCATEC C ON C.CATEC = O.CATEC   "
                "LEFT JOIN TABPROJATIV A ON A.PROJATIV = O.PROJATIV WHERE   (O.EMPRESA IN (") +
                run.ctx().ListaEntidades +
                QStringLiteral(")) GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 ORDER BY 1, 2"),
            {}};
    };
    s.fields = leading(s.code) + orgaoUnidade() + classificacao() +
               std::vector<Field>{fld::text(QStringLiteral("ESFERA"), 1), fld::text(QStringLiteral("NOME"), 120),
                                  fld::text(QStringLiteral("INDICADOR"), 255), fld::money(QStringLiteral("DOTAC"))};
    s.after = {
        chk::minLength(13, QStringLiteral("NOME DO PROJETO OU ATIVIDADE"), chk::col(QStringLiteral("NOME"))),
        chk::minLength(14, QStringLiteral("DESCRIÇÃO DO PROJETO OU ATIVIDADE"),
                       chk::col(QStringLiteral("INDICADOR"))),
    };
    return s;
}

// ---- 204, EP.ORC: expense elements by project or activity.

RecordLayout record204() {
    RecordLayout s;
    s.code = QStringLiteral("204");
    s.query = [](SimRun& run) {
        // Room for an extra join after the FROM and an extra condition after
        // the entity filter; this record uses neither.
        const QString joinExtra, filtroExtra;
        return Query{
            QStringLiteral(
                "SELECT   O.ORGAO,   O.UNIDADE,   O.FUNCAO,   O.SUBFUNCAO,   O.PROGRAMA,   SUBSTRING(O.PROJATIV "
                "FROM 1 FOR 1) AS PROJTIP,   SUBSTRING(O.PROJATIV FROM 2 FOR 3) AS PROJATIV,   O.ACAO,   O.CATEC,    "
                "CASE      WHEN FGT.FONTIPO = '1' THEN '1'      ELSE '2'    END as GrupoFonte,    FG.FONGRUPOTCE as "
                "EspecFonte,   SUM(O.DOTAC) AS DOTAC FROM   DESORC O ") +
                joinExtra +
                QStringLiteral("  LEFT JOIN TABCATEC C       ON C.CATEC      = O.CATEC "
                               "  LEFT JOIN TABPROJATIV A    ON A.PROJATIV   = O.PROJATIV "
                               "  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = O.FONGRUPO "
                               "  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO "
                               "  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = O.FONCODIGO "
                               "WHERE "
                               "  (O.EMPRESA IN (") +
                run.ctx().ListaEntidades + QStringLiteral(")) ") + filtroExtra +
                QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 ORDER BY 1, 2"),
            {}};
    };
    s.fields = leading(s.code) + orgaoUnidade() + classificacao() +
               std::vector<Field>{fld::digits(QStringLiteral("CATEC"), 8)} + fonte() +
               std::vector<Field>{fld::money(QStringLiteral("DOTAC"))};
    s.before = codigosParametrizados(14);
    return s;
}

// ---- 205, PG.ORC: government programmes with allocations in the entities.

RecordLayout record205() {
    RecordLayout s;
    s.code = QStringLiteral("205");
    s.query = [](SimRun& run) {
        return Query{QStringLiteral("SELECT DISTINCT   A.PROGRAMA,   A.NOME FROM   TABPROGRAMA A   INNER JOIN DESDIS "
                                    "D ON D.PROGRAMA = A.PROGRAMA WHERE   (D.EMPRESA IN (") +
                         run.ctx().ListaEntidades + QStringLiteral(")) ORDER BY 1"),
                     {}};
    };
    s.fields = leading(s.code) +
               std::vector<Field>{fld::code(QStringLiteral("PROGRAMA"), 4), fld::text(QStringLiteral("NOME"), 120)};
    s.after = {chk::minLength(5, QStringLiteral("NOME DO PROGRAMA DE GOVERNO"), chk::col(QStringLiteral("NOME")))};
    return s;
}

} // namespace

void addOrc(WriterSet& set) {
    static const std::vector<RecordLayout> layouts = {record200(), record201(), record202(),
                                                  record203(), record204(), record205()};
    for (const RecordLayout& s : layouts)
        set[s.code] = [&s](SimRun& run) { runRecord(run, s); };
}

} // namespace velm::records
