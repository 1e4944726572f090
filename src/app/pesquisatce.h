#pragma once
// The court code table screen: lists a court table kept in a file of the
// host's data folder (list "EXTRA_ORC" or "FONTE_RECURSO"), searches it by
// description, lets the user add and edit rows, pick one ("Selecionar"),
// export the table to its text form ("Gerar TXT", Ctrl+F10 shows it) and
// re-import such a file (TFrmImportaXML).
#include "registers/courttables.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace velm::app {

class Tdm;

class ModeloTabelaTCE : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModeloTabelaTCE(registers::TabelaTCE& tabela, QObject* parent = nullptr);

    // Rows shown: those whose description holds the text, in code order.
    void filtra(const QString& texto);
    // Appends an empty row to the table and shows it last; answers its row.
    int novaLinha();
    // Index in the table of a shown row (-1 when none).
    int linhaTabela(int linha) const;
    const std::vector<int>& visiveis() const { return visiveis_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    void alterada();

  private:
    registers::TabelaTCE& tabela_;
    std::vector<int> visiveis_;
    QString filtro_;
};

class TFrmPesquisaTCE : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmPesquisaTCE(Tdm& dm, QWidget* parent = nullptr);
    ~TFrmPesquisaTCE() override;

    // The list name, set by the caller before showing ("EXTRA_ORC").
    QString VarLISTA;

    QLabel* lblTitulo = nullptr;  // title panel, set by the caller
    QLabel* lblStatus = nullptr;  // status line, set by the caller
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

    registers::TabelaTCE& tabela() { return tabela_; }
    ModeloTabelaTCE* modelo() const { return modelo_; }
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

    Tdm& dm_;
    registers::TabelaTCE tabela_;
    ModeloTabelaTCE* modelo_ = nullptr;
    std::optional<registers::ListaTCE> lista_;
    QString arquivoTabela_;
    QString arquivoTexto_;
    bool valida_ = false;   // the table file was read: it may be written
    bool sujo_ = false;     // rows changed since the last save
    bool inserindo_ = false;
    bool aberta_ = false;
};

} // namespace velm::app
