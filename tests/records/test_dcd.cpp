// Expenditure document records (.DCD): the payroll totals that 612 leaves
// for the payroll reconciliation of 958, what the stand-in's payment
// reversals look like, and the statements each file sends. The lines
// themselves are golden cases (tests/golden/cases/dcd-*).
#include "support/fixture.h"
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/runsupport.h"

#include "engine/simrun.h"
#include "hostdb/standin.h"
#include "records/records.h"
#include "records/totaisfolha.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace velm;
using namespace velm::engine;

namespace {

void runScript(test::Fixture& fx, const QString& name) {
    QFile f(QStringLiteral(VELM_SOURCE_DIR "/tests/golden/common/") + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    db::Transaction tx = fx.conn->begin();
    for (const QString& stmt : db::splitSqlScript(QString::fromUtf8(f.readAll())))
        tx.execute(stmt);
    tx.commit();
}

// The Prefeitura with two units (tests/golden/common) and, in March, payroll
// liquidations of type AN (60.00 and 40.00), IN (30.00) and XY (50.00), and a
// liquidation without type (300.00); in February one of type AN (999.00).
void seed(test::Fixture& fx) {
    ASSERT_NO_FATAL_FAILURE(runScript(fx, QStringLiteral("entities.sql")));
    ASSERT_NO_FATAL_FAILURE(runScript(fx, QStringLiteral("dcd.sql")));
    const char* despes = "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, CATEC, DATAE, TPEM, PRODU, VADEM) "
                         "VALUES (?, ?, ?, 2, ?, '2015-02-02', 'ES', 'Folha de pagamento', 5000)";
    fx.exec(despes, {101, 1, 11, "3.1.90.11.01"});
    fx.exec(despes, {102, 2, 10, "3.3.90.30.01"});
    const char* liq =
        "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, TCMCE_TIPOFOLHA) VALUES (?,?,?,?,?,?)";
    fx.exec(liq, {101, 1, 1, QDate(2015, 2, 27), Decimal(99900, 2), "AN"});
    fx.exec(liq, {101, 2, 2, QDate(2015, 3, 31), Decimal(6000, 2), "AN"});
    fx.exec(liq, {101, 3, 3, QDate(2015, 3, 31), Decimal(4000, 2), "AN"});
    fx.exec(liq, {101, 4, 4, QDate(2015, 3, 31), Decimal(3000, 2), "IN"});
    fx.exec(liq, {101, 5, 5, QDate(2015, 3, 31), Decimal(5000, 2), "XY"});
    fx.exec(liq, {102, 1, 6, QDate(2015, 3, 10), Decimal(30000, 2), db::Value()});
}

// A run of March (or another month) with the ticked groups, in which a
// stand-in for the payroll record 958 asks for the payroll totals and notes
// how many statements the question cost.
struct Answer {
    records::TotaisFolha totais;
    qint64 statements = -1;
};

struct PayrollRun {
    RunResult result;
    std::optional<Answer> answer;
    std::vector<LogRow> log;
    std::vector<FileStats> files;
};

PayrollRun runWith958(test::Fixture& fx, int month, const QSet<QString>& grupos,
                      const QSet<QString>& desmarcados = {}) {
    PayrollRun out;
    RunParams p = test::runParams(fx, month, grupos);
    p.desmarcados = desmarcados;
    WriterSet writers = records::allWriters();
    db::Connection* conn = fx.conn.get();
    writers[QStringLiteral("958")] = [&out, conn](SimRun& run) {
        const qint64 before = conn->statementCount();
        Answer a;
        a.totais = records::totaisFolha(run);
        a.statements = conn->statementCount() - before;
        out.answer = a;
    };
    test::RecordingHost host;
    SimRun run(*fx.conn, host, p, writers);
    out.result = run.run();
    out.log = run.log().rows();
    out.files = out.result.files;
    return out;
}

Decimal cents(qint64 c) {
    return Decimal(c, 2);
}

void expectTotals(const records::TotaisFolha& t, qint64 todos, std::map<QString, qint64> porTipo) {
    EXPECT_EQ(t.todos, cents(todos));
    ASSERT_EQ(t.porTipo.size(), records::kTiposFolha.size());
    for (const QString& tipo : records::kTiposFolha)
        EXPECT_EQ(t.porTipo.value(tipo), cents(porTipo[tipo])) << tipo.toStdString();
}

} // namespace

// 612 adds up its payroll lines by type (a type outside the nine counts only
// in the total); 958 takes them from the run that wrote 612 without another
// statement.
TEST(PayrollTotals, LeftByTheLiquidationsOfTheRun) {
    test::Fixture fx;
    ASSERT_NO_FATAL_FAILURE(seed(fx));
    const PayrollRun r = runWith958(fx, 3, {QStringLiteral("DCD"), QStringLiteral("CPF")});
    EXPECT_TRUE(QFile::exists(fx.out() + QStringLiteral("PAAAA/LQ201503.DCD")));
    ASSERT_TRUE(r.answer.has_value());
    expectTotals(r.answer->totais, 18000, {{"AN", 10000}, {"IN", 3000}});
    EXPECT_EQ(r.answer->statements, 0);
}

// Without 612 in the run (its group not ticked, or its file unticked), the
// totals are worked out with 612's statement for this run's month and
// entities: one statement, no file, no log rows.
TEST(PayrollTotals, ComputedWhenTheRunDoesNotWriteTheLiquidations) {
    test::Fixture fx;
    ASSERT_NO_FATAL_FAILURE(seed(fx));
    struct Case {
        const char* name;
        QSet<QString> grupos, desmarcados;
    };
    const std::vector<Case> cases = {
        {"payroll group only", {QStringLiteral("CPF")}, {}},
        {"612 unticked", {QStringLiteral("DCD"), QStringLiteral("CPF")}, {QStringLiteral("612")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PayrollRun r = runWith958(fx, 3, c.grupos, c.desmarcados);
        EXPECT_FALSE(QFile::exists(fx.out() + QStringLiteral("PAAAA/LQ201503.DCD")));
        ASSERT_TRUE(r.answer.has_value());
        expectTotals(r.answer->totais, 18000, {{"AN", 10000}, {"IN", 3000}});
        EXPECT_EQ(r.answer->statements, 1);
        for (const LogRow& l : r.log)
            EXPECT_FALSE(l.tipo.startsWith(QLatin1String("612")) || l.tipo.startsWith(QLatin1String("958")))
                << l.tipo.toStdString();
    }
}

// Each run has its own totals: a later run without 612 sees the data and the
// month of that run, never what an earlier run added up; a month without
// payroll liquidations has totals of zero, whether 612 ran or not.
TEST(PayrollTotals, NeverFromAnEarlierRun) {
    test::Fixture fx;
    ASSERT_NO_FATAL_FAILURE(seed(fx));
    const QSet<QString> both = {QStringLiteral("DCD"), QStringLiteral("CPF")};
    const QSet<QString> payrollOnly = {QStringLiteral("CPF")};

    ASSERT_TRUE(runWith958(fx, 3, both).answer.has_value());
    fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, TCMCE_TIPOFOLHA) "
            "VALUES (101, 9, 9, '2015-03-31', 20.00, 'PN')");
    const PayrollRun later = runWith958(fx, 3, payrollOnly);
    ASSERT_TRUE(later.answer.has_value());
    expectTotals(later.answer->totais, 20000, {{"AN", 10000}, {"IN", 3000}, {"PN", 2000}});

    const PayrollRun february = runWith958(fx, 2, payrollOnly);
    ASSERT_TRUE(february.answer.has_value());
    expectTotals(february.answer->totais, 99900, {{"AN", 99900}});

    for (const QSet<QString>& grupos : {both, payrollOnly}) {
        const PayrollRun april = runWith958(fx, 4, grupos);
        ASSERT_TRUE(april.answer.has_value());
        expectTotals(april.answer->totais, 0, {});
    }
}

// A payment reversal is a payment with a negative amount of a commitment
// with a positive value: the commitment's sign cannot tell it (the demo
// municipality has reversals, and none of them belongs to a negative
// commitment), the payment's sign does.
TEST(PaymentReversals, AreTheNegativePayments) {
    QTemporaryDir dir;
    hostdb::StandInOptions o;
    o.path = dir.filePath(QStringLiteral("VELM2015.FDB"));
    o.demo = true;
    hostdb::createStandIn(o);
    auto conn = db::Connection::open(test::embeddedAdmin(o.path));
    db::Transaction tx = conn->begin(db::TxKind::Snapshot);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM VIEWVAPAG A INNER JOIN DESPES B ON B.PKEMP = "
                                         "A.PKEMP WHERE %1");
    EXPECT_GT(tx.first(count.arg(QStringLiteral("A.VAPAG < 0")))[0].toInt(), 0);
    EXPECT_EQ(tx.first(count.arg(QStringLiteral("B.VADEM < 0")))[0].toInt(), 0);
    EXPECT_EQ(tx.first(count.arg(QStringLiteral("A.VAPAG < 0 AND B.VADEM <= 0")))[0].toInt(), 0);
}

