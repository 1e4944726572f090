// The one row set of the registers: saving all or nothing, refusals of
// every kind, shared rows, sorting and showing by column type, the table
// model over it, and the table declarations against the database's own.
#include "registers/courttables.h"
#include "registers/diarias.h"
#include "registers/folha.h"
#include "registers/gestores.h"
#include "registers/obras.h"
#include "registers/relacionamentos.h"
#include "registers/rowsetmodel.h"
#include "registers/rpps.h"
#include "support/fixture.h"
#include "support/printers.h"
#include "support/semeia.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::registers;

namespace {

// Builds a column for the hand-made table definitions below; a key column is also marked required,
// so these definitions need no separate flag for that.
Column coluna(const char* nome, ColumnType tipo, int largura, bool chave = false) {
    Column c;
    c.name = QString::fromLatin1(nome);
    c.type = tipo;
    c.width = largura;
    c.key = chave;
    c.required = chave;
    return c;
}

using test::consulta;

// Returns the index of the first row whose column, read as text, equals the value, or -1 when none
// does; the tests find rows by a name because neither the seeded order nor a sort tells which row
// is which.
int linhaDe(const RowSet& g, const QString& coluna, const QString& valor) {
    for (int i = 0; i < g.rowCount(); ++i)
        if (g.value(i, coluna).toString() == valor) return i;
    return -1;
}

} // namespace

// ---------------------------------------------------------------- saving

TEST(RowSet, LinhaRecusadaDesfazTudoEFicaPendente) {
    test::Fixture fx;
    // The two constraints are given names so the refusal messages can be checked for them:
    // PK_T_PAI when a key is repeated, FK_T_FILHO_PAI when a parent with children is deleted.
    fx.conn->executeImmediate(QStringLiteral("CREATE TABLE T_PAI (ID INTEGER NOT NULL, NOME VARCHAR(10), "
                                             "CONSTRAINT PK_T_PAI PRIMARY KEY (ID))"));
    fx.conn->executeImmediate(
        QStringLiteral("CREATE TABLE T_FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER "
                       "CONSTRAINT FK_T_FILHO_PAI REFERENCES T_PAI (ID))"));
    fx.exec("INSERT INTO T_PAI VALUES (1, 'UM')");
    fx.exec("INSERT INTO T_PAI VALUES (2, 'DOIS')");
    // Child 10 points at parent 1, and that is what makes deleting the row with ID 1 fail further
    // down.
    fx.exec("INSERT INTO T_FILHO VALUES (10, 1)");

    registers::TableDefinition def;
    def.table = QStringLiteral("T_PAI");
    def.columns = {coluna("ID", registers::ColumnType::Integer, 4, true),
                   coluna("NOME", registers::ColumnType::Text, 10)};
    // The parameter bound at open is 1, so both parents are read in ID order: row 0 holds ID 1 and
    // row 1 holds ID 2.
    def.selectSql = QStringLiteral("SELECT * FROM T_PAI WHERE ID >= ? ORDER BY ID");
    RowSet t(def);
    t.open(*fx.conn, {1});
    ASSERT_EQ(t.rowCount(), 2);

    // A change that the database accepts, then an insert it refuses.
    t.setValue(1, QStringLiteral("NOME"), db::Value(QStringLiteral("DOIS NOVO")));
    // The appended row takes index 2, after the two rows read, and is given ID 2, which row 1
    // already holds in the database.
    const int nova = t.appendRow();
    t.setValue(nova, QStringLiteral("ID"), db::Value(2));
    t.setValue(nova, QStringLiteral("NOME"), db::Value(QStringLiteral("REPETIDO")));
    // Two pending rows: the modified row 1 and the inserted row, each counted once.
    ASSERT_EQ(t.pendingCount(), 2);
    // The refusal names the row index, its state, a kind and the database's message, which carries
    // the name of the violated constraint.
    registers::ApplyResult r = t.apply(*fx.conn);
    ASSERT_FALSE(r.ok);
    ASSERT_TRUE(r.refusal());
    EXPECT_EQ(r.refusal()->row, nova);
    EXPECT_EQ(r.refusal()->state, registers::RowState::Inserted);
    EXPECT_TRUE(r.refusal()->message.contains(QStringLiteral("PK_T_PAI")))
        << r.refusal()->message.toStdString();
    // A repeated primary key is a Conflict, while the foreign-key and check failures later in this
    // file are of kind Row.
    EXPECT_EQ(r.refusal()->kind, FailureKind::Conflict) << "the key is taken";
    EXPECT_EQ(t.refusal(nova), r.refusal()->message) << "the refused row carries its message";
    // Nothing half-saved: the accepted change was rolled back with the rest.
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 2")[0][0].toString(),
              QStringLiteral("DOIS"));
    // A count of 2 shows the refused insert left no row behind either.
    EXPECT_EQ(consulta(*fx.conn, "SELECT COUNT(*) FROM T_PAI")[0][0].toInt(), 2);
    // Both rows still pending, as typed.
    EXPECT_EQ(t.pendingCount(), 2);
    EXPECT_EQ(t.state(1), registers::RowState::Modified);
    EXPECT_EQ(t.state(nova), registers::RowState::Inserted);
    // The refused row keeps the key as typed, so it can be corrected rather than entered again.
    EXPECT_EQ(t.value(nova, QStringLiteral("ID")).toInt(), 2);

    // The next apply, with the row corrected, saves both.
    t.setValue(nova, QStringLiteral("ID"), db::Value(3));
    // Only the new row's key changed, yet the earlier change of row 1 is written in the same call,
    // so the result counts one modified and one inserted row.
    r = t.apply(*fx.conn);
    ASSERT_TRUE(r.ok) << r.refusal()->message.toStdString();
    EXPECT_EQ(r.modified, 1);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_FALSE(t.hasPendingChanges());
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 2")[0][0].toString(),
              QStringLiteral("DOIS NOVO"));
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 3")[0][0].toString(),
              QStringLiteral("REPETIDO"));

    // A refused deletion is cancelled: the row comes back, unchanged.
    t.setValue(2, QStringLiteral("NOME"), db::Value(QStringLiteral("TRES")));
    t.deleteRow(0); // ID 1 has a child row
    // The deleted row is taken out of view, so three rows less one leave two.
    ASSERT_EQ(t.rowCount(), 2);
    r = t.apply(*fx.conn);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.refusal()->state, registers::RowState::Deleted);
    EXPECT_TRUE(r.refusal()->message.contains(QStringLiteral("FK_T_FILHO_PAI")));
    EXPECT_EQ(r.refusal()->kind, FailureKind::Row);
    // The refused deletion is put back, so the count returns to three, and the refusal's row index
    // points at the restored row, which still holds ID 1.
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(r.refusal()->row, QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(t.pendingCount(), 1) << "the change of ID 3 stays pending";
    // The rename to TRES is not in the database: the whole apply was undone, as in the first half
    // of this test.
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 3")[0][0].toString(),
              QStringLiteral("REPETIDO"));
    // Discarding drops the rename still pending, so nothing is left to save.
    t.discardChanges();
    EXPECT_FALSE(t.hasPendingChanges());
}

