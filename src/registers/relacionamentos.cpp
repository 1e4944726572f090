/*
 * Builds the table definitions, statements and code lists that the relationship and entity screens
 * hand to the row set. Each grid function fills a TableDefinition with four things: the table
 * written back, its columns, how a changed row is located, and the statement that loads it. Key
 * columns locate the row and are not editable. Columns made by column() hold the court codes the
 * screen writes. Those made by shownColumn() come from joins and are for display only. The lookups
 * reuse these definitions. nomeUnidadeReceita reads the budget units and matches a stored code by
 * composing each unit's code the way composicaoUnidadeReceita does.
 */
#include "registers/relacionamentos.h"

#include "core/textohelpers.h"

namespace velm::registers {

namespace {

// Shared by both forms of extraSql, which append to its WHERE. DESDIS and RECDIS are left-joined,
// but the WHERE tests a column of each, so an account is listed only when it has a DESDIS row and
// a RECDIS row both marked 'S'. The unquoted codlo and codre come back upper-cased as CODLO and
// CODRE, which are the names the grid's columns are matched by.
const QString kExtraSelect = QStringLiteral(
    "SELECT EXTRA.BALCO_TCE, EXTRA.EXTRA, EXTRA.EMPRESA, EXTRA.DESCRICAO, EXTRA.BALCO, DESDIS.codlo, "
    "RECDIS.codre "
    "FROM EXTRA LEFT JOIN DESDIS ON DESDIS.FICHA_EXTRA = EXTRA.EXTRA AND DESDIS.EMPRESA = EXTRA.EMPRESA "
    "LEFT JOIN RECDIS ON RECDIS.FICHA_EXTRA = EXTRA.EXTRA AND RECDIS.EMPRESA = EXTRA.EMPRESA "
    "WHERE RECDIS.EXTRA = 'S' and DESDIS.extra = 'S'");

} // namespace

TableDefinition gradePoder() {
    TableDefinition g;
    // A change is located by PODER plus the values read of the columns being changed. If another
    // user changed CODTCE after the read, the update finds no row and is refused.
    g.locate = Locate::KeyAndOldValues;
    g.table = QStringLiteral("TABPODER");
    // Only CODTCE is written. PODER is the key, and NOME comes along for display.
    g.columns = {keyColumn("PODER", ColumnType::Text, 2, "OR"),
                 column("CODTCE", ColumnType::Text, 20, "OR  TCM"),
                 shownColumn("NOME", ColumnType::Text, 60)};
    // DISTINCT collapses the one row per DESDIS allocation. ORDER BY 1, 3 sorts by PODER, then
    // NOME.
    g.selectSql =
        QStringLiteral("SELECT DISTINCT P.PODER, P.CODTCE, P.NOME FROM TABPODER P INNER JOIN DESDIS D "
                       "ON D.PODER = P.PODER WHERE D.EXTRA = 'N' ORDER BY 1, 3");
    return g;
}

TableDefinition gradeUOrcamentaria() {
    TableDefinition g;
    g.locate = Locate::KeyAndOldValues;
    g.table = QStringLiteral("TABORGAO");
    // Shown: PODERTCE, ORGAO, CODTCE, NOME; PODER completes the key.
    g.columns = {shownColumn("PODERTCE", ColumnType::Text, 20, "OR"),
                 keyColumn("ORGAO", ColumnType::Text, 3, "UO"),
                 column("CODTCE", ColumnType::Text, 20, "UO  TCM"), shownColumn("NOME", ColumnType::Text, 60),
                 keyColumn("PODER", ColumnType::Text, 2)};
    // Same statement as the budget-unit lookup. It returns PODER, ORGAO, PODERTCE, CODTCE and
    // NOME, and load matches these to the declared columns by name.
    g.selectSql = unidadesOrcamentariasSql();
    return g;
}

TableDefinition gradeUnidade() {
    TableDefinition g;
    g.locate = Locate::KeyAndOldValues;
    g.table = QStringLiteral("TABUNIDADE");
    // Shown: ORGAO, UNIDADE, CODTCE, NOME, LEI_NUMERO, DT_LEI; PODER
    // completes the key.
    Column codTce = column("CODTCE", ColumnType::Text, 20, "UG TCM");
    // A blank CODTCE is treated as null, both when comparing it with the value read and when
    // writing it. So clearing the cell writes NULL, and typing spaces over a null is not a change.
    codTce.blankAsNull = true;
    g.columns = {keyColumn("ORGAO", ColumnType::Text, 3, "OR"),
                 keyColumn("UNIDADE", ColumnType::Text, 2, "UO"),
                 codTce,
                 shownColumn("NOME", ColumnType::Text, 60),
                 column("LEI_NUMERO", ColumnType::Integer, 10, " Nº LEI"),
                 column("DT_LEI", ColumnType::Date, 10, " DATA LEI"),
                 keyColumn("PODER", ColumnType::Text, 2),
                 shownColumn("PODERTCE", ColumnType::Text, 20),
                 shownColumn("ORGAOTCE", ColumnType::Text, 20)};
    // PODERTCE and ORGAOTCE are aliased from the joined TABPODER and TABORGAO codes. Being shown
    // columns, they are never written to TABUNIDADE.
    g.selectSql =
        QStringLiteral("SELECT DISTINCT U.PODER, U.ORGAO, U.UNIDADE, U.NOME, U.CODTCE, P.CODTCE AS PODERTCE, "
                       "O.CODTCE AS ORGAOTCE, "
                       "U.LEI_NUMERO, U.DT_LEI FROM TABUNIDADE U INNER JOIN TABPODER P ON P.PODER = U.PODER "
                       "INNER JOIN TABORGAO O "
                       "ON O.PODER = U.PODER AND O.ORGAO = U.ORGAO INNER JOIN DESDIS D ON D.PODER = U.PODER "
                       "AND D.ORGAO = U.ORGAO "
                       "AND D.UNIDADE = U.UNIDADE WHERE D.EXTRA = 'N' ORDER BY U.PODER, U.ORGAO, U.UNIDADE");
    return g;
}

TableDefinition gradeContaCorrente() {
    TableDefinition g;
    g.locate = Locate::KeyAndOldValues;
    // DESCON rows are located by CONTA alone. ORGAO_TCE and UNIDADE_TCE are the only writable
    // columns; the rest, including the entity's NOME from TABEMPRESA, is display-only.
    g.table = QStringLiteral("DESCON");
    g.columns = {column("ORGAO_TCE", ColumnType::Text, 3, "OR"),
                 column("UNIDADE_TCE", ColumnType::Text, 2, "UO"),
                 shownColumn("BANCO", ColumnType::Text, 3),
                 shownColumn("AGENCIA", ColumnType::Text, 6),
                 keyColumn("CONTA", ColumnType::Text, 12),
                 shownColumn("DTLAN", ColumnType::Date, 10),
                 shownColumn("SALDOINICIAL", ColumnType::Double, 15),
                 shownColumn("BALCO", ColumnType::Text, 6),
                 shownColumn("DESCRICAO", ColumnType::Text, 16),
                 shownColumn("EMPRESA", ColumnType::Integer, 6, "EMP"),
                 shownColumn("NOME", ColumnType::Text, 80, "ENTIDADE"),
                 shownColumn("TIPO", ColumnType::Text, 2)};
    // The quoted alias gives RECUR the upper-case name DESCRICAO, which the declared column is
    // matched by.
    g.selectSql = QStringLiteral("SELECT C.ORGAO_TCE, C.UNIDADE_TCE, C.BANCO, C.AGENCIA, C.CONTA, C.DTLAN, "
                                 "C.SALDOINICIAL, C.TIPO, C.BALCO, "
                                 "C.RECUR AS \"DESCRICAO\", C.EMPRESA, E.NOME FROM DESCON C INNER JOIN "
                                 "TABEMPRESA E ON E.EMPRESA = C.EMPRESA");
    return g;
}

// For example, extraSql(true) ends with "AND (EXTRA.BALCO_TCE = '' OR EXTRA.BALCO_TCE IS NULL)
// ORDER BY EXTRA.BALCO". The false branch still adds a space so that ORDER BY stays separated from
// the WHERE.
QString extraSql(bool somenteNaoPreenchidos) {
    return kExtraSelect +
           (somenteNaoPreenchidos ? QStringLiteral(" AND (EXTRA.BALCO_TCE = '' OR EXTRA.BALCO_TCE IS NULL) ")
                                  : QStringLiteral(" ")) +
           QStringLiteral("ORDER BY EXTRA.BALCO");
}

TableDefinition gradeExtra() {
    TableDefinition g;
    g.locate = Locate::KeyAndOldValues;
    g.table = QStringLiteral("EXTRA");
    // This later assignment is the one in effect, so changes here are located by EXTRA alone and
    // overwrite whatever another user wrote since the read.
    g.locate = Locate::Key;
    g.columns = {
        shownColumn("EMPRESA", ColumnType::Integer, 6), keyColumn("EXTRA", ColumnType::Integer, 8),
        column("BALCO_TCE", ColumnType::Text, 20),      shownColumn("DESCRICAO", ColumnType::Text, 80),
        shownColumn("BALCO", ColumnType::Text, 6),      shownColumn("CODLO", ColumnType::Text, 8),
        shownColumn("CODRE", ColumnType::Text, 13)};
    g.selectSql = extraSql(false);
    return g;
}

QString fonteRecursoSql(bool somenteNaoPreenchidos) {
    // SELECT * is harmless here because load keeps only the declared columns, matched by name.
    // Without the filter the statement is just "SELECT * FROM FONGRUPO  ORDER BY FONGRUPO ".
    return QStringLiteral("SELECT * FROM FONGRUPO ") +
           (somenteNaoPreenchidos ? QStringLiteral(" WHERE (FONGRUPOTCE = '' OR FONGRUPOTCE IS NULL) ")
                                  : QString()) +
           QStringLiteral(" ORDER BY FONGRUPO ");
}

TableDefinition gradeFonteRecurso() {
    TableDefinition g;
    g.locate = Locate::KeyAndOldValues;
    g.table = QStringLiteral("FONGRUPO");
    g.locate = Locate::Key;
    // The host's group code is the key other host tables refer to: shown,
    // not edited here.
    Column desc = column("FONGRUPODESC", ColumnType::Text, 70);
    // Because it is required, missingRequired reports FONGRUPODESC when it is empty, before any
    // write is attempted.
    desc.required = true;
    g.columns = {keyColumn("FONGRUPO", ColumnType::Text, 3), column("FONGRUPOTCE", ColumnType::Text, 3), desc,
                 column("FONTIPO", ColumnType::Integer, 6)};
    g.selectSql = fonteRecursoSql(false);
    return g;
}

// ---- entity data -------------------------------------------------------------

const CodeList& tiposEntidade() {
    // Built once on first call and shared afterwards. Each pair is the text shown and the TIPO_TCE
    // value, held as a text.
    static const CodeList tipos = {
        {QStringLiteral("PREFEITURA MUNICIPAL"), QStringLiteral("0")},
        {QStringLiteral("GABINETE DO PREFEITO"), QStringLiteral("1")},
        {QStringLiteral("CÂMARA MUNICIPAL"), QStringLiteral("2")},
        {QStringLiteral("SECRETARIA MUNICIPAL"), QStringLiteral("3")},
        {QStringLiteral("FUNDO ESPECIAL"), QStringLiteral("4")},
        {QStringLiteral("AUTARQUIA"), QStringLiteral("5")},
        {QStringLiteral("FUNDAÇÃO PÚBLICA"), QStringLiteral("6")},
        {QStringLiteral("INSTITUTO DE PREVIDÊNCIA"), QStringLiteral("7")},
        {QStringLiteral("EMPRESA PÚBLICA"), QStringLiteral("8")},
        {QStringLiteral("SOCIEDADE DE ECONOMIA MISTA"), QStringLiteral("9")},
        {QStringLiteral("PROCURADORIA MUNICIPAL"), QStringLiteral("10")},
        {QStringLiteral("SUBSECRETARIA"), QStringLiteral("20")},
        {QStringLiteral("COORDENADORIA"), QStringLiteral("30")},
        {QStringLiteral("DIRETORIA"), QStringLiteral("31")},
        {QStringLiteral("DEPARTAMENTO"), QStringLiteral("32")},
        {QStringLiteral("DIVISÃO"), QStringLiteral("33")},
        {QStringLiteral("CÉLULA"), QStringLiteral("40")},
        {QStringLiteral("NÚCLEO"), QStringLiteral("41")},
        {QStringLiteral("CENTRO"), QStringLiteral("42")},
        {QStringLiteral("OUTRAS UNIDADES ADMINISTRATIVAS"), QStringLiteral("90")},
        {QStringLiteral("RESERVA DE CONTINGÊNCIA"), QStringLiteral("99")},
    };
    return tipos;
}

TableDefinition orgaoSimTable() {
    TableDefinition t;
    t.table = QStringLiteral("TABEMPRESA");
    // NOME and PODER must hold a value before a row can be saved. EMPRESA is required as a key
    // column.
    Column nome = column("NOME", ColumnType::Text, 80, " ORGÃO ");
    nome.required = true;
    Column poder = column("PODER", ColumnType::Text, 2);
    poder.required = true;
    // The grid's columns first (EMPRESA, NOME, TIPO_TCE, CGC), then the rest.
    t.columns = {keyColumn("EMPRESA", ColumnType::Integer, 6, " COD."),
                 nome,
                 column("TIPO_TCE", ColumnType::Integer, 2, " TIPO"),
                 column("CGC", ColumnType::Text, 18, " CNPJ "),
                 column("CODMUNTCE", ColumnType::Integer, 6),
                 column("ENDERECO", ColumnType::Text, 60),
                 column("BAIRRO", ColumnType::Text, 60),
                 column("CEP", ColumnType::Text, 9),
                 column("FONE", ColumnType::Text, 15),
                 column("FAX", ColumnType::Text, 15),
                 column("EMAIL_EMPRESA", ColumnType::Text, 20),
                 poder};
    // DISTINCT collapses the one row per allocation that the join with DESDIS gives.
    t.selectSql = QStringLiteral(
        "SELECT DISTINCT E.EMPRESA, E.CODMUNTCE, E.TIPO_TCE, E.CGC, E.NOME, E.ENDERECO, E.BAIRRO, E.CEP, "
        "E.FONE, "
        "E.FAX, E.EMAIL_EMPRESA, E.PODER FROM TABEMPRESA E INNER JOIN DESDIS D ON D.EMPRESA = E.EMPRESA "
        "WHERE D.EXTRA = 'N' ORDER BY E.NOME");
    // After each load, setRows sorts the rows again in memory by this column. It uses the
    // case-insensitive pt-BR collator, with empty values first.
    t.order = QStringLiteral("NOME");
    return t;
}

ListDefinition orgaoSimList() {
    ListDefinition l;
    l.select = QStringLiteral("SELECT DISTINCT E.EMPRESA, E.NOME, E.TIPO_TCE, E.CGC FROM TABEMPRESA E "
                              "INNER JOIN DESDIS D ON D.EMPRESA = E.EMPRESA WHERE D.EXTRA = 'N'");
    l.orderBy = QStringLiteral("ORDER BY E.NOME");
    l.order = QStringLiteral("NOME");
    l.codeColumn = QStringLiteral("E.EMPRESA");
    l.nameColumn = QStringLiteral("E.NOME");
    const TableDefinition t = orgaoSimTable();
    // The first four columns are EMPRESA, NOME, TIPO_TCE and CGC, the same columns the list's
    // select returns.
    l.columns.assign(t.columns.begin(), t.columns.begin() + 4);
    return l;
}

TableDefinition empresasTable() {
    const TableDefinition entidades = orgaoSimTable();
    TableDefinition t;
    // columnOf copies each column from the entity table and gives it the lookup's title. It throws
    // std::out_of_range if a name is missing.
    t.columns = {columnOf(entidades, "EMPRESA", "ENTIDADE"), columnOf(entidades, "NOME", "NOME"),
                 columnOf(entidades, "CODMUNTCE", "COD. MUNICÍPIO")};
    // No column is writable and no table is set: the lookup only reads.
    for (Column& c : t.columns)
        c.writable = false;
    t.selectSql =
        QStringLiteral("SELECT E.EMPRESA, E.NOME, E.CODMUNTCE FROM TABEMPRESA E ORDER BY E.EMPRESA");
    return t;
}

QString poderesSql() {
    return QStringLiteral(
        "SELECT DISTINCT P.PODER, P.NOME FROM TABPODER P INNER JOIN DESDIS D ON D.PODER = P.PODER "
        "WHERE D.EXTRA = 'N' ORDER BY 1");
}

// ---- revenue budget unit -------------------------------------------------------

TableDefinition unidadeReceitaTable() {
    TableDefinition t;
    t.table = QStringLiteral("CADCLI");
    // Rows are located by CGC. TCECE_REC is the only writable column, and CLNT1 is shown for
    // identification.
    t.columns = {keyColumn("CGC", ColumnType::Text, 18), shownColumn("CLNT1", ColumnType::Text, 80),
                 column("TCECE_REC", ColumnType::Text, 10)};
    t.selectSql = QStringLiteral("SELECT C.CGC, C.CLNT1, C.TCECE_REC FROM CADCLI C");
    return t;
}

QString unidadesOrcamentariasSql() {
    return QStringLiteral(
        "SELECT DISTINCT O.PODER, O.ORGAO, P.CODTCE AS PODERTCE, O.CODTCE, O.NOME FROM TABORGAO O INNER JOIN "
        "TABPODER P ON P.PODER = O.PODER INNER JOIN DESDIS D ON D.PODER = O.PODER AND D.ORGAO = O.ORGAO "
        "WHERE D.EXTRA = 'N' ORDER BY O.PODER, O.ORGAO");
}

TableDefinition unidadesOrcamentariasTable() {
    TableDefinition t;
    // Every column is display-only and no table is set, so this definition only feeds the lookup.
    t.columns = {shownColumn("PODERTCE", ColumnType::Text, 20, "OR TCM"),
                 shownColumn("CODTCE", ColumnType::Text, 20, "UO TCM"),
                 shownColumn("NOME", ColumnType::Text, 60), shownColumn("PODER", ColumnType::Text, 2),
                 shownColumn("ORGAO", ColumnType::Text, 3)};
    t.selectSql = unidadesOrcamentariasSql();
    return t;
}

QString composicaoUnidadeReceita(const QString& poderTce, const QString& codTce) {
    // Both parts go through sim::NumeroComZeros to 2 digits and are concatenated. For example,
    // ("2", "10") gives "0210", the same form nomeUnidadeReceita compares against.
    return sim::NumeroComZeros(poderTce, 2) + sim::NumeroComZeros(codTce, 2);
}

std::optional<QString> nomeUnidadeReceita(db::Connection& conn, const QString& tceceRec) {
    const QString alvo = tceceRec.trimmed();
    // A blank code returns nullopt without querying the database.
    if (alvo.isEmpty()) return std::nullopt;
    // Every unit is read in one read-committed transaction, which is committed before matching.
    // The comparison is then done in memory, so it uses exactly the composition the lookup shows.
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::ResultSet rs = tx.query(unidadesOrcamentariasSql());
    tx.commit();
    // The first unit in PODER, ORGAO order whose composed code equals the trimmed input gives the
    // name.
    for (const db::Row& r : rs)
        if (composicaoUnidadeReceita(r["PODERTCE"].toString(), r["CODTCE"].toString()) == alvo)
            return r["NOME"].toString();
    return std::nullopt;
}

} // namespace velm::registers
