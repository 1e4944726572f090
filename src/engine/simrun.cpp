/*
 * Drives one SIM export run. run() resets the state, opens one snapshot transaction, checks the
 * parameters into the RunContext and resolves the entities. It then calls the writer of each code
 * of each ticked group, and ends with the label, the archive and the cleanup. Writers call the
 * step methods in a set order: iniciaArquivo begins a file and its status row, abreConsulta or
 * percorre read rows, gravaLinha buffers the encoded lines, proximoRegistro moves on, and
 * finalizaArquivo flushes, hashes, records the statistics and updates the status row. Every stop
 * is an exception (RunEnded, RunFailure, DbError) caught in run(). After it, the unfinished file
 * is discarded, the cover-letter dataset is saved and the folder lock is released.
 */
#include "engine/simrun.h"

#include "core/catalogue.h"
#include "core/cp1252.h"
#include "core/encoders.h"
#include "core/interrupt.h"
#include "core/recordgroups.h"
#include "engine/sqltext.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <limits>
#include <optional>

namespace velm::engine {

using namespace velm::sim;

namespace {
// Adds a trailing '/' unless the path is empty or already ends in either separator, so appending a
// folder name always puts exactly one separator between them.
QString withSlash(const QString& p) {
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}

// A folder counts as writable only if a uniquely named temporary file can really be created in it.
// The probe file is removed when it goes out of scope.
bool writableFolder(const QString& dir) {
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("velm-probe-XXXXXX")));
    return probe.open();
}

// A failure that ends the run with its own message.
struct RunFailure {
    QString message;
};

// The entity code (digits) as a TABEMPRESA.EMPRESA value, an INTEGER; nothing
// when no entity can have it.
std::optional<qint64> entityNumber(const QString& digits) {
    // More than ten digits is rejected before conversion, and the value must fit a signed 32-bit
    // INTEGER: "2147483647" gives a number, while "2147483648" and "" give nothing.
    bool ok = false;
    const qint64 n = digits.size() <= 10 ? digits.toLongLong(&ok) : 0;
    if (!ok || n < 0 || n > std::numeric_limits<qint32>::max()) return std::nullopt;
    return n;
}

QString entityTypeMessage(const QString& tipo) {
    return QStringLiteral("A Entidade Selecionada não é do Tipo \"") + tipo +
           QStringLiteral("\" como especificado.\nCorrija antes de Continuar!");
}
} // namespace

namespace msg {
// Singular and plural wording for the count of record types that had no writer; it is appended to
// the final message of the run.
QString naoGerados(int count) {
    return count == 1 ? QStringLiteral("1 arquivo não foi gerado por este módulo (veja a lista de arquivos).")
                      : QString::number(count) +
                            QStringLiteral(" arquivos não foram gerados por este módulo (veja a lista de "
                                           "arquivos).");
}
} // namespace msg

SimRun::SimRun(db::Connection& conn, RunHost& host, RunParams params, WriterSet writers)
    : conn_(conn), host_(host), params_(std::move(params)), writers_(std::move(writers)) {
    // The log forwards each new log row, file label and error label to the host as soon as it is
    // added, so the screen follows the run live.
    log_.onRow = [this](const LogRow& r) { host_.logRowAdded(r); };
    log_.onFileLabel = [this](const QString& l) { host_.logFileLabelAdded(l); };
    log_.onLabel = [this](const QString& l) { host_.errorLabel(l); };
}

SimRun::~SimRun() = default;

// ------------------------------------------------------------------ driver

void SimRun::endRun(const QString& text, const QString& title, Icon icon, Outcome outcome) {
    // Shows the message, then unwinds to run() through RunEnded, which carries the outcome; it
    // never returns to its caller.
    host_.message(text, title, icon);
    throw RunEnded{outcome, text};
}

void SimRun::refuse(const QString& text, Focus focus, const QString& title, Icon icon) {
    // Like endRun, but it also moves the screen's focus to the field to correct, and the outcome
    // is always Refused.
    host_.message(text, title, icon);
    host_.focus(focus);
    throw RunEnded{Outcome::Refused, text};
}

QString nomeLote(const QString& municipio, const QString& anoMes, const QString& responsavel,
                 const QString& empresa) {
    // The party letter of the batch name: "P" for the Prefeitura, "C" for the Câmara, "I" for any
    // other party.
    const QString letra = responsavel == QLatin1String("PR")   ? QStringLiteral("P")
                          : responsavel == QLatin1String("CA") ? QStringLiteral("C")
                                                               : QStringLiteral("I");
    // The municipality completed to three characters, the reference year-month, the party letter
    // and the entity completed to six characters, in that order.
    return CompletaZeros(municipio, 3) + anoMes + letra + CompletaZeros(empresa, 6);
}

// Returns every per-run field to its starting state, so one SimRun can run again. oficioSaved_
// starts true because there is nothing unsaved yet.
void SimRun::resetRun() {
    ctx_ = RunContext();
    log_.reset();
    cover_ = CoverData();
    status_.clear();
    host_.statusCleared();
    filesToDelete_.clear();
    cache_.clear();
    stats_.clear();
    notProduced_ = 0;
    datasetsBegun_ = false;
    oficioSaved_ = true;
    totalDone_ = totalParts_ = partialDone_ = 0;
    host_.totalProgress(0, 0);
    host_.partialProgress(0, 0);
    host_.currentFile(QString());
    // A test may fix today's date. Otherwise the real date is taken once, at the start of the run.
    if (params_.hoje.isNull()) params_.hoje = QDate::currentDate();
    // Datasets go to programDir when it is writable, else to workDir. When that one is empty or
    // not writable either, they go to the user's application data folder, which is created if
    // missing.
    dataFolder_ = writableFolder(params_.programDir) ? params_.programDir : params_.workDir;
    if (dataFolder_.isEmpty() || !writableFolder(dataFolder_)) {
        dataFolder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dataFolder_);
    }
}