// The typed search text must be bound as a parameter and never become part of the SQL: a percent
// sign or an apostrophe in a name is matched literally, and a code that is not a number makes the
// query fail instead of widening the filter.
TEST(RowSet, PesquisaVaiComoParametro) {
    test::Fixture fx;
    // One name with a percent sign, one that a wildcard would also match, and one with an
    // apostrophe, which in SQL is doubled.
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (1, 'ANA 50% MAIS')");
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (2, 'ANA 5 MAIS')");
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (3, 'O''BRIEN')");
    const registers::ListDefinition def = registers::gestorList();
    RowSet lista(registers::listTable(def));
    // Each call asks listSql for the statement and its parameters, reopens the same row set with
    // them and returns the codes in the order they were read.
    auto busca = [&](registers::SearchBy by, const QString& texto) {
        db::Params p;
        lista.openSql(*fx.conn, registers::listSql(def, by, texto, &p), p);
        QStringList codigos;
        for (int i = 0; i < lista.rowCount(); ++i)
            codigos << lista.value(i, 0).toString();
        return codigos;
    };
    // Blank text filters nothing; the expected 2, 1, 3 is the names in ascending order, since the
    // space after "ANA 5" sorts before the digit 0 of "ANA 50%".
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("   ")), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("%")), QStringList{"1"})
        << "no wildcards";
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("O'B")), QStringList{"3"});
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("ana")), QStringList{})
        << "letter case as typed";
    EXPECT_EQ(busca(registers::SearchBy::Code, QStringLiteral("2")), QStringList{"2"});
    // A code such as "1 OR 1=1" makes the query throw db::DbError; it is never read as SQL, so it
    // cannot match every row.
    EXPECT_THROW(busca(registers::SearchBy::Code, QStringLiteral("1 OR 1=1")), db::DbError);
}

