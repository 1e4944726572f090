#pragma once
// Register of the daily allowances (TCMCE_DIARIA), read by the allowances
// record (DA.OUT): each allowance is the detail of a liquidation instalment
// of the host, chosen in the lookup of the allowance liquidations or typed
// (a pair the host does not have opens the lookup), with the act that
// granted it, the travel, the agent and the amounts.
#include "app/telaregistro.h"

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velm::app {

class TFrmCadDiarias : public TTelaRegistro {
    Q_OBJECT
  public:
    explicit TFrmCadDiarias(Tdm& dm, QWidget* parent = nullptr);
    ~TFrmCadDiarias() override;

    QLabel* lblTitulo = nullptr;
    QLineEdit* edPkemp = nullptr;         // PKEMP
    QLineEdit* edNumsub = nullptr;        // NUMSUB
    QPushButton* BitLiquidacao = nullptr; // the liquidation lookup
    QLabel* lblValorTotal = nullptr;      // VLR_TOTAL as the box shows it, read only
    QLineEdit* edPortaria = nullptr;      // PORTARIA
    QDateEdit* dtPortaria = nullptr;      // DT_PORTARIA
    QPlainTextEdit* memMotivo = nullptr;  // MOTIVO
    QLineEdit* edCidade = nullptr;        // CIDADE
    QLineEdit* edUf = nullptr;            // UF
    QDateEdit* dtSaida = nullptr;         // DT_SAIDA
    QDateEdit* dtChegada = nullptr;       // DT_CHEGADA
    QTabWidget* pgcDados = nullptr;       // agent and amounts
    QLineEdit* edMatricula = nullptr;     // MATRICULA
    QLineEdit* edNome = nullptr;          // NOME
    QLineEdit* edCpf = nullptr;           // CPF
    QLineEdit* edHoraSaida = nullptr;     // HORA_SAIDA
    QLineEdit* edHoraChegada = nullptr;   // HORA_CHEGADA
    QLineEdit* edQtd = nullptr;           // QTD
    QLineEdit* edVlrUni = nullptr;        // VLR_UNI
    QLineEdit* edVlrTotal = nullptr;      // VLR_TOTAL
    QDateEdit* dtEmissao = nullptr;       // DT_EMISSAO

    // How the lookup dialog is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

  public slots:
    // The liquidation lookup: on Ok the chosen instalment, its creditor's
    // name and the digits of the creditor's tax number go into the
    // allowance; on Voltar nothing changes.
    void BitLiquidacaoClick();
    // Leaving NUMSUB with a text: a pair the host does not have opens the
    // lookup.
    void edNumsubExit();

  protected:
    QWidget* primeiroCampo() override;
    void aoMostrar() override;
    void linhaMostrada(int linha) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    bool pesquisando_ = false;
};

} // namespace velm::app
