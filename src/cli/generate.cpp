// velm-sim generate: one SIM submission from the command line, through the
// same run engine as the generation screen.
#include "cli/generate.h"

#include "checker/runcheck.h"
#include "cli/commands.h"
#include "core/catalogue.h"
#include "core/hostconfig.h"
#include "core/interrupt.h"
#include "core/recordgroups.h"
#include "db/hostdatabase.h"
#include "engine/archive.h"
#include "engine/simrun.h"
#include "records/records.h"
#include "reports/reports.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace velm::cli {

using namespace velm::engine;

namespace {

// Unbuffered writes to stderr, so progress shows as it happens and nothing is
// lost at exit.
class ErrStream {
  public:
    // Pieces only collect in buf_. Nothing reaches stderr until a stream manipulator arrives.
    ErrStream& operator<<(const QString& s) {
        buf_ += s;
        return *this;
    }
    ErrStream& operator<<(const char* s) { return *this << QString::fromUtf8(s); }
    ErrStream& operator<<(qint64 n) { return *this << QString::number(n); }
    ErrStream& operator<<(int n) { return *this << QString::number(n); }
    // Any manipulator, not only Qt::endl, ends the line: the buffer plus a newline is written as
    // UTF-8 in one fwrite, then flushed.
    ErrStream& operator<<(QTextStreamFunction) {
        const QByteArray bytes = (buf_ + QLatin1Char('\n')).toUtf8();
        fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        fflush(stderr);
        buf_.clear();
        return *this;
    }