TEST(RowSet, EscreveCadaLinhaPelaChaveInteira) {
    test::Fixture fx;
    test::semeiaRelacionamentos(fx);
    // The grid reads the seeded units; two of them come back.
    RowSet g(registers::gradeUnidade());
    g.open(*fx.conn);
    ASSERT_EQ(g.rowCount(), 2);
    // Unit "01" exists under two bodies and two powers: only the row edited changes.
    const int gabinete = linhaDe(g, "NOME", "GABINETE DO PREFEITO");
    ASSERT_GE(gabinete, 0);
    // Key columns report themselves as not editable, because the row is found again by their
    // values.
    EXPECT_FALSE(g.editable(g.columnIndex("UNIDADE"))) << "the key is not edited";
    // Three spaces are typed; the stored result below is NULL.
    g.setValue(gabinete, "CODTCE", db::Value("   "));
    g.setValue(gabinete, "LEI_NUMERO", db::Value(qint64(123)));
    // Two edits to the same row still count as one pending row.
    EXPECT_EQ(g.pendingCount(), 1);
    const registers::ApplyResult r = g.apply(*fx.conn);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.modified, 1);
    // Ordering by PODER puts the edited unit first; the second row, the same unit code under the
    // other power, keeps CODTCE 8 and a NULL LEI_NUMERO, which shows the update reached only one
    // row.
    const db::ResultSet rs =
        consulta(*fx.conn, "SELECT PODER, CODTCE, LEI_NUMERO FROM TABUNIDADE ORDER BY PODER");
    EXPECT_TRUE(rs[0]["CODTCE"].isNull()) << "blanks are stored as null";
    EXPECT_EQ(rs[0]["LEI_NUMERO"].toInt(), 123);
    EXPECT_EQ(rs[1]["CODTCE"].toString(), QStringLiteral("8"));
    EXPECT_TRUE(rs[1]["LEI_NUMERO"].isNull());
    EXPECT_FALSE(g.hasPendingChanges());
}

// EXTRA 5 is referenced by two DESDIS records and one RECDIS record, and the grid shows it twice;
// an edit must reach EXTRA once and show on both grid rows.
TEST(RowSet, ContaListadaDuasVezesEhGravadaUmaVez) {
    test::Fixture fx;
    test::semeiaRelacionamentos(fx);
    fx.conn->executeImmediate(
        "INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, DESCRICAO) VALUES (5, 1, '21101', 'INSS')");
    for (int f : {10, 11}) {
        fx.conn->executeImmediate(
            QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (%1, 1, 'S', 5)")
                .arg(f));
    }
    fx.conn->executeImmediate(
        "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (10, 1, 'S', 5)");
    RowSet g(registers::gradeExtra());
    g.open(*fx.conn);
    ASSERT_EQ(g.rowCount(), 2);
    // The edit is made on row 1, yet row 0 shows it as well, while only one row counts as pending.
    g.setValue(1, "BALCO_TCE", db::Value("100000101"));
    EXPECT_EQ(g.value(0, "BALCO_TCE").toString(), QStringLiteral("100000101"))
        << "both rows show the account";
    EXPECT_EQ(g.pendingCount(), 1);
    ASSERT_TRUE(g.apply(*fx.conn).ok);
    // EXTRA holds the typed account in its single row.
    EXPECT_EQ(consulta(*fx.conn, "SELECT BALCO_TCE FROM EXTRA")[0][0].toString(),
              QStringLiteral("100000101"));
}

