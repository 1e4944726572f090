#pragma once
// Lookup of the host's managing units (TABUNIDADE) that have budget
// allocations outside the extra-budget set: "&Ok" or a double click on a
// row confirms it, "&Voltar" cancels.
#include "app/pesquisaregistro.h"

namespace velm::app {

class TFrmPesquisaUnidade : public TPesquisaRegistro {
    Q_OBJECT
  public:
    // Reads the units through `conexao` when the window first shows (null
    // leaves the list empty).
    explicit TFrmPesquisaUnidade(db::Connection* conexao, QWidget* parent = nullptr);

    // Fields of the current row (valid after the dialog was accepted).
    QString nome() const;
    QString codlo() const;

    registers::RowSet& unidades() { return tabela(); }

  protected:
    void aposAbrir() override;
};

} // namespace velm::app
