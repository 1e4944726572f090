/*
 * Checks the Firebird access layer end to end against throwaway databases. createSample fills one
 * table with a value of every column type and adds a row that is all null. checkRoundTrip reads
 * those values back and binds parameters; it runs once embedded and once through the loopback
 * server as the module user. Other tests cover the engine's error text, what Snapshot and
 * ReadCommitted transactions see, how statements are counted, cursors of one statement open side
 * by side, and splitting a SQL script into statements.
 */
#include "support/tempdb.h"

#include "db/firebird.h"

#include <gtest/gtest.h>

using namespace velm;
using namespace velm::db;

namespace {

// There is one column per type that checkRoundTrip reads back. NOME_NONE is declared with
// character set NONE, next to NOME, which uses the connection's default.
const char* kTable =
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME_NONE VARCHAR(40) CHARACTER SET NONE, "
    "NOME VARCHAR(40), FIXO CHAR(5), VALOR NUMERIC(15,2), TAXA NUMERIC(9,4), QTD DOUBLE PRECISION, DATA "
    "DATE, "
    "HORA TIME, MOMENTO TIMESTAMP, OBS BLOB SUB_TYPE TEXT, GRANDE BIGINT)";

// The en dash and the curly quotes exist in WIN1252 but not in Latin-1, so a wrong character set
// would lose them.
const QString kAccented = QStringLiteral("Secretaria de Saúde – Ação “São João”");

void createSample(Connection& c) {
    c.executeImmediate(QString::fromLatin1(kTable));
    Transaction tx = c.begin();
    // Decimal(123456, 2) is 1234.56 and Decimal(-5, 4) is -0.0005. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so the GRANDE check fails if the value passes through a double.
    // The repeated text makes a blob of 74,000 characters.
    tx.execute(
        QStringLiteral(
            "INSERT INTO T (ID, NOME_NONE, NOME, FIXO, VALOR, TAXA, QTD, DATA, HORA, MOMENTO, OBS, GRANDE) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {1, kAccented, kAccented, QStringLiteral("AB"), Decimal(123456, 2), Decimal(-5, 4), 2.5,
         QDate(2015, 2, 28), QTime(13, 45, 10), QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59)),
         QString(kAccented).repeated(2000), qint64(9007199254740993LL)});
    // Row 2 sets only ID, so every other column in it is null.
    tx.execute(QStringLiteral("INSERT INTO T (ID) VALUES (?)"), {2});
    tx.commit();
}