TEST(RowSet, CadaLinhaRecusadaEhMarcadaEAFalhaDoBancoParaTudo) {
    // A temporary database file rather than the fixture, so that gfix can later change its mode by
    // path.
    test::TempDb tmp;
    {
        // The setup connection goes out of scope at the end of this block, before the connections
        // opened later.
        auto c = tmp.create();
        c->executeImmediate(
            QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER CHECK (V < 100))"));
        // Row i holds ID i + 1 and V i + 1, so after the failed save ID 2 must still hold V 2.
        for (int i = 1; i <= 3; ++i)
            c->executeImmediate(QStringLiteral("INSERT INTO T VALUES (%1, %1)").arg(i));
    }
    TableDefinition def;
    def.table = QStringLiteral("T");
    def.columns = {coluna("ID", ColumnType::Integer, 4, true), coluna("V", ColumnType::Integer, 4)};
    def.selectSql = QStringLiteral("SELECT * FROM T ORDER BY ID");

    // Two rows the database refuses (their own values), one it takes: every
    // row is tried, each refused row marked, nothing saved.
    {
        auto c = tmp.open();
        RowSet t(def);
        t.open(*c);
        // Rows 0 and 2 break the check with 500 and 300, while row 1 with 20 passes.
        t.setValue(0, "V", db::Value(500));
        t.setValue(1, "V", db::Value(20));
        t.setValue(2, "V", db::Value(300));
        const ApplyResult r = t.apply(*c);
        // Both refusals are collected, so the save does not stop at row 0; they come in row order.
        ASSERT_EQ(r.refusals.size(), 2u);
        EXPECT_EQ(r.refusals[0].row, 0);
        EXPECT_EQ(r.refusals[1].row, 2);
        EXPECT_EQ(r.refusals[0].kind, FailureKind::Row);
        EXPECT_FALSE(t.refusal(0).isEmpty());
        EXPECT_TRUE(t.refusal(1).isEmpty());
        // ID 2 still holds 2 and not 20: the accepted update was undone together with the refused
        // ones.
        EXPECT_EQ(consulta(*c, "SELECT V FROM T WHERE ID = 2")[0][0].toInt(), 2);
        // All three edits stay pending, the accepted one included.
        EXPECT_EQ(t.pendingCount(), 3);
    }

    // A read-only database: the database's failure, not the row's; the save
    // stops at the first row.
    QProcess gfix;
    // gfix is run on the database file and given up to 60 seconds to finish; a nonzero exit code
    // fails the test and shows gfix's error output.
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"), tmp.path});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
    auto c = tmp.open();
    RowSet t(def);
    t.open(*c);
    // Two updates and one insert are pending, so a single refusal shows the remaining rows were
    // never tried.
    t.setValue(0, "V", db::Value(7));
    t.setValue(1, "V", db::Value(8));
    const int nova = t.appendRow();
    t.setValue(nova, "ID", db::Value(9));
    const ApplyResult r = t.apply(*c);
    ASSERT_EQ(r.refusals.size(), 1u);
    EXPECT_EQ(r.refusals[0].kind, FailureKind::Database) << r.refusals[0].message.toStdString();
    EXPECT_EQ(t.pendingCount(), 3);
}

// A row changed in the database after it was read is refused as a Conflict, even though its key
// still matches.
TEST(RowSet, LinhaAlteradaPorOutroUsuarioEhConflito) {
    test::Fixture fx;
    test::semeiaRelacionamentos(fx);
    RowSet g(gradePoder());
    g.open(*fx.conn);
    const int executivo = linhaDe(g, "NOME", "EXECUTIVO");
    g.setValue(executivo, "CODTCE", db::Value("9"));
    // Another writer changes power 01, the row edited above, after it was read.
    fx.exec("UPDATE TABPODER SET CODTCE = '7' WHERE PODER = '01'");
    const ApplyResult r = g.apply(*fx.conn);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.refusal()->kind, FailureKind::Conflict);
    // The other writer's 7 stays; the typed 9 did not overwrite it.
    EXPECT_EQ(consulta(*fx.conn, "SELECT CODTCE FROM TABPODER WHERE PODER = '01'")[0][0].toString(), "7");
    // Set back to the value read, the row is no longer pending.
    g.setValue(executivo, "CODTCE", db::Value("1"));
    EXPECT_FALSE(g.hasPendingChanges());
}

// ---------------------------------------------------------------- order and display