  private:
    QString buf_;
};

// A single shared instance serves every caller, so a line one caller starts and leaves unfinished
// would be joined to the next caller's line.
ErrStream& err() {
    static ErrStream s;
    return s;
}

// These names appear in the "Resultado" line and in the JSON "outcome" field.
QString outcomeName(Outcome o) {
    switch (o) {
    case Outcome::Success:
        return QStringLiteral("success");
    case Outcome::NothingToExport:
        return QStringLiteral("nothing-to-export");
    case Outcome::Errors:
        return QStringLiteral("errors");
    case Outcome::Refused:
        return QStringLiteral("refused");
    case Outcome::Cancelled:
        return QStringLiteral("cancelled");
    case Outcome::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

} // namespace

// Success and NothingToExport both exit 0. An Outcome value outside the switch falls through to
// kFailure.
int exitCode(Outcome o) {
    switch (o) {
    case Outcome::Success:
    case Outcome::NothingToExport:
        return kOk;
    case Outcome::Refused:
        return kRefused;
    case Outcome::Errors:
        return kRunErrors;
    case Outcome::Cancelled:
        return kCancelled;
    case Outcome::Failed:
        return kFailure;
    }
    return kFailure;
}

void CliHost::message(const QString& text, const QString& title, Icon icon) {
    // Line breaks are flattened only in the stderr line. The JSON messages array keeps text
    // exactly as it came.
    const char* kind = icon == Icon::Error ? "ERRO" : icon == Icon::Warning ? "AVISO" : "INFO";
    err() << "[" << kind << "] " << title << ": "
          << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
    messages.append(QJsonObject{{"title", title}, {"text", text}, {"icon", kind}});
}

// The answer is never asked of anyone: it is fixed by --replace-zip. A "no" sets declinedReplace,
// and runGenerate later turns that into a failed run.
bool CliHost::ask(const QString& text, const QString& title) {
    err() << "[PERGUNTA] " << title << ": " << text << (replaceArchive ? " -> Sim" : " -> Não") << Qt::endl;
    if (!replaceArchive) declinedReplace = true;
    messages.append(QJsonObject{{"title", title}, {"text", text}, {"answer", replaceArchive}});
    return replaceArchive;
}

void CliHost::currentFile(const QString& codeAndTitle) {
    if (!quiet && !codeAndTitle.isEmpty()) err() << "Gerando Arquivo: " << codeAndTitle << Qt::endl;
}

// Each statement is followed by ";\n". That ";" is the terminator bench-floor --statements strips
// again when it reads the file back.
void CliHost::sqlText(const QString& text) {
    if (!sqlLog) return;
    sqlLog->write(text.toUtf8());
    sqlLog->write(";\n");
}

// The row index is ignored. Each status change prints the file and its line count, or "-" when the
// count is not known yet.
void CliHost::statusRowChanged(int, const StatusRow& row) {
    if (!quiet)
        err() << "  " << row.arquivo << "  linhas: " << (row.linhas.isEmpty() ? "-" : row.linhas) << Qt::endl;
}

// Turns the command line into GenerateOptions. It returns nothing, with *exitCode set, on help
// (kOk) or on a refusal (kRefused). When refusal is given, a refusal only fills it. Otherwise the
// refusal is printed and, if --json was given, written as a short report.
std::optional<GenerateOptions> parseGenerateOptions(const QStringList& args, int* exitCode,
                                                    OptionRefusal* refusal) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Produces the SIM files of one submission.\n\n"
        "Exit codes: 0 files generated or nothing to export; 1 a parameter check refused the run; "
        "2 the run counted errors; 3 cancelled; 4 any other failure."));
    QStringList valued; // options that take a value
    // Every option that takes a value is recorded in valued, so the blank-value check below covers
    // all of them.
    auto opt = [&](const char* name, const char* help, const char* value = nullptr,
                   const char* def = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(help));
        if (value) {
            o.setValueName(QString::fromLatin1(value));
            valued << QString::fromLatin1(name);
        }
        if (def) o.setDefaultValue(QString::fromLatin1(def));
        p.addOption(o);
    };
    opt("program-dir", "Program folder of the host installation (Velm.ini). This or --database is required.",
        "DIR");
    opt("database", "Database path, or host[/port]:path of a server.", "PATH");
    opt("municipality", "(required) Municipality code of the court, 3 digits (057).", "CODE");
    opt("entity", "(required) Host entity code (TABEMPRESA.EMPRESA).", "CODE");
    opt("reference", "(required) 00 (budget) or the month 01..12.", "MM");
    opt("party", "(required) PR (Prefeitura), CA (Câmara Municipal) or UG (Unidades Gestoras).", "PARTY");
    opt("output", "(required) Output directory (files go to its PAAAA sub-folder).", "DIR");
    opt("type", "Type of submission: X, O, M, E or A (default X).", "T");
    opt("no-consolidate", "Do not consolidate the municipality's entities.");
    opt("groups", "Document groups to produce (default: those the reference ticks).", "LIST");
    opt("files", "Only these files (GE.BAS,OR.BAS,...).", "LIST");
    opt("zip", "Pack the files into the submission archive.");
    opt("replace-zip", "Replace an existing archive of the same name.");
    opt("check", "Check the files the run wrote, before packing them, as velm-sim check does; a problem "
                 "found is a log row of its file and the run ends with errors.");
    opt("work-dir", "Folder for the saved datasets when the program folder is not writable.", "DIR");
    opt("json", "Write the run report as JSON.", "FILE");
    opt("print-dir",
        "Write the cover letter, the label and (with errors) the error report as PDF files here.", "DIR");
    opt("year", "Exercise year, 1990..2100 (default: the host client's).", "YYYY");
    opt("quiet", "No progress on stderr.");
    opt("stats", "Print statements, seconds and rows per file on stderr.");
    opt("sql", "Write each file's statement as sent (UTF-8), as the screen's SQL tab shows it.", "FILE");
    p.addHelpOption();

    QString jsonPath;
    // `option`: the option at fault, when one is.
    auto refuse = [&](const QString& why, const QString& option = {}) {
        *exitCode = kRefused;
        if (refusal) {
            *refusal = {option, why};
            return std::nullopt;
        }
        fail(why);
        if (!jsonPath.isEmpty()) writeShortReport(jsonPath, Outcome::Refused, why);
        return std::nullopt;
    };
    const bool parsed = p.parse(args);
    jsonPath = p.value(QStringLiteral("json")).trimmed();
    if (!parsed) return refuse(p.errorText());
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("generate"),
                                           QStringLiteral("velm-sim generate --program-dir /opt/velm "
                                                          "--municipality 057 --entity 1 --reference 03 "
                                                          "--party PR --output /srv/sim --zip"));
        *exitCode = kOk;
        return std::nullopt;
    }
    auto val = [&](const char* n) { return p.value(QString::fromLatin1(n)); };
    auto given = [&](const char* n) { return p.isSet(QString::fromLatin1(n)); };
    // A value given blank is a mistake, never "the default".
    for (const QString& name : valued)
        if (p.isSet(name) && p.value(name).trimmed().isEmpty())
            return refuse(QStringLiteral("empty value for --") + name, name);

    const bool hasProgram = given("program-dir");
    const bool hasDatabase = given("database");
    // Exactly one of the two is accepted: giving both is refused just as giving neither is.
    if (hasProgram == hasDatabase) return refuse(QStringLiteral("give either --program-dir or --database"));
    if (!given("output")) return refuse(QStringLiteral("--output DIR is required"), QStringLiteral("output"));

    static const QRegularExpression threeDigits(QStringLiteral("^[0-9]{3}$"));
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression month(QStringLiteral("^[0-9]{1,2}$"));

    GenerateOptions o;
    RunParams& rp = o.run;
    // The trailing slash lets the run append file names directly onto the output path.
    rp.diretorio = QDir(val("output")).absolutePath() + QLatin1Char('/');
    // The municipality code and the entity are checked by the run when
    // missing (its own messages); given, they are exactly what the court
    // code and TABEMPRESA.EMPRESA can be.
    if (given("municipality") && !threeDigits.match(val("municipality")).hasMatch())
        return refuse(QStringLiteral("invalid --municipality: ") + val("municipality") +
                          QStringLiteral(" (the court's code, exactly 3 digits, e.g. 057)"),
                      QStringLiteral("municipality"));
    rp.municipio = val("municipality");
    if (given("entity") && !number.match(val("entity")).hasMatch())
        return refuse(QStringLiteral("invalid --entity: ") + val("entity") + QStringLiteral(" (digits only)"),
                      QStringLiteral("entity"));
    rp.empresa = val("entity");
    // -1 stands for a reference that was not given. Later, groupsTickedBy counts it as not being
    // the budget.
    rp.referencia = -1;
    if (given("reference")) {
        const QString ref = val("reference");
        // The pattern takes one or two digits. "3" and "03" give 3, "00" gives 0 for the budget,
        // while "13" and "003" are refused.
        const int m = month.match(ref).hasMatch() ? ref.toInt() : -1;
        if (m < 0 || m > 12)
            return refuse(QStringLiteral("invalid --reference: ") + ref, QStringLiteral("reference"));
        rp.referencia = m;
    }
    rp.responsavel = -1;
    if (given("party")) {
        const QString party = val("party").toUpper();
        // The upper-cased party is compared with the first two letters of each entry, and the
        // index of the last entry that matches is kept. "pr" therefore matches an entry that
        // starts with "PR".
        for (int i = 0; i < responsavelItems().size(); ++i)
            if (responsavelItems()[i].left(2) == party) rp.responsavel = i;
        if (rp.responsavel < 0)
            return refuse(QStringLiteral("invalid --party: ") + val("party"), QStringLiteral("party"));
    }
    // Without --type, index 0 is used. A given letter is matched against the first character of
    // each entry, and the last match wins.
    rp.tipoEnvio = 0;
    if (given("type")) {
        const QString type = val("type").toUpper();
        rp.tipoEnvio = -1;
        for (int i = 0; i < tipoEnvioItems().size(); ++i)
            if (tipoEnvioItems()[i].left(1) == type) rp.tipoEnvio = i;
        if (rp.tipoEnvio < 0)
            return refuse(QStringLiteral("invalid --type: ") + val("type"), QStringLiteral("type"));
    }
    rp.consolidar = !given("no-consolidate");
    rp.zipar = given("zip");
    if (given("year")) {
        int year = 0;
        if (!parseYear(val("year"), &year))
            return refuse(QStringLiteral("invalid --year: ") + val("year") +
                              QStringLiteral(" (4 digits, 1990..2100)"),
                          QStringLiteral("year"));
        rp.exercicio = QString::number(year);
    }

    // Groups: as the reference ticks them on the screen, unless given.
    if (given("groups")) {
        const QStringList list = val("groups").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& g : list) {
            // Each group is trimmed, upper-cased and stripped of dots, so " ge. " becomes "GE".
            const QString up = g.trimmed().toUpper().remove(QLatin1Char('.'));
            if (!sim::findRecordGroup(up))
                return refuse(QStringLiteral("unknown group: ") + g, QStringLiteral("groups"));
            rp.grupos.insert(up);
        }
        // This is reached only when every item was blank, for example "--groups ,,".
        if (rp.grupos.isEmpty())
            return refuse(QStringLiteral("--groups names no group"), QStringLiteral("groups"));
    } else {
        // Only reference 0 counts as the budget when choosing the default groups.
        for (const QString& g : sim::groupsTickedBy(rp.referencia == 0))
            rp.grupos.insert(g);
    }
    if (given("files")) {
        QSet<QString> wanted;
        for (const QString& f : val("files").split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!f.trimmed().isEmpty()) wanted.insert(f.trimmed().toUpper());
        if (wanted.isEmpty()) return refuse(QStringLiteral("--files names no file"), QStringLiteral("files"));
        QSet<QString> known;
        // Every catalogue file not named in --files is unticked by its code. Unknown names are
        // checked only after the whole catalogue has been read.
        for (const auto& row : sim::catalogueRows()) {
            known.insert(row.arquivo);
            if (!wanted.contains(row.arquivo)) rp.desmarcados.insert(row.codigo);
        }
        for (const QString& w : wanted)
            if (!known.contains(w))
                return refuse(QStringLiteral("unknown file: ") + w, QStringLiteral("files"));
    }

    // Where the saved datasets go.
    if (hasProgram)
        o.programDir = QDir(val("program-dir")).absolutePath();
    else
        o.database = val("database");
    // In --database mode programDir is empty and falls back to the work folder. The work folder in
    // turn defaults to the application's data location and is created here when missing.
    rp.programDir = o.programDir;
    rp.workDir = val("work-dir");
    if (rp.workDir.isEmpty()) rp.workDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (rp.programDir.isEmpty()) rp.programDir = rp.workDir;
    QDir().mkpath(rp.workDir);

    o.replaceZip = given("replace-zip");
    o.quiet = given("quiet");
    o.stats = given("stats");
    o.check = given("check");
    o.jsonPath = jsonPath;
    // The --sql and --print-dir paths are made absolute against the current folder.
    if (given("sql")) o.sqlPath = QDir(val("sql")).absolutePath();
    if (given("print-dir")) o.printDir = QDir(val("print-dir")).absolutePath();
    return o;
}

