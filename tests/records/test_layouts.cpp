// The record layouts as a whole: every statement is valid SQL for the host
// schema, every record of the catalogue belongs to one group, and the
// statement placeholders expand as the run needs them.
#include "support/fixture.h"
#include "support/printers.h"

#include "core/catalogue.h"
#include "core/recordgroups.h"
#include "engine/sqltext.h"
#include "records/records.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

namespace {

RunContext sampleContext(int month) {
    RunContext c;
    c.Exercicio = QStringLiteral("2015");
    c.inicio = QDate(2015, month, 1);
    // daysInMonth makes fim the month's last day, for example 28 for February 2015.
    c.fim = QDate(2015, month, c.inicio.daysInMonth());
    c.DataInicial = QStringLiteral("'01.%1.2015'").arg(month, 2, 10, QLatin1Char('0'));
    // The day is written without padding, but a month's last day is always 28 to 31, so it always
    // has two digits.
    c.DataFinal = QStringLiteral("'%1.%2.2015'").arg(c.fim.day()).arg(month, 2, 10, QLatin1Char('0'));
    c.AnoMesReferencia = QStringLiteral("2015%1").arg(month, 2, 10, QLatin1Char('0'));
    c.Referencia = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    c.ListaEntidades = QStringLiteral("1,3");
    c.Municipio = QStringLiteral("057");
    c.Responsavel = QStringLiteral("PR");
    // FiltroExtra bounds M.DATA_MOV by the two quoted literals, both ends inclusive.
    c.FiltroExtra = QStringLiteral(" AND (M.DATA_MOV >=") + c.DataInicial +
                    QStringLiteral(" AND M.DATA_MOV <=") + c.DataFinal + QStringLiteral(") ");
    return c;
}

} // namespace

// Each layout's statement is expanded for January and March and only prepared, not run, inside one
// snapshot transaction. A custom layout whose text for March is empty is skipped for both months.
// A failure prints the code and the expanded SQL.
TEST(Layouts, EveryStatementPreparesAgainstTheHostSchema) {
    test::Fixture fx;
    db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
    for (const RecordLayout* l : records::allLayouts()) {
        if (l->custom && l->statementText(sampleContext(3)).isEmpty()) continue;
        for (int month : {1, 3}) {
            // The same context is used both to build the statement text and to expand its
            // placeholders.
            const ExpandedSql e = expandSql(l->statementText(sampleContext(month)), sampleContext(month));
            EXPECT_NO_THROW(tx.prepareOnly(e.sql)) << l->code.toStdString() << "\n" << e.sql.toStdString();
        }
    }
}

// Groups are walked budget codes first, then monthly codes. A code already seen may recur only if
// it is among this group's budget codes. Every code must have catalogue text whose parsed row maps
// to this group's extension. Every catalogue row must be called by some group, and every layout
// code must be called and have exactly one layout.
TEST(Layouts, EveryCatalogueRecordBelongsToOneGroupAndEveryLayoutToTheTable) {
    QSet<QString> called;
    for (const sim::RecordGroup& g : sim::recordGroups()) {
        for (const QString& code : g.codigosOrcamento + g.codigosMes) {
            EXPECT_FALSE(called.contains(code) && !g.codigosOrcamento.contains(code)) << code.toStdString();
            called.insert(code);
            const auto text = sim::findCatalogueText(code);
            ASSERT_TRUE(text.has_value()) << code.toStdString();
            EXPECT_EQ(sim::groupExtension(sim::parseCatalogueRow(*text)), g.extensao) << code.toStdString();
        }
    }
    for (const sim::CatalogueRow& row : sim::catalogueRows())
        EXPECT_TRUE(called.contains(row.codigo)) << row.codigo.toStdString() << " is never called";
    // This set catches two layouts registered under one code.
    QSet<QString> layouts;
    for (const RecordLayout* l : records::allLayouts()) {
        EXPECT_TRUE(called.contains(l->code))
            << l->code.toStdString() << " has a layout but no group calls it";
        EXPECT_FALSE(layouts.contains(l->code)) << l->code.toStdString() << " has two layouts";
        layouts.insert(l->code);
    }
}

