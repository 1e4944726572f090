#pragma once
#include <QStringList>

class QCommandLineParser;

namespace velm::cli {

// Exit codes of velm-sim.
enum Exit {
    kOk = 0,        // files generated, or nothing to export; command done
    kRefused = 1,   // a parameter check refused the run / bad input
    kRunErrors = 2, // the run counted errors
    kCancelled = 3, // the run was cancelled
    kFailure = 4,   // any other failure
};

int initDb(const QStringList& args);
int initProgramDir(const QStringList& args);
int generate(const QStringList& args);
int importManagers(const QStringList& args);
int courtTable(const QStringList& args);
int benchAnnex(const QStringList& args);
int batch(const QStringList& args);
int importPayroll(const QStringList& args);
int comparePayroll(const QStringList& args);
int demoPayroll(const QStringList& args);
int check(const QStringList& args);
int benchFloor(const QStringList& args);

// Prints one line on stderr.
void fail(const QString& message);

// A four-digit exercise year from 1990 to 2100.
bool parseYear(const QString& text, int* year);

// The help of a command: "Usage: velm-sim COMMAND [options]", the parser's
// description and options, then an example when given.
QString commandHelp(const QCommandLineParser& p, const QString& command, const QString& example = {});

// SIGINT/SIGTERM (on the signal watcher's thread): a generate run is
// cancelled (exit 3; a run that does not notice within a moment is ended
// with the process, its unfinished file removed); any other command ends at
// once with 128 + the signal number.
void onStopSignal(int signo);
// While set, a stop signal only raises the stop request: the command reads
// it (interrupt::requested()) and ends its own way (batch).
void setStopSignalsPolled(bool polled);

} // namespace velm::cli
