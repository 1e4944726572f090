// velm-sim bench-floor: what reading the year's movements once costs, the
// floor a monthly run is measured against: SELECT COUNT(*) over each movement
// table, through the same client library and connection as a run.
//
// With --statements FILE (what `generate --sql FILE` wrote), it times instead
// SELECT COUNT(*) over each statement the run showed: what the engine spends
// joining and grouping the run's rows, with nothing fetched, formatted or
// written.
#include "cli/commands.h"
#include "db/hostdatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace velm::cli {

namespace {
// The tables a monthly run reads its movements from.
const char* const kMovementTables[] = {"DESPES", "DESSUB",    "DESLIQ", "DESALD",
                                       "RECEIT", "PT_MOVBEM", "DESDIS", "RATEIO_PAGAMENTO"};

// One statement from a --sql file. file is the name taken from the parentheses of its header, or
// the whole title when there are none.
struct ShownStatement {
    QString file; // the file the run wrote it for, as its header names it
    QString sql;
};

// The statements of a --sql file: each comes after a header line
// "-- ############ NNN - TITLE (FILE) ############" and ends with ";".
std::vector<ShownStatement> readShownStatements(const QString& text) {
    // MultilineOption makes ^ and $ match at each line, so every header line is found wherever it
    // sits. Group 1 holds the title between the runs of '#'. The file-name pattern takes the last
    // parenthesised part of that title.
    static const QRegularExpression header(QStringLiteral("^-- #+ (.*) #+\\s*$"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression fileName(QStringLiteral("\\(([^()]*)\\)$"));
    std::vector<ShownStatement> out;
    // The headers are walked in pairs. Each statement is the text from the end of one header up to
    // the start of the next header, or up to the end of the text after the last header.
    auto it = header.globalMatch(text);
    QRegularExpressionMatch m = it.hasNext() ? it.next() : QRegularExpressionMatch();
    while (m.hasMatch()) {
        const QRegularExpressionMatch next = it.hasNext() ? it.next() : QRegularExpressionMatch();
        const qsizetype end = next.hasMatch() ? next.capturedStart() : text.size();
        QString sql = text.mid(m.capturedEnd(), end - m.capturedEnd()).trimmed();
        // Every trailing ';' is stripped, with any whitespace between them, so "SELECT 1;\n;"
        // becomes "SELECT 1". A semicolon left inside the subquery would break the COUNT(*)
        // wrapper.
        while (sql.endsWith(QLatin1Char(';')))
            sql = sql.chopped(1).trimmed();
        // Only SELECT statements are kept, because only those can be wrapped as a subquery of
        // COUNT(*). A header with no SELECT after it is skipped.
        if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            // For a title "001 - X (GE.BAS)" the label becomes "GE.BAS". Without parentheses the
            // whole trimmed title stands as the label.
            const QRegularExpressionMatch f = fileName.match(m.captured(1).trimmed());
            out.push_back({f.hasMatch() ? f.captured(1) : m.captured(1).trimmed(), sql});
        }
        m = next;
    }
    return out;
}

// Reads the file and wraps each statement in SELECT COUNT(*). It runs them all once per round and
// keeps each statement's fastest time. It then prints the statements slowest first, with their
// total. Exit codes: kFailure if the file cannot be opened, kRefused if it holds no SELECT.
int timeStatements(db::Connection& conn, const QString& path, int repeat) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail(path + QStringLiteral(": ") + f.errorString()), kFailure;
    const std::vector<ShownStatement> statements = readShownStatements(QString::fromUtf8(f.readAll()));
    if (statements.empty()) return fail(path + QStringLiteral(": no statement")), kRefused;

    std::vector<qint64> rows(statements.size());
    std::vector<double> best(statements.size(), -1);
    for (int round = 0; round < repeat; ++round) {
        // Each round opens a new snapshot and commits it after its last statement, so every round
        // queries the data afresh.
        db::Transaction tx = conn.begin(db::TxKind::Snapshot);
        for (size_t i = 0; i < statements.size(); ++i) {
            QElapsedTimer t;
            t.start();
            // The statement gets newlines on both sides. Without them, a final "--" comment line
            // in the statement would swallow the closing parenthesis.
            const db::Row r = tx.first(QStringLiteral("SELECT COUNT(*) FROM (\n") + statements[i].sql +
                                       QStringLiteral("\n)"));
            const double s = double(t.nsecsElapsed()) / 1e9;
            rows[i] = r[0].toInt();
            // A best time of -1 means not timed yet, so the first round always sets it. The row
            // count is simply overwritten by each round.
            if (best[i] < 0 || s < best[i]) best[i] = s;
        }
        tx.commit();
    }
    std::vector<size_t> order(statements.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorted by best time, slowest first. stable_sort keeps statements with equal times in file
    // order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return best[a] > best[b]; });
    QTextStream out(stdout);
    double total = 0;
    for (const size_t i : order) {
        out << "statement " << QString::number(best[i], 'f', 3).rightJustified(8) << " s "
            << QString::number(rows[i]).rightJustified(9) << " rows  " << statements[i].file << Qt::endl;
        // The total adds each statement's own minimum, and these minimums may come from different
        // rounds.
        total += best[i];
    }
    out << "statements total " << statements.size() << " " << QString::number(total, 'f', 3) << " s"
        << Qt::endl;
    return kOk;
}

} // namespace

// Times SELECT COUNT(*) on each movement table, or with --statements on the statements of a --sql
// file. Repeats the reads --repeat times and keeps the fastest. Exit codes: kRefused for bad
// options, kFailure if the connection or any statement fails.
int benchFloor(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Times SELECT COUNT(*) over each movement table of the year (the data floor of a monthly run)."));
    p.addOption({QStringLiteral("database"), QStringLiteral("Database path or host[/port]:path."),
                 QStringLiteral("PATH")});
    p.addOption({QStringLiteral("repeat"),
                 QStringLiteral("Times the scans N times and keeps the fastest (default 3)."),
                 QStringLiteral("N"), QStringLiteral("3")});
    p.addOption(
        {QStringLiteral("statements"),
         QStringLiteral("Times SELECT COUNT(*) over each statement of FILE (written by generate --sql) "
                        "instead of the movement tables."),
         QStringLiteral("FILE")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("bench-floor"));
        return kOk;
    }
    bool ok = false;
    const int repeat = p.value(QStringLiteral("repeat")).toInt(&ok);
    // --repeat must be a whole number from 1 to 100. "0", "abc" and "101" are all refused.
    if (!ok || repeat < 1 || repeat > 100) return fail(QStringLiteral("invalid --repeat")), kRefused;
    QString error;
    auto conn = db::connectPath(QDir::currentPath(), p.value(QStringLiteral("database")), &error);
    if (!conn) return fail(error), kFailure;

    QTextStream out(stdout);
    try {
        // The --statements path runs inside this try block, so its database errors also end here
        // with kFailure.
        if (p.isSet(QStringLiteral("statements")))
            return timeStatements(*conn, p.value(QStringLiteral("statements")), repeat);
        std::vector<qint64> rows(std::size(kMovementTables));
        std::vector<double> best(std::size(kMovementTables), -1);
        // One snapshot per round, committed at the end of the round, so each round scans the
        // tables again.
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
            // The table names are padded to 17 columns. Unlike the statement listing, this listing
            // keeps the order of kMovementTables.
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
