#pragma once
// The court code table screen: lists a court table kept in a file of the
// host's data folder (list "EXTRA_ORC" or "FONTE_RECURSO"), searches it by
// description, lets the user add and edit rows, pick one ("Selecionar"),
// export the table to its text form ("Gerar TXT", Ctrl+F10 shows it) and
// re-import such a file (TFrmImportaXML).
#include "registers/courttables.h"
#include "registers/rowsetmodel.h"

#include <QDialog>
#include <QSortFilterProxyModel>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace velm::app {

class Tdm;

// The rows a court table screen lists: those whose description holds the
// search text (every row for a blank text), in the set's order (code order
// when read or saved); a row being inserted is always listed, last.
class FiltroTabelaTCE : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit FiltroTabelaTCE(registers::RowSetModel* base, QObject* parent = nullptr);
    void filtra(const QString& texto);
    // Row of the set shown at a row of the grid (-1 when none).
    int linhaDoConjunto(int linha) const;

  protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

  private:
    registers::RowSetModel* base_;
    QString filtro_;
};

class TFrmPesquisaTCE : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmPesquisaTCE(Tdm& dm, QWidget* parent = nullptr);
    ~TFrmPesquisaTCE() override;

    // The list name, set by the caller before showing ("EXTRA_ORC").
    QString VarLISTA;

    QLabel* lblTitulo = nullptr; // title panel, set by the caller
    QLabel* lblStatus = nullptr; // status line, set by the caller
    QLineEdit* edDescricao = nullptr;
    QPushButton* BitPesquisa = nullptr;
    QTableView* grdTabela = nullptr;
    QPushButton* BitSelecionar = nullptr;
    QPushButton* BitVoltar = nullptr;
    QPushButton* BitInserir = nullptr;
    QPushButton* BitSalvar = nullptr;
    QPushButton* BitImportar = nullptr;
    QPushButton* BitGerarTXT = nullptr;
    QToolButton* BitAjuda = nullptr;
    QLabel* lblNota = nullptr;

    // How the importer is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

    // The table's rows (CODIGO, DESCRICAO) and what the grid lists of them.
    registers::RowSet& linhas() { return linhas_; }
    FiltroTabelaTCE* modelo() const { return modelo_; }
    QString arquivoTabela() const { return arquivoTabela_; }
    QString arquivoTexto() const { return arquivoTexto_; }

    // Loads the table of VarLISTA (created empty when its file is missing).
    void abre();
    // The code and description of the grid's current row (after "Selecionar").
    bool temLinhaAtual() const;
    QString codigoAtual() const;
    QString descricaoAtual() const;

    void pesquisa();
    void BitInserirClick();
    // Saves the whole table when a row was inserted or changed; false when
    // it could not be saved (the message was shown).
    bool BitSalvarClick();
    void BitSelecionarClick();
    void BitVoltarClick();
    void BitImportarClick();
    // Writes the text file; true when written.
    bool BitGerarTXTClick();
    // A row is being inserted or a cell is being typed.
    bool emEdicao() const;

    void done(int r) override;

  protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

  private:
    void postaEdicao();
    void carregaArquivo();
    void mostraLinhas(const std::vector<registers::CodigoTCE>& linhas);
    // The rows as a table of the file (codes and descriptions as they are).
    registers::TabelaTCE tabelaAtual() const;

    Tdm& dm_;
    registers::RowSet linhas_;
    registers::RowSetModel* base_ = nullptr;
    FiltroTabelaTCE* modelo_ = nullptr;
    std::optional<registers::ListaTCE> lista_;
    QString arquivoTabela_;
    QString arquivoTexto_;
    bool valida_ = false; // the table file was read: it may be written
    bool inserindo_ = false;
    bool aberta_ = false;
};

} // namespace velm::app