bool SimRun::checkParameters() {
    const QString municipio = SoDigitos(params_.municipio);
    const QString empresa = SoDigitos(params_.empresa);
    // Only the typed digits are kept. Each refuse throws, so the checks below run in order and the
    // first failure ends the run.
    if (CompletaZeros(municipio, 3) == QLatin1String("000"))
        refuse(QStringLiteral("É Necessário escolher um Código de Municipio!"), Focus::Municipio);
    if (CompletaZeros(empresa, 4) == QLatin1String("0000"))
        refuse(QStringLiteral("É Necessário escolher um Código de Entidade!"), Focus::Empresa);
    if (params_.referenciaText().isEmpty())
        refuse(QStringLiteral("Escolha o Mês de Referência !"), Focus::Referencia);
    if (params_.responsavelCode().isEmpty())
        refuse(QStringLiteral("Escolha o Responsavel pelo Envio!"), Focus::Responsavel);
    // A missing submission type falls back to index 0, the "X" item.
    if (params_.tipoEnvio < 0) params_.tipoEnvio = 0;

    const db::Row cliente = tx_->first(QStringLiteral("SELECT * FROM CADCLI"));
    // The exercise year comes from CADCLI.MEXER only when the caller gave none. The client name is
    // kept for the "AA" entity row of a consolidated run and for nothing else here.
    if (params_.exercicio.isEmpty() && cliente.size() > 0 && cliente.has(QStringLiteral("MEXER")))
        params_.exercicio = cliente[QStringLiteral("MEXER")].toString().trimmed();
    if (cliente.size() > 0 && cliente.has(QStringLiteral("CLNT1")))
        clienteNome_ = cliente[QStringLiteral("CLNT1")].toString();
    // Any year text that is not exactly four characters is refused, including the empty text left
    // when CADCLI has no row.
    if (params_.exercicio.size() != 4)
        refuse(QStringLiteral("O Exercício (") + params_.exercicio + QStringLiteral(") não é Válido!"),
               Focus::None);

    // Consolidation is allowed only for a Prefeitura submission; any other party with consolidar
    // set is refused.
    if (params_.consolidar && params_.responsavelCode() != QLatin1String("PR"))
        refuse(QStringLiteral("Consolidar somente se for Tipo \"PREFEITURA\".\nProcesso Cancelado!"),
               Focus::Responsavel);
    // Without a directory the output folder would land wherever the process
    // happens to run.
    if (params_.diretorio.trimmed().isEmpty()) refuse(msg::SemDiretorio, Focus::Diretorio);

    ctx_.Municipio = municipio;
    ctx_.Empresa = empresa;
    ctx_.Referencia = params_.referenciaCode();
    ctx_.Responsavel = params_.responsavelCode();
    // tipoLetter never returns an empty text (it falls back to "X"), so at(0) always has a
    // character.
    ctx_.TipoEnvio = params_.tipoLetter().at(0);
    ctx_.Exercicio = params_.exercicio;

    // Dates of the reference month ("00" reads as January).
    const int year = ctx_.Exercicio.toInt();
    // Example: exercise "2024" and reference "03" give inicio 2024-03-01 and DataInicial
    // '01.03.2024'. DataFinal takes fim's day, completed to two digits, with the same month and
    // year.
    const int month = params_.mes().toInt();
    ctx_.inicio = QDate(year, month, 1);
    ctx_.fim = QDate(year, month, UltimoDiaMes(month, year));
    ctx_.DataInicial =
        QStringLiteral("'01.") + params_.mes() + QLatin1Char('.') + ctx_.Exercicio + QLatin1Char('\'');
    ctx_.DataFinal = QLatin1Char('\'') + CompletaZeros(QString::number(ctx_.fim.day()), 2) +
                     QLatin1Char('.') + params_.mes() + QLatin1Char('.') + ctx_.Exercicio + QLatin1Char('\'');

    // Revenue unit of the host client.
    const db::Row rec = tx_->first(
        QStringLiteral("SELECT   CADCLI.TCECE_REC,   SUBSTRING(CADCLI.TCECE_REC FROM 3 FOR 4) as orgao,   "
                       "SUBSTRING(CADCLI.TCECE_REC FROM 1 FOR 2) as unidade FROM   CADCLI "));
    // The organ is characters 3 to 6 of CADCLI.TCECE_REC and the unit its first two. Without a
    // CADCLI row, both stay empty.
    if (rec.size() > 0) {
        ctx_.OrgaoReceita = rec[QStringLiteral("ORGAO")].toString();
        ctx_.UnidadeReceita = rec[QStringLiteral("UNIDADE")].toString();
    }

    // The opening entry of the balance sheet must be in the daily ledger.
    if (tx_->first(QStringLiteral("SELECT * FROM CONDIA_TCE WHERE IE IN (1,2,3) AND BALCO LIKE '2%'"))
            .size() == 0) {
        // A missing opening entry ends the run as refused, before any output folder is made or
        // locked.
        endRun(QStringLiteral("Lançamento de Abertura do Balanço Patrimonial no Módulo Diário Razão não foi "
                              "Efetuado!\nIsto pode Interferir na Analise de Alguns Arquivos como:\n"
                              "          \"CONTAS EXTRA-ORÇAMENTÁRIAS\""),
               QStringLiteral("Lançamento interrompido!!!"), Icon::Warning, Outcome::Refused);
    }

    // A batch number fixed in the parameters makes the run reproducible; otherwise one is drawn at
    // random.
    lote_ = QString::number(params_.lote ? *params_.lote : int(QRandomGenerator::global()->bounded(1234567)));

    // Output folder: the directory plus "PAAAA", created one level deep.
    ctx_.PastaSaida = withSlash(params_.diretorio) + QStringLiteral("PAAAA/");
    // mkdir creates only the last level. When the parent directory does not exist, the folder is
    // not made and the check below refuses the run.
    QDir().mkdir(ctx_.PastaSaida);
    if (!QFileInfo(ctx_.PastaSaida).isDir()) {
        endRun(QStringLiteral("Operação Cancelada Diretório (") + ctx_.PastaSaida +
                   QStringLiteral("), não Encontradado!"),
               msg::Atencao, Icon::Warning, Outcome::Refused);
    }
    // The lock is taken only after every check has passed, so a refused run never holds it; run()
    // releases it whatever the outcome.
    lockOutputFolder();
    host_.saveParameters();
    return true;
}

