#pragma once
// One SIM run: the run driver (parameter checks, entity list, run context,
// the writers in their fixed order, the end of the run) and the steps every
// record writer follows (begin file, open query, loop rows, write line,
// report, cover-letter row, finish file).
#include "core/coverdata.h"
#include "core/errorlog.h"
#include "core/folderlock.h"
#include "core/runcontext.h"
#include "core/statuslist.h"
#include "db/firebird.h"
#include "engine/host.h"
#include "engine/runparams.h"
#include "engine/sha256.h"
#include "engine/sqltext.h"

#include <QFile>
#include <QHash>
#include <functional>
#include <map>
#include <memory>

namespace velm::engine {

class SimRun;
using WriterFn = std::function<void(SimRun&)>;
// Record code -> writer.
using WriterSet = std::map<QString, WriterFn>;

enum class Outcome {
    Success,         // "Arquivos Gerados Com Sucesso!"
    NothingToExport, // "Nenhum Arquivo para Ser Exportado....!"
    Errors,          // the run counted errors
    Refused,         // a parameter check refused the run
    Cancelled,       // cancel button or a writer's fatal error
    Failed,          // any other failure (database, files)
};

// Per-file figures for reports and benchmarks, and what the finished file
// held (taken when it was closed, before any packing): the archive step
// checks the files against them, and reports keep them after the files are
// packed and deleted.
struct FileStats {
    QString code;
    QString file;
    qint64 statements = 0;
    double seconds = 0;
    int rows = 0;
    QString path;  // full path; empty when the run left no file
    int lines = 0; // lines of the file
    qint64 bytes = 0;
    QString sha256; // hex
};

struct RunResult {
    Outcome outcome = Outcome::Failed;
    QString message;     // the last message shown (outcome or failure)
    QString archivePath; // the archive this run wrote, or empty
    QString nomeLote;
    std::vector<FileStats> files;
    // Files of this run's selection that no writer of this module produces
    // (their status rows are FileState::NaoGerado).
    int notProduced = 0;
};

// Thrown inside a run to end it (after its message has been shown).
struct RunEnded {
    Outcome outcome;
    QString message = {};
};

// The archive step is supplied by the packaging code.
struct ArchiveResult {
    bool written = false;
    bool failed = false;        // could not be written (disk, folder): the run failed
    bool nothingToPack = false; // the run wrote no file: no archive is due
    QString path;
    QString error;
};
using ArchiveFn = std::function<ArchiveResult(SimRun&, const QString& nomeLote)>;

// A check of the files a run wrote, made after the last writer and before the
// end of the run (and so before packing); it reports what it finds with
// SimRun::reportaArquivo.
using FileCheckFn = std::function<void(SimRun&)>;

// The submission archive's name without ".zip": the municipality (3
// digits), the reference (yyyymm), the party's letter (PR "P", CA "C", UG
// "I") and the entity (6 digits).
QString nomeLote(const QString& municipio, const QString& anoMes, const QString& responsavel,
                 const QString& empresa);

class SimRun {
  public:
    SimRun(db::Connection& conn, RunHost& host, RunParams params, WriterSet writers);
    ~SimRun();

    // The whole run, steps 1 to 26 and the clean-up.
    RunResult run();

    void setArchiver(ArchiveFn fn) { archiver_ = std::move(fn); }
    void setFileCheck(FileCheckFn fn) { fileCheck_ = std::move(fn); }

    // ---- record-writer steps
    // Decides whether the file is produced; when it is, creates it empty and
    // adds its status row.
    bool iniciaArquivo(const QString& code);
    // Runs the writer's SELECT (its placeholders expanded, engine/sqltext.h;
    // the text sent is shown on the SQL tab) and fetches its first row. The
    // rows come one at a time as the writer moves on (proximoRegistro):
    // only the current row is held.
    void abreConsulta(const QString& statement);
    // Shows a statement on the SQL tab under its title.
    void mostraSql(const QString& titulo, const QString& texto);
    // Secondary query of a writer (lookups, totals): placeholders expanded,
    // `params` bound to its "?"; not shown, not the row source.
    db::ResultSet consulta(const QString& statement, const db::Params& params = {});
    // Runs a statement (with the placeholders of engine/sqltext.h) and hands
    // its rows to `fn` as they arrive, until it answers false. The statement
    // goes to the SQL tab under `titulo`.
    void percorre(const QString& titulo, const QString& statement,
                  const std::function<bool(const db::Row&)>& fn);
    void iniciaLeitura();
    // Writes one line (Windows-1252, CR LF) through the file's buffer: the
    // file is complete on disk when finalizaArquivo closes it.
    void gravaLinha(const QString& line);
    // Moves to the next row of the writer's SELECT.
    void proximoRegistro();
    bool eof() const { return !haveRow_; }
    // The current row (valid up to proximoRegistro).
    const db::Row& registro() const { return cursor_.row(); }
    // A row a writer takes from elsewhere than its statement (rows an earlier
    // writer of the run kept): counted for the progress, and a stop request
    // honoured, as proximoRegistro does for the statement's rows.
    void contaRegistro();
    int linhasProcessadas() const { return partialDone_; }
    void escreveOficio(int ordem, const Decimal& valor, const QString& obs);
    void escreveErro(int coluna, const QString& id, const QString& erro, const QString& valorCampo,
                     const QString& solucao, Severity severity = Severity::Erro);
    void verificaTamanhoMinimo(int coluna, const QString& id, const QString& valor, const QString& solucao);
    void finalizaArquivo();
    // The "ARQUIVO OBRIGATÓRIO" report of a required file without rows.
    void arquivoObrigatorio(const QString& solucao);
    // Reports in the current file's log every host unit whose court code
    // (TABUNIDADE.CODTCE) is not blank and not a number: statements that read
    // the code as a number cannot match such a unit to its entity. Units of
    // the exported entities' powers count, and units of no entity's power.
    // The units are read once per run.
    void reportaCodigosUnidadeInvalidos(int coluna);
    // A problem a check found in a finished file of this run (`arquivo` as in
    // the status list): a row of that file's log, as its writer would report
    // it; an error marks the file as having errors.
    void reportaArquivo(const QString& arquivo, const LogRow& row);

