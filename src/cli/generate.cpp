// velm-sim generate: one SIM submission from the command line, through the
// same run engine as the generation screen.
#include "cli/generate.h"

#include "cli/commands.h"
#include "core/catalogue.h"
#include "core/hostconfig.h"
#include "core/recordgroups.h"
#include "db/hostdatabase.h"
#include "engine/archive.h"
#include "engine/simrun.h"
#include "records/records.h"
#include "reports/reports.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace velm::cli {

using namespace velm::engine;

namespace {

// Unbuffered writes to stderr, so progress shows as it happens and nothing is
// lost at exit.
class ErrStream {
  public:
    ErrStream& operator<<(const QString& s) {
        buf_ += s;
        return *this;
    }
    ErrStream& operator<<(const char* s) { return *this << QString::fromUtf8(s); }
    ErrStream& operator<<(qint64 n) { return *this << QString::number(n); }
    ErrStream& operator<<(int n) { return *this << QString::number(n); }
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

ErrStream& err() {
    static ErrStream s;
    return s;
}

QString sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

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
    const char* kind = icon == Icon::Error ? "ERRO" : icon == Icon::Warning ? "AVISO" : "INFO";
    err() << "[" << kind << "] " << title << ": "
          << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
    messages.append(QJsonObject{{"title", title}, {"text", text}, {"icon", kind}});
}

bool CliHost::ask(const QString& text, const QString& title) {
    err() << "[PERGUNTA] " << title << ": " << text << (replaceArchive ? " -> Sim" : " -> Não") << Qt::endl;
    messages.append(QJsonObject{{"title", title}, {"text", text}, {"answer", replaceArchive}});
    return replaceArchive;
}

void CliHost::currentFile(const QString& codeAndTitle) {
    if (!quiet && !codeAndTitle.isEmpty()) err() << "Gerando Arquivo: " << codeAndTitle << Qt::endl;
}

void CliHost::statusRowChanged(int, const StatusRow& row) {
    if (!quiet)
        err() << "  " << row.arquivo << "  linhas: " << (row.linhas.isEmpty() ? "-" : row.linhas) << Qt::endl;
}

std::optional<GenerateOptions> parseGenerateOptions(const QStringList& args, int* exitCode) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Produces the SIM files of one submission.\n\n"
        "Exit codes: 0 files generated or nothing to export; 1 a parameter check refused the run; "
        "2 the run counted errors; 3 cancelled; 4 any other failure."));
    auto opt = [&](const char* name, const char* help, const char* value = nullptr,
                   const char* def = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(help));
        if (value) o.setValueName(QString::fromLatin1(value));
        if (def) o.setDefaultValue(QString::fromLatin1(def));
        p.addOption(o);
    };
    opt("program-dir", "Program folder of the host installation (Velm.ini).", "DIR");
    opt("database", "Database path, or host[/port]:path of a server.", "PATH");
    opt("municipality", "Municipality code of the court.", "CODE");
    opt("entity", "Host entity code.", "CODE");
    opt("reference", "00 (budget) or the month 01..12.", "MM");
    opt("party", "PR (Prefeitura), CA (Câmara Municipal) or UG (Unidades Gestoras).", "PARTY");
    opt("type", "Type of submission: X, O, M, E or A (default X).", "T", "X");
    opt("no-consolidate", "Do not consolidate the municipality's entities.");
    opt("groups", "Document groups to produce (default: those the reference ticks).", "LIST");
    opt("files", "Only these files (GE.BAS,OR.BAS,...).", "LIST");
    opt("zip", "Pack the files into the submission archive.");
    opt("replace-zip", "Replace an existing archive of the same name.");
    opt("output", "Output directory (files go to its PAAAA sub-folder).", "DIR");
    opt("work-dir", "Folder for the saved datasets when the program folder is not writable.", "DIR");
    opt("json", "Write the run report as JSON.", "FILE");
    opt("print-dir",
        "Write the cover letter, the label and (with errors) the error report as PDF files here.", "DIR");
    opt("year", "Exercise year (default: the host client's).", "YYYY");
    opt("quiet", "No progress on stderr.");
    opt("stats", "Print statements, seconds and rows per file on stderr.");
    p.addHelpOption();
    auto refuse = [exitCode](const QString& why) {
        fail(why);
        *exitCode = kRefused;
        return std::nullopt;
    };
    if (!p.parse(args)) return refuse(p.errorText());
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << p.helpText();
        *exitCode = kOk;
        return std::nullopt;
    }
    auto val = [&](const char* n) { return p.value(QString::fromLatin1(n)); };

    const bool hasProgram = p.isSet(QStringLiteral("program-dir"));
    const bool hasDatabase = p.isSet(QStringLiteral("database"));
    if (hasProgram == hasDatabase) return refuse(QStringLiteral("give either --program-dir or --database"));
    if (val("output").isEmpty()) return refuse(QStringLiteral("--output DIR is required"));

    GenerateOptions o;
    RunParams& rp = o.run;
    rp.diretorio = QDir(val("output")).absolutePath() + QLatin1Char('/');
    rp.municipio = val("municipality");
    rp.empresa = val("entity");
    const QString ref = val("reference");
    rp.referencia = -1;
    for (int i = 0; i < referenciaItems().size(); ++i)
        if (!ref.isEmpty() && referenciaItems()[i].startsWith(ref.rightJustified(2, QLatin1Char('0'))))
            rp.referencia = i;
    if (!ref.isEmpty() && rp.referencia < 0) return refuse(QStringLiteral("invalid --reference: ") + ref);
    const QString party = val("party").toUpper();
    rp.responsavel = -1;
    for (int i = 0; i < responsavelItems().size(); ++i)
        if (!party.isEmpty() && responsavelItems()[i].startsWith(party)) rp.responsavel = i;
    if (!party.isEmpty() && rp.responsavel < 0) return refuse(QStringLiteral("invalid --party: ") + party);
    const QString type = val("type").toUpper();
    rp.tipoEnvio = -1;
    for (int i = 0; i < tipoEnvioItems().size(); ++i)
        if (tipoEnvioItems()[i].startsWith(type)) rp.tipoEnvio = i;
    if (rp.tipoEnvio < 0) return refuse(QStringLiteral("invalid --type: ") + type);
    rp.consolidar = !p.isSet(QStringLiteral("no-consolidate"));
    rp.zipar = p.isSet(QStringLiteral("zip"));
    rp.exercicio = val("year");

    // Groups: as the reference ticks them on the screen, unless given.
    if (p.isSet(QStringLiteral("groups"))) {
        for (const QString& g : val("groups").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString up = g.trimmed().toUpper().remove(QLatin1Char('.'));
            if (!sim::findRecordGroup(up)) return refuse(QStringLiteral("unknown group: ") + g);
            rp.grupos.insert(up);
        }
    } else {
        for (const QString& g : sim::groupsTickedBy(rp.referencia == 0))
            rp.grupos.insert(g);
    }
    if (p.isSet(QStringLiteral("files"))) {
        QSet<QString> wanted;
        for (const QString& f : val("files").split(QLatin1Char(','), Qt::SkipEmptyParts))
            wanted.insert(f.trimmed().toUpper());
        QSet<QString> known;
        for (const auto& row : sim::catalogueRows()) {
            known.insert(row.arquivo);
            if (!wanted.contains(row.arquivo)) rp.desmarcados.insert(row.codigo);
        }
        for (const QString& w : wanted)
            if (!known.contains(w)) return refuse(QStringLiteral("unknown file: ") + w);
    }

    // Where the saved datasets go.
    if (hasProgram)
        o.programDir = QDir(val("program-dir")).absolutePath();
    else
        o.database = val("database");
    rp.programDir = o.programDir;
    rp.workDir = val("work-dir");
    if (rp.workDir.isEmpty()) rp.workDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (rp.programDir.isEmpty()) rp.programDir = rp.workDir;
    QDir().mkpath(rp.workDir);

    o.replaceZip = p.isSet(QStringLiteral("replace-zip"));
    o.quiet = p.isSet(QStringLiteral("quiet"));
    o.stats = p.isSet(QStringLiteral("stats"));
    o.jsonPath = val("json");
    if (p.isSet(QStringLiteral("print-dir"))) o.printDir = QDir(val("print-dir")).absolutePath();
    return o;
}