// One run at a time writes into an output folder: a second run would
// replace the files of the first, pack them half written or delete them.
void SimRun::lockOutputFolder() {
    bool busy = false;
    QString error;
    if (outputLock_.tryLock(ctx_.PastaSaida, &busy, &error)) return;
    // busy means another run holds the folder, and the user is sent back to choose another
    // directory. Any other failure to lock ends the run as failed, with the lock's own error text.
    if (busy)
        refuse(msg::PastaEmUso + QStringLiteral(" (") + QDir::toNativeSeparators(ctx_.PastaSaida) +
                   QLatin1Char(')'),
               Focus::Diretorio);
    throw RunFailure{QStringLiteral("Não foi possível bloquear a pasta de saída ") +
                     QDir::toNativeSeparators(ctx_.PastaSaida) + QStringLiteral(": ") + error};
}

void SimRun::saveOficio() {
    // Saves only once the datasets have been begun, and only when escreveOficio has added a row
    // since the last save; escreveOficio is what clears oficioSaved_.
    if (!datasetsBegun_ || oficioSaved_) return;
    saveDataset([this](const QString& p) { return cover_.saveOficio(p); }, kDocOficio);
    oficioSaved_ = true;
}

int SimRun::writtenLines() const {
    // As countLines counts the lines of a file: a last line without its end counts.
    return fileNewlines_ + (fileBytes_ > 0 && fileLastByte_ != '\n' ? 1 : 0);
}

void SimRun::saveDataset(const std::function<bool(const QString&)>& save, const QString& name) {
    const QString path = QDir(dataFolder_).filePath(name);
    // The previous dataset is removed first, so a save that does not complete leaves no dataset
    // from the last run in its place.
    QFile::remove(path);
    // A process ended in the middle of the save leaves no half dataset.
    interrupt::track(path);
    save(path);
    interrupt::untrack(path);
}