    // ---- shared state
    RunContext& ctx() { return ctx_; }
    const RunContext& ctx() const { return ctx_; }
    const RunParams& params() const { return params_; }
    RunHost& host() { return host_; }
    db::Transaction& tx() { return *tx_; }
    ErrorLog& log() { return log_; }
    const ErrorLog& log() const { return log_; }
    const std::vector<StatusRow>& statusRows() const { return status_; }
    CoverData& cover() { return cover_; }
    const CoverData& cover() const { return cover_; }
    const QStringList& filesToDelete() const { return filesToDelete_; }
    // The files finished so far, in order.
    const std::vector<FileStats>& fileStats() const { return stats_; }
    // Folder of the saved datasets (program folder, or the work folder when
    // the program folder cannot be written).
    QString dataFolder() const { return dataFolder_; }
    // Per-run cache for writers' lookups (cleared at the start of a run).
    QHash<QString, QVariant>& cache() { return cache_; }

  private:
    void resetRun();
    bool checkParameters();
    void prepareEntities();
    void callWriters();
    void prepareGroup(const QString& extensao);
    void listNotProduced(const QString& code);
    // Ends the run as cancelled when a stop was requested (SIGINT/SIGTERM).
    void checkInterrupt();
    [[noreturn]] void cancelRun();
    // The file being written is removed (a run that ends in the middle of
    // it) and its status row says so.
    void discardUnfinishedFile();
    void lockOutputFolder();
    void checkEntity();
    void buildLabel();
    void finishRun(RunResult& result);
    void cleanup(RunResult& result, bool archiveWritten, bool archiveDue);
    [[noreturn]] void endRun(const QString& text, const QString& title, Icon icon, Outcome outcome);
    [[noreturn]] void refuse(const QString& text, Focus focus,
                             const QString& title = QStringLiteral("Atenção"), Icon icon = Icon::Warning);
    void escreveEstatus();
    void createFile();
    // Hands the buffered lines to the file (and to its line count and hash).
    void writePending();
    // The cover-letter rows, saved when the run ends (however it ends).
    void saveOficio();
    // Lines of the file written so far, counted as countLines counts them.
    int writtenLines() const;
    void saveDataset(const std::function<bool(const QString&)>& save, const QString& name);
    void advanceTotal();
    bool ticked(const QString& code, const QString& entry) const;
    int tickedCount() const;

    db::Connection& conn_;
    RunHost& host_;
    RunParams params_;
    WriterSet writers_;
    ArchiveFn archiver_;
    FileCheckFn fileCheck_;
    std::unique_ptr<db::Transaction> tx_;

    RunContext ctx_;
    ErrorLog log_;
    CoverData cover_;
    std::vector<StatusRow> status_;
    QStringList filesToDelete_;
    QHash<QString, QVariant> cache_;
    QString dataFolder_;
    QString nomeLote_;
    QString lote_;
    QString clienteNome_;
    FolderLock outputLock_;
    int notProduced_ = 0;

    bool oficioSaved_ = true;    // DOC_OFICIO.XML holds the rows of cover_
    bool datasetsBegun_ = false; // this run's saved datasets were started

    // current file
    std::unique_ptr<QFile> file_;
    QByteArray pending_; // lines not handed to the file yet
    // What was written to the file: bytes, lines (as countLines counts
    // them) and SHA-256, kept as it is written instead of read back.
    qint64 fileBytes_ = 0;
    int fileNewlines_ = 0;
    char fileLastByte_ = '\n';
    std::unique_ptr<Sha256> fileHash_;
    int statusIndex_ = -1;
    db::Cursor cursor_;
    bool haveRow_ = false;
    int partialDone_ = 0;
    int totalDone_ = 0;
    int totalParts_ = 0;
    qint64 fileStatements_ = 0;
    qint64 fileStartedMs_ = 0;
    std::vector<FileStats> stats_;
};

// Message texts of the run.
namespace msg {
inline const QString Atencao = QStringLiteral("Atenção");
inline const QString Sucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");
inline const QString Nenhum = QStringLiteral("Nenhum Arquivo para Ser Exportado....!");
inline const QString ComErro =
    QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!");
inline const QString Cancelada = QStringLiteral("Operação Cancelada. Verifique os Erros ocorridos.");
inline const QString SemDiretorio = QStringLiteral("É Necessário escolher um Diretório!");
inline const QString PastaEmUso = QStringLiteral("pasta de saída em uso por outra geração");
// The end-of-run note on files of the selection this module does not write.
QString naoGerados(int count);
inline const QString NaoZipou =
    QStringLiteral("Não foi possível zipar os arquivos!!\nOs mesmos deverão ser zipados manualmente");
} // namespace msg

} // namespace velm::engine
