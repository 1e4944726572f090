#pragma once
// The payroll types (TCMCE_FOLHA): which economic categories of expense are
// payroll or daily allowances, and of which payroll kind. The boxes above
// the grid make a row; "Adicionar Item" writes it by its key (category and
// type: a new row, or the kind of the row already there); "&Excluir Item"
// deletes the current row. Both save at once; a refusal of the database is
// shown. TFrmPesCATEC is the lookup of the host's economic categories.
#include "app/pesquisaregistro.h"
#include "registers/rowsetmodel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velm::app {

class Tdm;

class TFrmPesCATEC : public TPesquisaRegistro {
    Q_OBJECT
  public:
    explicit TFrmPesCATEC(db::Connection* conexao, QWidget* parent = nullptr);

    QLineEdit* edCodigo = nullptr; // masked 9.9.99.99.99
    QLineEdit* edNome = nullptr;
    QPushButton* BitPesquisar = nullptr;

    // "Pesquisar" (or Enter in either box): the categories that begin with
    // the code typed (blank places stand for any digit) and hold the name.
    void BitPesquisarClick();
    // The current row's CATEC (valid after the dialog was accepted).
    QString catec() const;
    registers::RowSet& categorias() { return tabela(); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class TFrmFolha : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmFolha(Tdm& dm, QWidget* parent = nullptr);
    ~TFrmFolha() override;

    QLineEdit* edCategoria = nullptr; // masked 9.9.99.99.99
    QPushButton* BitPesquisa = nullptr;
    QComboBox* cbTipo = nullptr;      // TIPO: "FOLHA DE PAGAMENTO" = F, "DIÁRIAS" = D
    QComboBox* cbTipoFolha = nullptr; // TIPO_FOLHA
    QPushButton* BitAdicionar = nullptr;
    QPushButton* BitExcluir = nullptr;
    QPushButton* BitVoltar = nullptr;
    QTableView* grade = nullptr;

    registers::RowSet& tabela() { return *tabela_; }

    // How the lookup is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

    // The category typed, as stored ("3.3.90.14.__").
    QString categoria() const;
    void BitPesquisaClick();
    // True when the row was saved.
    bool BitAdicionarClick();
    void BitExcluirClick();
    // Loads a grid row into the boxes.
    void carregaLinha(int linha);
    // Reads the table again.
    void abreTabela();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void limpaCampos();
    Tdm& dm_;
    std::unique_ptr<registers::RowSet> tabela_;
    registers::RowSetModel* modelo_ = nullptr;
    bool aberta_ = false;
};

} // namespace velm::app
