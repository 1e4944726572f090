#include "cli/commands.h"

#include <QCommandLineParser>

namespace velm::cli {

QString commandHelp(const QCommandLineParser& p, const QString& command, const QString& example) {
    QString text = p.helpText();
    // The parser names the program only; the first line gets the command.
    const int eol = text.indexOf(QLatin1Char('\n'));
    const QString first = text.left(eol);
    const int options = first.indexOf(QLatin1String("[options]"));
    if (options >= 0)
        text = QStringLiteral("Usage: velm-sim ") + command + QLatin1Char(' ') + first.mid(options) +
               text.mid(eol);
    if (!example.isEmpty()) text += QStringLiteral("\nExample:\n  ") + example + QLatin1Char('\n');
    return text;
}

} // namespace velm::cli
