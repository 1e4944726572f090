// velm-sim bench-floor: what reading the year's movements once costs, the
// floor a monthly run is measured against: SELECT COUNT(*) over each movement
// table, through the same client library and connection as a run.
#include "cli/commands.h"
#include "db/hostdatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace velm::cli {

namespace {
// The tables a monthly run reads its movements from.
const char* const kMovementTables[] = {"DESPES", "DESSUB",    "DESLIQ", "DESALD",
                                       "RECEIT", "PT_MOVBEM", "DESDIS", "RATEIO_PAGAMENTO"};
} // namespace

int benchFloor(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Times SELECT COUNT(*) over each movement table of the year (the data floor of a monthly run)."));
    p.addOption({QStringLiteral("database"), QStringLiteral("Database path or host[/port]:path."),
                 QStringLiteral("PATH")});
    p.addOption({QStringLiteral("repeat"),
                 QStringLiteral("Times the scans N times and keeps the fastest (default 3)."),
                 QStringLiteral("N"), QStringLiteral("3")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("bench-floor"));
        return kOk;
    }
    bool ok = false;
    const int repeat = p.value(QStringLiteral("repeat")).toInt(&ok);
    if (!ok || repeat < 1 || repeat > 100) return fail(QStringLiteral("invalid --repeat")), kRefused;
    QString error;
    auto conn = db::connectPath(QDir::currentPath(), p.value(QStringLiteral("database")), &error);
    if (!conn) return fail(error), kFailure;

    QTextStream out(stdout);
    try {
        std::vector<qint64> rows(std::size(kMovementTables));
        std::vector<double> best(std::size(kMovementTables), -1);
        for (int round = 0; round < repeat; ++round) {
            db::Transaction tx = conn->begin(db::TxKind::Snapshot);
            for (size_t i = 0; i < std::size(kMovementTables); ++i) {
                QElapsedTimer t;
                t.start();
                const db::Row r =
                    tx.first(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(kMovementTables[i]));
                const double s = double(t.nsecsElapsed()) / 1e9;
                rows[i] = r[0].toInt();
                if (best[i] < 0 || s < best[i]) best[i] = s;
            }
            tx.commit();
        }
        double total = 0;
        for (size_t i = 0; i < std::size(kMovementTables); ++i) {
            out << "floor " << QString::fromLatin1(kMovementTables[i]).leftJustified(17) << " "
                << QString::number(rows[i]).rightJustified(9) << " rows  " << QString::number(best[i], 'f', 3)
                << " s" << Qt::endl;
            total += best[i];
        }
        out << "floor total " << QString::number(total, 'f', 3) << " s" << Qt::endl;
        return kOk;
    } catch (const db::DbError& e) {
        fail(e.message().simplified());
        return kFailure;
    }
}

} // namespace velm::cli
