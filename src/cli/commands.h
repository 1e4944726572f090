#pragma once
#include <QStringList>

namespace velm::cli {

// Exit codes of velm-sim.
enum Exit {
    kOk = 0,          // files generated, or nothing to export; command done
    kRefused = 1,     // a parameter check refused the run / bad input
    kRunErrors = 2,   // the run counted errors
    kCancelled = 3,   // the run was cancelled
    kFailure = 4,     // any other failure
};

int initDb(const QStringList& args);
int initProgramDir(const QStringList& args);
int generate(const QStringList& args);
int importManagers(const QStringList& args);
int courtTable(const QStringList& args);
int benchAnnex(const QStringList& args);

// Prints one line on stderr.
void fail(const QString& message);

} // namespace velm::cli
