// velm-sim check: a submission's SIM files checked before they go to the
// court: a submission folder (PAAAA), one SIM file or the submission archive.
#include "checker/checker.h"
#include "cli/commands.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

namespace velm::cli {

namespace {

// Carriage returns and line feeds become spaces, so a value stays inside its tab-separated row.
// "a\r\nb" becomes "a  b", with two spaces.
QString oneLine(QString s) {
    return s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// kOk maps to "clean" and kRunErrors to "errors". Every other code, such as kFailure, maps to
// "unreadable".
QString outcomeName(int code) {
    return code == kOk          ? QStringLiteral("clean")
           : code == kRunErrors ? QStringLiteral("errors")
                                : QStringLiteral("unreadable");
}

// The JSON report holds one object per checked file, one per log row including LINHA, the totals,
// and the list of unreadable items. checked is the path as the user gave it.
bool writeJson(const QString& path, const QString& checked, int code, const checker::Report& r) {
    QJsonArray files;
    for (const checker::FileSummary& f : r.files)
        files.append(QJsonObject{{"file", f.name},
                                 {"code", f.code},
                                 {"title", f.title},
                                 {"lines", f.lines},
                                 {"errors", f.errors},
                                 {"warnings", f.warnings}});
    QJsonArray log;
    for (const checker::Finding& f : r.findings) {
        const LogRow& l = f.row;
        log.append(QJsonObject{{"SEQ", l.seq},
                               {"STATUS", l.status},
                               {"TIPO", l.tipo},
                               {"ID", l.id},
                               {"ERRO", l.erro},
                               {"CORRIGIR", l.corrigir},
                               {"SOLUCAO", l.solucao},
                               {"LINHA", l.linha}});
    }
    const QJsonObject report{{"path", checked},
                             {"outcome", outcomeName(code)},
                             {"exit_code", code},
                             {"errors", r.errors()},
                             {"warnings", r.warnings()},
                             {"files", files},
                             {"log", log},
                             {"unreadable", QJsonArray::fromStringList(r.unreadable)}};
    QSaveFile f(path);
    // The steps run in order: open, write, commit. QSaveFile writes to a temporary file, so the
    // report only appears at path once commit succeeds.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(report).toJson()) < 0 || !f.commit()) {
        fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}

} // namespace

// Validates the options, removes any old JSON report, and checks the path. It prints the file
// table, the findings and a closing "Resultado" line, then writes the JSON report when one was
// asked for. Exit codes: 0 clean, 1 bad options, 2 errors found, 4 something unreadable or the
// report not written.
int check(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Checks a submission's SIM files before they go to the court: the file names against the "
        "catalogue, the bytes (Windows-1252, CR LF line ends, no empty lines), each line's fields against "
        "the record layouts that write them, the municipality and exercise shared by every file, and the "
        "totals reconciled between files (401 with 301, 958 with 612).\n"
        "PATH is a submission folder (PAAAA: its SIM files, those of one year and month together), one SIM "
        "file, or a submission archive (.zip).\n\n"
        "Exit codes: 0 clean; 1 bad options; 2 errors found (see the log rows); 4 not readable."));
    p.addPositionalArgument(QStringLiteral("PATH"),
                            QStringLiteral("Submission folder, SIM file or archive."));
    p.addOption(
        {QStringLiteral("json"), QStringLiteral("Write the report as JSON."), QStringLiteral("FILE")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("check"),
                                           QStringLiteral("velm-sim check /srv/sim/PAAAA --json check.json"));
        return kOk;
    }
    const QString jsonPath = p.value(QStringLiteral("json"));
    // A blank --json is refused. A non-blank value is used exactly as given, without trimming.
    if (p.isSet(QStringLiteral("json")) && jsonPath.trimmed().isEmpty())
        return fail(QStringLiteral("empty value for --json")), kRefused;
    const QStringList pos = p.positionalArguments();
    // Exactly one PATH is accepted, and it must not be blank.
    if (pos.size() != 1 || pos[0].trimmed().isEmpty())
        return fail(QStringLiteral("usage: velm-sim check PATH [--json FILE]")), kRefused;
    // An earlier report of the same name never stands for this check.
    if (!jsonPath.isEmpty()) QFile::remove(jsonPath);

    const QString path = pos[0];
    const checker::Report r = checker::checkPath(path);
    // Unreadable items take precedence over errors. One unreadable item with five errors gives
    // kFailure (4), not kRunErrors (2).
    const int code = !r.unreadable.isEmpty() ? kFailure : r.errors() > 0 ? kRunErrors : kOk;

    for (const QString& u : r.unreadable)
        fail(QStringLiteral("não foi possível ler ") + u);
    QTextStream out(stdout);
    // The file table is printed only when at least one file was checked.
    if (!r.files.empty()) {
        out << "Arquivo\tDescrição\tLinhas\tErros\tAdvertências" << Qt::endl;
        for (const checker::FileSummary& f : r.files)
            out << f.name << "\t"
                << (f.code.isEmpty() ? QStringLiteral("-") : f.code + QLatin1Char('-') + f.title) << "\t"
                << f.lines << "\t" << f.errors << "\t" << f.warnings << Qt::endl;
    }
    if (!r.findings.empty()) {
        // Only corrigir and linha go through oneLine, so that line breaks in them cannot split a
        // row. The other fields are written as they are.
        out << Qt::endl << "STATUS\tTIPO\tSEQ\tID\tERRO\tCORRIGIR\tSOLUCAO\tLINHA" << Qt::endl;
        for (const checker::Finding& f : r.findings) {
            const LogRow& l = f.row;
            out << l.status << "\t" << l.tipo << "\t" << l.seq << "\t" << l.id << "\t" << l.erro << "\t"
                << oneLine(l.corrigir) << "\t" << l.solucao << "\t" << oneLine(l.linha) << Qt::endl;
        }
    }
    // n == 1 takes the singular form. Any other count, 0 included, takes the plural, as in "0
    // erros".
    auto plural = [](qsizetype n, const char* um, const char* varios) {
        return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? um : varios);
    };
    QStringList partes;
    if (!r.unreadable.isEmpty())
        partes << QStringLiteral("não foi possível ler ") + plural(r.unreadable.size(), "item", "itens");
    // When everything was unreadable and no file was read, only the unreadable count is shown. An
    // empty check with nothing unreadable still prints "nenhum erro em 0 arquivos".
    if (!r.files.empty() || r.unreadable.isEmpty()) {
        QString verificados =
            (r.errors() == 0 ? QStringLiteral("nenhum erro") : plural(r.errors(), "erro", "erros")) +
            QStringLiteral(" em ") + plural(qsizetype(r.files.size()), "arquivo", "arquivos");
        if (r.warnings() > 0)
            verificados +=
                QStringLiteral(" (") + plural(r.warnings(), "advertência", "advertências") + QLatin1Char(')');
        partes << verificados;
    }
    out << Qt::endl << "Resultado: " << partes.join(QStringLiteral("; ")) << Qt::endl;

    // The report is written after the console output. If writing it fails, the exit is kFailure
    // whatever the check found.
    if (!jsonPath.isEmpty() && !writeJson(jsonPath, path, code, r)) return kFailure;
    return code;
}

} // namespace velm::cli
