#pragma once
// Register of the managers, authorizing officers and persons in charge of
// assets and procurement of each managing unit (TCMCE_GEST), with the lookup
// of the host's managing units and the import of a managers file (GE*.BAS).
#include "app/telaregistro.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velm::app {

class TfrmGestores : public TTelaRegistro {
    Q_OBJECT
  public:
    explicit TfrmGestores(Tdm& dm, QWidget* parent = nullptr);
    ~TfrmGestores() override;

    QLineEdit* edCodigo = nullptr;     // CODIGO
    QLineEdit* edCodlo = nullptr;      // CODLO ("DBEdit3")
    QPushButton* BitUnidade = nullptr; // lookup of the managing unit
    QLabel* lblUnidade = nullptr;      // UNIDADE
    QLineEdit* edCpf = nullptr;
    QLineEdit* edNome = nullptr;
    QComboBox* cboIngresso = nullptr;
    QComboBox* cboVinculo = nullptr;
    QLineEdit* edNomeacao = nullptr;
    QLineEdit* edNumExp = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QComboBox* cboCargo = nullptr;
    QComboBox* cboTipo = nullptr;
    QLabel* lblNota = nullptr;
    QPushButton* RzBitBtn1 = nullptr; // "Importar de Arquivo"

    // How a lookup dialog is shown (MostraModal) and how the file to import
    // is chosen (an open-file dialog); automated runs replace them.
    std::function<int(QDialog*)> exibeDialogo;
    std::function<QString()> escolheArquivo;

  public slots:
    void BitUnidadeClick();
    // Leaving the CODLO edit: the unit is looked up by its code.
    void DBEdit3Exit();
    // "Importar de Arquivo".
    void RzBitBtn1Click();
    // Imports a managers file: the file is read and checked as a whole, then
    // its managers are saved in one transaction. A bad file is reported with
    // its line and item and nothing is saved. True when the file was imported.
    bool importaArquivo(const QString& caminho);

  protected:
    QWidget* primeiroCampo() override;
};

} // namespace velm::app