// In --database mode it returns the database value with the current folder. In --program-dir mode
// the folder must exist and hold Velm.ini, and failure must point at a string because it receives
// the reason. The connection string then comes from the host configuration.
std::optional<DatabaseTarget> databaseTarget(const GenerateOptions& o, QString* failure) {
    if (o.programDir.isEmpty()) return DatabaseTarget{o.database, QDir::currentPath()};
    // Said as it is, before any database path is made from it.
    const QString shown = QDir::toNativeSeparators(o.programDir);
    if (!QFileInfo(o.programDir).isDir()) {
        *failure = QStringLiteral("pasta do programa não encontrada: ") + shown;
        return std::nullopt;
    }
    const HostConfig cfg = HostConfig::fromEnvironment(o.programDir);
    if (!cfg.hasProgramIni()) {
        *failure = QStringLiteral("Velm.ini não encontrado em ") + shown;
        return std::nullopt;
    }
    return DatabaseTarget{cfg.databaseConnectionString(), cfg.programDir()};
}

namespace {
// A stop request the run did not see (it came after the run's last check)
// cancels it all the same, up to the report.
void noteStopRequest(RunResult& r) {
    // Refused and Cancelled runs keep their outcome. Every other outcome, Errors and Failed
    // included, becomes Cancelled with msg::Cancelada.
    if (interrupt::requested() && r.outcome != Outcome::Refused && r.outcome != Outcome::Cancelled) {
        r.outcome = Outcome::Cancelled;
        r.message = msg::Cancelada;
    }
}
} // namespace

