#pragma once
// The base of the pension-regime (RPPS) register screens: a heading, the top
// bar "Incluir", "Alterar", "Excluir", the edit panel (built from the
// register's fields, with a search button beside the fields that have one),
// "Confirmar" and "Fechar", and below a read-only grid of every row of the
// table with the count of rows and the totals of its amounts.
//
// The grid and the panel are two views of one row set (the register's
// table, read whole): the panel shows the grid's current row. "Incluir"
// appends a row, "Alterar" (or a double click) edits the current one;
// "Confirmar" checks the register's required fields in order, then writes
// the row back by its key in one transaction. A refusal (a key already
// used, a row changed or deleted meanwhile by someone else) is shown with
// the database's reason, nothing is saved and the screen stays in edit mode
// for correction. "Fechar" reads "Cancelar" while editing and drops the
// row's changes. The count and totals are those of the rows after every
// save.
#include "registers/rowsetmodel.h"
#include "registers/rpps.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace velm::app {

class Tdm;
class TVELMDBGrid;
class VinculoCampos;

class TTelaRPPS : public QDialog {
    Q_OBJECT
  public:
    TTelaRPPS(Tdm& dm, const registers::DefinicaoRpps& definicao, QWidget* parent = nullptr);
    ~TTelaRPPS() override;

    const registers::DefinicaoRpps& definicao() const { return def_; }
    registers::RowSet& registros() { return *registros_; }
    registers::RowSetModel* modelo() const { return modelo_; }
    VinculoCampos& campos() { return *campos_; }
    // The edit control of a column, its search button and the line beside it.
    QWidget* controle(const QString& coluna) const;
    QPushButton* botaoBusca(const QString& coluna) const { return botoesBusca_.value(coluna); }
    QLabel* descricao(const QString& coluna) const { return descricoes_.value(coluna); }
    // Row of the set the panel shows (-1: none).
    int linhaAtual() const { return linhaAtual_; }
    bool emEdicao() const { return emEdicao_; }

    QLabel* lblTitulo = nullptr;
    QPushButton* BitIncluir = nullptr;
    QPushButton* BitAlterar = nullptr;
    QPushButton* BitExcluir = nullptr;
    QPushButton* BitConfirmar = nullptr;
    QPushButton* BitFechar = nullptr;
    TVELMDBGrid* grdRegistros = nullptr;
    QLabel* lblResumo = nullptr;

    // How a search is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

  public slots:
    void BitIncluirClick();
    void BitAlterarClick();
    void BitExcluirClick();
    // True when the row was saved.
    bool BitConfirmarClick();
    void BitFecharClick();
    // Reads the table again (the screen's showing).
    void abre();
    // The search button of a field.
    void buscaClick(const QString& coluna);
    // Leaving a field: its check (see the registers' confereRpps), and the
    // member's CPF check digits.
    void saiDoCampo(const QString& coluna);

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

  private:
    void montaPainel(QWidget* painel);
    void mostraLinha(int linha);
    void modoConsulta();
    void modoEdicao();
    void atualizaResumo();
    void atualizaDescricao(const QString& coluna);
    void selecionaLinha(int linha);
    db::Connection& conexao();

    Tdm& dm_;
    const registers::DefinicaoRpps& def_;
    std::unique_ptr<registers::RowSet> registros_;
    std::unique_ptr<VinculoCampos> campos_;
    registers::RowSetModel* modelo_ = nullptr;
    QHash<QString, QPushButton*> botoesBusca_;
    QHash<QString, QLabel*> descricoes_;
    int linhaAtual_ = -1;
    bool emEdicao_ = false;
    bool mostrada_ = false;
    bool conferindo_ = false;
};

} // namespace velm::app
