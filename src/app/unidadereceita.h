#pragma once
// The budget unit that receives the revenue entries (CADCLI.TCECE_REC):
// the court body code and the court budget-unit code of a unit chosen in
// TFrmPesquisaUnidadeOrcamentaria. A register screen with "&Alterar" alone,
// without list, search or tabs.
#include "app/telaregistro.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velm::app {

class TFrmUnidadeReceita : public TTelaRegistro {
    Q_OBJECT
  public:
    explicit TFrmUnidadeReceita(Tdm& dm, QWidget* parent = nullptr);
    ~TFrmUnidadeReceita() override;

    QLabel* lblTitulo = nullptr;
    QLineEdit* edTceceRec = nullptr; // TCECE_REC
    QLabel* lblNome = nullptr;       // the unit's name
    QPushButton* BitPesquisa = nullptr;

    // How the lookup is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

    // The lookup button.
    void BitPesquisaClick();
    // A unit chosen in the lookup: its composed code and its name.
    void escolheUnidade(const QString& poderTce, const QString& codTce, const QString& nome);
    // The name of the unit whose code the box holds (empty when none).
    void atualizaNome();

  protected:
    QWidget* primeiroCampo() override;
    void aoMostrar() override;
};

} // namespace velm::app
