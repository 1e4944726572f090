// velm-sim bench-annex: the expense balance annex computed with grouped
// statements and with the per-line statements on the same data, timed.
#include "balance/balancetedespesa.h"
#include "cli/commands.h"
#include "core/encoders.h"
#include "db/hostdatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace velm::cli {

// Checks the options first: the month must be 1..12, the year four characters long, and each
// entity digits only. It then connects and builds the period bounds. With --grouped-only it times
// GeraQuadro alone. Otherwise compareMethods runs both methods and reports whether their tables
// match. Exit codes: kRefused for bad options, kFailure for a connection or database error, and
// kFailure also when the two tables differ.
int benchAnnex(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Times the expense balance annex: grouped statements against the "
                       "per-line statements, on the same data."));
    p.addOption({QStringLiteral("database"), QStringLiteral("Database path or host[/port]:path."),
                 QStringLiteral("PATH")});
    p.addOption({QStringLiteral("reference"), QStringLiteral("Month 01..12."), QStringLiteral("MM"),
                 QStringLiteral("03")});
    p.addOption({QStringLiteral("entities"), QStringLiteral("Entity list (default 1,3)."),
                 QStringLiteral("LIST"), QStringLiteral("1,3")});
    p.addOption({QStringLiteral("year"), QStringLiteral("Exercise year (default 2015)."),
                 QStringLiteral("YYYY"), QStringLiteral("2015")});
    p.addOption({QStringLiteral("grouped-only"), QStringLiteral("Skip the per-line method.")});
    p.addHelpOption();
    // The comma operator prints the parser's error through fail and then returns kRefused. fail
    // returns nothing, so this keeps each refusal on a single line.
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << p.helpText();
        return kOk;
    }
    // Left padding turns "3" into "03" and leaves "03" as it is. A longer value such as "123" is
    // not cut, and then fails the month range check.
    const QString month = p.value(QStringLiteral("reference")).rightJustified(2, QLatin1Char('0'));
    const QString year = p.value(QStringLiteral("year"));
    const int m = month.toInt();
    // Only the year's length is checked at this point. A month that toInt cannot read comes back
    // as 0, so it is refused along with "00" and "13".
    if (m < 1 || m > 12 || year.size() != 4)
        return fail(QStringLiteral("invalid --reference or --year")), kRefused;
    QStringList entities;
    // SkipEmptyParts drops blank items, so "1,,3" gives 1 and 3. Each trimmed item must come back
    // unchanged from sim::SoDigitos and must not be blank.
    for (const QString& e : p.value(QStringLiteral("entities")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (sim::SoDigitos(e.trimmed()) != e.trimmed() || e.trimmed().isEmpty())
            return fail(QStringLiteral("invalid entity: ") + e), kRefused;
        entities << e.trimmed();
    }
    QString error;
    auto conn = db::connectPath(QDir::currentPath(), p.value(QStringLiteral("database")), &error);
    if (!conn) return fail(error), kFailure;

    // Both bounds carry their own single quotes, so the annex fields take them as they are. For
    // month "03" and year "2015" the start is '01.03.2015'. The end takes its day from
    // sim::UltimoDiaMes(m, year).
    const QString inicial = QStringLiteral("'01.") + month + QLatin1Char('.') + year + QLatin1Char('\'');
    const QString final = QLatin1Char('\'') + QString::number(sim::UltimoDiaMes(m, year.toInt())) +
                          QLatin1Char('.') + month + QLatin1Char('.') + year + QLatin1Char('\'');
    QTextStream out(stdout);
    try {
        // A single snapshot transaction serves the whole comparison, so both methods read the same
        // view of the data.
        db::Transaction tx = conn->begin(db::TxKind::Snapshot);
        if (p.isSet(QStringLiteral("grouped-only"))) {
            balance::TBalanceteDespesa annex(tx);
            annex.DataInicialBalancete = inicial;
            annex.DataFinalBalancete = final;
            std::vector<balance::LinhaQuadro> table;
            // GeraQuadro fills the table and returns the statement count, the seconds and the
            // lines. These are printed in the same format as the comparison's grouped line.
            const balance::Estatisticas s = annex.GeraQuadro(table, entities.join(QLatin1Char(',')));
            out << "annex grouped:  " << s.comandos << " statements, " << QString::number(s.segundos, 'f', 3)
                << " s, " << s.linhas << " lines" << Qt::endl;
            return kOk;
        }
        const balance::MethodComparison c =
            balance::compareMethods(tx, inicial, final, entities.join(QLatin1Char(',')));
        out << "annex grouped:  " << c.agrupado.comandos << " statements, "
            << QString::number(c.agrupado.segundos, 'f', 3) << " s, " << c.lines << " lines" << Qt::endl;
        out << "annex per line: " << c.porLinha.comandos << " statements, "
            << QString::number(c.porLinha.segundos, 'f', 3) << " s" << Qt::endl;
        // "yes" and the QString built on the other branch meet as a QString. A mismatch shows the
        // first difference and gives exit kFailure.
        out << "tables equal:   " << (c.equal ? "yes" : "NO: " + c.firstDifference) << Qt::endl;
        return c.equal ? kOk : kFailure;
    } catch (const db::DbError& e) {
        fail(e.message().simplified());
        return kFailure;
    }
}

} // namespace velm::cli
