#pragma once
// Lookup of the host's bodies as the court's budget units (TABORGAO with
// their court codes), narrowed to those with budget allocations outside the
// extra-budget set: "&Ok" or a double click confirms, "&Voltar" cancels.
#include "registers/registertable.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace velm::app {

class ModeloRegistro;

class TFrmPesquisaUnidadeOrcamentaria : public QDialog {
    Q_OBJECT
  public:
    // Reads the units through `conexao` when the window first shows (null
    // leaves the list empty).
    explicit TFrmPesquisaUnidadeOrcamentaria(db::Connection* conexao, QWidget* parent = nullptr);
    ~TFrmPesquisaUnidadeOrcamentaria() override;

    // Loads the units now (the first showing does it otherwise).
    void abre();

    // Fields of the current row (valid after the dialog was accepted).
    QString poderTce() const; // PODERTCE, the court body code
    QString codTce() const;   // CODTCE, the court budget-unit code
    QString nome() const;
    QString poder() const;    // the host's codes
    QString orgao() const;

    QTableView* grade() const { return grade_; }
    registers::RegisterTable& unidades() { return *tabela_; }
    QPushButton* btnOk = nullptr;
    QPushButton* btnVoltar = nullptr;
    QLabel* lblTitulo = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QString campo(const QString& coluna) const;

    db::Connection* conexao_;
    std::unique_ptr<registers::RegisterTable> tabela_;
    ModeloRegistro* modelo_ = nullptr;
    QTableView* grade_ = nullptr;
    bool aberta_ = false;
};

} // namespace velm::app
