#pragma once
// Entity search: the host entities (TABEMPRESA) in a lookup grid; "&Ok" or a
// double click on a row confirms, "&Voltar" cancels.
#include "app/pesquisaregistro.h"

namespace velm::app {

class TFrmPesquisaEmpresa : public TPesquisaRegistro {
    Q_OBJECT
  public:
    // Reads the entities through `conexao` when the window first shows (null
    // leaves the list empty).
    explicit TFrmPesquisaEmpresa(db::Connection* conexao, QWidget* parent = nullptr);

    // The row confirmed (valid after the dialog was accepted).
    QString empresa() const { return campo(QStringLiteral("EMPRESA")); }
    QString nome() const { return campo(QStringLiteral("NOME")); }
    QString codMunTce() const { return campo(QStringLiteral("CODMUNTCE")); }

  protected:
    void aposAbrir() override;
};

} // namespace velm::app
