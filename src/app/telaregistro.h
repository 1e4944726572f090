#pragma once
// The base of the register screens: a record table (the rows being edited,
// written back by their key) and a list table (the search), the top bar
// "&Inserir", "&Alterar", "&Excluir", the bottom bar with help, "&Ok",
// "&Cancelar" and "&Voltar", and the tabs " Cadastro " (the bound edit
// controls, built by the screen) and " Visualizar " (search box, "&Código" /
// "&Descrição", "Pesquisar", the list grid and its status panel).
//
// A screen derives from TTelaRegistro, builds its controls inside
// tabCadastro, binds them with vincula() and, where needed, overrides the
// hooks (novoRegistro, primeiroCampo, aoMostrar). Browse and edit modes come
// from the controls' markers (HabilitaEdicao / DesabilitaEdicao).
//
// A register is a table declaration (the registers layer's TableDefinition
// and ListDefinition) and a screen that is a view of it: the record and the
// list are RowSets, the list grid shows the list through a RowSetModel.
//
// Saving (Ok): the controls are written into the row, a required column left
// empty is reported through TrataErroBanco; then every pending row of the
// record table goes to the database in one transaction. When the database
// refuses a row nothing is saved: its message goes through TrataErroBanco,
// the screen shows the refused row, and the rows stay pending for the next
// Ok (Cancelar drops them). The list is reopened and the screen returns to
// browse mode either way.
#include "registers/rowsetmodel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace velm::app {

class Tdm;
class TVELMDBGrid;
class VinculoCampos;

class TTelaRegistro : public QDialog {
    Q_OBJECT
  public:
    struct Opcoes {
        bool inserir = true; // "&Inserir" on the top bar
        bool excluir = true; // "&Excluir" on the top bar
        QString legendaSair = QStringLiteral("&Voltar");
        QString topicoAjuda; // "::/IDH_Topic1990.htm"
    };

    TTelaRegistro(Tdm& dm, registers::TableDefinition registro, registers::ListDefinition lista,
                  Opcoes opcoes, QWidget* parent = nullptr);
    ~TTelaRegistro() override;

    registers::RowSet& registro() { return *registro_; }
    registers::RowSet& lista() { return *lista_; }
    registers::RowSetModel* modeloLista() const { return modeloLista_; }
    VinculoCampos& campos() { return *campos_; }
    // Row of the record table the controls show (-1: none).
    int linhaAtual() const { return linhaAtual_; }
    // Between Inserir/Alterar and a successful Ok or Cancelar.
    bool emEdicao() const { return emEdicao_; }

    // Controls, by their captions.
    QPushButton* BitInserir = nullptr;
    QPushButton* BitAlterar = nullptr;
    QPushButton* BitExcluir = nullptr;
    QToolButton* BitAjuda = nullptr;
    QPushButton* BitOk = nullptr;
    QPushButton* BitCancelar = nullptr;
    QPushButton* BitSair = nullptr;
    QTabWidget* pgcPrincipal = nullptr;
    QWidget* tabCadastro = nullptr;
    QWidget* tabVisualizar = nullptr;
    QLineEdit* edPesquisa = nullptr;
    QGroupBox* rgPesquisa = nullptr;
    QRadioButton* rbCodigo = nullptr;
    QRadioButton* rbDescricao = nullptr;
    QPushButton* BitPesquisar = nullptr;
    TVELMDBGrid* grdLista = nullptr;
    QLabel* pnlStatus = nullptr;
    QLabel* pnlOrdenar = nullptr;

    // Shows a database error to the user; by default TrataErroBanco.
    std::function<void(const QString&)> mostraErroBanco;

  public slots:
    void BitInsirirClick();
    void BitAlterarClick();
    void BitExcluirClick();
    void BitOkClick();
    void BitCancelarClick();
    void BitSairClick();
    void BitPesquisarClick();
    void BitAjudaClick();
    // Loads the list row into the record table and shows the " Cadastro " tab.
    void abreDaLista(int linhaLista);
    // Reopens the list with the current search.
    void abreLista();

  protected:
    // Values of a new row (the new-record event): by default every key column 0.
    virtual void novoRegistro(int linha);
    // The control that gets the focus on Inserir and Alterar.
    virtual QWidget* primeiroCampo();
    // The screen's first showing: by default the list opens, the " Cadastro "
    // page shows its first row, browse mode.
    virtual void aoMostrar();
    // After the controls show row `linha` of the record table (-1: none):
    // what the screen shows beside its bound controls.
    virtual void linhaMostrada(int linha) { Q_UNUSED(linha); }

    // Binds a control to a column; `limite` narrows a line edit's box (an
    // edit box of 11 for a column of 18): see LimiteTexto.
    void vincula(QWidget* w, const QString& coluna, int limite = 0);
    // Top bar, for the screen's own buttons (added after "&Excluir").
    QHBoxLayout* barraSuperior() const { return barraSuperior_; }
    Tdm& dm() { return dm_; }
    db::Connection& conexao();
    // Shows row `linha` of the record table in the controls.
    void mostraLinha(int linha);
    // Applies the record table's pending rows; false on a refusal (shown).
    bool salva();
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

  private:
    void atualizaStatus();

    Tdm& dm_;
    Opcoes opcoes_;
    registers::ListDefinition defLista_;
    std::unique_ptr<registers::RowSet> registro_;
    std::unique_ptr<registers::RowSet> lista_;
    std::unique_ptr<VinculoCampos> campos_;
    registers::RowSetModel* modeloLista_ = nullptr;
    QHBoxLayout* barraSuperior_ = nullptr;
    int linhaAtual_ = -1;
    bool emEdicao_ = false;
    bool mostrada_ = false;
};

} // namespace velm::app
