#pragma once
// Lookup of the host's bodies as the court's budget units (TABORGAO with
// their court codes), narrowed to those with budget allocations outside the
// extra-budget set: "&Ok" or a double click confirms, "&Voltar" cancels.
#include "app/pesquisaregistro.h"

namespace velm::app {

class TFrmPesquisaUnidadeOrcamentaria : public TPesquisaRegistro {
    Q_OBJECT
  public:
    // Reads the units through `conexao` when the window first shows (null
    // leaves the list empty).
    explicit TFrmPesquisaUnidadeOrcamentaria(db::Connection* conexao, QWidget* parent = nullptr);

    // Fields of the current row (valid after the dialog was accepted).
    QString poderTce() const; // PODERTCE, the court body code
    QString codTce() const;   // CODTCE, the court budget-unit code
    QString nome() const;
    QString poder() const; // the host's codes
    QString orgao() const;

    registers::RowSet& unidades() { return tabela(); }

  protected:
    void aposAbrir() override;
};

} // namespace velm::app
