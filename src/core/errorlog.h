#pragma once
// The error log of a SIM run: every problem a writer finds in a row becomes a
// row here, as an error (counted) or a warning (recorded only).
#include "core/statuslist.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace velm {

struct RunContext;

struct LogRow {
    int seq = 0;      // SEQ: column of the field in the SIM line (0 = whole file)
    QString status;   // STATUS: "ERRO" or "ADVERTENCIA"
    QString tipo;     // TIPO: code " - " title
    QString id;       // ID
    QString erro;     // ERRO
    QString corrigir; // CORRIGIR: the current value or its description
    QString solucao;  // SOLUCAO
    QString linha;    // LINHA: the SIM line of the row
    bool operator==(const LogRow&) const = default;
};

inline const QString kErro = QStringLiteral("ERRO");
inline const QString kAdvertencia = QStringLiteral("ADVERTENCIA");

class ErrorLog {
  public:
    static constexpr int kMaxFileLabels = 600;

    // Start of a run: rows, counters and the list of files with reports.
    void reset();
    // Start of a file.
    void startFile();

    // Records one report about the current row of the current file. An
    // error is counted and marks the file as having errors; a warning is only
    // recorded.
    void escreveErro(RunContext& ctx, int coluna, const QString& id, const QString& erro,
                     const QString& valorCampo, const QString& solucao, Severity severity = Severity::Erro);
    // Error when the value has fewer than 5 characters other than blanks;
    // sets the file status to "0" when it reports.
    void verificaTamanhoMinimo(RunContext& ctx, int coluna, const QString& id, const QString& valor,
                               const QString& solucao);

    int totalErros() const { return totalErros_; }
    int errosArquivo() const { return errosArquivo_; }
    bool erroNoArquivo() const { return erroNoArquivo_; }
    // "1 Erro Encontrado." / "N Erros Encontrados." ("..." before the first error).
    QString errorLabel() const { return label_; }
    const QStringList& fileLabels() const { return fileLabels_; }
    const std::vector<LogRow>& rows() const { return rows_; }
    void setRows(std::vector<LogRow> rows) { rows_ = std::move(rows); }

    // Rows that pass the tab's filters: statusChoice "Erros", "Advertências",
    // anything else for both; fileLabel "TODOS" or empty for every file.
    std::vector<int> filtered(const QString& statusChoice, const QString& fileLabel) const;

    // Saved dataset (LOG_ERROS.XML).
    bool save(const QString& path, QString* error = nullptr) const;
    static bool load(const QString& path, std::vector<LogRow>* rows, QString* error = nullptr);

    // Host notifications.
    std::function<void(const LogRow&)> onRow;
    std::function<void(const QString&)> onFileLabel;
    std::function<void(const QString&)> onLabel;

  private:
    std::vector<LogRow> rows_;
    QStringList fileLabels_;
    int totalErros_ = 0;
    int errosArquivo_ = 0;
    bool erroNoArquivo_ = false;
    QString label_ = QStringLiteral("...");
};

} // namespace velm
