#pragma once
// Entity search: the host entities (TABEMPRESA) in a list; "&Ok" or a double
// click on a row confirms, "&Voltar" cancels.
#include "db/firebird.h"

#include <QDialog>

class QTableWidget;

namespace velm::app {

class TFrmPesquisaEmpresa : public QDialog {
    Q_OBJECT
  public:
    // Reads the entities through `conexao` (null leaves the list empty).
    explicit TFrmPesquisaEmpresa(db::Connection* conexao, QWidget* parent = nullptr);

    // The row confirmed (valid after the dialog was accepted).
    QString empresa() const { return empresa_; }
    QString nome() const { return nome_; }
    QString codMunTce() const { return codMunTce_; }

    QTableWidget* grade() const { return grade_; }

  private:
    void carrega(db::Connection& conexao);
    void confirma();

    QTableWidget* grade_ = nullptr;
    QString empresa_, nome_, codMunTce_;
};

} // namespace velm::app
