// velm-sim batch: the submissions of many municipalities, entities and months
// from one plan (a CSV file, as firms keep their client lists in
// spreadsheets). Every job is a `velm-sim generate` process of its own: the
// run engine, the embedded database engine and the stop requests are made
// for one run per process, and a job that ends badly ends alone.
#include "cli/commands.h"
#include "cli/generate.h"
#include "core/errorlog.h"
#include "core/interrupt.h"
#include "core/statuslist.h"
#include "db/firebird.h"
#include "db/hostdatabase.h"
#include "registers/textoexterno.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace velm::cli {

namespace {

// ------------------------------------------------------------------ the plan

// The columns of a plan. Each value is handed to generate's option of the
// same name and checked there.
const QStringList& knownColumns() {
    static const QStringList c = {"program_dir", "database",    "municipality", "entity", "party",
                                  "reference",   "type",        "consolidate",  "groups", "files",
                                  "zip",         "replace_zip", "print_dir",    "output"};
    return c;
}
const QStringList& requiredColumns() {
    static const QStringList c = {"municipality", "entity", "party", "reference"};
    return c;
}

// A problem of the plan, by its line (1 is the header) and column.
struct Problem {
    int line = 0;
    QString column;
    QString message;
};

// One job: one month of one plan line.
struct PlanJob {
    int line = 0;
    QString municipality, entity, party, reference;
    QStringList args;     // generate's options (without --json and --quiet)
    QString database;     // the connection string
    QString databaseFile; // the embedded database's file (canonical); empty for a server
    QString outputDir;    // the output folder given to the run
    QString outputFolder; // <output>/PAAAA, where it writes
    // The program folder, where the run saves its datasets for the host's
    // prints (log, cover letter, entities, label: a set of one run); empty
    // for a --database job.
    QString programFolder;
    QString printDir;
};

struct Plan {
    std::vector<PlanJob> jobs;
    std::vector<Problem> problems;
};

// Splits one record. Fields may be quoted ("a;b", "say ""x"""); blanks
// around a field are dropped. Nothing, with the reason, for a quote that is
// not closed or is followed by more than blanks.
std::optional<QStringList> splitRecord(const QString& line, QChar sep, QString* error) {
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        while (i < n && (line[i] == QLatin1Char(' ') || (line[i] == QLatin1Char('\t') && sep != line[i])))
            ++i;
        QString field;
        if (i < n && line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (!closed) {
                *error = QStringLiteral("a quoted value is not closed on its line");
                return std::nullopt;
            }
            while (i < n && line[i] != sep) {
                if (!line[i].isSpace()) {
                    *error = QStringLiteral("text after a quoted value");
                    return std::nullopt;
                }
                ++i;
            }
        } else {
            while (i < n && line[i] != sep)
                field += line[i++];
        }
        out << field.trimmed();
        if (i >= n) break;
        ++i; // the separator
    }
    return out;
}

// The separator is the one the header row uses: ';' (spreadsheets in
// Brazilian settings), ',' or the tab, whichever it holds most outside quotes.
QChar separatorOf(const QString& header) {
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : header) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char(';')) ++semicolons;
        if (c == QLatin1Char(',')) ++commas;
        if (c == QLatin1Char('\t')) ++tabs;
    }
    if (commas > semicolons && commas >= tabs) return QLatin1Char(',');
    if (tabs > semicolons && tabs > commas) return QLatin1Char('\t');
    return QLatin1Char(';');
}

// Yes or no as people type it in a spreadsheet cell; empty keeps `byDefault`.
std::optional<bool> yesNo(const QString& value, bool byDefault) {
    static const QStringList yes = {"1", "s", "sim", "y", "yes", "x", "true", "verdadeiro"};
    static const QStringList no = {"0", "n", "não", "nao", "no", "false", "falso"};
    const QString v = value.trimmed().toLower();
    if (v.isEmpty()) return byDefault;
    if (yes.contains(v)) return true;
    if (no.contains(v)) return false;
    return std::nullopt;
}

