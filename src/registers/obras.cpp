/*
 * Defines the works register: two code lists, the TCMCE_OBRA table and its list, and the
 * budget-unit lookups. The code lists are built once as function-local statics and returned by
 * reference. The list reuses the table's column definitions, except for the description, which SQL
 * shortens to 255 characters. The budget-unit lookups share one select prefix that ends in "AND ";
 * each caller appends its own condition on the joined court codes, then the shared ordering. Each
 * lookup opens a read-committed transaction, takes only the first row and commits before reading
 * its fields.
 */
#include "registers/obras.h"

namespace velm::registers {

// Built on the first call and returned by reference after that; each entry pairs the text shown
// with the code stored in TIPO_OBR.
const CodeList& tiposObra() {
    static const CodeList l = {{QStringLiteral("Obras Municipais"), QStringLiteral("O")},
                               {QStringLiteral("Serviço Engenharia"), QStringLiteral("S")}};
    return l;
}

const CodeList& tiposExecucao() {
    static const CodeList l = {{QStringLiteral("Administração Direta"), QStringLiteral("D")},
                               {QStringLiteral("Administração Indireta"), QStringLiteral("I")},
                               {QStringLiteral("Administração Mista"), QStringLiteral("M")}};
    return l;
}

// CODIGO_OBR is the only key column, so writing a work back locates it by that code alone.
TableDefinition obraTable() {
    TableDefinition t;
    t.table = QStringLiteral("TCMCE_OBRA");
    t.columns = {
        keyColumn("CODIGO_OBR", ColumnType::Integer, 10), column("TIPO_OBR", ColumnType::Text, 10),
        column("DATA_INI_OBR", ColumnType::Date, 10), column("ORGAO_OBR", ColumnType::Text, 20),
        column("DESCRICAO_OBR", ColumnType::Text, 0), column("TIPO_EXEC_OBR", ColumnType::Text, 1),
        column("DATA_TERMINO_OBR", ColumnType::Date, 10), column("VALOR_OBR", ColumnType::Double, 15),
        column("REGISTRO_OBR", ColumnType::Text, 25), column("DATA_PRESTACAO_OBR", ColumnType::Date, 10),
        column("REG_ENGENHEIRO_OBR", ColumnType::Text, 15),
        column("NOME_ENGENHEIRO_OBR", ColumnType::Text, 40),
        column("CPF_ENGENHEIRO_OBR", ColumnType::Text, 11),
        column("DATA_INI_ENGENHEIRO_OBR", ColumnType::Date, 10),
        column("CNPJ_EMP_ENGENHEIRO_OBR", ColumnType::Text, 25),
        column("NOME_EMP_ENGENHEIRO_OBR", ColumnType::Text, 60), column("REG_EMP_OBR", ColumnType::Text, 25),
        column("FONE_EMP_OBR", ColumnType::Text, 11), column("ENDERECO_EMP_OBR", ColumnType::Text, 225),
        column("CEP_EMP_OBR", ColumnType::Text, 8), column("CIDADE_EMP_OBR", ColumnType::Text, 30),
        column("UF_EMP_OBR", ColumnType::Text, 2),
        // Kept as read, not on the screen.
        column("NUMERO_OBR", ColumnType::Integer, 10),
        column("UNI_ORCAMENTARIA_OBR", ColumnType::Integer, 10), column("DATA_CAD_OBR", ColumnType::Date, 10),
        column("DATA_CONCLUSAO_OBR", ColumnType::Date, 10),
        column("DATA_RECEBIMENTO_OBR", ColumnType::Date, 10), column("PATRIMONIO_OBR", ColumnType::Text, 1),
        column("ENDERECO_OBR", ColumnType::Text, 255), column("CATEGORIA_OBR", ColumnType::Text, 10),
        column("FONTE_OBR", ColumnType::Text, 10), column("SITUACAO_OBR", ColumnType::Text, 10)};
    // Reads every column of one work; the table keeps only the defined columns it finds by name.
    t.selectSql = QStringLiteral("SELECT O.* FROM TCMCE_OBRA O WHERE O.CODIGO_OBR = ?");
    return t;
}

ListDefinition obraList() {
    const TableDefinition t = obraTable();
    ListDefinition l;
    // The description is cut to its first 255 characters and cast, so the list column has a fixed
    // width; shownColumn describes it because the table column for it has width 0.
    l.select = QStringLiteral("SELECT O.CODIGO_OBR, O.DATA_INI_OBR, CAST(SUBSTRING(O.DESCRICAO_OBR FROM 1 "
                              "FOR 255) AS VARCHAR(255)) "
                              "AS \"DESCRICAO_OBR\", O.VALOR_OBR, O.NOME_ENGENHEIRO_OBR FROM TCMCE_OBRA O");
    l.orderBy = QStringLiteral("ORDER BY O.CODIGO_OBR");
    // Qualified with the alias O because the list search appends these names in a WHERE clause
    // after the select.
    l.codeColumn = QStringLiteral("O.CODIGO_OBR");
    l.nameColumn = QStringLiteral("O.DESCRICAO_OBR");
    l.columns = {columnOf(t, "CODIGO_OBR", " COD."), columnOf(t, "DATA_INI_OBR", " INICIO"),
                 shownColumn("DESCRICAO_OBR", ColumnType::Text, 255, " DESCRIÇÃO"),
                 columnOf(t, "VALOR_OBR", " VALOR"), columnOf(t, "NOME_ENGENHEIRO_OBR", " ENGENHEIRO")};
    return l;
}

namespace {
// DISTINCT keeps one row per body even when several DESDIS rows match it; the trailing "AND " lets
// each caller append its own code condition before kOrdem.
const QString kUnidades = QStringLiteral(
    "SELECT DISTINCT O.PODER, O.ORGAO, (P.CODTCE || O.CODTCE) AS CODIGO_ORG, O.NOME AS NOME_ORG "
    "FROM TABORGAO O INNER JOIN TABPODER P ON P.PODER = O.PODER "
    "INNER JOIN DESDIS D ON D.PODER = O.PODER AND D.ORGAO = O.ORGAO WHERE (D.EXTRA = 'N') AND ");
const QString kOrdem = QStringLiteral(" ORDER BY O.PODER, O.ORGAO");
} // namespace

QString unidadesObraSql() {
    // The pattern is the one bound parameter, so typed quotes never become part of the statement.
    return kUnidades + QStringLiteral("(P.CODTCE || O.CODTCE) LIKE CAST(? AS VARCHAR(100))") + kOrdem;
}

QString nomeUnidadeObra(db::Connection& conn, const QString& codigo) {
    // An empty code returns an empty name without querying.
    if (codigo.isEmpty()) return {};
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::Row r =
        tx.first(kUnidades + QStringLiteral("(P.CODTCE || O.CODTCE) = CAST(? AS VARCHAR(100))") + kOrdem,
                 {codigo.left(100)});
    tx.commit();
    // A row of size 0 means no unit matched, so the name is empty.
    return r.size() == 0 ? QString() : r["NOME_ORG"].toString();
}

std::optional<UnidadeObra> unidadeObra(db::Connection& conn, const QString& padrao) {
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    // Only the first unit in power, body order is used, even when the pattern matches several.
    const db::Row r = tx.first(unidadesObraSql(), {padrao.left(100)});
    tx.commit();
    if (r.size() == 0) return std::nullopt;
    return UnidadeObra{r["CODIGO_ORG"].toString(), r["NOME_ORG"].toString()};
}

} // namespace velm::registers
