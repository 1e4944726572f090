/*
 * Base of the register lookups: owns a RowSet built from the caller's definition and shows it
 * read-only, through a RowSetModel, in a grid that selects whole rows. Rows are read on the first
 * showing or by an explicit abre; the overload taking a statement and parameters lets a subclass
 * read again with its filters. Each load runs the aposAbrir hook and then makes the first row
 * current. campo reads a column of the current row, and "&Ok" accepts only while a row is current.
 */
#include "app/pesquisaregistro.h"

#include "app/delegategrade.h"
#include "app/funcoes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velm::app {

TPesquisaRegistro::TPesquisaRegistro(db::Connection* conexao, registers::TableDefinition definicao,
                                     const QString& nomeObjeto, const QString& titulo, int colunaLarga,
                                     QWidget* parent)
    : QDialog(parent), conexao_(conexao), tabela_(std::make_unique<registers::RowSet>(std::move(definicao))) {
    setObjectName(nomeObjeto);
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(640, 420);

    lblTitulo = new QLabel(titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);

    grade_ = new QTableView(this);
    // The grid's object name is the same for every subclass.
    grade_->setObjectName(QStringLiteral("grdUnidades"));
    modelo_ = new registers::RowSetModel(*tabela_, this);
    modelo_->setEditable(false);
    grade_->setModel(modelo_);
    // Alternating rows, and the selected or focused row in its own colour.
    grade_->setItemDelegate(
        new DelegateGrade(grade_, CoresAlternadas(QColor(0xEF, 0xEF, 0xE6), QColor(0xF7, 0xF7, 0xEF),
                                                  QColor(0xF7, 0xDE, 0x9C))));
    // Whole rows are selected: the dialog picks a record, not a column.
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setSectionResizeMode(colunaLarga, QHeaderView::Stretch);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // As the default button, Enter presses "&Ok", with the same current-row check.
    btnOk->setDefault(true);
    btnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnVoltar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(grade_, 1);
    lay->addLayout(botoes);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Without a current row the dialog stays open.
        if (grade_->currentIndex().isValid()) accept();
    });
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes through btnOk, so it is subject to the same check.
    connect(grade_, &QTableView::doubleClicked, this, [this] { btnOk->click(); });
}

TPesquisaRegistro::~TPesquisaRegistro() {
    // The grid's model reads the rows of tabela_, a member freed before the
    // child widgets: take the views down first.
    delete grade_;
    grade_ = nullptr;
    delete modelo_;
    // The model goes only after the grid that shows it.
    modelo_ = nullptr;
}

void TPesquisaRegistro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // aberta_ keeps a later showing from reading the rows again.
    if (!aberta_) abre();
}

void TPesquisaRegistro::abre() {
    // The definition's own statement, with no parameters.
    abre(tabela_->definition().selectSql, {});
}

void TPesquisaRegistro::abre(const QString& sql, const db::Params& params) {
    // Set first, so neither a null connection nor a failed read is retried on later showings.
    aberta_ = true;
    if (!conexao_) return;
    try {
        tabela_->openSql(*conexao_, sql, params);
    } catch (const db::DbError& e) {
        // On a database error the grid is left empty and the error shown.
        tabela_->clear();
        Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
    }
    modelo_->reload();
    // The hook runs after the model has the new rows and columns, so hiding or sizing them takes
    // effect, and before the current row is set.
    aposAbrir();
    // With no rows none is made current, so "&Ok" does not accept.
    if (tabela_->rowCount() > 0) grade_->setCurrentIndex(modelo_->index(0, 0));
}

QString TPesquisaRegistro::campo(const QString& coluna) const {
    const QModelIndex i = grade_->currentIndex();
    // No current row gives an empty string.
    if (!i.isValid()) return {};
    return tabela_->value(i.row(), coluna).toString();
}

} // namespace velm::app
