#pragma once
// The pieces of `velm-sim generate`: the options read from the command line,
// the run through the engine, and what is reported after it (the summary on
// stdout, the printed documents, the JSON run report).
#include "engine/simrun.h"

#include <QFile>
#include <QJsonArray>
#include <QStringList>
#include <memory>
#include <optional>

namespace velm::cli {

struct GenerateOptions {
    engine::RunParams run;
    QString programDir; // the host's program folder, or
    QString database;   // a database path or host[/port]:path
    bool replaceZip = false;
    bool quiet = false;
    bool stats = false;
    bool check = false; // the run's files checked before the end of the run (velm-sim check)
    QString jsonPath;
    QString printDir;
    QString sqlPath; // every statement as sent, as the screen's SQL tab shows it
};

// Why generate's arguments were refused: the option at fault (its name
// without dashes, "reference"; empty when no single option is) and the
// message.
struct OptionRefusal {
    QString option;
    QString message;
};

// Reads generate's arguments. Returns the options, or nothing with the exit
// code to end with (help printed: 0; a bad option, reported: 1). With
// `refusal`, a refusal is only told there: nothing is printed and no report
// written (a batch checking its plan).
std::optional<GenerateOptions> parseGenerateOptions(const QStringList& args, int* exitCode,
                                                    OptionRefusal* refusal = nullptr);

// Where a run's database is: the connection string (a local path, or
// host[/port]:path of a server) and the folder whose VelmTCMCE.ini gives the
// login. Nothing, with the reason in *failure, for a program folder that is
// not there or holds no Velm.ini.
struct DatabaseTarget {
    QString database;
    QString settingsDir;
};
std::optional<DatabaseTarget> databaseTarget(const GenerateOptions& o, QString* failure);

// Front end of a run on a terminal: progress and messages on stderr,
// questions answered by options.
class CliHost : public engine::RunHost {
  public:
    bool replaceArchive = false;
    bool quiet = false;
    QJsonArray messages;
    // The run asked to replace an existing archive and was told no.
    bool declinedReplace = false;
    // Where the statements go as they are sent (--sql); none when not open.
    std::unique_ptr<QFile> sqlLog;

    void message(const QString& text, const QString& title, engine::Icon icon) override;
    bool ask(const QString& text, const QString& title) override;
    void currentFile(const QString& codeAndTitle) override;
    void statusRowChanged(int index, const StatusRow& row) override;
    void sqlText(const QString& text) override;
};

// One run as generate makes it.
struct GenerateRun {
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<CliHost> host;
    std::unique_ptr<engine::SimRun> run;
    engine::RunResult result;
};

// Connects and runs. Without a program folder or a connection: nothing, the
// failure reported on stderr and in *failure. The command line's view of the
// outcome: an archive asked for (--zip) that an existing one kept from
// being written is a failure, with a hint naming --replace-zip; a stop
// request (SIGINT/SIGTERM) that came after the run's last check cancels it
// all the same.
std::optional<GenerateRun> runGenerate(const GenerateOptions& o, QString* failure = nullptr);

// The reports after a run; each answers false when it could not be written.
void printSummary(const GenerateOptions& o, const GenerateRun& g);
bool writePrints(const GenerateOptions& o, GenerateRun& g);
bool writeRunReport(const GenerateOptions& o, const GenerateRun& g);
// The report of a run that never started (refused options, no database):
// outcome, message and exit code, so an earlier report of the same name
// never stands for this run.
bool writeShortReport(const QString& path, engine::Outcome outcome, const QString& message);

// The exit code of a run's outcome.
int exitCode(engine::Outcome o);

} // namespace velm::cli