// Placeholders inside single or double quotes, line comments and block comments stay untouched.
// The two dates and the municipality become "?" markers. The year, month, entity list and
// year-month are written into the text. An unknown placeholder throws logic_error.
TEST(SqlText, PlaceholdersOutsideQuotesAndComments) {
    const RunContext c = sampleContext(3);
    const ExpandedSql e = expandSql(
        QStringLiteral(
            "SELECT ':DataInicial', \":Exercicio\" FROM T -- :Mes\nWHERE D >= :DataInicial AND D <= "
            ":DataFinal AND E IN (:ListaEntidades) AND A = :Exercicio AND M = :Mes AND C = :Municipio "
            "/* :FiltroExtra */ AND R = :AnoMesReferencia"),
        c);
    EXPECT_EQ(
        e.sql,
        QStringLiteral("SELECT ':DataInicial', \":Exercicio\" FROM T -- :Mes\nWHERE D >= ? AND D <= ? "
                       "AND E IN (1,3) AND A = 2015 AND M = 3 AND C = ? /* :FiltroExtra */ AND R = 201503"));
    // The dates go bound as dates; the text shown has them written in.
    ASSERT_EQ(e.params.size(), 3u);
    // Parameters follow the order of the text: DataInicial, DataFinal, then Municipio.
    EXPECT_EQ(e.params[0].toDate(), QDate(2015, 3, 1));
    EXPECT_EQ(e.params[1].toDate(), QDate(2015, 3, 31));
    EXPECT_EQ(e.params[2].toString(), QStringLiteral("057"));
    // The shown text writes the bound dates as ISO DATE literals and the municipality quoted, so
    // it can be read or run by hand.
    EXPECT_TRUE(
        e.shown.contains(QStringLiteral("WHERE D >= DATE '2015-03-01' AND D <= DATE '2015-03-31' AND")));
    EXPECT_TRUE(e.shown.contains(QStringLiteral("AND C = '057' ")));
    EXPECT_THROW(expandSql(QStringLiteral("SELECT :Desconhecido FROM T"), c), std::logic_error);
}