// The same checks run embedded and through the loopback server.
void checkRoundTrip(Connection& c) {
    Transaction tx = c.begin(TxKind::Snapshot);
    const ResultSet rs = tx.query(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    ASSERT_EQ(rs.size(), 2);
    const Row& r = rs[0];
    // Column names are matched without regard to case.
    EXPECT_EQ(r["nome_none"].toString(), kAccented) << "NONE column read through a WIN1252 connection";
    EXPECT_EQ(r["NOME"].toString(), kAccented);
    // CHAR(5) pads "AB" with blanks to five characters.
    EXPECT_EQ(r["FIXO"].toString(), QStringLiteral("AB   ")) << "CHAR keeps its blanks";
    EXPECT_EQ(r["VALOR"].toDecimal(), Decimal(123456, 2));
    EXPECT_EQ(r["VALOR"].toString(), QStringLiteral("1234.56"));
    EXPECT_EQ(r["TAXA"].toDecimal(), Decimal(-5, 4));
    EXPECT_DOUBLE_EQ(r["QTD"].toDouble(), 2.5);
    EXPECT_EQ(r["DATA"].toDate(), QDate(2015, 2, 28));
    // For a TIME column, the stored variant must hold a QTime.
    EXPECT_EQ(std::get<QTime>(r["HORA"].storage()), QTime(13, 45, 10));
    EXPECT_EQ(r["MOMENTO"].toDateTime(), QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(r["OBS"].toString(), QString(kAccented).repeated(2000)) << "text blob longer than one segment";
    EXPECT_EQ(r["GRANDE"].toInt(), 9007199254740993LL);
    const Row& n = rs[1];
    for (const char* col : {"NOME", "VALOR", "DATA", "OBS", "HORA"})
        EXPECT_TRUE(n[col].isNull()) << col;
    // A null reads as an invalid date and a zero decimal, not as an error.
    EXPECT_FALSE(n["DATA"].toDate().isValid());
    EXPECT_TRUE(n["VALOR"].toDecimal().isZero());

    // Parameters are values, never SQL.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    // hostile is bound as data, so its quotes match no NOME instead of widening the WHERE.
    EXPECT_EQ(tx.query(QStringLiteral("SELECT ID FROM T WHERE NOME = ?"), {hostile}).size(), 0);
    EXPECT_EQ(tx.first(QStringLiteral("SELECT ID FROM T WHERE NOME = ?"), {kAccented})[0].toInt(), 1);
    // A text compared with a number and a date: the engine converts.
    EXPECT_EQ(tx.query(QStringLiteral("SELECT ID FROM T WHERE ID = ? AND DATA = ?"),
                       {QStringLiteral("1"), QStringLiteral("28.02.2015")})
                  .size(),
              1);
    // 1234.560 at scale 3 must equal the stored 1234.56 at scale 2.
    EXPECT_EQ(tx.query(QStringLiteral("SELECT ID FROM T WHERE VALOR = ?"), {Decimal(1234560, 3)}).size(), 1);
}

} // namespace

TEST(Firebird, EmbeddedRoundTripKeepsTextNumbersDatesAndNulls) {
    test::TempDb db;
    auto c = db.create();
    createSample(*c);
    checkRoundTrip(*c);
}

TEST(Firebird, ServerRoundTripAsModuleUser) {
    const QString server = test::testServer();
    if (server.isEmpty()) GTEST_SKIP() << "no loopback server (./velm test starts one)";
    test::TempDb db;
    {
        // The admin connection lives only in this block. A file held by another embedded engine is
        // reported as in use, so this connection must close before the server opens the file.
        auto c = db.create();
        createSample(*c);
        c->executeImmediate(QStringLiteral("GRANT ALL ON T TO KRDVELM8"));
    }
    ConnectionParams p; // module defaults: KRDVELM8, its password, role, WIN1252
    p.database = server + QLatin1Char(':') + db.path;
    auto c = Connection::open(p);
    checkRoundTrip(*c);
    // The module user can write where it was granted.
    Transaction tx = c->begin();
    // execute returns the number of rows changed, here one.
    EXPECT_EQ(tx.execute(QStringLiteral("UPDATE T SET NOME = ? WHERE ID = ?"), {QStringLiteral("Câmara"), 2}),
              1);
    tx.commit();

    ConnectionParams bad = p;
    bad.password = QStringLiteral("wrong");
    QString error;
    // Connection::test reports failure through its return value and fills error, rather than
    // throwing.
    EXPECT_FALSE(Connection::test(bad, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << error.toStdString();
}

TEST(Firebird, ErrorsCarryFirebirdText) {
    test::TempDb db;
    auto c = db.create();
    Transaction tx = c->begin();
    try {
        tx.query(QStringLiteral("SELECT * FROM NAO_EXISTE"));
        FAIL() << "expected an error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE")));
    }
    c->executeImmediate(QStringLiteral("CREATE TABLE U (ID INTEGER NOT NULL PRIMARY KEY)"));
    Transaction t2 = c->begin();
    t2.execute(QStringLiteral("INSERT INTO U VALUES (?)"), {1});
    try {
        t2.execute(QStringLiteral("INSERT INTO U VALUES (?)"), {1});
        FAIL() << "expected a key violation";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY")))
            << e.message().toStdString();
    }
    // A placeholder with no value must throw.
    EXPECT_THROW(t2.execute(QStringLiteral("INSERT INTO U VALUES (?)"), {}), DbError) << "missing parameter";
    QString err;
    EXPECT_FALSE(Connection::test(test::embeddedAdmin(db.dir.filePath(QStringLiteral("nada.fdb"))), &err));
    EXPECT_FALSE(err.isEmpty());
}

TEST(Firebird, ReadCommittedSeesCommitsSnapshotDoesNot) {
    test::TempDb db;
    auto c = db.create();
    c->executeImmediate(QStringLiteral("CREATE TABLE U (ID INTEGER)"));
    // snap starts and reads before w commits, so it keeps seeing no rows, while rc sees the latest
    // commits.
    Transaction snap = c->begin(TxKind::Snapshot);
    Transaction rc = c->begin(TxKind::ReadCommitted);
    EXPECT_EQ(snap.query(QStringLiteral("SELECT * FROM U")).size(), 0);
    {
        Transaction w = c->begin();
        w.execute(QStringLiteral("INSERT INTO U VALUES (?)"), {7});
        w.commit();
    }
    EXPECT_EQ(rc.query(QStringLiteral("SELECT * FROM U")).size(), 1);
    EXPECT_EQ(snap.query(QStringLiteral("SELECT * FROM U")).size(), 0)
        << "a run reads one consistent snapshot";
    EXPECT_THROW(snap.execute(QStringLiteral("INSERT INTO U VALUES (?)"), {8}), DbError)
        << "snapshot is read-only";
}

