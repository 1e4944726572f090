#pragma once
// Register of the municipal public works and engineering services
// (TCMCE_OBRA), read by the works records (OS.OSE, MO.OSE): the work, the
// court budget unit it belongs to (chosen in the budget-unit lookup or typed,
// "%" and "_" matching as wildcards), its engineer and its firm.
#include "app/telaregistro.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace velm::app {

class TFrmCadObras : public TTelaRegistro {
    Q_OBJECT
  public:
    explicit TFrmCadObras(Tdm& dm, QWidget* parent = nullptr);
    ~TFrmCadObras() override;

    QLabel* lblTitulo = nullptr;
    QLineEdit* edCodigo = nullptr;          // CODIGO_OBR
    QGroupBox* rgTipo = nullptr;            // TIPO_OBR
    QRadioButton* rbObra = nullptr;         //   O
    QRadioButton* rbServico = nullptr;      //   S
    QDateEdit* dtInicio = nullptr;          // DATA_INI_OBR
    QLineEdit* edOrgao = nullptr;           // ORGAO_OBR
    QPushButton* BitUnidade = nullptr;      // the budget-unit lookup
    QLabel* lblUnidade = nullptr;           // the unit's name (not stored)
    QPlainTextEdit* memDescricao = nullptr; // DESCRICAO_OBR
    QComboBox* cboTipoExecucao = nullptr;   // TIPO_EXEC_OBR
    QDateEdit* dtTermino = nullptr;         // DATA_TERMINO_OBR
    QLineEdit* edValor = nullptr;           // VALOR_OBR
    QLineEdit* edRegistro = nullptr;        // REGISTRO_OBR
    QDateEdit* dtPrestacao = nullptr;       // DATA_PRESTACAO_OBR
    QTabWidget* pgcDados = nullptr;         // engineer and firm
    QLineEdit* edRegEngenheiro = nullptr;
    QLineEdit* edNomeEngenheiro = nullptr;
    QLineEdit* edCpfEngenheiro = nullptr;
    QDateEdit* dtInicioEngenheiro = nullptr;
    QLineEdit* edCnpjEmpresa = nullptr;
    QLineEdit* edNomeEmpresa = nullptr;
    QLineEdit* edRegEmpresa = nullptr;
    QLineEdit* edFoneEmpresa = nullptr;
    QLineEdit* edEnderecoEmpresa = nullptr;
    QLineEdit* edCepEmpresa = nullptr;
    QLineEdit* edCidadeEmpresa = nullptr;
    QLineEdit* edUfEmpresa = nullptr;

    // How the lookup dialog is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

  public slots:
    void BitUnidadeClick();
    // Leaving ORGAO_OBR with a text: the first budget unit whose joined
    // court codes match it becomes the work's; none found changes nothing.
    void edOrgaoExit();

  protected:
    QWidget* primeiroCampo() override;
    void novoRegistro(int linha) override;
    void aoMostrar() override;
    void linhaMostrada(int linha) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velm::app