// The months of a reference value: "03", "01;02;03" (or with commas) or
// "01-06". Each month is checked by generate; here only the form.
std::optional<QStringList> monthsOf(const QString& value) {
    static const QRegularExpression month(QStringLiteral("^[0-9]{1,2}$"));
    auto two = [](const QString& m) { return m.rightJustified(2, QLatin1Char('0')); };
    QStringList out;
    const QStringList range = value.split(QLatin1Char('-'));
    if (range.size() == 2) {
        const QString from = range[0].trimmed(), to = range[1].trimmed();
        if (!month.match(from).hasMatch() || !month.match(to).hasMatch() || from.toInt() > to.toInt())
            return std::nullopt;
        for (int m = from.toInt(); m <= to.toInt(); ++m)
            out << two(QString::number(m));
        return out;
    }
    if (range.size() > 2) return std::nullopt;
    static const QRegularExpression listSep(QStringLiteral("[;,]"));
    for (const QString& item : value.split(listSep)) {
        const QString m = item.trimmed();
        if (!month.match(m).hasMatch()) return std::nullopt;
        out << two(m);
    }
    return out;
}

// A path of the plan: relative ones are taken from the plan's folder.
QString planPath(const QDir& planDir, const QString& value) {
    return QDir::cleanPath(planDir.absoluteFilePath(value));
}

