#pragma once
// The code-relationship grid screens: one editable grid (a view of a
// registers::RowSet through its RowSetModel) over a host table and its
// court columns, a heading, a line of
// instructions, the save button, "&Voltar" and the help button. Rows are
// never added; edits stay pending until the save, and "&Voltar" (or the
// close box) drops them with the window.
//
// Saving writes every changed row in one transaction. When the database
// refuses a row, nothing is saved, the transaction is rolled back, the
// database's message is shown (TrataErroBanco), and every change stays
// pending on the screen with the refused rows marked (red text, their
// message as the row's tip) for the user to correct or drop.
#include "registers/rowsetmodel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace velm::app {

class Tdm;

class TTelaGradeCodigos : public QDialog {
    Q_OBJECT
  public:
    struct Configuracao {
        QString objeto;      // object name of the window
        QString legenda;     // window caption
        QString titulo;      // heading
        QString instrucao;   // line(s) of instructions above the grid
        QString topicoAjuda; // empty: the help button does nothing
        bool ajudaVisivel = true;
        QString legendaSalvar = QStringLiteral("&OK");
        QString dicaSalvar;
        QString dicaVoltar;
        QString dicaGrade;
        // Court columns painted green when filled and red when blank; when
        // there are two, both are green only when both are filled.
        QStringList colunasTce;
        // The success message and its title ("" = the information title).
        QString mensagemSucesso = QStringLiteral("Alteração Salva Com Sucesso!");
        QString tituloSucesso;
        // Reload the grid from the database after a successful save.
        bool recarregaAposSalvar = false;
        // Columns read but not shown.
        QStringList colunasOcultas;
        // The check box that lists only the rows without a court code.
        QString legendaFiltro;
        QString dicaFiltro;
    };

    TTelaGradeCodigos(Tdm& dm, registers::TableDefinition definicao, Configuracao cfg,
                      QWidget* parent = nullptr);
    ~TTelaGradeCodigos() override;

    registers::RowSet& grade() { return *grade_; }
    const registers::RowSet& grade() const { return *grade_; }
    registers::RowSetModel* modelo() const { return modelo_; }
    const Configuracao& configuracao() const { return cfg_; }

    QLabel* lblTitulo = nullptr;
    QLabel* lblInstrucao = nullptr;
    QTableView* grdCodigos = nullptr;
    QCheckBox* ckNaoPreenchidos = nullptr; // only with a filter
    QPushButton* BitSalvar = nullptr;
    QPushButton* BitVoltar = nullptr;
    QToolButton* BitAjuda = nullptr;

    // How a lookup dialog is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

    // Reads the grid (with the filter of the check box); pending edits are
    // dropped.
    void carrega();
    // The save button: true when everything was written.
    bool salva();
    // Posts the cell being typed, if any, into the grid's rows.
    void postaEdicao();
    // Row of the grid's current cell, -1 when none.
    int linhaAtual() const;

    // Background and text colour of a cell; `marcada` when it is drawn
    // selected or focused.
    virtual void cores(const QModelIndex& index, bool marcada, QColor* fundo, QColor* texto) const;

  protected:
    // The statement the grid reads; by default the definition's.
    virtual QString sql(bool somenteNaoPreenchidos) const;
    // F2 in the grid; true when handled (otherwise the cell is edited).
    virtual bool teclaF2() { return false; }
    db::Connection& conexao();
    Tdm& dm() { return dm_; }
    bool textoVazio(int linha, const QString& coluna) const;

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

  private:
    void ocultaColunas();

    Tdm& dm_;
    Configuracao cfg_;
    std::unique_ptr<registers::RowSet> grade_;
    registers::RowSetModel* modelo_ = nullptr;
    bool mostrada_ = false;
};

// Row colours of the relationship grids.
inline const QColor kCorLinhaImpar{0xDA, 0xDA, 0xC5};
inline const QColor kCorLinhaPar{0xF9, 0xF9, 0xF7};
inline const QColor kCorMarcada{0xF7, 0xDE, 0x9C};
inline const QColor kCorPreenchido{0xC0, 0xDC, 0xC0};
inline const QColor kCorEmBranco{0xFF, 0x80, 0x80};

} // namespace velm::app
