#pragma once
// The lookup dialog of the registers: caption "Pesquisa", a heading, a
// read-only row grid over a RowSet (the one model of the grids), "&Ok" (default; a double click
// presses it) and "&Voltar". Rows are read when the window first shows.
#include "registers/rowsetmodel.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace velm::app {

class TPesquisaRegistro : public QDialog {
    Q_OBJECT
  public:
    // `conexao` null leaves the list empty; `colunaLarga` takes the spare width.
    TPesquisaRegistro(db::Connection* conexao, registers::TableDefinition definicao,
                      const QString& nomeObjeto, const QString& titulo, int colunaLarga, QWidget* parent);
    ~TPesquisaRegistro() override;

    // Loads the rows now (the first showing does it otherwise).
    void abre();
    // Loads the rows of another statement (a filtered search), `params`
    // bound to its "?".
    void abre(const QString& sql, const db::Params& params);

    QTableView* grade() const { return grade_; }
    QPushButton* btnOk = nullptr;
    QPushButton* btnVoltar = nullptr;
    QLabel* lblTitulo = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;
    // After the rows are loaded: hide or size columns.
    virtual void aposAbrir() {}
    // A column of the current row (valid after the dialog was accepted).
    QString campo(const QString& coluna) const;
    // "&Ok" with no current row does nothing.
    registers::RowSet& tabela() { return *tabela_; }

  private:
    db::Connection* conexao_;
    std::unique_ptr<registers::RowSet> tabela_;
    registers::RowSetModel* modelo_ = nullptr;
    QTableView* grade_ = nullptr;
    bool aberta_ = false;
};

} // namespace velm::app
