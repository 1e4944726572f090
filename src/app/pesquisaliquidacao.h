#pragma once
// Lookup of the allowance liquidations (commitments of expense element 14)
// with a filter bar: "Empenho:" (the commitment number), "Nome:" (a part of
// the creditor's name), "Data:" ... "até" (liquidation dates, used only when
// both are given) and "Pesquisar". "&Ok" or a double click confirms,
// "&Voltar" cancels.
#include "app/pesquisaregistro.h"

class QDateEdit;
class QLineEdit;

namespace velm::app {

class TFrmPesquisaLiquidacao : public TPesquisaRegistro {
    Q_OBJECT
  public:
    // Reads every allowance liquidation through `conexao` when the window
    // first shows (null leaves the list empty).
    explicit TFrmPesquisaLiquidacao(db::Connection* conexao, QWidget* parent = nullptr);

    QLineEdit* edEmpenho = nullptr;
    QLineEdit* edNome = nullptr;
    QDateEdit* dtInicial = nullptr;
    QDateEdit* dtFinal = nullptr;
    QPushButton* btnPesquisar = nullptr;

    // Fields of the current row (valid after the dialog was accepted).
    qint64 pkemp() const;
    qint64 numsub() const;
    QString nome() const;  // the creditor
    QString insmf() const; // the creditor's tax number, as stored

    registers::RowSet& liquidacoes() { return tabela(); }

  public slots:
    // Reloads the list with the filters given.
    void btnPesquisarClick();

  protected:
    void aposAbrir() override;
};

} // namespace velm::app
