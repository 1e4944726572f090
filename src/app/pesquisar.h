#pragma once
// The generic search of the pension-regime registers (caption "TCM - CE"):
// a title line set by the caller, an upper-case filter box, a grid of every
// column of the caller's statement, a status line naming the column
// searched, "Confirmar" (a double click presses it) and "Cancelar".
//
// Every change of the filter text filters the rows already read (the text
// never reaches the database): a blank text shows them all; on a
// whole-number column the rows whose value equals the text, on any other the
// rows whose value holds it, letter case aside. The column searched is that
// of the grid's current cell.
#include "registers/rowsetmodel.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velm::app {

class TFrmPesquisar : public QDialog {
    Q_OBJECT
  public:
    // `conexao` null leaves the grid empty.
    TFrmPesquisar(db::Connection* conexao, registers::TableDefinition definicao,
                  const QString& titulo = QStringLiteral("Pesquisar "), QWidget* parent = nullptr);
    ~TFrmPesquisar() override;

    // The statement the grid reads.
    QString VarPesqSQL() const { return tabela_->definition().selectSql; }
    // The column the filter searches.
    QString VarCampoFiltro() const;

    // A column of the current row, as read (valid once the dialog is accepted).
    db::Value valor(const QString& coluna) const;
    // Rows the filter shows now.
    int linhasVisiveis() const;
    // Loads the rows now (the first showing does it otherwise).
    void abre();

    QLabel* lblTitulo = nullptr;
    QLabel* lblInstrucao = nullptr;
    QLineEdit* edFiltro = nullptr;
    QTableView* grdPesquisa = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* BitConfirmar = nullptr;
    QPushButton* BitCancelar = nullptr;

  public slots:
    void filtra();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void colunaAtual(int coluna);

    db::Connection* conexao_;
    std::unique_ptr<registers::RowSet> tabela_;
    registers::RowSetModel* modelo_ = nullptr;
    int coluna_ = 0;
    bool aberta_ = false;
};

} // namespace velm::app