TEST(RowSet, OrdenaPeloTipoDaColunaEmOrdemPortuguesa) {
    // A definition with columns only, no table and no SQL: setRows fills the row set in memory, so
    // ordering is tested without a database.
    TableDefinition def;
    def.columns = {coluna("NOME", ColumnType::Text, 40), coluna("N", ColumnType::Integer, 4),
                   coluna("VALOR", ColumnType::Double, 15), coluna("DATA", ColumnType::Date, 10),
                   coluna("EXATO", ColumnType::Decimal, 15)};
    RowSet t(def);
    // Builds one row in column order: NOME, N, VALOR, DATA, EXATO.
    auto linha = [](const char* nome, db::Value n, db::Value valor, db::Value data, db::Value exato) {
        return std::vector<db::Value>{db::Value(QString::fromUtf8(nome)), n, valor, data, exato};
    };
    // "lúcia" has no N and no DATA and "JOÃO" has no EXATO, so each column sort also places empty
    // values.
    t.setRows({linha("LUIZ", 10, 2.5, QDate(2015, 1, 10), Decimal(905, 2)),
               linha("JOSÉ", 9, 10.25, QDate(2014, 12, 31), Decimal(1000, 2)),
               linha("lúcia", db::Value(), 100.0, db::Value(), Decimal(-1, 0)),
               linha("JOÃO", 100, -3.0, QDate(2015, 1, 2), db::Value()),
               linha("ÁLVARO", 2, 0.0, QDate(2016, 2, 29), Decimal(99, 1))});
    auto nomes = [&] {
        QStringList out;
        for (int i = 0; i < t.rowCount(); ++i)
            out << t.value(i, 0).toString();
        return out;
    };
    struct Caso {
        int coluna;
        QStringList esperado;
    };
    // Each case gives a column and the expected ascending order of names; the loop also expects
    // descending to be the exact reverse, which puts the empty values last.
    const Caso casos[] = {
        {0,
         {"ÁLVARO", "JOÃO", "JOSÉ", "lúcia",
          "LUIZ"}}, // accents and case aside, as a Portuguese reader orders
        {1, {"lúcia", "ÁLVARO", "JOSÉ", "LUIZ", "JOÃO"}}, // empty first, then 2 < 9 < 10 < 100
        {2, {"JOÃO", "ÁLVARO", "LUIZ", "JOSÉ", "lúcia"}}, // by value, not as text
        {3, {"lúcia", "JOSÉ", "JOÃO", "LUIZ", "ÁLVARO"}}, // by date, not dd/mm text
        {4, {"JOÃO", "lúcia", "LUIZ", "ÁLVARO", "JOSÉ"}}, // -1 < 9.05 < 9.9 < 10.00
    };
    for (const Caso& c : casos) {
        // sortBy takes true for ascending and false for descending.
        t.sortBy(c.coluna, true);
        EXPECT_EQ(nomes(), c.esperado) << "column " << c.coluna;
        t.sortBy(c.coluna, false);
        QStringList inverso = c.esperado;
        std::reverse(inverso.begin(), inverso.end());
        EXPECT_EQ(nomes(), inverso) << "column " << c.coluna << " descending";
    }
}