// Builds the run's entity list and its cover entity rows, by party. A consolidated Prefeitura run
// takes the "AA" row and then every entity: all of them for the budget, otherwise those not of
// TIPO 2 or 99. A Prefeitura or Câmara run takes the first entity of TIPO 1 or 2, which must be
// the chosen code. Any other party takes the chosen entity, which must exist and be of neither
// type. ListaEntidades is the comma-joined list that the statements put inside IN ( ).
void SimRun::prepareEntities() {
    auto addEntity = [this](const QString& codigo, const QString& nome) {
        cover_.entidades.push_back({codigo, trimBlank(nome), lote_});
    };
    // Entity codes come back from the database; only numbers go into IN ( ).
    auto checkedCode = [](const db::Value& v) {
        const QString code = v.toString().trimmed();
        // Rejects an empty code and any code holding a character other than a digit: " 12" trims
        // to "12" and passes, "1A" ends the run as failed.
        if (code.isEmpty() || SoDigitos(code) != code)
            throw RunFailure{QStringLiteral("Código de entidade inválido em TABEMPRESA: ") + code};
        return code;
    };
    const QString party = ctx_.Responsavel;
    QStringList list;
    if (party == QLatin1String("PR") && params_.consolidar) {
        // The entity names the archive: it has to be the Prefeitura.
        const std::optional<qint64> empresa = entityNumber(ctx_.Empresa);
        const db::Row tipo =
            empresa ? tx_->first(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {*empresa})
                    : db::Row();
        // A missing row, a null TIPO or any TIPO other than 1 refuses the consolidated run.
        if (tipo.size() == 0 || tipo[0].isNull() || tipo[0].toInt() != 1)
            endRun(entityTypeMessage(QStringLiteral("PREFEITURA")), msg::Atencao, Icon::Warning,
                   Outcome::Refused);
        addEntity(QStringLiteral("AA"), clienteNome_);
        // The budget reference ("00") reads every entity; a monthly reference leaves out TIPO 2
        // and 99.
        const QString where = ctx_.Referencia == QLatin1String("00")
                                  ? QStringLiteral(" ")
                                  : QStringLiteral(" WHERE TIPO NOT IN (2,99)");
        for (const db::Row& r : tx_->query(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ") + where)) {
            const QString code = checkedCode(r[0]);
            list << code;
            addEntity(CompletaZeros(code, 2), r[1].toString());
        }
    } else if (party == QLatin1String("PR") || party == QLatin1String("CA")) {
        const bool pr = party == QLatin1String("PR");
        const db::Row r =
            tx_->first(pr ? QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE TIPO = 1")
                          : QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE TIPO = 2"));
        // The chosen code is compared, as trimmed text, with the EMPRESA of the first row of the
        // party's type.
        if (r.size() == 0 || r[0].toString().trimmed() != ctx_.Empresa) {
            endRun(entityTypeMessage(pr ? QStringLiteral("PREFEITURA") : QStringLiteral("CÂMARA")),
                   msg::Atencao, Icon::Warning, Outcome::Refused);
        }
        list << checkedCode(r[0]);
        addEntity(list.first(), r[1].toString());
    } else {
        // A code no INTEGER can hold names no entity.
        const std::optional<qint64> empresa = entityNumber(ctx_.Empresa);
        const db::Row r =
            empresa
                ? tx_->first(QStringLiteral("SELECT TIPO, EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA = ?"),
                             {*empresa})
                : db::Row();
        // Without a row the type reads as 1, only so that the same condition below refuses the
        // run.
        const qint64 tipo = r.size() > 0 ? r[0].toInt() : 1;
        if (r.size() == 0 || tipo == 1 || tipo == 2) {
            endRun(entityTypeMessage(QStringLiteral("UNIDADES GESTORAS")), msg::Atencao, Icon::Warning,
                   Outcome::Refused);
        }
        list << checkedCode(r[1]);
        addEntity(list.first(), r[2].toString());
    }
    // Only the consolidated branch can leave the list empty, when TABEMPRESA returns no row; the
    // other branches add exactly one code or end the run.
    if (list.isEmpty())
        throw RunFailure{QStringLiteral("Nenhuma entidade encontrada em TABEMPRESA para esta exportação.")};
    ctx_.ListaEntidades = list.join(QLatin1Char(','));

    // The court codes, as stored, of the units whose code read as a number
    // is one of the entities: the units a row of these entities can join.
    QSet<qint64> entidades;
    // Every code in the list passed checkedCode, so each one is all digits and converts with
    // toLongLong.
    for (const QString& code : std::as_const(list))
        entidades.insert(code.toLongLong());
    ctx_.CodigosTceEntidades.clear();
    ctx_.UnidadesEntidades.clear();
    for (const db::Row& r :
         tx_->query(QStringLiteral("SELECT TU.CODTCE, TU.PODER, TU.ORGAO, TU.UNIDADE FROM TABUNIDADE TU "
                                   "WHERE TU.CODTCE IS NOT NULL ORDER BY TU.PODER, TU.ORGAO, TU.UNIDADE"))) {
        const QString codigo = r[0].toString();
        const std::optional<qint64> n = numeroTce(codigo);
        // Skipped: units whose court code does not read as a number, and units whose number is not
        // one of the exported entities. A code shared by several units is listed once, while each
        // unit is kept.
        if (!n || !entidades.contains(*n)) continue;
        if (!ctx_.CodigosTceEntidades.contains(codigo)) ctx_.CodigosTceEntidades << codigo;
        ctx_.UnidadesEntidades.push_back({*n, r[1].toString(), r[2].toString(), r[3].toString()});
    }
    // stable_sort groups the units by entity while keeping, within an entity, the power, organ and
    // unit order of the query.
    std::stable_sort(ctx_.UnidadesEntidades.begin(), ctx_.UnidadesEntidades.end(),
                     [](const auto& a, const auto& b) { return a.entidade < b.entidade; });
}

bool SimRun::ticked(const QString& code, const QString& entry) const {
    Q_UNUSED(entry);
    // Only the codes unticked one by one decide here. callWriters has already skipped the groups
    // that are not ticked.
    return !params_.desmarcados.contains(code);
}

int SimRun::tickedCount() const {
    // Entries of the file list that are ticked: enabled by their group and
    // not unticked one by one.
    int n = 0;
    // Tests may replace the catalogue text. A row counts when its group is ticked and its code is
    // not unticked, and the count is the total of the overall progress bar.
    const QStringList texts = params_.catalogo ? *params_.catalogo : catalogueText();
    for (const QString& t : texts) {
        const CatalogueRow row = parseCatalogueRow(t);
        if (params_.grupos.contains(groupExtension(row)) && !params_.desmarcados.contains(row.codigo)) ++n;
    }
    return n;
}

// The run-context values a group's writers read, set before its first
// writer: LetraResponsavel (the submitting party's letter, "C" for the
// Prefeitura, "G" for the Câmara and the managing units, written by the
// balance records) and FiltroExtra (the period of the asset records: every
// movement up to the end of January for reference "01", else the month's).
void SimRun::prepareGroup(const QString& extensao) {
    ctx_.LetraResponsavel =
        ctx_.Responsavel == QLatin1String("PR") ? QStringLiteral("C") : QStringLiteral("G");
    if (extensao == QLatin1String("PAT")) {
        // Typed date literals: compared with the column as they are, not
        // converted from text at every row.
        auto data = [](const QDate& d) {
            return QStringLiteral("DATE '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        };
        // Example for exercise 2024: reference "01" gives " AND (M.DATA_MOV <=DATE '2024-01-31') "
        // when fim is the 31st; any other month gives both bounds, from inicio to fim. The budget
        // also reads as month "01" and takes the first form.
        ctx_.FiltroExtra = params_.mes() == QLatin1String("01")
                               ? QStringLiteral(" AND (M.DATA_MOV <=") + data(ctx_.fim) + QStringLiteral(") ")
                               : QStringLiteral(" AND (M.DATA_MOV >=") + data(ctx_.inicio) +
                                     QStringLiteral(" AND M.DATA_MOV <=") + data(ctx_.fim) +
                                     QStringLiteral(") ");
    } else {
        ctx_.FiltroExtra.clear();
    }
}

void SimRun::callWriters() {
    const bool budget = ctx_.Referencia == QLatin1String("00");
    // Groups are visited in recordGroups' order. A group is skipped when it has no codes for this
    // kind of reference or is not ticked.
    for (const sim::RecordGroup& g : sim::recordGroups()) {
        if (g.codigos(budget).isEmpty() || !params_.grupos.contains(g.extensao)) continue;
        prepareGroup(g.extensao);
        for (const QString& code : g.codigos(budget)) {
            // The interrupt is checked between writers, so a stop request takes effect before the
            // next record begins.
            checkInterrupt();
            const auto it = writers_.find(code);
            // Each code runs its registered writer; a code without one is listed as not produced
            // instead.
            if (it != writers_.end())
                it->second(*this);
            else
                listNotProduced(code);
        }
    }
}

// A record type this module has no writer for: when the run would produce
// it, its status row says it was not generated here, and no file is written.
void SimRun::listNotProduced(const QString& code) {
    // When the record is not produced in this run, iniciaArquivo returns false and nothing is
    // listed. Otherwise the empty file it created is removed at once, and the status row is
    // rewritten to say this module does not generate it.
    if (!iniciaArquivo(code)) return;
    discardUnfinishedFile();
    ++notProduced_;
    StatusRow& row = status_[size_t(statusIndex_)];
    row.caminho = QStringLiteral("Não gerado por este módulo");
    host_.statusRowChanged(statusIndex_, row);
    advanceTotal();
    host_.processEvents();
}

void SimRun::checkInterrupt() {
    if (interrupt::requested()) cancelRun();
}

void SimRun::cancelRun() {
    // Marks the run cancelled, deletes the file being written, tells the user, shows the log and
    // unwinds to run().
    ctx_.Cancelado = true;
    discardUnfinishedFile();
    host_.message(msg::Cancelada, msg::Atencao, Icon::Error);
    host_.showLog();
    throw RunEnded{Outcome::Cancelled, msg::Cancelada};
}

void SimRun::discardUnfinishedFile() {
    // Does nothing when no file is open. Otherwise it drops the buffered lines and the hash,
    // deletes the file, and resets its status row to not generated with no lines, size or path.
    if (!file_) return;
    const QString path = file_->fileName();
    pending_.clear();
    fileHash_.reset();
    file_.reset();
    QFile::remove(path);
    interrupt::untrack(path);
    if (statusIndex_ >= 0 && statusIndex_ < int(status_.size())) {
        StatusRow& row = status_[size_t(statusIndex_)];
        row.estado = FileState::NaoGerado;
        row.linhas = QStringLiteral("-");
        row.lineCount = 0;
        row.bytes = 0;
        row.caminho.clear();
        host_.statusRowChanged(statusIndex_, row);
    }
}

void SimRun::buildLabel() {
    // Lists every file whose status shows lines (linhas neither empty nor "-"), each as the first
    // two characters of its name followed by the four from index 8.
    QString lista;
    for (const StatusRow& r : status_) {
        if (r.linhas.isEmpty() || r.linhas == QLatin1String("-")) continue;
        lista += QStringLiteral("   ") + r.arquivo.left(2) + r.arquivo.mid(8, 4);
    }
    cover_.etiqueta.reset();
    // The label row is filled from CADCLI only when that list is not blank. The label dataset is
    // saved either way, empty when no file has lines.
    if (!trimBlank(lista).isEmpty()) {
        const db::Row c = tx_->first(QStringLiteral("SELECT * FROM CADCLI"));
        auto col = [&](const char* n) {
            return c.size() && c.has(QLatin1String(n)) ? c[n].toString().trimmed() : QString();
        };
        // Example: "03 - Março" gives "Março", then "/", the exercise and Espacos(6), to which
        // each disc text is appended.
        const QString periodo =
            params_.referenciaText().mid(5, 8) + QLatin1Char('/') + ctx_.Exercicio + Espacos(6);
        cover_.etiqueta = EtiquetaRow{trimBlank(lista),
                                      QStringLiteral("Município de ") + col("CID"),
                                      col("CLNT1"),
                                      periodo + QStringLiteral(" Disco ORIGINAL 1/1"),
                                      periodo + QStringLiteral(" Disco BACKUP 1/1"),
                                      QStringLiteral("Ass.: ") + col("PRE")};
    }
    saveDataset([this](const QString& p) { return cover_.saveEtiqueta(p); }, kDocEtiqueta);
}

RunResult SimRun::run() {
    RunResult result;
    bool archiveWritten = false;
    bool archiveDue = true;
    host_.runStarted();
    try {
        resetRun();
        checkInterrupt();
        // All statements of the run read through one snapshot transaction, so every file is built
        // from the same state of the database.
        tx_ = std::make_unique<db::Transaction>(conn_.begin(db::TxKind::Snapshot));
        checkParameters();
        // Saved datasets of this run start empty.
        saveDataset([this](const QString& p) { return log_.save(p); }, kLogErros);
        saveDataset([this](const QString& p) { return cover_.saveOficio(p); }, kDocOficio);
        saveDataset([this](const QString& p) { return cover_.saveEntidades(p); }, kDocEntidade);
        // From here on, saveOficio writes the cover-letter dataset when the run ends.
        datasetsBegun_ = true;
        // The total comes from the catalogue and the ticks alone, before any entity or row is
        // read.
        totalParts_ = tickedCount();
        host_.totalProgress(0, totalParts_);
        host_.sqlCleared();
        prepareEntities();
        filesToDelete_.clear();

        // Example: exercise "2024" and reference "03" give AnoMesInicial "202401",
        // DataInicioExercicio "20240101" and AnoMesReferencia "202403". The budget reference gives
        // "202401".
        ctx_.AnoMesInicial = ctx_.Exercicio + QStringLiteral("01");
        ctx_.DataInicioExercicio = ctx_.Exercicio + QStringLiteral("0101");
        ctx_.AnoMesReferencia = ctx_.Exercicio + params_.mes();
        nomeLote_ = nomeLote(ctx_.Municipio, ctx_.AnoMesReferencia, ctx_.Responsavel, ctx_.Empresa);
        result.nomeLote = nomeLote_;
        // Saved again now that prepareEntities has filled the entity rows, replacing the empty
        // dataset saved above.
        saveDataset([this](const QString& p) { return cover_.saveEntidades(p); }, kDocEntidade);

        callWriters();
        // An optional check over the whole result, run after every writer has finished and before
        // the label is built.
        if (fileCheck_) {
            checkInterrupt();
            fileCheck_(*this);
        }
        buildLabel();
        totalDone_ = totalParts_;
        host_.totalProgress(totalParts_, totalParts_);
        host_.currentFile(QString());

        checkInterrupt();
        // The archive is made only when no error was logged. HouveDados, set by iniciaLeitura
        // whenever a record read rows, chooses between success and nothing to export.
        if (log_.totalErros() == 0) {
            if (params_.zipar && archiver_) {
                const ArchiveResult a = archiver_(*this, nomeLote_);
                archiveWritten = a.written;
                // When there is nothing to pack, archiveDue is cleared, so cleanup does not warn
                // that the archive is missing.
                archiveDue = !a.nothingToPack;
                if (a.written) result.archivePath = a.path;
                // An archive failure is thrown so that it goes through the same ending as any
                // other stop below.
                if (a.failed) throw RunEnded{Outcome::Failed, a.error};
            }
            result.outcome = ctx_.HouveDados ? Outcome::Success : Outcome::NothingToExport;
            result.message = ctx_.HouveDados ? msg::Sucesso : msg::Nenhum;
            if (notProduced_ > 0) result.message += QLatin1Char('\n') + msg::naoGerados(notProduced_);
            host_.message(result.message, msg::Atencao, Icon::Information);
        } else {
            result.outcome = Outcome::Errors;
            result.message = msg::ComErro;
            if (notProduced_ > 0) result.message += QLatin1Char('\n') + msg::naoGerados(notProduced_);
            host_.message(result.message, msg::Atencao, Icon::Warning);
            // The log dataset is saved again, now holding its rows, and the log is shown.
            saveDataset([this](const QString& p) { return log_.save(p); }, kLogErros);
            host_.showLog();
        }
    } catch (const RunEnded& e) {
        // This handler shows no message; it only records the outcome, and keeps any message the
        // exception carries.
        result.outcome = e.outcome;
        if (!e.message.isEmpty()) result.message = e.message;
    } catch (const RunFailure& f) {
        result.outcome = Outcome::Failed;
        result.message = f.message;
        host_.message(f.message, QStringLiteral("Erro"), Icon::Error);
    } catch (const db::DbError& e) {
        result.outcome = Outcome::Failed;
        result.message = e.message();
        host_.message(e.message(), QStringLiteral("Erro"), Icon::Error);
    } catch (const std::exception& e) {
        result.outcome = Outcome::Failed;
        result.message = QString::fromLocal8Bit(e.what());
        host_.message(result.message, QStringLiteral("Erro"), Icon::Error);
    }
    // A run that ends in the middle of a file (cancel, full disk, database
    // error) does not leave it behind.
    discardUnfinishedFile();
    cursor_.close();
    haveRow_ = false;
    // The cover-letter rows of the files finished, whatever ended the run.
    saveOficio();
    // The transaction is dropped and the folder unlocked only after cleanup, so the lock covers
    // the deletion of packed files.
    cleanup(result, archiveWritten, archiveDue);
    tx_.reset();
    outputLock_.unlock();
    result.files = stats_;
    result.notProduced = notProduced_;
    host_.runFinished();
    return result;
}

void SimRun::cleanup(RunResult& result, bool archiveWritten, bool archiveDue) {
    // advanceTotal never goes past totalParts_, so this call only fills a bar that the writers
    // left short.
    advanceTotal();
    host_.currentFile(QString());
    // With zipping on, a written archive deletes the files it packed (those that got a
    // cover-letter row). A missing archive that was due warns the user, and a successful outcome's
    // message becomes that warning.
    if (params_.zipar) {
        if (archiveWritten) {
            for (const QString& f : filesToDelete_)
                QFile::remove(f);
        } else if (archiveDue) {
            host_.message(msg::NaoZipou, msg::Atencao, Icon::Warning);
            if (result.outcome == Outcome::Success || result.outcome == Outcome::NothingToExport) {
                // The files are there, but the submission archive is not.
                result.message = msg::NaoZipou;
            }
        }
    }
}

void SimRun::advanceTotal() {
    // Capped at totalParts_, so the extra calls (skipped records, cleanup) leave the bar full
    // rather than past it.
    if (totalDone_ < totalParts_) ++totalDone_;
    host_.totalProgress(totalDone_, totalParts_);
}

// ------------------------------------------------------------------ writer steps

bool SimRun::iniciaArquivo(const QString& code) {
    // The last line is cleared and the log's file section begun before the catalogue decides
    // anything about this record.
    ctx_.UltimaLinha.clear();
    log_.startFile();

    // The catalogue decides whether this party and submission type produce the record, and it may
    // cancel the whole run.
    const CatalogueDecision d = checkCatalogue(code, ctx_.Responsavel, ctx_.TipoEnvio,
                                               params_.catalogo ? *params_.catalogo : catalogueText());
    if (d.cancelsRun()) {
        ctx_.Cancelado = true;
        host_.message(d.message, msg::Atencao, Icon::Warning);
        throw RunEnded{Outcome::Cancelled, d.message};
    }
    ctx_.CodigoArquivo = d.row.codigo;
    ctx_.TituloArquivo = d.row.titulo;
    ctx_.NomeArquivo = simFileName(d.row, ctx_.AnoMesReferencia);
    ctx_.StatusArquivo = FileState::Preenchendo;
    host_.currentFile(ctx_.CodigoArquivo + QStringLiteral(" - ") + ctx_.TituloArquivo);

    // The file is created only when the record is produced and its code is not unticked. Otherwise
    // this file's progress step is counted as done and the writer is told to stop.
    const bool produced = d.produced() && ticked(d.row.codigo, tickListEntry(d.row));
    if (!produced) {
        advanceTotal();
        return false;
    }
    // The statement count and the clock are taken here, so finalizaArquivo can report this file's
    // share of both.
    fileStatements_ = conn_.statementCount();
    fileStartedMs_ = QDateTime::currentMSecsSinceEpoch();
    escreveEstatus(); // the row, in the state being filled
    createFile();
    // The state stays Sucesso until a writer or a check changes it; escreveEstatus has already
    // recorded Preenchendo.
    ctx_.StatusArquivo = FileState::Sucesso;
    return true;
}

// The file of the record, created empty (a file of the same name is replaced).
void SimRun::createFile() {
    const QString path = ctx_.PastaSaida + ctx_.NomeArquivo;
    QFile::remove(path);
    // Tracked so that a process stopped in the middle removes the half-written file.
    interrupt::track(path);
    pending_.clear();
    fileBytes_ = 0;
    fileNewlines_ = 0;
    // fileLastByte_ starts as '\n' so that writtenLines counts no line for an empty file.
    fileLastByte_ = '\n';
    fileHash_ = std::make_unique<Sha256>();
    file_ = std::make_unique<QFile>(path);
    // On failure nothing stays open or tracked, and the run ends as failed with the system's error
    // text.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = file_->errorString();
        file_.reset();
        interrupt::untrack(path);
        throw RunFailure{QStringLiteral("Não foi possível criar o arquivo ") + path + QStringLiteral(": ") +
                         error};
    }
}

void SimRun::mostraSql(const QString& titulo, const QString& texto) {
    host_.sqlText(QStringLiteral(" \n-- ############ ") + titulo + QStringLiteral(" ############\n \n") +
                  texto);
}

void SimRun::abreConsulta(const QString& statement) {
    // The text shown is titled with the file's code, title and upper-case name. The cursor is
    // opened and moved once, so haveRow_ tells the writer whether a first row exists.
    const ExpandedSql e = expandSql(statement, ctx_);
    mostraSql(ctx_.CodigoArquivo + QStringLiteral(" - ") + ctx_.TituloArquivo + QStringLiteral(" (") +
                  ctx_.NomeArquivo.toUpper() + QLatin1Char(')'),
              e.shown);
    cursor_ = tx_->open(e.sql, e.bind({}));
    haveRow_ = cursor_.next();
}

db::ResultSet SimRun::consulta(const QString& statement, const db::Params& params) {
    const ExpandedSql e = expandSql(statement, ctx_);
    // Unlike abreConsulta, the statement is not shown, and it is run to a full result set with the
    // caller's parameters bound.
    return tx_->query(e.sql, e.bind(params));
}

void SimRun::percorre(const QString& titulo, const QString& statement,
                      const std::function<bool(const db::Row&)>& fn) {
    // fn returning false stops the loop. The interrupt is checked after each row that fn accepts.
    const ExpandedSql e = expandSql(statement, ctx_);
    mostraSql(titulo, e.shown);
    db::Cursor c = tx_->open(e.sql, e.bind({}));
    while (c.next()) {
        if (!fn(c.row())) break;
        checkInterrupt();
    }
}

// The rows are counted as they arrive: the progress has no total until the
// last row (partialProgress(done, 0) meanwhile).
void SimRun::iniciaLeitura() {
    // HouveDados is set as soon as any record starts reading, whether or not rows follow; run()
    // uses it to tell success from nothing to export.
    ctx_.HouveDados = true;
    partialDone_ = 0;
    host_.partialProgress(0, 0);
    ctx_.Valor1 = ctx_.Valor2 = ctx_.Valor3 = Decimal();
    ctx_.Sequencial = 1;
}

void SimRun::gravaLinha(const QString& line) {
    if (!file_) throw RunFailure{QStringLiteral("Arquivo não está aberto: ") + ctx_.NomeArquivo};
    // Lines are encoded in CP-1252 and ended with CR LF in a buffer, which is written out once it
    // reaches 64 KiB; the remainder waits for finalizaArquivo.
    cp1252::appendEncoded(pending_, line);
    pending_.append("\r\n", 2);
    constexpr qsizetype kBuffer = 64 * 1024;
    if (pending_.size() >= kBuffer) writePending();
    // UltimaLinha keeps the line just written for the log rows of the checks that follow it.
    ctx_.UltimaLinha = line;
}

void SimRun::writePending() {
    if (pending_.isEmpty() || !file_) return;
    // The bytes are hashed and counted only after the write has succeeded, so the hash, the size
    // and the line count describe what the file holds.
    if (file_->write(pending_) != pending_.size())
        throw RunFailure{QStringLiteral("Erro ao gravar o arquivo ") + file_->fileName() +
                         QStringLiteral(": ") + file_->errorString()};
    fileHash_->addData(pending_);
    fileBytes_ += pending_.size();
    fileNewlines_ += int(pending_.count('\n'));
    // The last byte decides in writtenLines whether a final line without its end counts.
    fileLastByte_ = pending_.back();
    pending_.resize(0); // the buffer's room is kept for the next lines
}

void SimRun::proximoRegistro() {
    checkInterrupt();
    ++partialDone_;
    haveRow_ = cursor_.next();
    // Progress is sent every 64 rows and at the end. While rows remain the total is 0 (unknown);
    // at the last row it equals the count. Example: the 128th row sends (128, 0), and a last row
    // at 130 sends (130, 130).
    if ((partialDone_ & 63) == 0 || !haveRow_)
        host_.partialProgress(partialDone_, haveRow_ ? 0 : partialDone_);
}

void SimRun::contaRegistro() {
    // The counting of proximoRegistro for rows that do not come from the record's cursor. It never
    // sends a final total.
    checkInterrupt();
    ++partialDone_;
    if ((partialDone_ & 63) == 0) host_.partialProgress(partialDone_, 0);
}

void SimRun::escreveOficio(int ordem, const Decimal& valor, const QString& obs) {
    OficioRow r;
    r.codigo = ctx_.CodigoArquivo;
    r.ordem = ordem;
    r.tipo = Direita(ctx_.NomeArquivo, 3);
    r.arquivo = ctx_.NomeArquivo;
    r.descricao = ctx_.TituloArquivo;
    // The cover-letter count is the rows read so far (partialDone_), not the lines written to the
    // file.
    r.linhas = partialDone_;
    r.valor = valor;
    r.obs = obs;
    cover_.oficio.push_back(r);
    oficioSaved_ = false;
    // With zipping on, the file is listed for deletion, and cleanup removes it only when the
    // archive has been written.
    if (params_.zipar) filesToDelete_ << ctx_.PastaSaida + ctx_.NomeArquivo;
}

void SimRun::escreveErro(int coluna, const QString& id, const QString& erro, const QString& valorCampo,
                         const QString& solucao, Severity severity) {
    log_.escreveErro(ctx_, coluna, id, erro, valorCampo, solucao, severity);
}

void SimRun::verificaTamanhoMinimo(int coluna, const QString& id, const QString& valor,
                                   const QString& solucao) {
    log_.verificaTamanhoMinimo(ctx_, coluna, id, valor, solucao);
}

void SimRun::arquivoObrigatorio(const QString& solucao) {
    // Column 0 addresses the whole file; this is what a required record without rows reports.
    escreveErro(0, QStringLiteral("ARQUIVO OBRIGATÓRIO"),
                QStringLiteral("ARQUIVO OBRIGATÓRIO E NÃO ESTA PRESENTE NESTA GERAÇÃO."),
                QStringLiteral("SEM REGISTRO"), solucao);
}

void SimRun::reportaCodigosUnidadeInvalidos(int coluna) {
    static const QString kCache = QStringLiteral("engine/unidades com código TCE não numérico");
    // The list of invalid units is read once per run (resetRun clears cache_) and reported in full
    // in the log of each record that asks for it.
    if (!cache_.contains(kCache)) {
        QVariantList units;
        // The units of the exported entities' powers, and units of no
        // entity's power (which no run would otherwise report).
        const db::ResultSet rs = consulta(QStringLiteral(R"(
SELECT TU.ORGAO, TU.UNIDADE, TU.NOME, TU.CODTCE
FROM TABUNIDADE TU
WHERE TU.CODTCE IS NOT NULL AND TRIM(TU.CODTCE) <> ''
  AND NOT (TRIM(TU.CODTCE) SIMILAR TO '[0-9]{1,18}')
  AND (TU.PODER IN (SELECT E.PODER FROM TABEMPRESA E WHERE E.EMPRESA IN (:ListaEntidades))
       OR NOT EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.PODER = TU.PODER))
ORDER BY TU.PODER, TU.ORGAO, TU.UNIDADE)"));
        for (const db::Row& r : rs)
            units << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
        cache_.insert(kCache, units);
    }
    for (const QVariant& v : cache_.value(kCache).toList()) {
        const QStringList u = v.toStringList();
        // Each unit is named as organ.unit-name, with its stored code shown as the value found.
        escreveErro(coluna, QStringLiteral("CÓDIGO DA UNIDADE GESTORA"),
                    QStringLiteral("O CÓDIGO DA UNIDADE GESTORA \"") + u[0] + QLatin1Char('.') + u[1] +
                        QLatin1Char('-') + u[2] + QStringLiteral("\" PRECISA SER NUMÉRICO"),
                    QStringLiteral("CÓDIGO INVÁLIDO. VALOR DO CAMPO: \"") + u[3] + QStringLiteral("\" "),
                    QStringLiteral("INFORME NO MENU RELACIONAMENTOS > UNIDADE GESTORA "));
    }
}

void SimRun::reportaArquivo(const QString& arquivo, const LogRow& row) {
    // Writes a log row into another file of this run, found by name. Its code, title and line are
    // put in the context first.
    const auto it = std::find_if(status_.begin(), status_.end(),
                                 [&](const StatusRow& s) { return s.arquivo == arquivo; });
    // A name that is not among this run's status rows is a logic error.
    if (it == status_.end()) throw std::logic_error("reportaArquivo: not a file of this run");
    ctx_.CodigoArquivo = it->code;
    ctx_.TituloArquivo = it->title;
    ctx_.UltimaLinha = row.linha;
    const bool aviso = row.status == kAdvertencia;
    escreveErro(row.seq, row.id, row.erro, row.corrigir, row.solucao,
                aviso ? Severity::Advertencia : Severity::Erro);
    // An error, unlike a warning, marks that file's status row with errors, and only the first
    // time.
    if (!aviso && it->estado != FileState::ComErros) {
        it->estado = FileState::ComErros;
        host_.statusRowChanged(int(it - status_.begin()), *it);
    }
}

void SimRun::finalizaArquivo() {
    // The progress step counts even when the flush below throws.
    advanceTotal();
    cursor_.close();
    haveRow_ = false;
    const QString path = ctx_.PastaSaida + ctx_.NomeArquivo;
    if (file_) {
        // The buffered lines are written before the flush, so the hash and the counts cover every
        // line.
        writePending();
        const bool closed = file_->flush();
        const QString error = file_->errorString();
        file_->close();
        // The file is closed first; a failed flush then ends the run as failed.
        if (!closed)
            throw RunFailure{QStringLiteral("Erro ao gravar o arquivo ") + path + QStringLiteral(": ") +
                             error};
        file_.reset();
    }
    interrupt::untrack(path);
    // A file without information is not left behind.
    if (ctx_.StatusArquivo == FileState::SemInformacao) QFile::remove(path);
    escreveEstatus();
    FileStats s;
    s.code = ctx_.CodigoArquivo;
    s.file = ctx_.NomeArquivo;
    // A file left without information gets no path, lines, size or hash in its statistics.
    // result() finishes the hash, which is then dropped.
    if (ctx_.StatusArquivo != FileState::SemInformacao && fileHash_) {
        s.path = path;
        s.lines = writtenLines();
        s.bytes = fileBytes_;
        s.sha256 = QString::fromLatin1(fileHash_->result().toHex());
    }
    fileHash_.reset();
    s.statements = conn_.statementCount() - fileStatements_;
    s.seconds = double(QDateTime::currentMSecsSinceEpoch() - fileStartedMs_) / 1000.0;
    s.rows = partialDone_;
    stats_.push_back(s);
    partialDone_ = 0;
    host_.processEvents();
    // The host's cancel request is checked between files as well as the process interrupt; either
    // one cancels the run here.
    if (host_.cancelRequested() || interrupt::requested()) ctx_.Cancelado = true;
    if (ctx_.Cancelado) cancelRun();
}

// ESCREVE_ESTATUS: the file's status row, added when the file is begun and
// brought up to date when it is finished.
void SimRun::escreveEstatus() {
    const QString path = ctx_.PastaSaida + ctx_.NomeArquivo;
    // The first call, made from iniciaArquivo, adds the row and remembers its index; every later
    // call updates that row.
    if (ctx_.StatusArquivo == FileState::Preenchendo) {
        StatusRow row;
        row.arquivo = ctx_.NomeArquivo;
        row.descricao = ctx_.CodigoArquivo + QLatin1Char('-') + ctx_.TituloArquivo;
        row.estado = FileState::Preenchendo;
        row.code = ctx_.CodigoArquivo;
        row.title = ctx_.TituloArquivo;
        status_.push_back(row);
        statusIndex_ = int(status_.size()) - 1;
        host_.statusRowAdded(row);
        host_.processEvents();
        return;
    }
    StatusRow& row = status_[size_t(statusIndex_)];
    if (ctx_.StatusArquivo == FileState::SemInformacao) {
        row.estado = FileState::SemInformacao;
        row.linhas = QStringLiteral("-");
    } else {
        const int lines = writtenLines();
        row.lineCount = lines;
        // A file with errors shows 1 in its line column while lineCount keeps the real count. A
        // file with no lines and no errors is shown as without information.
        const int shown = ctx_.StatusArquivo == FileState::ComErros ? 1 : lines;
        if (shown < 1) {
            row.estado = FileState::SemInformacao;
        } else {
            row.linhas = QString::number(shown);
            row.data = params_.hoje.toString(QStringLiteral("dd/MM/yyyy"));
            row.bytes = fileBytes_;
            row.tamanho = formatKb(fileBytes_);
            row.caminho = QDir::toNativeSeparators(path);
            row.estado = ctx_.StatusArquivo;
        }
    }
    host_.statusRowChanged(statusIndex_, row);
}

} // namespace velm::engine
