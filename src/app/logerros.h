#pragma once
// The "Log de Erros" tab of the generation screen: the log rows of the last
// run in a grid (status icon, file, field, item, message, current value,
// solution, line), filtered by kind and by file, sorted by a click on a
// column title, with the current cell's text in a box below and the whole
// line in a window of its own on a double click.
#include "core/errorlog.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace velm::app {

// Grid columns, in display order.
enum ColunaLog { colStatus, colTipo, colSeq, colId, colErro, colCorrigir, colSolucao, colLinha, kColunasLog };

// Longest part of LINHA shown in the grid and in the detail box.
inline constexpr int kLinhaVisivel = 600;

class ModeloLogErros : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModeloLogErros(QObject* parent = nullptr);

    // Full text of a cell (the detail box's text).
    static constexpr int kTextoRole = Qt::UserRole + 1;

    void defineLinhas(std::vector<LogRow> linhas);
    const ErrorLog& log() const { return log_; }

    // Filters of the tab: kind ("Erros", "Advertências", anything else both)
    // and file label ("TODOS" or empty for every file).
    void filtra(const QString& tipo, const QString& arquivo);
    // Sorts by a column; a click on the current sort column switches between
    // descending and ascending.
    void ordenaPor(int coluna);
    int colunaOrdem() const { return colunaOrdem_; }
    bool crescente() const { return crescente_; }

    const LogRow& linha(int visivel) const { return log_.rows()[size_t(visiveis_[size_t(visivel)])]; }
    std::vector<LogRow> linhasVisiveis() const;

    // Displayed text of a column for a row (LINHA cut to 600 characters).
    static QString texto(const LogRow& r, int coluna);
    static QString titulo(int coluna);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  private:
    void aplicaOrdem();

    ErrorLog log_;
    std::vector<int> visiveis_;
    QString filtroTipo_, filtroArquivo_;
    int colunaOrdem_ = -1;
    bool crescente_ = true;
};

class TPainelLogErros : public QWidget {
    Q_OBJECT
  public:
    explicit TPainelLogErros(QWidget* parent = nullptr);

    // Start of a run: no rows, the file filter back to "TODOS".
    void limpa();
    // A file label of the run with reports: a new entry of the file filter.
    void adicionaArquivo(const QString& rotulo);
    // The log of the run: shown with the current filters, columns sized.
    void carrega(std::vector<LogRow> linhas);
    // Sizes every column to its title or its longest text.
    void AjustaColunas();

    ModeloLogErros* modelo() const { return modelo_; }
    QTableView* grade() const { return grade_; }
    QComboBox* cboFiltro() const { return cboFiltro_; }
    QComboBox* cboArquivo() const { return cboArquivo_; }
    QPlainTextEdit* memDetalhe() const { return memDetalhe_; }
    QPushButton* btnImprimirErros() const { return btnImprimirErros_; }

  signals:
    void imprimirErros();

  private:
    void aplicaFiltro();
    void mostraDetalhe();
    void abreLinha(const QModelIndex& index);

    ModeloLogErros* modelo_ = nullptr;
    QTableView* grade_ = nullptr;
    QComboBox* cboFiltro_ = nullptr;
    QComboBox* cboArquivo_ = nullptr;
    QPlainTextEdit* memDetalhe_ = nullptr;
    QPushButton* btnImprimirErros_ = nullptr;
};

} // namespace velm::app