TEST(RowSet, MostraValoresComoOsBrasileirosLeem) {
    const Column dinheiro = coluna("V", ColumnType::Double, 15);
    const Column exato = coluna("V", ColumnType::Decimal, 15);
    const Column data = coluna("D", ColumnType::Date, 10);
    const Column inteiro = coluna("N", ColumnType::Integer, 6);
    const Column texto = coluna("T", ColumnType::Text, 20);
    // Amounts in a Double column use a dot between thousands, a comma before the decimals and
    // always two decimals: -1234.5 shows as -1.234,50 and zero as 0,00.
    EXPECT_EQ(displayText(dinheiro, db::Value(9135856.07)), "9.135.856,07");
    EXPECT_EQ(displayText(dinheiro, db::Value(774831.41)), "774.831,41");
    EXPECT_EQ(displayText(dinheiro, db::Value(-1234.5)), "-1.234,50");
    EXPECT_EQ(displayText(dinheiro, db::Value(0.0)), "0,00");
    // Decimal(123456789, 2) is 1234567.89, shown with the same separators as a Double.
    EXPECT_EQ(displayText(exato, db::Value(Decimal(123456789, 2))), "1.234.567,89");
    EXPECT_EQ(displayText(data, db::Value(QDate(2015, 3, 9))), "09/03/2015");
    // A date-time in a Date column shows only its date.
    EXPECT_EQ(displayText(data, db::Value(QDateTime(QDate(2015, 3, 9), QTime(10, 0)))), "09/03/2015");
    EXPECT_EQ(displayText(inteiro, db::Value(123456)), "123456")
        << "codes and numbers of things, as they are";
    EXPECT_EQ(displayText(texto, db::Value("0201")), "0201");
    // NULL shows as empty text.
    EXPECT_EQ(displayText(dinheiro, db::Value()), "");
    // Typed back as shown.
    bool ok = false;
    // convert reads the shown form back into the same value and sets ok.
    EXPECT_EQ(RowSet::convert(dinheiro, db::Value("9.135.856,07"), &ok), db::Value(9135856.07));
    EXPECT_TRUE(ok);
    EXPECT_EQ(RowSet::convert(data, db::Value("09/03/2015"), &ok), db::Value(QDate(2015, 3, 9)));
    // Text that is not a whole number leaves ok false; the value returned is not checked.
    RowSet::convert(inteiro, db::Value("12a"), &ok);
    EXPECT_FALSE(ok);
    // Times of day: hh:mm, the seconds only when there are some.
    const Column hora = coluna("H", ColumnType::Time, 8);
    EXPECT_EQ(displayText(hora, db::Value(QTime(7, 30))), "07:30");
    EXPECT_EQ(displayText(hora, db::Value(QTime(7, 30, 15))), "07:30:15");
    EXPECT_EQ(RowSet::convert(hora, db::Value("07:30"), &ok), db::Value(QTime(7, 30)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(RowSet::convert(hora, db::Value("07:30:15"), &ok), db::Value(QTime(7, 30, 15)));
    EXPECT_TRUE(ok);
    // Empty text converts to NULL.
    EXPECT_TRUE(RowSet::convert(hora, db::Value(""), &ok).isNull());
    // 25:00 is no time of day, so ok is false.
    RowSet::convert(hora, db::Value("25:00"), &ok);
    EXPECT_FALSE(ok);
    // Times compare in time order: 9:00 before 10:00 gives a negative result.
    EXPECT_LT(compareValues(hora, db::Value(QTime(9, 0)), db::Value(QTime(10, 0))), 0);
}

// ---------------------------------------------------------------- model

TEST(RowSetModel, PassaNoTesteDeModelosDoQt) {
    // static so the lambda, which cannot capture because it is passed as a plain function pointer,
    // can still reach the list; it is cleared in case the test runs again in the same process.
    static QStringList falhas;
    falhas.clear();
    // The previous handler is kept so it can be restored; the tester in Warning mode reports each
    // failure as a log message containing FAIL, and those messages are collected here.
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m.contains(QLatin1String("FAIL"))) falhas << m;
        });

    test::Fixture fx;
    test::semeiaRelacionamentos(fx);
    RowSet g(gradeUnidade());
    RowSetModel m(g);
    {
        // The tester is created before the row set is opened, so it also checks the model's
        // signals during the reload; it lives until the end of the block, before the handler is
        // restored.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
        g.open(*fx.conn);
        m.reload();
        ASSERT_EQ(m.rowCount(), 2);
        // A persistent index on column 3 of the row named MESA DA CAMARA; each sort must carry it
        // along with its row.
        const QPersistentModelIndex mesa = m.index(linhaDe(g, "NOME", "MESA DA CAMARA"), 3);
        m.sort(3, Qt::AscendingOrder);
        EXPECT_EQ(mesa.data().toString(), "MESA DA CAMARA") << "a persistent index follows its row";
        m.sort(3, Qt::DescendingOrder);
        EXPECT_EQ(mesa.row(), 0);
        const int codtce = g.columnIndex("CODTCE");
        // Text is accepted for CODTCE, a text column; a non-numeric LEI_NUMERO is refused by
        // conversion and UNIDADE is refused because it is a key.
        EXPECT_TRUE(m.setData(m.index(0, codtce), QStringLiteral("44")));
        EXPECT_FALSE(m.setData(m.index(0, g.columnIndex("LEI_NUMERO")), QStringLiteral("x")))
            << "not a number";
        EXPECT_FALSE(m.setData(m.index(0, g.columnIndex("UNIDADE")), QStringLiteral("09"))) << "the key";
        // NOME is shown read-only, while CODTCE can be edited.
        EXPECT_FALSE(m.flags(m.index(0, g.columnIndex("NOME"))) & Qt::ItemIsEditable);
        EXPECT_TRUE(m.flags(m.index(0, codtce)) & Qt::ItemIsEditable);
        // The display header is a caption, while kColumnNameRole gives the column's own name.
        EXPECT_EQ(m.headerData(codtce, Qt::Horizontal, Qt::DisplayRole).toString(), "UG TCM");
        EXPECT_EQ(m.headerData(codtce, Qt::Horizontal, RowSetModel::kColumnNameRole).toString(), "CODTCE");
        // After revert the 44 typed above is dropped and nothing is pending.
        m.refresh();
        m.revert();
        EXPECT_FALSE(g.hasPendingChanges());
        // A row appended through the model is an Inserted row in the row set, and revert removes
        // it again.
        const int nova = m.appendRow();
        EXPECT_EQ(m.rowCount(), 3);
        EXPECT_EQ(g.state(nova), RowState::Inserted);
        m.revert();
        EXPECT_EQ(m.rowCount(), 2);
        // Clearing the row set shows in the model only after reload.
        g.clear();
        m.reload();
        EXPECT_EQ(m.rowCount(), 0);
    }
    // The previous handler is restored before the check, so later output is handled as before.
    qInstallMessageHandler(anterior);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------- declarations