std::optional<GenerateRun> runGenerate(const GenerateOptions& o) {
    GenerateRun g;
    QString error;
    if (!o.programDir.isEmpty())
        g.conn = db::connectHost(HostConfig::fromEnvironment(o.programDir), &error);
    else
        g.conn = db::connectPath(QDir::currentPath(), o.database, &error);
    if (!g.conn) {
        fail(error);
        return std::nullopt;
    }
    g.host = std::make_unique<CliHost>();
    g.host->replaceArchive = o.replaceZip;
    g.host->quiet = o.quiet;
    g.run = std::make_unique<SimRun>(*g.conn, *g.host, o.run, records::allWriters());
    g.run->setArchiver(makeArchiver());
    g.result = g.run->run();
    return g;
}

void printSummary(const GenerateOptions& o, const GenerateRun& g) {
    const SimRun& run = *g.run;
    const RunResult& result = g.result;
    QTextStream out(stdout);
    out << "Resultado: " << outcomeName(result.outcome) << " - " << result.message << Qt::endl;
    for (const StatusRow& r : run.statusRows())
        out << r.arquivo << "\t" << r.descricao << "\t" << (r.linhas.isEmpty() ? "-" : r.linhas) << "\t"
            << statusCaption(r.estado) << "\t" << r.caminho << Qt::endl;
    for (const LogRow& l : run.log().rows())
        out << l.status << "\t" << l.tipo << "\t" << l.seq << "\t" << l.id << "\t" << l.erro << "\t"
            << l.corrigir << "\t" << l.solucao << Qt::endl;
    if (!result.archivePath.isEmpty()) out << "Arquivo compactado: " << result.archivePath << Qt::endl;
    if (o.stats) {
        err() << "file\tstatements\tseconds\trows" << Qt::endl;
        for (const FileStats& s : result.files)
            err() << s.file << "\t" << s.statements << "\t" << QString::number(s.seconds, 'f', 3) << "\t"
                  << s.rows << Qt::endl;
    }
}