// Connects, builds the CLI host and the optional SQL log, and runs SimRun with every record
// writer, the archiver and, with --check, the file check. It returns nothing only when setup fails
// before the run starts. Otherwise the GenerateRun holds the connection, host and run that the
// summary and reports read later.
std::optional<GenerateRun> runGenerate(const GenerateOptions& o, QString* failure) {
    auto failed = [failure](const QString& why) {
        fail(why);
        if (failure) *failure = why;
        return std::nullopt;
    };
    GenerateRun g;
    QString error;
    if (!o.programDir.isEmpty()) {
        // Here databaseTarget only validates the folder. The connection itself comes from
        // connectHost.
        if (!databaseTarget(o, &error)) return failed(error);
        g.conn = db::connectHost(HostConfig::fromEnvironment(o.programDir), &error);
    } else {
        g.conn = db::connectPath(QDir::currentPath(), o.database, &error);
    }
    if (!g.conn) return failed(error);
    g.host = std::make_unique<CliHost>();
    g.host->replaceArchive = o.replaceZip;
    g.host->quiet = o.quiet;
    if (!o.sqlPath.isEmpty()) {
        g.host->sqlLog = std::make_unique<QFile>(o.sqlPath);
        // Truncate makes each run's SQL log start empty.
        if (!g.host->sqlLog->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return failed(QStringLiteral("não foi possível criar ") + o.sqlPath + QStringLiteral(": ") +
                          g.host->sqlLog->errorString());
    }
    g.run = std::make_unique<SimRun>(*g.conn, *g.host, o.run, records::allWriters());
    g.run->setArchiver(makeArchiver());
    if (o.check) g.run->setFileCheck(checker::verificacaoDaGeracao());
    g.result = g.run->run();

    RunResult& r = g.result;
    const bool reachedEnd = r.outcome == Outcome::Success || r.outcome == Outcome::NothingToExport;
    // A declined archive replacement fails only a run that reached its end. A run with Errors
    // keeps its outcome. The message names PastaSaida + nomeLote + ".zip".
    if (g.host->declinedReplace && reachedEnd) {
        r.outcome = Outcome::Failed;
        r.message = QStringLiteral("o arquivo compactado já existe: ") +
                    QDir::toNativeSeparators(g.run->ctx().PastaSaida + r.nomeLote + QStringLiteral(".zip")) +
                    QStringLiteral(" (use --replace-zip para substituí-lo)");
        fail(r.message);
    }
    // This check comes last, so a stop request overrides the Failed outcome set above.
    noteStopRequest(r);
    return g;
}

namespace {
// Files of the run's status rows that went into its archive.
QSet<QString> packedFiles(const GenerateRun& g) {
    // Without an archive no file is packed. With one, the files whose state is Sucesso or ComErros
    // count as packed.
    QSet<QString> out;
    if (g.result.archivePath.isEmpty()) return out;
    for (const StatusRow& r : g.run->statusRows())
        if (r.estado == FileState::Sucesso || r.estado == FileState::ComErros) out.insert(r.arquivo);
    return out;
}

// The last entry for the file wins. nullptr means the run kept no statistics for that file.
const FileStats* statsOf(const GenerateRun& g, const QString& file) {
    const FileStats* found = nullptr;
    for (const FileStats& s : g.result.files)
        if (s.file == file) found = &s;
    return found;
}

// Where a status row's file is now: on disk, in the archive, or nowhere.
QString locationOf(const GenerateRun& g, const StatusRow& r, const QSet<QString>& packed) {
    // The order matters: a file still on disk is shown first, then its archive, then the path of a
    // file that was not generated, and "-" if none applies.
    const QString path = g.run->ctx().PastaSaida + r.arquivo;
    if (QFileInfo(path).isFile()) return QDir::toNativeSeparators(path);
    if (packed.contains(r.arquivo))
        return QStringLiteral("no arquivo compactado ") + QDir::toNativeSeparators(g.result.archivePath);
    if (r.estado == FileState::NaoGerado && !r.caminho.isEmpty()) return r.caminho;
    return QStringLiteral("-");
}
} // namespace

// Writes the result, the status table, the log rows (without LINHA) and the archive path to
// stdout. With --stats, the per-file statistics go to stderr.
void printSummary(const GenerateOptions& o, const GenerateRun& g) {
    const SimRun& run = *g.run;
    const RunResult& result = g.result;
    QTextStream out(stdout);
    out << "Resultado: " << outcomeName(result.outcome) << " - "
        << QString(result.message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
    const QSet<QString> packed = packedFiles(g);
    if (!run.statusRows().empty()) {
        out << Qt::endl << "Arquivo\tDescrição\tLinhas\tEstado\tLocal" << Qt::endl;
        for (const StatusRow& r : run.statusRows())
            out << r.arquivo << "\t" << r.descricao << "\t" << (r.linhas.isEmpty() ? "-" : r.linhas) << "\t"
                << statusCaption(r.estado) << "\t" << locationOf(g, r, packed) << Qt::endl;
    }
    if (!run.log().rows().empty()) {
        out << Qt::endl << "STATUS\tTIPO\tSEQ\tID\tERRO\tCORRIGIR\tSOLUCAO" << Qt::endl;
        for (const LogRow& l : run.log().rows())
            out << l.status << "\t" << l.tipo << "\t" << l.seq << "\t" << l.id << "\t" << l.erro << "\t"
                << l.corrigir << "\t" << l.solucao << Qt::endl;
    }
    if (!result.archivePath.isEmpty())
        out << Qt::endl << "Arquivo compactado: " << QDir::toNativeSeparators(result.archivePath) << Qt::endl;
    if (o.stats) {
        err() << "file\tstatements\tseconds\trows" << Qt::endl;
        for (const FileStats& s : result.files)
            err() << s.file << "\t" << s.statements << "\t" << QString::number(s.seconds, 'f', 3) << "\t"
                  << s.rows << Qt::endl;
    }
}

// The printed documents, as PDF files: the cover letter, the label and,
// when the run counted errors, the error report. A stop request ends the
// printing; the document being written then is removed.
bool writePrints(const GenerateOptions& o, GenerateRun& g) {
    const Outcome outcome = g.result.outcome;
    // No print folder, or a refused or cancelled run, prints nothing and counts as success.
    if (o.printDir.isEmpty() || outcome == Outcome::Refused || outcome == Outcome::Cancelled) return true;
    SimRun& run = *g.run;
    const QString dir = o.printDir;
    QDir().mkpath(dir);
    reports::ClienteInfo cliente;
    try {
        db::Transaction tx = g.conn->begin(db::TxKind::Snapshot);
        // The first row of CADCLI fills the client details. If the query fails, the details stay
        // default. col gives an empty string when the row is empty or lacks the column.
        const db::Row c = tx.first(QStringLiteral("SELECT * FROM CADCLI"));
        auto col = [&](const char* n) {
            return c.size() && c.has(QLatin1String(n)) ? c[n].toString().trimmed() : QString();
        };
        cliente = {col("CLNT1"), col("ENDERE"), col("CGC"), col("CID"), run.ctx().Exercicio};
    } catch (const db::DbError&) {
    }
    bool failed = false;
    auto print = [&](const QString& name, const std::function<bool(const QString&, QString*)>& write) {
        // After the first failure, or once a stop is requested, the remaining documents are
        // skipped.
        if (failed || interrupt::requested()) return;
        const QString path = QDir(dir).filePath(name);
        QString error;
        interrupt::track(path);
        const bool ok = write(path, &error);
        interrupt::untrack(path);
        // A stop during writing removes the file. kSemEtiqueta is only a warning. Any other
        // failure makes writePrints return false.
        if (interrupt::requested()) {
            QFile::remove(path);
        } else if (ok) {
            if (!o.quiet) err() << "Impresso: " << path << Qt::endl;
        } else if (error == reports::kSemEtiqueta) {
            g.host->message(error, QStringLiteral("Atenção"), Icon::Warning);
        } else {
            failed = true;
            fail(QStringLiteral("não foi possível gravar ") + path + QStringLiteral(": ") + error);
        }
    };
    print(QStringLiteral("OFICIO.pdf"), [&](const QString& path, QString* error) {
        // When hoje is not valid, today's date is used.
        return reports::writeOficioPdf(path, run.cover(), cliente,
                                       o.run.hoje.isValid() ? o.run.hoje : QDate::currentDate(), error);
    });
    print(QStringLiteral("ETIQUETA.pdf"), [&](const QString& path, QString* error) {
        return reports::writeEtiquetaPdf(path, run.cover().etiqueta, error);
    });
    if (run.log().totalErros() > 0)
        print(QStringLiteral("RELATORIO_ERROS.pdf"), [&](const QString& path, QString* error) {
            return reports::writeRelatorioErrosPdf(path, run.log().rows(), cliente, error);
        });
    // A stop that came during printing cancels the run's result as well.
    noteStopRequest(g.result);
    return !failed;
}

namespace {
bool saveJson(const QString& path, const QJsonObject& report) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(report).toJson()) < 0 || !f.commit()) {
        fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}

// The skeleton shared by refusals, failures and cancellations. writeRunReport replaces its files,
// log, errors and archive fields through insert.
QJsonObject shortReport(Outcome outcome, const QString& message) {
    return QJsonObject{
        {"outcome", outcomeName(outcome)}, {"message", message},  {"exit_code", exitCode(outcome)},
        {"files", QJsonArray()},           {"log", QJsonArray()}, {"errors", 0},
        {"archive", QJsonValue()}};
}
} // namespace