// Each table is declared once in the registers (columns, widths, keys); the
// declarations must say what the database says, so a width cannot drift.
TEST(RowSet, DeclaracoesConferemComOBanco) {
    test::Fixture fx;
    // Every declared table is checked: the fixed ones listed here, plus each pension-regime
    // register and each payroll file.
    std::vector<TableDefinition> tabelas = {gestorTable(),         responsavelTable(),   orgaoSimTable(),
                                            unidadeReceitaTable(), gradePoder(),         gradeUOrcamentaria(),
                                            gradeUnidade(),        gradeContaCorrente(), gradeExtra(),
                                            gradeFonteRecurso(),   obraTable(),          diariaTable()};
    for (RegistroRpps r : registrosRpps())
        tabelas.push_back(definicaoRpps(r).tabela);
    tabelas.push_back(folhaTable());
    for (const ArquivoFolha& a : arquivosFolha())
        tabelas.push_back(a.tabela);
    for (const TableDefinition& t : tabelas) {
        SCOPED_TRACE(t.table.toStdString());
        // One transaction per table, committed when that table is done.
        db::Transaction tx = fx.conn->begin();
        QSet<QString> chave;
        // Reads the primary-key columns from the database's system tables; TRIM drops the padding
        // the stored names carry, so they can be compared with the declared names.
        for (const db::Row& r :
             tx.query(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
                                     "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                                     "C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
                      {t.table}))
            chave.insert(r[0].toString());
        QSet<QString> declarada;
        for (const Column& c : t.columns) {
            // Every declared key is collected, but only writable columns are checked against the
            // stored field.
            if (c.key) declarada.insert(c.name);
            if (!c.writable) continue;
            // Reads the stored type code, the character length and the scale; an empty row means
            // the declared name is not a column of the table.
            const db::Row f = tx.first(
                QStringLiteral(
                    "SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_SCALE FROM "
                    "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                    "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"),
                {t.table, c.name});
            ASSERT_GT(f.size(), 0) << c.name.toStdString() << " is not a column of the table";
            const int tipo = int(f[0].toInt());
            // Each column type accepts a set of stored type codes, and text also compares its
            // declared width with the character length; Integer and Decimal accept the same codes
            // and differ only by scale, zero for the one and negative for the other.
            switch (c.type) {
            case ColumnType::Text:
                if (c.width == 0) { // a text blob
                    EXPECT_EQ(tipo, 261) << c.name.toStdString();
                    break;
                }
                EXPECT_TRUE(tipo == 37 || tipo == 14) << c.name.toStdString();
                EXPECT_EQ(c.width, f[1].toInt()) << c.name.toStdString() << " width";
                break;
            case ColumnType::Time:
                EXPECT_EQ(tipo, 13) << c.name.toStdString();
                break;
            case ColumnType::Integer:
                EXPECT_TRUE((tipo == 7 || tipo == 8 || tipo == 16) && f[2].toInt() == 0)
                    << c.name.toStdString();
                break;
            case ColumnType::Date:
                EXPECT_TRUE(tipo == 12 || tipo == 35) << c.name.toStdString();
                break;
            case ColumnType::Double:
                EXPECT_TRUE(tipo == 27 || tipo == 10) << c.name.toStdString();
                break;
            case ColumnType::Decimal:
                EXPECT_TRUE((tipo == 7 || tipo == 8 || tipo == 16) && f[2].toInt() < 0)
                    << c.name.toStdString();
                break;
            }
        }
        // The declared key columns must equal the primary key exactly, with no column missing and
        // none extra.
        EXPECT_EQ(declarada, chave) << "the key rows are written back by";
        tx.commit();
    }
}