// Lookups are answered per run, not per row: a file's statements do not grow
// with its rows (one statement, plus one manager lookup per unit).
TEST(DcdStatements, DoNotGrowWithTheRows) {
    test::Fixture fx;
    ASSERT_NO_FATAL_FAILURE(runScript(fx, QStringLiteral("entities.sql")));
    ASSERT_NO_FATAL_FAILURE(runScript(fx, QStringLiteral("dcd.sql")));
    fx.exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FICHA_EXTRA, BALCO, BALCO_TCE) "
            "VALUES (80, 1, '2188101110', 'S', 80, '218811', '218810111')");
    for (int i = 1; i <= 12; ++i) {
        const QDate day(2015, 3, 2 + i);
        fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, CATEC, DATAE, TPEM, PRODU, VADEM, SATUA) "
                "VALUES (?, ?, 10, 1, '3.3.90.30.01', ?, 'OR', 'Material de expediente', 100, 0)",
                {i, i, day});
        fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, TPEM, PRODU, VADEM) "
                "VALUES (?, ?, 90, 1, ?, 'OR', 'Estorno de recolhimento', -10)",
                {100 + i, 100 + i, day});
        fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, TCMCE_TIPOFOLHA) VALUES (?, 1, ?, "
                "?, 100, 'AN')",
                {i, i, day});
        fx.exec(
            "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, DATAE, VADEM) VALUES (?, 2, 1, ?, ?, -100)",
            {i, 100 + i, day});
        fx.exec("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DTLAN, DTPAG, VADEM) VALUES (?, 1, 1, ?, ?, 100)",
                {i, day, day});
        fx.exec(
            "INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DTLAN, DTPAG, VADEM) VALUES (?, 2, 1, ?, ?, -100)",
            {i, day, day});
        fx.exec("INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (?, 1, 80, 11)", {i});
        fx.exec("INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NUMSUB, DTLAN, CONTA, VALOR) VALUES (?, ?, 1, ?, "
                "'1004', 100)",
                {i, i, day});
        fx.exec("INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NUMSUB, DTLAN, CONTA, VALOR) VALUES (?, ?, 1, ?, "
                "'1004', -10)",
                {100 + i, 100 + i, day});
    }
    test::RecordingHost host;
    SimRun run(*fx.conn, host, test::runParams(fx, 3, {QStringLiteral("DCD")}), records::allWriters());
    const RunResult r = run.run();
    int files = 0;
    for (const FileStats& s : r.files) {
        if (!s.file.endsWith(QLatin1String(".DCD")) || s.rows == 0) continue;
        ++files;
        EXPECT_GE(s.rows, 12) << s.file.toStdString();
        // The month-end commitment situation is read once per run, by the
        // first file that needs it (NP.DCD).
        EXPECT_LE(s.statements, s.file.startsWith(QLatin1String("NP")) ? 3 : 2) << s.file.toStdString();
    }
    EXPECT_GE(files, 9);
}