// The printed documents, as PDF files: the cover letter, the label and,
// when the run counted errors, the error report.
bool writePrints(const GenerateOptions& o, GenerateRun& g) {
    if (o.printDir.isEmpty() || g.result.outcome == Outcome::Refused) return true;
    SimRun& run = *g.run;
    const QString dir = o.printDir;
    QDir().mkpath(dir);
    reports::ClienteInfo cliente;
    try {
        db::Transaction tx = g.conn->begin(db::TxKind::Snapshot);
        const db::Row c = tx.first(QStringLiteral("SELECT * FROM CADCLI"));
        auto col = [&](const char* n) {
            return c.size() && c.has(QLatin1String(n)) ? c[n].toString().trimmed() : QString();
        };
        cliente = {col("CLNT1"), col("ENDERE"), col("CGC"), col("CID"), run.ctx().Exercicio};
    } catch (const db::DbError&) {
    }
    bool failed = false;
    auto report = [&](const QString& name, bool ok, const QString& error) {
        if (ok) {
            if (!o.quiet) err() << "Impresso: " << QDir(dir).filePath(name) << Qt::endl;
        } else if (error == reports::kSemEtiqueta) {
            g.host->message(error, QStringLiteral("Atenção"), Icon::Warning);
        } else {
            failed = true;
            fail(QStringLiteral("não foi possível gravar ") + QDir(dir).filePath(name) +
                 QStringLiteral(": ") + error);
        }
    };
    QString error;
    bool ok = reports::writeOficioPdf(QDir(dir).filePath(QStringLiteral("OFICIO.pdf")), run.cover(), cliente,
                                      o.run.hoje.isValid() ? o.run.hoje : QDate::currentDate(), &error);
    report(QStringLiteral("OFICIO.pdf"), ok, error);
    error.clear();
    ok = reports::writeEtiquetaPdf(QDir(dir).filePath(QStringLiteral("ETIQUETA.pdf")), run.cover().etiqueta,
                                   &error);
    report(QStringLiteral("ETIQUETA.pdf"), ok, error);
    if (run.log().totalErros() > 0) {
        error.clear();
        ok = reports::writeRelatorioErrosPdf(QDir(dir).filePath(QStringLiteral("RELATORIO_ERROS.pdf")),
                                             run.log().rows(), cliente, &error);
        report(QStringLiteral("RELATORIO_ERROS.pdf"), ok, error);
    }
    return !failed;
}

bool writeRunReport(const GenerateOptions& o, const GenerateRun& g) {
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
    for (const QString& g : sim::groupExtensionsOnScreen())
        if (rp.grupos.contains(g)) groups.append(g);
    params.insert(QStringLiteral("groups"), groups);
    QJsonArray files;
    for (const StatusRow& r : run.statusRows()) {
        const QString path = run.ctx().PastaSaida + r.arquivo;
        const bool exists = QFile::exists(path);
        files.append(
            QJsonObject{{"file", r.arquivo},
                        {"code", r.code},
                        {"title", r.title},
                        {"status", int(r.estado)},
                        {"lines", r.linhas.isEmpty() || r.linhas == QLatin1String("-") ? 0 : r.lineCount},
                        {"bytes", exists ? QFileInfo(path).size() : 0},
                        {"sha256", exists ? sha256(path) : QString()},
                        {"path", exists ? path : QString()}});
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
    QJsonObject report{
        {"parameters", params},
        {"outcome", outcomeName(result.outcome)},
        {"message", result.message},
        {"exit_code", exitCode(result.outcome)},
        {"files", files},
        {"log", log},
        {"errors", run.log().totalErros()},
        {"archive", result.archivePath.isEmpty() ? QJsonValue() : QJsonValue(result.archivePath)},
        {"statistics", stats},
        {"messages", g.host->messages}};
    QSaveFile f(o.jsonPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(report).toJson()) < 0 || !f.commit()) {
        fail(QStringLiteral("cannot write ") + o.jsonPath + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}

int generate(const QStringList& args) {
    int code = kOk;
    const std::optional<GenerateOptions> o = parseGenerateOptions(args, &code);
    if (!o) return code;
    std::optional<GenerateRun> g = runGenerate(*o);
    if (!g) return kFailure;
    printSummary(*o, *g);
    const bool printed = writePrints(*o, *g);
    if (!writeRunReport(*o, *g)) return kFailure;
    return printed ? exitCode(g->result.outcome) : kFailure;
}

} // namespace velm::cli
