/*
 * Collects the reports that record writers raise into LogRow entries, keeps the run's and the
 * current file's error counters and a capped list of file labels, and tells the host through the
 * optional callbacks. reset is called at the start of a run and startFile at each file;
 * escreveErro then records each report. filtered picks rows for the display. save and load pass
 * the rows through a DataPacket whose columns come from logFields.
 */
#include "core/errorlog.h"

#include "core/datapacket.h"
#include "core/runcontext.h"

namespace velm {
namespace {
// The dataset cuts texts to its field sizes.
QString cut(const QString& s, int n) {
    // Qt's left returns the whole text when it is shorter than n, so only overlong values are cut.
    return s.left(n);
}

// The order here must match the value order that save pushes for each row; load reads the values
// back by these names.
std::vector<DataField> logFields() {
    return {{QStringLiteral("SEQ"), QStringLiteral("integer"), 0},
            {QStringLiteral("STATUS"), QStringLiteral("string"), 11},
            {QStringLiteral("TIPO"), QStringLiteral("string"), 60},
            {QStringLiteral("ID"), QStringLiteral("string"), 60},
            {QStringLiteral("ERRO"), QStringLiteral("string"), 256},
            {QStringLiteral("CORRIGIR"), QStringLiteral("string"), 256},
            {QStringLiteral("SOLUCAO"), QStringLiteral("string"), 256},
            {QStringLiteral("LINHA"), QStringLiteral("memo"), 0}};
}
} // namespace

void ErrorLog::reset() {
    rows_.clear();
    fileLabels_.clear();
    totalErros_ = 0;
    errosArquivo_ = 0;
    erroNoArquivo_ = false;
    // The host is told of the "..." label too, so its display is cleared at the start of a run.
    label_ = QStringLiteral("...");
    if (onLabel) onLabel(label_);
}

// Only the per-file state is cleared; totalErros_ and fileLabels_ keep growing across the files of
// a run.
void ErrorLog::startFile() {
    errosArquivo_ = 0;
    erroNoArquivo_ = false;
}

void ErrorLog::escreveErro(RunContext& ctx, int coluna, const QString& id, const QString& erro,
                           const QString& valorCampo, const QString& solucao, Severity severity) {
    const bool warning = severity == Severity::Advertencia;
    // The same label is stored as TIPO and is what filtered compares against its fileLabel
    // argument.
    const QString label = ctx.CodigoArquivo + QStringLiteral(" - ") + ctx.TituloArquivo;
    // Once 600 labels are listed, a new file is neither listed nor announced, but its rows are
    // still recorded under its label.
    if (!fileLabels_.contains(label) && fileLabels_.size() < kMaxFileLabels) {
        fileLabels_ << label;
        if (onFileLabel) onFileLabel(label);
    }
    if (!warning) {
        ctx.StatusArquivo = FileState::ComErros;
        ++totalErros_;
        ++errosArquivo_;
        erroNoArquivo_ = true;
        // For example, a total of 1 gives "1 Erro Encontrado." and a total of 3 gives "3 Erros
        // Encontrados.".
        label_ = QString::number(totalErros_) + (totalErros_ > 1 ? QStringLiteral(" Erros Encontrados.")
                                                                 : QStringLiteral(" Erro Encontrado."));
        if (onLabel) onLabel(label_);
    }
    LogRow row;
    row.seq = coluna;
    row.status = warning ? kAdvertencia : kErro;
    row.tipo = cut(label, 60);
    row.id = cut(id, 60);
    row.erro = cut(erro, 256);
    row.corrigir = cut(valorCampo, 256);
    row.solucao = cut(solucao, 256);
    row.linha = ctx.UltimaLinha;
    rows_.push_back(row);
    // The callback gets a reference into rows_, which holds only until the next push_back.
    if (onRow) onRow(rows_.back());
}

void ErrorLog::verificaTamanhoMinimo(RunContext& ctx, int coluna, const QString& id, const QString& valor,
                                     const QString& solucao) {
    QString compact = valor;
    // Only ' ' is removed, so a tab counts: "  ab c " leaves "abc", 3 characters, and is reported;
    // "12345" returns.
    compact.remove(QLatin1Char(' '));
    if (compact.size() >= 5) return;
    const QString valorCampo = valor.trimmed().isEmpty()
                                   ? QStringLiteral("CAMPO COM TAMANHO INVÁLIDO")
                                   : QStringLiteral("CAMPO COM TAMANHO INVÁLIDO. VALOR DO CAMPO: \"") +
                                         valor + QStringLiteral("\" ");
    escreveErro(ctx, coluna, id,
                QStringLiteral("CONTEÚDO DO CAMPO ESTA MENOR QUE O TAMANHO MÍNIMO (5 CARACTER)."), valorCampo,
                solucao);
}

std::vector<int> ErrorLog::filtered(const QString& statusChoice, const QString& fileLabel) const {
    QString status;
    // Any other choice leaves status empty, so rows of both statuses pass.
    if (statusChoice == QLatin1String("Erros"))
        status = kErro;
    else if (statusChoice == QStringLiteral("Advertências"))
        status = kAdvertencia;
    const bool allFiles = fileLabel.isEmpty() || fileLabel == QLatin1String("TODOS");
    std::vector<int> out;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!status.isEmpty() && rows_[i].status != status) continue;
        if (!allFiles && rows_[i].tipo != fileLabel) continue;
        out.push_back(int(i));
    }
    return out;
}

bool ErrorLog::save(const QString& path, QString* error) const {
    DataPacket p;
    p.fields = logFields();
    for (const LogRow& r : rows_)
        p.rows.push_back(
            {QString::number(r.seq), r.status, r.tipo, r.id, r.erro, r.corrigir, r.solucao, r.linha});
    return p.save(path, error);
}

bool ErrorLog::load(const QString& path, std::vector<LogRow>* rows, QString* error) {
    DataPacket p;
    // On a failed load, *rows keeps whatever it held before.
    if (!p.load(path, error)) return false;
    rows->clear();
    for (int i = 0; i < int(p.rows.size()); ++i) {
        LogRow r;
        // toInt gives 0 for a SEQ that is not a number.
        r.seq = p.value(i, QStringLiteral("SEQ")).toInt();
        r.status = p.value(i, QStringLiteral("STATUS"));
        r.tipo = p.value(i, QStringLiteral("TIPO"));
        r.id = p.value(i, QStringLiteral("ID"));
        r.erro = p.value(i, QStringLiteral("ERRO"));
        r.corrigir = p.value(i, QStringLiteral("CORRIGIR"));
        r.solucao = p.value(i, QStringLiteral("SOLUCAO"));
        r.linha = p.value(i, QStringLiteral("LINHA"));
        rows->push_back(r);
    }
    return true;
}

} // namespace velm
