// velm-sim: the command line of the SIM module, for automation and for firms
// that produce the submissions of many municipalities.
#include "cli/commands.h"
#include "core/interrupt.h"
#include "core/traducoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>
#include <optional>

namespace {
const char* kUsage = "usage: velm-sim COMMAND [options]\n"
                     "\n"
                     "commands:\n"
                     "  generate            produce the SIM files of one submission\n"
                     "  batch               run the generations of a plan (CSV), jobs in parallel\n"
                     "  init-db             create a stand-in host database\n"
                     "  init-program-dir    lay out a program folder with a stand-in database\n"
                     "  import-managers     load a managers file (GE*.BAS) into TCMCE_GEST\n"
                     "  court-table         export or import a court code table (EXTRA_ORC, FONTE_RECURSO)\n"
                     "  bench-annex         time the expense balance annex, grouped against per line\n"
                     "  import-payroll      load a month's payroll files (.CPF) into SIM951..SIM959\n"
                     "  compare-payroll     compare a payroll file's total with the payroll liquidations\n"
                     "  demo-payroll        write a month of demo payroll files from the liquidations\n"
                     "  check               check a submission's SIM files (folder, file or archive)\n"
                     "  bench-floor         time reading every movement table of the year once\n"
                     "\n"
                     "Run 'velm-sim COMMAND --help' for the options of a command;\n"
                     "'velm-sim --version' (or -V) prints the version.\n"
                     "\n"
                     "exit codes:\n"
                     "  0  files generated, nothing to export, or command done\n"
                     "  1  a parameter check refused the run (or bad options)\n"
                     "  2  the run counted errors (see the log rows)\n"
                     "  3  the run was cancelled\n"
                     "  4  any other failure (database, files)\n"
                     "  SIGINT/SIGTERM end a run with 3 (its unfinished file removed), any other\n"
                     "  command with 128 + the signal number\n";
}

int main(int argc, char** argv) {
    // Before anything starts a thread: SIGINT and SIGTERM go to the watcher.
    velm::interrupt::install(&velm::cli::onStopSignal);
    // Printing to PDF needs the font machinery of a GUI application, but never
    // a display: it runs on the offscreen platform.
    bool printing = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--print-dir") == 0 || qstrncmp(argv[i], "--print-dir=", 12) == 0)
            printing = true;
    // The GUI application wants a private runtime folder; without one from the
    // session, a fresh one of our own (created 0700 under a new name, so
    // nothing placed in TMPDIR beforehand is followed or changed), removed at
    // exit. Declared before the application, so it outlives it.
    std::optional<QTemporaryDir> runtime;
    std::unique_ptr<QCoreApplication> holder;
    if (printing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtime.emplace(QDir::tempPath() + QStringLiteral("/velm-runtime-XXXXXX"));
            if (runtime->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        }
        holder = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        holder = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *holder;
    QCoreApplication::setApplicationName(QStringLiteral("velm-sim"));
    // Qt's own texts in Portuguese (the printing of the PDF documents), but
    // the option parser's, which stay in English like the command's help.
    velm::instalaTraducoesQt(app, nullptr, {QStringLiteral("QCommandLineParser")});
    QStringList args = app.arguments();
    if (args.size() < 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) {
        QTextStream(args.size() < 2 ? stderr : stdout) << kUsage;
        return args.size() < 2 ? velm::cli::kRefused : velm::cli::kOk;
    }
    if (args[1] == QLatin1String("--version") || args[1] == QLatin1String("-V")) {
        QTextStream(stdout) << "velm-sim " << VELM_VERSION << Qt::endl;
        return velm::cli::kOk;
    }
    const QString cmd = args[1];
    QStringList rest = args;
    rest.removeAt(1); // keep argv[0] for the option parser
    if (cmd == QLatin1String("init-db")) return velm::cli::initDb(rest);
    if (cmd == QLatin1String("init-program-dir")) return velm::cli::initProgramDir(rest);
    if (cmd == QLatin1String("generate")) return velm::cli::generate(rest);
    if (cmd == QLatin1String("batch")) return velm::cli::batch(rest);
    if (cmd == QLatin1String("import-managers")) return velm::cli::importManagers(rest);
    if (cmd == QLatin1String("court-table")) return velm::cli::courtTable(rest);
    if (cmd == QLatin1String("bench-annex")) return velm::cli::benchAnnex(rest);
    if (cmd == QLatin1String("import-payroll")) return velm::cli::importPayroll(rest);
    if (cmd == QLatin1String("compare-payroll")) return velm::cli::comparePayroll(rest);
    if (cmd == QLatin1String("demo-payroll")) return velm::cli::demoPayroll(rest);
    if (cmd == QLatin1String("check")) return velm::cli::check(rest);
    if (cmd == QLatin1String("bench-floor")) return velm::cli::benchFloor(rest);
    velm::cli::fail(QStringLiteral("unknown command: %1").arg(cmd));
    QTextStream(stderr) << kUsage;
    return velm::cli::kRefused;
}