// The folder as the system knows it when it exists (links resolved), so
// two spellings of one folder are one.
QString sameFolder(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// A server database of the plan, checked once by connecting.
struct ServerCheck {
    int line;
    QString column;
    QString settingsDir;
};

void readRows(const QString& planFile, const QStringList& lines, int headerIndex, Plan& plan);

Plan readPlan(const QString& planFile) {
    Plan plan;
    QFile f(planFile);
    if (!f.open(QIODevice::ReadOnly)) {
        plan.problems.push_back({0, {}, QStringLiteral("cannot read the plan: ") + f.errorString()});
        return plan;
    }
    // A byte-order mark, CR LF or LF, UTF-8 or Windows-1252: as the managers
    // files are read.
    const registers::TextoExterno text = registers::leTextoExterno(f.readAll());
    if (!text.ok) {
        plan.problems.push_back({text.linhaErro, {}, text.erro});
        return plan;
    }
    int header = 0;
    while (header < text.linhas.size() && text.linhas[header].trimmed().isEmpty())
        ++header;
    if (header == text.linhas.size()) {
        plan.problems.push_back(
            {0, {}, QStringLiteral("the plan is empty (a header row, then one job a line)")});
        return plan;
    }
    readRows(planFile, text.linhas, header, plan);
    if (plan.problems.empty() && plan.jobs.empty())
        plan.problems.push_back({header + 1, {}, QStringLiteral("the plan names no job")});
    return plan;
}

void readRows(const QString& planFile, const QStringList& lines, int headerIndex, Plan& plan) {
    auto problem = [&](int line, const QString& column, const QString& message) {
        plan.problems.push_back({line, column, message});
    };
    const QChar sep = separatorOf(lines[headerIndex]);
    QString error;
    const std::optional<QStringList> names = splitRecord(lines[headerIndex], sep, &error);
    if (!names) return problem(headerIndex + 1, {}, error);

    // Header: known names, each once; spaces and dashes read as '_'.
    std::map<QString, int> column;
    for (int i = 0; i < names->size(); ++i) {
        QString name = names->at(i).toLower();
        name.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
        if (name.isEmpty() && i == names->size() - 1) continue; // a trailing separator
        if (name.isEmpty())
            problem(headerIndex + 1, {}, QStringLiteral("column %1 has no name").arg(i + 1));
        else if (!knownColumns().contains(name))
            problem(headerIndex + 1, names->at(i),
                    QStringLiteral("unknown column (the columns are ") +
                        knownColumns().join(QStringLiteral(", ")) + QLatin1Char(')'));
        else if (column.count(name))
            problem(headerIndex + 1, name, QStringLiteral("column named twice"));
        else
            column[name] = i;
    }
    for (const QString& required : requiredColumns())
        if (!column.count(required)) problem(headerIndex + 1, required, QStringLiteral("missing column"));
    if (!column.count(QStringLiteral("program_dir")) && !column.count(QStringLiteral("database")))
        problem(headerIndex + 1, QStringLiteral("program_dir"),
                QStringLiteral("missing column: a plan names program_dir or database"));
    if (!plan.problems.empty()) return;

    const QDir planDir = QFileInfo(planFile).absoluteDir();
    const QString argv0 = QCoreApplication::applicationFilePath();
    std::map<QString, ServerCheck> servers;             // server database -> where first named
    std::map<std::pair<QString, QString>, int> filesOf; // (output folder, month) -> line
    std::map<QString, int> printsOf;                    // print folder -> line
    for (int index = headerIndex + 1; index < lines.size(); ++index) {
        const int line = index + 1;
        const std::optional<QStringList> fields = splitRecord(lines[index], sep, &error);
        if (!fields) {
            problem(line, {}, error);
            continue;
        }
        bool blank = true;
        for (const QString& v : *fields)
            blank = blank && v.isEmpty();
        if (blank) continue; // an empty row (";;;;" from a spreadsheet)
        // A spreadsheet may end a row with empty cells, never add values.
        int last = int(fields->size()) - 1;
        while (last >= 0 && fields->at(last).isEmpty())
            --last;
        if (last >= int(names->size())) {
            problem(
                line, {},
                QStringLiteral("%1 values; the header names %2 columns").arg(last + 1).arg(names->size()));
            continue;
        }
        auto value = [&](const char* name) {
            const auto it = column.find(QLatin1String(name));
            return it == column.end() || it->second >= fields->size() ? QString() : fields->at(it->second);
        };
        const size_t before = plan.problems.size();
        for (const QString& required : requiredColumns())
            if (value(required.toLatin1().constData()).isEmpty())
                problem(line, required, QStringLiteral("a value is required"));
        const QString programDir = value("program_dir"), database = value("database");
        if (programDir.isEmpty() == database.isEmpty())
            problem(line, programDir.isEmpty() ? QStringLiteral("program_dir") : QStringLiteral("database"),
                    QStringLiteral("give either program_dir or database"));
        // A spreadsheet keeps the code as a number: 057 comes back as 57.
        QString municipality = value("municipality");
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
        if (digits.match(municipality).hasMatch())
            municipality = municipality.rightJustified(3, QLatin1Char('0'));
        const QString party = value("party").toUpper();
        const std::optional<QStringList> months = monthsOf(value("reference"));
        if (!months && !value("reference").isEmpty())
            problem(line, QStringLiteral("reference"),
                    QStringLiteral("invalid reference: ") + value("reference") +
                        QStringLiteral(" (a month 00..12, a list 01;02;03 or a range 01-06)"));
        const std::optional<bool> consolidate = yesNo(value("consolidate"), party == QLatin1String("PR"));
        const std::optional<bool> zip = yesNo(value("zip"), false);
        const std::optional<bool> replaceZip = yesNo(value("replace_zip"), false);
        const std::pair<const char*, std::optional<bool>> flags[] = {
            {"consolidate", consolidate}, {"zip", zip}, {"replace_zip", replaceZip}};
        for (const auto& [name, flag] : flags)
            if (!flag)
                problem(line, QLatin1String(name),
                        QStringLiteral("invalid value: ") + value(name) +
                            QStringLiteral(" (sim or não, yes or no, 1 or 0)"));
        if (plan.problems.size() != before) continue;

        // Where the files go: the output given, or a folder named after the
        // job beside the plan; a line of several months gives each month a
        // sub-folder of its own (its archive, prints and lock).
        QString output = value("output");
        if (output.isEmpty())
            output = municipality + QLatin1Char('-') + party + QLatin1Char('-') + value("entity");
        output = planPath(planDir, output);
        QString prints = value("print_dir");
        if (!prints.isEmpty()) prints = planPath(planDir, prints);
        auto list = [&](const char* name) { return value(name).replace(QLatin1Char(';'), QLatin1Char(',')); };

        for (const QString& month : *months) {
            const bool several = months->size() > 1;
            PlanJob job;
            job.line = line;
            job.municipality = municipality;
            job.entity = value("entity");
            job.party = party;
            job.reference = month;
            job.outputDir = several ? output + QLatin1Char('/') + month : output;
            QStringList& a = job.args;
            if (!programDir.isEmpty())
                a << QStringLiteral("--program-dir") << planPath(planDir, programDir);
            else
                a << QStringLiteral("--database")
                  << (db::ehServidor(database) ? database : planPath(planDir, database));
            a << QStringLiteral("--municipality") << municipality << QStringLiteral("--entity") << job.entity
              << QStringLiteral("--party") << value("party") << QStringLiteral("--reference") << month
              << QStringLiteral("--output") << job.outputDir;
            if (!value("type").isEmpty()) a << QStringLiteral("--type") << value("type");
            if (!*consolidate) a << QStringLiteral("--no-consolidate");
            if (!value("groups").isEmpty()) a << QStringLiteral("--groups") << list("groups");
            if (!value("files").isEmpty()) a << QStringLiteral("--files") << list("files");
            if (*zip) a << QStringLiteral("--zip");
            if (*replaceZip) a << QStringLiteral("--replace-zip");
            if (!prints.isEmpty()) {
                job.printDir = several ? prints + QLatin1Char('/') + month : prints;
                a << QStringLiteral("--print-dir") << job.printDir;
            }

            // Checked as generate checks its options.
            int code = kOk;
            OptionRefusal refusal;
            const std::optional<GenerateOptions> o =
                parseGenerateOptions(QStringList{argv0} + a, &code, &refusal);
            if (!o) {
                QString col = refusal.option;
                col.replace(QLatin1Char('-'), QLatin1Char('_'));
                if (col == QLatin1String("no_consolidate")) col = QStringLiteral("consolidate");
                problem(line, col, refusal.message);
                break; // the other months of the line say the same
            }
            const QString dbColumn =
                programDir.isEmpty() ? QStringLiteral("database") : QStringLiteral("program_dir");
            const std::optional<DatabaseTarget> target = databaseTarget(*o, &error);
            if (!target) {
                problem(line, dbColumn, error);
                break;
            }
            job.database = target->database;
            if (db::ehServidor(job.database)) {
                servers.try_emplace(job.database, ServerCheck{line, dbColumn, target->settingsDir});
            } else if (!QFileInfo(job.database).isFile()) {
                problem(line, dbColumn, QStringLiteral("database not found: ") + job.database);
                break;
            } else {
                job.databaseFile = QFileInfo(job.database).canonicalFilePath();
            }
            job.outputFolder = sameFolder(o->run.diretorio + QStringLiteral("PAAAA"));
            if (!o->programDir.isEmpty()) job.programFolder = sameFolder(o->programDir);

            // Two jobs never write the same files: the names hold the month,
            // not the municipality, entity or party.
            const auto [at, fresh] = filesOf.try_emplace({job.outputFolder, month}, line);
            if (!fresh) {
                problem(line, QStringLiteral("output"),
                        QStringLiteral(
                            "month %1 into %2 is already a job of line %3: they would write the same files")
                            .arg(month, job.outputFolder)
                            .arg(at->second));
                break;
            }
            if (!job.printDir.isEmpty()) {
                const auto [p, first] = printsOf.try_emplace(sameFolder(job.printDir), line);
                if (!first) {
                    problem(line, QStringLiteral("print_dir"),
                            QStringLiteral("the prints of line %1 already go to %2")
                                .arg(p->second)
                                .arg(job.printDir));
                    break;
                }
            }
            plan.jobs.push_back(std::move(job));
        }
    }

    // A server database that does not answer, or refuses the login, is
    // known now rather than job after job.
    for (const auto& [database, check] : servers) {
        db::ConnectionParams p = db::moduleConnectionParams(check.settingsDir);
        p.database = database;
        try {
            db::Connection::open(p);
        } catch (const db::DbError& e) {
            problem(check.line, check.column, db::FalhaConexao::de(e).linha());
        }
    }
}

// ------------------------------------------------------------------ the jobs

QString outcomeOfCode(int code) {
    switch (code) {
    case kOk:
        return QStringLiteral("success");
    case kRefused:
        return QStringLiteral("refused");
    case kRunErrors:
        return QStringLiteral("errors");
    case kCancelled:
        return QStringLiteral("cancelled");
    default:
        return QStringLiteral("failed");
    }
}

// How bad an exit code is: a failure, then a cancellation, a refused run (no
// files), a run with errors (its files and log), success.
int severity(int code) {
    switch (code) {
    case kOk:
        return 0;
    case kRunErrors:
        return 1;
    case kRefused:
        return 2;
    case kCancelled:
        return 3;
    default:
        return 4;
    }
}

struct Job {
    PlanJob plan;
    int number = 0;
    enum State { Pending, Running, Ended, NotStarted } state = Pending;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    double seconds = 0;
    int exitCode = -1;
    QString outcome = QStringLiteral("not-started");
    QString message;
    QJsonObject report;
    int files = 0, errors = 0, warnings = 0;
    QString archive;

    QString label() const {
        return QStringLiteral("%1 (%2/%3 %4)")
            .arg(number)
            .arg(plan.municipality, plan.entity, plan.reference);
    }
};

void write(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    fflush(stream);
}

QString clockText(qint64 ms) {
    const qint64 s = ms / 1000;
    return s >= 3600 ? QStringLiteral("%1:%2:%3")
                           .arg(s / 3600)
                           .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

class Batch {
  public:
    Batch(std::vector<PlanJob> plan, int maxJobs, bool continueOnError)
        : maxJobs_(maxJobs), continueOnError_(continueOnError), tty_(::isatty(STDERR_FILENO) == 1) {
        int n = 0;
        for (PlanJob& p : plan) {
            auto j = std::make_unique<Job>();
            j->plan = std::move(p);
            j->number = ++n;
            jobs_.push_back(std::move(j));
        }
    }

    // Runs the jobs, up to the end or to a stop: a failure (unless told to
    // go on) or a stop request.
    void run() {
        clock_.start();
        QTimer tick;
        tick.setInterval(200);
        QObject::connect(&tick, &QTimer::timeout, [this] { onTick(); });
        tick.start();
        startMore();
        if (running_ > 0) loop_.exec();
        tick.stop();
        for (auto& j : jobs_)
            if (j->state == Job::Pending) j->state = Job::NotStarted;
        if (tty_) write(stderr, QStringLiteral("\r\033[K"));
        progress(true);
    }

    const std::vector<std::unique_ptr<Job>>& jobs() const { return jobs_; }
    bool cancelled() const { return cancelled_; }
    bool stoppedByFailure() const { return stoppedByFailure_; }
    double seconds() const { return double(clock_.elapsed()) / 1000.0; }
    int exitCode() const {
        int worst = kOk;
        for (const auto& j : jobs_)
            if (j->state == Job::Ended && severity(j->exitCode) > severity(worst)) worst = j->exitCode;
        if (cancelled_ && severity(kCancelled) > severity(worst)) worst = kCancelled;
        return worst;
    }

  private:
    // Starts what may start, in plan order: up to the limit, and never two
    // jobs on one embedded database file (its engine opens a file from one
    // process at a time), into one output folder (the run locks it) or of
    // one program folder (each run replaces the datasets saved there, which
    // the host prints from: they stay one run's set). A job waits behind an
    // earlier waiting job that shares any of them, so they keep the plan's
    // order.
    void startMore() {
        if (stopping_) return;
        QSet<QString> taken;
        auto keys = [](const Job& j) {
            QStringList k{QStringLiteral("out:") + j.plan.outputFolder};
            if (!j.plan.databaseFile.isEmpty()) k << QStringLiteral("db:") + j.plan.databaseFile;
            if (!j.plan.programFolder.isEmpty()) k << QStringLiteral("program:") + j.plan.programFolder;
            return k;
        };
        for (const auto& j : jobs_)
            if (j->state == Job::Running)
                for (const QString& k : keys(*j))
                    taken.insert(k);
        for (const auto& j : jobs_) {
            if (running_ >= maxJobs_) break;
            if (j->state != Job::Pending) continue;
            const QStringList k = keys(*j);
            bool free = true;
            for (const QString& key : k)
                free = free && !taken.contains(key);
            for (const QString& key : k)
                taken.insert(key);
            if (free) start(*j);
        }
    }

    QString reportPath(const Job& j) const {
        return work_.filePath(QStringLiteral("job-%1.json").arg(j.number));
    }
    QString errPath(const Job& j) const { return work_.filePath(QStringLiteral("job-%1.err").arg(j.number)); }

    void start(Job& j) {
        // The run makes only PAAAA inside its output folder; the folders of
        // the plan (a month's sub-folder, the default) are the batch's.
        QDir().mkpath(j.plan.outputDir);
        j.process = std::make_unique<QProcess>();
        QProcess& p = *j.process;
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments(QStringList{QStringLiteral("generate")} + j.plan.args +
                       QStringList{QStringLiteral("--quiet"), QStringLiteral("--json"), reportPath(j)});
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(errPath(j));
        // A batch that is gone (killed) stops its jobs as a signal would.
        p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        Job* job = &j;
        QObject::connect(&p, &QProcess::finished, [this, job](int code, QProcess::ExitStatus status) {
            ended(*job, status == QProcess::NormalExit ? code : -1);
        });
        QObject::connect(&p, &QProcess::errorOccurred, [this, job](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart) return;
            job->message =
                QStringLiteral("could not start velm-sim generate: ") + job->process->errorString();
            // Not from inside start(): the job ends on the next turn of the loop.
            QTimer::singleShot(0, [this, job] { ended(*job, kFailure); });
        });
        j.state = Job::Running;
        ++running_;
        j.clock.start();
        p.start();
        if (!inEnded_) progress(false);
    }

    void ended(Job& j, int code) {
        if (j.state != Job::Running) return;
        // One progress line for the end and the starts.
        const QScopedValueRollback<bool> inEnded(inEnded_, true);
        j.state = Job::Ended;
        --running_;
        j.seconds = double(j.clock.elapsed()) / 1000.0;
        // Ended by a signal: the stop request's, or a failure. A job that
        // the stop request reached before its run began ends with 128 + the
        // signal number: cancelled all the same.
        const bool stoppedEarly = cancelled_ && (code == 128 + SIGINT || code == 128 + SIGTERM);
        j.exitCode = code >= 0 && !stoppedEarly ? code : (cancelled_ ? kCancelled : kFailure);
        collect(j);
        if (j.exitCode == kFailure && !continueOnError_ && !stopping_) {
            stopping_ = true;
            stoppedByFailure_ = true;
        }
        startMore();
        progress(false);
        if (running_ == 0) loop_.quit();
    }

    // What the job's run report says.
    void collect(Job& j) {
        QFile f(reportPath(j));
        if (f.open(QIODevice::ReadOnly)) j.report = QJsonDocument::fromJson(f.readAll()).object();
        j.outcome = j.report.contains(QStringLiteral("outcome"))
                        ? j.report[QStringLiteral("outcome")].toString()
                        : outcomeOfCode(j.exitCode);
        if (j.message.isEmpty()) j.message = j.report[QStringLiteral("message")].toString();
        if (j.message.isEmpty()) {
            // No report: the last thing the job said.
            QFile err(errPath(j));
            if (err.open(QIODevice::ReadOnly)) {
                const QStringList lines =
                    QString::fromUtf8(err.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (!lines.isEmpty()) j.message = lines.last().trimmed();
            }
        }
        for (const QJsonValue& file : j.report[QStringLiteral("files")].toArray()) {
            const int status = file[QStringLiteral("status")].toInt(-1);
            if (status == int(FileState::Sucesso) || status == int(FileState::ComErros)) ++j.files;
        }
        j.errors = j.report[QStringLiteral("errors")].toInt();
        for (const QJsonValue& row : j.report[QStringLiteral("log")].toArray())
            if (row[QStringLiteral("STATUS")].toString() == kAdvertencia) ++j.warnings;
        j.archive = j.report[QStringLiteral("archive")].toString();
    }

    void onTick() {
        if (interrupt::requested() && !cancelled_) {
            // Ctrl+C reaches the jobs from the terminal; a signal sent to the
            // batch alone is passed on. Either way no job starts any more.
            cancelled_ = stopping_ = true;
            const int signo = interrupt::signalNumber();
            for (const auto& j : jobs_)
                if (j->state == Job::Running && j->process->processId() > 0)
                    ::kill(pid_t(j->process->processId()), signo);
            progress(false);
        }
        if (tty_ && clock_.elapsed() - lastDrawn_ >= 1000) progress(false);
    }

    // One line: jobs done of the total, the jobs running, the time so far.
    // On a terminal it is redrawn in place; elsewhere it is written again
    // whenever a job starts or ends.
    void progress(bool last) {
        int done = 0;
        QStringList now;
        for (const auto& j : jobs_) {
            if (j->state == Job::Ended) ++done;
            if (j->state == Job::Running) now << j->label();
        }
        QString line = QStringLiteral("[%1] %2/%3 jobs done")
                           .arg(clockText(clock_.elapsed()))
                           .arg(done)
                           .arg(jobs_.size());
        if (!now.isEmpty()) line += QStringLiteral("; running: ") + now.join(QStringLiteral(", "));
        if (cancelled_)
            line += QStringLiteral("; cancelling");
        else if (stopping_)
            line += QStringLiteral("; a job failed, no new job starts");
        lastDrawn_ = clock_.elapsed();
        if (tty_ && !last) {
            write(stderr, QStringLiteral("\r\033[K") + line);
        } else if (tty_ || line.mid(line.indexOf(QLatin1Char(']'))) !=
                               lastLine_.mid(lastLine_.indexOf(QLatin1Char(']')))) {
            write(stderr, line + QLatin1Char('\n'));
            lastLine_ = line;
        }
    }

    std::vector<std::unique_ptr<Job>> jobs_;
    int maxJobs_;
    bool continueOnError_;
    bool tty_;
    int running_ = 0;
    bool stopping_ = false, cancelled_ = false, stoppedByFailure_ = false;
    QElapsedTimer clock_;
    qint64 lastDrawn_ = 0;
    QString lastLine_; // written last (not on a terminal)
    bool inEnded_ = false;
    QEventLoop loop_;
    QTemporaryDir work_;
};

// ------------------------------------------------------------------ reports

QString secondsText(double s) {
    return QString::number(s, 'f', 1);
}

void printSummaryTable(const Batch& b) {
    QList<QStringList> rows;
    rows << QStringList{"job",       "line",  "municipality", "entity",   "reference", "outcome",
                        "exit code", "files", "errors",       "warnings", "archive",   "seconds"};
    for (const auto& j : b.jobs()) {
        const bool ran = j->state == Job::Ended;
        rows << QStringList{QString::number(j->number),
                            QString::number(j->plan.line),
                            j->plan.municipality,
                            j->plan.entity,
                            j->plan.reference,
                            j->outcome,
                            ran ? QString::number(j->exitCode) : QStringLiteral("-"),
                            ran ? QString::number(j->files) : QStringLiteral("-"),
                            ran ? QString::number(j->errors) : QStringLiteral("-"),
                            ran ? QString::number(j->warnings) : QStringLiteral("-"),
                            j->archive.isEmpty() ? QStringLiteral("-") : QDir::toNativeSeparators(j->archive),
                            ran ? secondsText(j->seconds) : QStringLiteral("-")};
    }
    QList<int> width(rows.first().size(), 0);
    for (const QStringList& r : rows)
        for (int c = 0; c < r.size(); ++c)
            width[c] = std::max(width[c], int(r[c].size()));
    QTextStream out(stdout);
    for (const QStringList& r : rows) {
        QString line;
        for (int c = 0; c < r.size(); ++c)
            line += c + 1 == r.size() ? r[c] : r[c].leftJustified(width[c] + 2);
        out << line.trimmed() << Qt::endl;
    }
    // What went wrong, job by job.
    bool header = false;
    for (const auto& j : b.jobs()) {
        if (j->state != Job::Ended || j->exitCode == kOk) continue;
        if (!header) out << Qt::endl;
        header = true;
        out << "job " << j->number << " (line " << j->plan.line << "): " << j->outcome << " - "
            << QString(j->message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
    }
    int counts[5] = {0, 0, 0, 0, 0};
    int notStarted = 0;
    for (const auto& j : b.jobs()) {
        if (j->state == Job::Ended)
            ++counts[severity(j->exitCode)];
        else
            ++notStarted;
    }
    out << Qt::endl
        << QStringLiteral(
               "%1 jobs: %2 ok, %3 with errors, %4 refused, %5 cancelled, %6 failed, %7 not started; "
               "%8 s; exit code %9")
               .arg(b.jobs().size())
               .arg(counts[0])
               .arg(counts[1])
               .arg(counts[2])
               .arg(counts[3])
               .arg(counts[4])
               .arg(notStarted)
               .arg(secondsText(b.seconds()))
               .arg(b.exitCode())
        << Qt::endl;
    if (b.stoppedByFailure())
        out << "a job failed: the jobs after it were not started (--continue-on-error runs them)" << Qt::endl;
    if (b.cancelled())
        out << "cancelled: the running jobs were stopped, no other job was started" << Qt::endl;
}

bool saveJson(const QString& path, const QJsonObject& report) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(report).toJson()) < 0 || !f.commit()) {
        fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}

bool writeBatchReport(const QString& path, const QString& planFile, const Batch& b, int maxJobs,
                      bool continueOnError) {
    QJsonArray jobs;
    for (const auto& j : b.jobs()) {
        const bool ran = j->state == Job::Ended;
        jobs.append(QJsonObject{{"job", j->number},
                                {"line", j->plan.line},
                                {"municipality", j->plan.municipality},
                                {"entity", j->plan.entity},
                                {"party", j->plan.party},
                                {"reference", j->plan.reference},
                                {"database", j->plan.database},
                                {"output", j->plan.outputFolder},
                                {"outcome", j->outcome},
                                {"exit_code", ran ? QJsonValue(j->exitCode) : QJsonValue()},
                                {"files", j->files},
                                {"errors", j->errors},
                                {"warnings", j->warnings},
                                {"archive", j->archive.isEmpty() ? QJsonValue() : QJsonValue(j->archive)},
                                {"seconds", ran ? QJsonValue(j->seconds) : QJsonValue()},
                                {"message", j->message},
                                {"report", j->report.isEmpty() ? QJsonValue() : QJsonValue(j->report)}});
    }
    const QString outcome = b.cancelled()          ? QStringLiteral("cancelled")
                            : b.stoppedByFailure() ? QStringLiteral("stopped")
                                                   : QStringLiteral("done");
    return saveJson(path, QJsonObject{{"plan", QFileInfo(planFile).absoluteFilePath()},
                                      {"outcome", outcome},
                                      {"exit_code", b.exitCode()},
                                      {"jobs_total", int(b.jobs().size())},
                                      {"max_jobs", maxJobs},
                                      {"continue_on_error", continueOnError},
                                      {"seconds", b.seconds()},
                                      {"jobs", jobs}});
}

} // namespace