TEST(Firebird, StatementsAreCountedAndReused) {
    test::TempDb db;
    auto c = db.create();
    c->executeImmediate(QStringLiteral("CREATE TABLE U (ID INTEGER)"));
    // Reset after CREATE TABLE so only the calls below count: five inserts plus one forEach give
    // 6.
    c->resetStatementCount();
    Transaction tx = c->begin();
    for (int i = 0; i < 5; ++i)
        tx.execute(QStringLiteral("INSERT INTO U VALUES (?)"), {i});
    int seen = 0;
    // The callback returns false once seen reaches 3, after rows 0, 1 and 2, and forEach stops
    // there.
    tx.forEach(QStringLiteral("SELECT ID FROM U ORDER BY ID"), {}, [&](const Row& r) {
        EXPECT_EQ(r[0].toInt(), seen);
        return ++seen < 3;
    });
    EXPECT_EQ(seen, 3) << "forEach stops when asked";
    EXPECT_EQ(c->statementCount(), 6);
}

// A cursor fetches the rows as asked; the same statement opened again while
// a cursor of it is open (a writer's lookup with its own row source's text)
// gets its own prepared statement, and a cursor ended early frees its
// statement for the next use.
TEST(Firebird, CursorsOfOneStatementRunSideBySide) {
    test::TempDb db;
    auto c = db.create();
    c->executeImmediate(QStringLiteral("CREATE TABLE U (ID INTEGER, NOME VARCHAR(10))"));
    Transaction tx = c->begin();
    for (int i = 0; i < 4; ++i)
        tx.execute(QStringLiteral("INSERT INTO U VALUES (?, ?)"), {i, QStringLiteral("N%1").arg(i)});
    const QString sql = QStringLiteral("SELECT ID, NOME FROM U WHERE ID >= ? ORDER BY ID");
    // outer reads IDs 1 to 3. For each one, the inner query with ID >= that value finds 3, 2 and 1
    // rows while outer's own statement is still open.
    Cursor outer = tx.open(sql, {1});
    QStringList seen;
    while (outer.next()) {
        const Row& r = outer.row();
        const ResultSet inner = tx.query(sql, {r[0].toInt()});
        seen << r[QStringLiteral("nome")].toString() + QLatin1Char(':') + QString::number(inner.size());
    }
    EXPECT_EQ(seen, (QStringList{"N1:3", "N2:2", "N3:1"}));
    // Reading past the last row closes the cursor, and next keeps returning false after that.
    EXPECT_FALSE(outer.isOpen()) << "closed at the end";
    EXPECT_FALSE(outer.next());

    Cursor early = tx.open(sql, {0});
    ASSERT_TRUE(early.next());
    // The cursor is closed after one row. The same text then runs to the end with 4 rows, and
    // first with ID >= 2 yields "N2" in column 1.
    early.close();
    EXPECT_EQ(tx.query(sql, {0}).size(), 4);
    EXPECT_EQ(tx.first(sql, {2})[1].toString(), QStringLiteral("N2"));
}

TEST(SqlScript, SplitsStatementsCommentsQuotesAndTerminators) {
    // The script mixes line and block comments, semicolons inside quotes and comments, a doubled
    // quote, and SET TERM. After SET TERM ^ the procedure body keeps its semicolons and ends at ^.
    // The SET TERM lines yield no statement, and terminators and comments are dropped, which
    // leaves four parts.
    const QString script =
        QStringLiteral("-- a comment; not a statement\n"
                       "CREATE TABLE A (X VARCHAR(5) DEFAULT 'a;b');\n"
                       "/* block ; comment */ INSERT INTO A VALUES ('it''s;');\n"
                       "/* before */ SET TERM ^ ;\n"
                       "CREATE PROCEDURE P RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\n"
                       "SET TERM ; ^\n"
                       "COMMENT ON TABLE A IS 'x';\n");
    const QStringList parts = db::splitSqlScript(script);
    ASSERT_EQ(parts.size(), 4) << parts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT 'a;b')"));
    EXPECT_EQ(parts[1], QStringLiteral("INSERT INTO A VALUES ('it''s;')"));
    EXPECT_TRUE(parts[2].startsWith(QStringLiteral("CREATE PROCEDURE P")));
    EXPECT_TRUE(parts[2].endsWith(QStringLiteral("SUSPEND; END")));
    EXPECT_EQ(parts[3], QStringLiteral("COMMENT ON TABLE A IS 'x'"));
}
