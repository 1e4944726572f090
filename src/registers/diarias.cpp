/*
 * Builds the table and list definitions for the daily allowances register, and the SQL for looking
 * up allowance liquidations. diariaList takes its columns from diariaTable, so the list keeps the
 * register's own widths and types. liquidacoesDiariaSql builds one statement from the filter and
 * appends one bound value to *params for each placeholder, in the same order.
 * liquidacoesDiariaTable calls it with an empty filter to get its unfiltered query. padraoContem
 * makes the escaped LIKE patterns for name searches, and liquidacaoExiste checks one instalment
 * against the host view in its own short transaction.
 */
#include "registers/diarias.h"

namespace velm::registers {

TableDefinition diariaTable() {
    TableDefinition t;
    t.table = QStringLiteral("TCMCE_DIARIA");
    t.columns = {keyColumn("PKEMP", ColumnType::Integer, 10), keyColumn("NUMSUB", ColumnType::Integer, 10),
                 column("PORTARIA", ColumnType::Text, 10),    column("DT_PORTARIA", ColumnType::Date, 10),
                 column("MOTIVO", ColumnType::Text, 255),     column("CIDADE", ColumnType::Text, 40),
                 column("UF", ColumnType::Text, 2),           column("DT_SAIDA", ColumnType::Date, 10),
                 column("DT_CHEGADA", ColumnType::Date, 10),  column("MATRICULA", ColumnType::Text, 20),
                 column("NOME", ColumnType::Text, 80),        column("CPF", ColumnType::Text, 11),
                 column("HORA_SAIDA", ColumnType::Time, 8),   column("HORA_CHEGADA", ColumnType::Time, 8),
                 column("QTD", ColumnType::Double, 15),       column("VLR_UNI", ColumnType::Double, 15),
                 column("VLR_TOTAL", ColumnType::Double, 15), column("DT_EMISSAO", ColumnType::Date, 10)};
    // Because of the inner join, a row is found only while VIEWLIQ holds its (PKEMP, NUMSUB) pair.
    // The two placeholders take PKEMP first, then NUMSUB.
    t.selectSql =
        QStringLiteral("SELECT D.* FROM TCMCE_DIARIA D INNER JOIN VIEWLIQ V ON V.PKEMP = D.PKEMP AND "
                       "V.NUMSUB = D.NUMSUB WHERE D.PKEMP = ? AND D.NUMSUB = ?");
    return t;
}

ListDefinition diariaList() {
    // The shared columns come from the register's definition, so a change of width or type there
    // reaches the list too.
    const TableDefinition t = diariaTable();
    ListDefinition l;
    l.select = QStringLiteral(
        "SELECT S.NEMPG, V.PKEMP, V.NUMSUB, S.VADEM, T.NOME, T.DT_SAIDA, T.CIDADE FROM VIEWLIQ V "
        "INNER JOIN DESPES S ON S.PKEMP = V.PKEMP "
        "INNER JOIN TCMCE_DIARIA T ON T.PKEMP = V.PKEMP AND T.NUMSUB = V.NUMSUB");
    l.orderBy = QStringLiteral("ORDER BY T.PKEMP, T.NUMSUB");
    l.codeColumn = QStringLiteral("S.NEMPG");
    l.nameColumn = QStringLiteral("T.NOME");
    l.columns = {shownColumn("NEMPG", ColumnType::Integer, 10, "EMPENHO"),
                 columnOf(t, "PKEMP", " LIQUIDAÇÃO"),
                 columnOf(t, "NUMSUB", " PARCELA"),
                 shownColumn("VADEM", ColumnType::Decimal, 15, " VALOR"),
                 columnOf(t, "NOME", " AGENTE"),
                 columnOf(t, "DT_SAIDA", "SAÍDA"),
                 columnOf(t, "CIDADE")};
    return l;
}

// A backslash goes before each "%", "_" and "\", and the whole text is wrapped in "%". For
// example, "50%_a" becomes "%50\%\_a%". The result is at most twice the input plus two characters.
QString padraoContem(const QString& texto) {
    QString p;
    p.reserve(texto.size() + 2);
    p += QLatin1Char('%');
    for (QChar c : texto) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) p += QLatin1Char('\\');
        p += c;
    }
    p += QLatin1Char('%');
    return p;
}

QString liquidacoesDiariaSql(const FiltroLiquidacoes& filtro, db::Params* params) {
    QString sql =
        QStringLiteral("SELECT S.NEMPG, V.DATAE, V.PKEMP, V.NUMSUB, S.VADEM, D.NOME, D.INSMF FROM VIEWLIQ V "
                       "INNER JOIN DESPES S ON S.PKEMP = V.PKEMP INNER JOIN DESFOR D ON S.CODIF = D.CODIF "
                       "WHERE S.ELEMENTO LIKE '14'");
    // Each condition adds its placeholder and pushes its value straight away, so the order of
    // *params always matches the order of "?" in the text.
    if (filtro.empenho) {
        sql += QStringLiteral(" AND (S.NEMPG = ?)");
        params->emplace_back(*filtro.empenho);
    }
    if (!filtro.nome.isEmpty()) {
        // The name field is 50 wide: a longer text finds nothing either way.
        sql += QStringLiteral(" AND (D.NOME LIKE CAST(? AS VARCHAR(250)) ESCAPE '\\')");
        // Cutting to 100 characters keeps the pattern inside the cast. 100 characters that all
        // need escaping become 200, plus the two "%" gives 202, which is under VARCHAR(250).
        params->emplace_back(padraoContem(filtro.nome.left(100)));
    }
    // A single date, or an invalid one, adds no condition. When both are valid, both bounds are
    // inclusive.
    if (filtro.de.isValid() && filtro.ate.isValid()) {
        sql += QStringLiteral(" AND (V.DATAE >= ? AND V.DATAE <= ?)");
        params->emplace_back(filtro.de);
        params->emplace_back(filtro.ate);
    }
    return sql + QStringLiteral(" ORDER BY V.PKEMP, V.NUMSUB");
}

TableDefinition liquidacoesDiariaTable() {
    TableDefinition t;
    t.columns = {shownColumn("NEMPG", ColumnType::Integer, 10, "EMPENHO"),
                 shownColumn("DATAE", ColumnType::Date, 10, "DATA"),
                 shownColumn("PKEMP", ColumnType::Integer, 10, " LIQUIDAÇÃO"),
                 shownColumn("NUMSUB", ColumnType::Integer, 10, " PARCELA"),
                 shownColumn("VADEM", ColumnType::Decimal, 15, "VALOR"),
                 shownColumn("NOME", ColumnType::Text, 50),
                 shownColumn("INSMF", ColumnType::Text, 18)};
    db::Params semParametros;
    // An empty filter has no commitment, name or dates, so no condition and no placeholder is
    // added. The parameter list stays empty and is thrown away.
    t.selectSql = liquidacoesDiariaSql({}, &semParametros);
    return t;
}

bool liquidacaoExiste(db::Connection& conn, qint64 pkemp, qint64 numsub) {
    // The check runs in its own read-committed transaction, which is committed right after the
    // single query.
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::Row r = tx.first(
        QStringLiteral("SELECT PKEMP, NUMSUB FROM VIEWLIQ WHERE PKEMP = ? AND NUMSUB = ?"), {pkemp, numsub});
    tx.commit();
    // An empty row from first means the view has no such instalment.
    return r.size() > 0;
}

} // namespace velm::registers