int batch(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Runs the generations of a plan: one job per line and month, each a 'velm-sim generate' run.\n\n"
        "The plan is a CSV file: a header row, then one job a line. Columns: program_dir or database, "
        "municipality, entity, party, reference (a month 00..12, a list 01;02;03 or a range 01-06: one job "
        "per month), and optionally type, consolidate (default: yes for PR), groups, files, zip, "
        "replace_zip, "
        "print_dir, output (default: <municipality>-<party>-<entity>). Values as generate's options; paths "
        "are taken from the plan's folder; a line of several months puts each month in a sub-folder of "
        "output and print_dir. Separator ';', ',' or tab (the header's); quotes, a byte-order mark, CR LF, "
        "UTF-8 or Windows-1252 as spreadsheets write them. A plan with a bad value is refused whole, each "
        "problem named by line and column, before any job runs.\n\n"
        "Jobs on one embedded database file, into one output folder or of one program folder run one after "
        "another; the others in parallel.\n\n"
        "Exit codes: the worst of the jobs' (4 failure, 3 cancelled, 1 refused, 2 errors, 0 ok); 1 also for "
        "a refused plan or bad options."));
    p.addPositionalArgument(QStringLiteral("PLAN"), QStringLiteral("The plan (CSV file)."));
    p.addOption({QStringLiteral("jobs"),
                 QStringLiteral("Jobs running at once (default: the number of processors, here %1).")
                     .arg(QThread::idealThreadCount()),
                 QStringLiteral("N")});
    p.addOption({QStringLiteral("json"),
                 QStringLiteral("Write the batch report as JSON: the summary and each job's run report."),
                 QStringLiteral("FILE")});
    p.addOption(
        {QStringLiteral("continue-on-error"),
         QStringLiteral("Keep starting jobs after one failed (exit 4); by default no job starts after "
                        "a failure and the running ones finish.")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(
            p, QStringLiteral("batch"),
            QStringLiteral("velm-sim batch clientes.csv --jobs 2 --json lote.json"));
        return kOk;
    }
    if (p.positionalArguments().size() != 1)
        return fail(QStringLiteral("give one plan (CSV file)")), kRefused;
    const QString planFile = p.positionalArguments().first();
    int maxJobs = QThread::idealThreadCount();
    if (p.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        maxJobs = p.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || maxJobs < 1 || maxJobs > 256)
            return fail(QStringLiteral("invalid --jobs: ") + p.value(QStringLiteral("jobs")) +
                        QStringLiteral(" (a whole number, 1..256)")),
                   kRefused;
    }
    maxJobs = std::max(1, maxJobs);
    const QString jsonPath = p.value(QStringLiteral("json"));
    if (p.isSet(QStringLiteral("json")) && jsonPath.trimmed().isEmpty())
        return fail(QStringLiteral("empty value for --json")), kRefused;
    const bool continueOnError = p.isSet(QStringLiteral("continue-on-error"));
    // An earlier report of the same name never stands for this batch.
    if (!jsonPath.isEmpty()) QFile::remove(jsonPath);

    // Stop requests are read between events: no job starts after one.
    setStopSignalsPolled(true);
    const Plan plan = readPlan(planFile);
    if (!plan.problems.empty()) {
        QJsonArray problems;
        for (const Problem& pr : plan.problems) {
            QString where = planFile;
            if (pr.line > 0) where += QStringLiteral(": line %1").arg(pr.line);
            if (!pr.column.isEmpty()) where += QStringLiteral(", column ") + pr.column;
            fail(where + QStringLiteral(": ") + pr.message);
            problems.append(QJsonObject{{"line", pr.line}, {"column", pr.column}, {"message", pr.message}});
        }
        const QString message = QStringLiteral("plan refused (%1 problem%2); no job was run")
                                    .arg(plan.problems.size())
                                    .arg(plan.problems.size() == 1 ? "" : "s");
        fail(message);
        if (!jsonPath.isEmpty())
            saveJson(jsonPath, QJsonObject{{"plan", QFileInfo(planFile).absoluteFilePath()},
                                           {"outcome", "refused"},
                                           {"message", message},
                                           {"exit_code", kRefused},
                                           {"problems", problems},
                                           {"jobs", QJsonArray()}});
        return kRefused;
    }
    if (interrupt::requested()) return kCancelled;

    Batch b(plan.jobs, maxJobs, continueOnError);
    b.run();
    printSummaryTable(b);
    if (!jsonPath.isEmpty() && !writeBatchReport(jsonPath, planFile, b, maxJobs, continueOnError))
        return kFailure;
    return b.exitCode();
}

} // namespace velm::cli