// A statement's own "?" take their values among the run's, in the order of
// the text (inside NUMERO_TCE too).
TEST(SqlText, OwnParametersTakeTheirPlacesAmongTheRunsValues) {
    // The statement has three of its own "?" (before AND, inside NUMERO_TCE, after it) plus a
    // quoted '?' that is not a marker. bind interleaves the given a, b, c with the run's values in
    // text order. NUMERO_TCE repeats its argument, so 057 and b each appear twice: a, date, 057,
    // b, 057, b, c.
    const ExpandedSql e = expandSql(
        QStringLiteral("WHERE A = ? AND D <= :DataFinal AND NUMERO_TCE(:Municipio || ?) = ? AND '?' = B"),
        sampleContext(3));
    const std::vector<db::Value> all =
        e.bind({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // NUMERO_TCE writes its argument twice: its values are sent twice, one
    // for each "?" of the statement sent.
    ASSERT_EQ(all.size(), 7u);
    // e.sql holds eight '?' characters; one is the quoted literal, which leaves the seven bound
    // values.
    EXPECT_EQ(qsizetype(all.size()), e.sql.count(QLatin1Char('?')) - 1) << e.sql.toStdString(); // '?' quoted
    EXPECT_EQ(all[0].toString(), QStringLiteral("a"));
    EXPECT_EQ(all[1].toDate(), QDate(2015, 3, 31));
    EXPECT_EQ(all[2].toString(), QStringLiteral("057"));
    EXPECT_EQ(all[3].toString(), QStringLiteral("b"));
    EXPECT_EQ(all[4].toString(), QStringLiteral("057"));
    EXPECT_EQ(all[5].toString(), QStringLiteral("b"));
    EXPECT_EQ(all[6].toString(), QStringLiteral("c"));
    // Too few own values throws, and so does any own value given to a statement that has no "?" of
    // its own.
    EXPECT_THROW(e.bind({QStringLiteral("a")}), std::logic_error);
    EXPECT_THROW(expandSql(QStringLiteral("WHERE D <= :DataFinal"), sampleContext(3)).bind({1}),
                 std::logic_error);
}

// NUMERO_TCE(x) becomes a CASE that casts the trimmed x to BIGINT only when it is 1 to 18 digits,
// and NULL otherwise. Each sample is evaluated both by the database and by numeroTce, and the two
// must agree. From the pattern, " 7 " gives 7 and "0012" gives 12. "-3", "+5", "1.0", the empty
// and blank texts, and the 19-digit text give NULL.
TEST(SqlText, CourtCodeReadAsANumber) {
    const RunContext c = sampleContext(3);
    EXPECT_EQ(
        expandSql(QStringLiteral("ON NUMERO_TCE(TU.CODTCE) = R.EMPRESA"), c).sql,
        QStringLiteral("ON CASE WHEN TRIM(TU.CODTCE) SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM(TU.CODTCE) AS "
                       "BIGINT) END = R.EMPRESA"));
    // The same rule in the database and in C++.
    test::Fixture fx;
    db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
    for (const char* code : {"1", "0012", " 7 ", "", "   ", "X2", "UG-7", "-3", "+5", "1.0", "2A",
                             "123456789012345678", "1234567890123456789"}) {
        const db::Row r =
            tx.first(expandSql(QStringLiteral("SELECT NUMERO_TCE(CAST('%1' AS VARCHAR(30))) FROM "
                                              "RDB$DATABASE")
                                   .arg(QString::fromLatin1(code)),
                               c)
                         .sql);
        const std::optional<qint64> n = numeroTce(QString::fromLatin1(code));
        EXPECT_EQ(r[0].isNull(), !n.has_value()) << code;
        if (n) {
            EXPECT_EQ(r[0].toInt(), *n) << code;
        }
    }
    // A bound value inside: sent for both places the argument is written.
    const ExpandedSql e =
        expandSql(QStringLiteral("SELECT NUMERO_TCE(CAST(? AS VARCHAR(30))) FROM RDB$DATABASE"), c);
    // The single value " 12 " is sent for both places of the argument, and trimming reads it as
    // 12.
    EXPECT_EQ(tx.first(e.sql, e.bind({QStringLiteral(" 12 ")}))[0].toInt(), 12);
}

// The unit of a row's entity: a CASE over the run's units when each entity
// has one (no join), the joined unit's column when one has two; a unit's
// values go bound, written in on the text shown.
TEST(SqlText, UnitOfTheEntity) {
    // UNIDADE_DA_ENTIDADE and JUNTA_UNIDADES expand according to the units listed in the context's
    // UnidadesEntidades.
    RunContext c = sampleContext(3);
    const QString text = QStringLiteral("SELECT UNIDADE_DA_ENTIDADE(R.EMPRESA, ORGAO) AS ORGAO FROM R "
                                        "JUNTA_UNIDADES(R.EMPRESA) WHERE X = ?");

    // With no units, the unit becomes a typed NULL and the join placeholder expands to nothing,
    // which leaves two spaces after R.
    c.UnidadesEntidades = {};
    EXPECT_EQ(expandSql(text, c).sql,
              QStringLiteral("SELECT CAST(NULL AS VARCHAR(1)) AS ORGAO FROM R  WHERE X = ?"));

    // Entities 1 and 3 have one unit each, so a CASE on the entity picks the unit with no join.
    // bind sends the CASE's entities and unit values first, four values in all, then x as the
    // fifth.
    c.UnidadesEntidades = {{1, u"02"_s, u"02"_s, u"01"_s}, {3, u"02"_s, u"103"_s, u"01"_s}};
    ExpandedSql e = expandSql(text, c);
    EXPECT_EQ(e.shown, QStringLiteral(
                           "SELECT CAST(CASE R.EMPRESA WHEN 1 THEN CAST('02' AS VARCHAR(3)) WHEN 3 "
                           "THEN CAST('103' AS VARCHAR(3)) END AS VARCHAR(3)) AS ORGAO FROM R  WHERE X = ?"));
    std::vector<db::Value> all = e.bind({QStringLiteral("x")});
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].toInt(), 1);
    EXPECT_EQ(all[1].toString(), QStringLiteral("02"));
    EXPECT_EQ(all[4].toString(), QStringLiteral("x"));

    // A second unit for entity 3 makes the CASE ambiguous. The expansion therefore joins
    // TABUNIDADE, matched by court code among CodigosTceEntidades and by NUMERO_TCE equal to the
    // entity. The three codes are bound ahead of x.
    c.UnidadesEntidades.push_back({3, u"02"_s, u"104"_s, u"01"_s});
    c.CodigosTceEntidades = {u"1"_s, u"3"_s, u"003"_s};
    e = expandSql(text, c);
    EXPECT_EQ(e.shown,
              QStringLiteral("SELECT TU.ORGAO AS ORGAO FROM R LEFT JOIN TABUNIDADE TU ON TU.CODTCE IN "
                             "('1', '3', '003') AND ") +
                  sqlNumeroTce(QStringLiteral("TU.CODTCE")) + QStringLiteral(" = R.EMPRESA WHERE X = ?"));
    all = e.bind({QStringLiteral("x")});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].toString(), QStringLiteral("x"));

    // A call naming the NOME column throws, and so does a call with only one argument.
    EXPECT_THROW(expandSql(QStringLiteral("SELECT UNIDADE_DA_ENTIDADE(R.EMPRESA, NOME) FROM R"), c),
                 std::logic_error);
    EXPECT_THROW(expandSql(QStringLiteral("SELECT UNIDADE_DA_ENTIDADE(R.EMPRESA) FROM R"), c),
                 std::logic_error);
}
