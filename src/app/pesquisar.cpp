/*
 * The search dialog reads every row of its statement once into a RowSet it owns and lists them in
 * a grid through a read-only RowSetModel; filtering only hides grid rows and never queries again.
 * The first showing (or a direct abre) opens the RowSet and runs filtra. The column searched,
 * coluna_, follows the grid's current cell, and any change of that cell's column or of the filter
 * text runs filtra again over every row. valor reads from the current row only while the filter
 * shows it.
 */
#include "app/pesquisar.h"

#include "app/delegategrade.h"
#include "app/funcoes.h"
#include "registers/rpps.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velm::app {

// tabela_ is built from the definition before the body runs, so the model made below can bind to
// it.
TFrmPesquisar::TFrmPesquisar(db::Connection* conexao, registers::TableDefinition definicao,
                             const QString& titulo, QWidget* parent)
    : QDialog(parent), conexao_(conexao), tabela_(std::make_unique<registers::RowSet>(std::move(definicao))) {
    setObjectName(QStringLiteral("FrmPesquisar"));
    setWindowTitle(QStringLiteral("TCM - CE"));
    resize(720, 460);

    lblTitulo = new QLabel(titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    lblInstrucao =
        new QLabel(QStringLiteral("Digite abaixo para Filtrar... (Para pesquisar outras colunas basta "
                                  "clicar na coluna desejada e digitar)"),
                   this);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    edFiltro = new QLineEdit(this);
    edFiltro->setObjectName(QStringLiteral("edFiltro"));

    grdPesquisa = new QTableView(this);
    grdPesquisa->setObjectName(QStringLiteral("grdPesquisa"));
    modelo_ = new registers::RowSetModel(*tabela_, this);
    modelo_->setEditable(false);
    grdPesquisa->setModel(modelo_);
    grdPesquisa->setItemDelegate(
        new DelegateGrade(grdPesquisa, CoresAlternadas(QColor(0xEF, 0xEF, 0xE6), QColor(0xF7, 0xF7, 0xEF),
                                                       QColor(0xF7, 0xDE, 0x9C))));
    // Selection is by cell, not by row, because the current cell's column is the one searched:
    // clicking another column switches the search to it.
    grdPesquisa->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdPesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPesquisa->verticalHeader()->hide();

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    BitConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    BitConfirmar->setObjectName(QStringLiteral("BitConfirmar"));
    // Neither button is auto-default, so giving one the focus does not make it the button that
    // Enter presses.
    BitConfirmar->setAutoDefault(false);
    BitCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BitCancelar->setObjectName(QStringLiteral("BitCancelar"));
    BitCancelar->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(lblStatus, 1);
    botoes->addWidget(BitConfirmar);
    botoes->addWidget(BitCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblInstrucao);
    lay->addWidget(edFiltro);
    lay->addWidget(grdPesquisa, 1);
    lay->addLayout(botoes);

    // The filter box holds upper case.
    connect(edFiltro, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Upper-casing runs on textEdited, which only user edits emit, so the setText below does
        // not re-enter this lambda.
        const QString maiusculo = t.toUpper();
        // Already upper case: leave the text and the cursor alone.
        if (maiusculo == t) return;
        // setText moves the cursor to the end, so its position is kept and put back.
        const int pos = edFiltro->cursorPosition();
        edFiltro->setText(maiusculo);
        edFiltro->setCursorPosition(pos);
    });
    connect(edFiltro, &QLineEdit::textChanged, this, &TFrmPesquisar::filtra);
    connect(grdPesquisa->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                // An invalid index, as when the model resets, leaves the searched column as it
                // was.
                if (atual.isValid()) colunaAtual(atual.column());
            });
    connect(BitConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes through the button, so it closes the dialog the same way Confirmar does.
    connect(grdPesquisa, &QTableView::doubleClicked, this, [this] { BitConfirmar->click(); });
    // Sets the status line for column 0; the grid is still empty, so filtra hides nothing yet.
    colunaAtual(0);
}

TFrmPesquisar::~TFrmPesquisar() {
    // The grid's model reads the rows of tabela_, freed before the child
    // widgets: take the views down first.
    delete grdPesquisa;
    grdPesquisa = nullptr;
    // The model goes only after the grid that shows it.
    delete modelo_;
    modelo_ = nullptr;
}

void TFrmPesquisar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // aberta_ keeps a later showing from reading the rows again.
    if (!aberta_) abre();
    edFiltro->setFocus();
}

void TFrmPesquisar::abre() {
    // Set before the null check, so a null connection is not retried on later showings.
    aberta_ = true;
    if (!conexao_) return;
    try {
        tabela_->open(*conexao_);
    } catch (const db::DbError& e) {
        // On a database error the grid is left empty and the error shown; the dialog stays open.
        tabela_->clear();
        Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
    }
    modelo_->reload();
    grdPesquisa->resizeColumnsToContents();
    // The current filter text is applied to the freshly read rows.
    filtra();
}

QString TFrmPesquisar::VarCampoFiltro() const {
    return coluna_ >= 0 && coluna_ < tabela_->columnCount() ? tabela_->columns()[size_t(coluna_)].name
                                                            : QString();
}

void TFrmPesquisar::colunaAtual(int coluna) {
    coluna_ = coluna;
    lblStatus->setText(QStringLiteral("Pesquisando por ") + VarCampoFiltro());
    filtra();
}

void TFrmPesquisar::filtra() {
    // grdPesquisa is null once the destructor has started; an out-of-range column filters nothing.
    if (!grdPesquisa || coluna_ < 0 || coluna_ >= tabela_->columnCount()) return;
    const registers::Column& col = tabela_->columns()[size_t(coluna_)];
    const QString texto = edFiltro->text();
    int primeira = -1;
    for (int i = 0; i < tabela_->rowCount(); ++i) {
        const bool passa = registers::passaFiltroPesquisa(col, tabela_->value(i, coluna_), texto);
        grdPesquisa->setRowHidden(i, !passa);
        if (passa && primeira < 0) primeira = i;
    }
    // The current row is one the filter shows.
    const QModelIndex atual = grdPesquisa->currentIndex();
    // Only a hidden or missing current row is moved, to the first row shown: if "SILVA" hides row
    // 0 and first shows row 3, the current cell becomes (3, coluna_). If every row is hidden the
    // current row stays on a hidden one, which valor treats as no row.
    if (primeira >= 0 && (!atual.isValid() || grdPesquisa->isRowHidden(atual.row())))
        grdPesquisa->setCurrentIndex(modelo_->index(primeira, coluna_));
}

int TFrmPesquisar::linhasVisiveis() const {
    int n = 0;
    for (int i = 0; i < tabela_->rowCount(); ++i)
        n += grdPesquisa->isRowHidden(i) ? 0 : 1;
    return n;
}

db::Value TFrmPesquisar::valor(const QString& coluna) const {
    const QModelIndex i = grdPesquisa->currentIndex();
    // No current row, or one the filter hides, gives an empty Value.
    if (!i.isValid() || grdPesquisa->isRowHidden(i.row())) return {};
    return tabela_->value(i.row(), coluna);
}

} // namespace velm::app