bool writeShortReport(const QString& path, Outcome outcome, const QString& message) {
    return saveJson(path, shortReport(outcome, message));
}

bool writeRunReport(const GenerateOptions& o, const GenerateRun& g) {
    // Without --json there is nothing to write, and that counts as success.
    if (o.jsonPath.isEmpty()) return true;
    const SimRun& run = *g.run;
    const RunResult& result = g.result;
    const RunParams& rp = o.run;
    QJsonObject params{{"municipality", rp.municipio},
                       {"entity", rp.empresa},
                       {"reference", rp.referenciaCode()},
                       {"party", rp.responsavelCode()},
                       {"type", rp.tipoLetter()},
                       {"consolidate", rp.consolidar},
                       {"zip", rp.zipar},
                       {"output", run.ctx().PastaSaida},
                       {"year", run.ctx().Exercicio}};
    QJsonArray groups;
    // Groups are listed in the order groupExtensionsOnScreen gives them. A chosen group missing
    // from that list is left out.
    for (const QString& g : sim::groupExtensionsOnScreen())
        if (rp.grupos.contains(g)) groups.append(g);
    params.insert(QStringLiteral("groups"), groups);
    // Lines, bytes and hash are those of the finished file, taken before any
    // packing: they hold for the archive's copy once the file is deleted.
    const QSet<QString> packed = packedFiles(g);
    QJsonArray files;
    for (const StatusRow& r : run.statusRows()) {
        const QString path = run.ctx().PastaSaida + r.arquivo;
        const FileStats* s = statsOf(g, r.arquivo);
        // A file counts as written only when its statistics name a path. Otherwise lines, bytes
        // and sha256 are 0 or empty. "path" is set only while the file is still on disk.
        const bool written = s && !s->path.isEmpty();
        files.append(QJsonObject{{"file", r.arquivo},
                                 {"code", r.code},
                                 {"title", r.title},
                                 {"status", int(r.estado)},
                                 {"lines", written ? s->lines : 0},
                                 {"bytes", written ? double(s->bytes) : 0.0},
                                 {"sha256", written ? s->sha256 : QString()},
                                 {"path", QFileInfo(path).isFile() ? QJsonValue(path) : QJsonValue()},
                                 {"in_archive", packed.contains(r.arquivo)}});
    }
    QJsonArray log;
    for (const LogRow& l : run.log().rows())
        log.append(QJsonObject{{"SEQ", l.seq},
                               {"STATUS", l.status},
                               {"TIPO", l.tipo},
                               {"ID", l.id},
                               {"ERRO", l.erro},
                               {"CORRIGIR", l.corrigir},
                               {"SOLUCAO", l.solucao},
                               {"LINHA", l.linha}});
    QJsonArray stats;
    for (const FileStats& s : result.files)
        stats.append(QJsonObject{{"code", s.code},
                                 {"file", s.file},
                                 {"statements", double(s.statements)},
                                 {"seconds", s.seconds},
                                 {"rows", s.rows}});
    QJsonObject report = shortReport(result.outcome, result.message);
    report.insert(QStringLiteral("parameters"), params);
    report.insert(QStringLiteral("files"), files);
    report.insert(QStringLiteral("not_produced"), result.notProduced);
    report.insert(QStringLiteral("log"), log);
    report.insert(QStringLiteral("errors"), run.log().totalErros());
    report.insert(QStringLiteral("archive"),
                  result.archivePath.isEmpty() ? QJsonValue() : QJsonValue(result.archivePath));
    report.insert(QStringLiteral("statistics"), stats);
    report.insert(QStringLiteral("messages"), g.host->messages);
    return saveJson(o.jsonPath, report);
}

// ------------------------------------------------------------------ stop requests

namespace {
// What the signal watcher needs while generate runs; set before `active`.
struct StopState {
    // polled: a command such as batch reads the stop flag itself. active: generate has prepared
    // jsonPath and cancelReport. runReturned: runGenerate has come back, so the watcher stops
    // waiting.
    std::atomic<bool> polled{false}; // the command reads the flag itself
    std::atomic<bool> active{false};
    std::atomic<bool> runReturned{false};
    // Kept as encoded bytes so that the watcher can pass it straight to open.
    QByteArray jsonPath;     // encoded, or empty
    // Built before the run, so the watcher only has to write bytes that already exist.
    QByteArray cancelReport; // the report of a run ended by the watcher
};
StopState& stopState() {
    static StopState* s = new StopState; // read by the watcher up to the very end
    return *s;
}

// How long a run has to notice a stop request before the process ends
// without it (a statement the engine is still executing).
constexpr int kStopGraceMs = 800;
} // namespace

void setStopSignalsPolled(bool polled) {
    stopState().polled = polled;
}

void onStopSignal(int signo) {
    StopState& st = stopState();
    // In polled mode the command handles the request itself, so the watcher does nothing.
    if (st.polled.load()) return;
    // Before generate is active, the process ends at once with 128 + signo, for example 130 for
    // SIGINT.
    if (!st.active.load()) interrupt::exitNow(128 + signo, QStringLiteral("velm-sim: interrompido"));
    // The watcher checks every 20 ms, 40 times in all, across the 800 ms grace period.
    for (int waited = 0; waited < kStopGraceMs; waited += 20) {
        if (st.runReturned.load()) return; // the run ended; the reports see the request
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (st.runReturned.load()) return;
    // The run is inside a statement: the files it finished stay, the one it
    // is writing goes with the process.
    if (!st.jsonPath.isEmpty()) {
        // Plain open and write with the prepared bytes. O_TRUNC replaces any partial report, and
        // the file gets mode 0644.
        const int fd = ::open(st.jsonPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n =
                ::write(fd, st.cancelReport.constData(), size_t(st.cancelReport.size()));
            ::close(fd);
        }
    }
    interrupt::exitNow(kCancelled, QStringLiteral("[ERRO] Atenção: ") + msg::Cancelada);
}

// Parses the options, removes any old report, and prepares the stop state before marking it
// active. It runs, prints, prints the summary and writes the report. The exit code follows the
// outcome, except that a print or report failure gives kFailure.
int generate(const QStringList& args) {
    int code = kOk;
    const std::optional<GenerateOptions> o = parseGenerateOptions(args, &code);
    if (!o) return code;
    // An earlier report of the same name never stands for this run.
    if (!o->jsonPath.isEmpty()) QFile::remove(o->jsonPath);
    StopState& stop = stopState();
    // Both values are set before active is raised. From that point the watcher thread may read
    // them at any moment.
    stop.jsonPath = QFile::encodeName(o->jsonPath);
    stop.cancelReport = QJsonDocument(shortReport(Outcome::Cancelled, msg::Cancelada)).toJson();
    stop.runReturned = false;
    stop.active = true;

    QString failure;
    std::optional<GenerateRun> g = runGenerate(*o, &failure);
    // Raised as soon as the run returns, so a waiting watcher leaves the cancellation to the
    // reports below instead of ending the process.
    stop.runReturned = true;
    if (!g) {
        // A run that never started because a stop was requested is reported as cancelled (exit 3),
        // not as failed.
        if (interrupt::requested()) {
            if (!o->jsonPath.isEmpty()) writeShortReport(o->jsonPath, Outcome::Cancelled, msg::Cancelada);
            return kCancelled;
        }
        if (!o->jsonPath.isEmpty()) writeShortReport(o->jsonPath, Outcome::Failed, failure);
        return kFailure;
    }
    const bool printed = writePrints(*o, *g);
    // writePrints returns before its own check when nothing is printed, so this check catches a
    // stop in that case and a stop that came after printing.
    noteStopRequest(g->result);
    printSummary(*o, *g);
    // The JSON report is written after the summary. If it cannot be written, the exit is kFailure,
    // even for a successful run.
    if (!writeRunReport(*o, *g)) return kFailure;
    return printed ? exitCode(g->result.outcome) : kFailure;
}

} // namespace velm::cli
