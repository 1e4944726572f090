#include "app/pesquisaempresa.h"

#include "app/funcoes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velm::app {

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(db::Connection* conexao, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(640, 420);

    grade_ = new QTableWidget(0, 3, this);
    grade_->setObjectName(QStringLiteral("grdEmpresas"));
    grade_->setHorizontalHeaderLabels(
        {QStringLiteral("ENTIDADE"), QStringLiteral("NOME"), QStringLiteral("COD. MUNICÍPIO")});
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto* btnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnVoltar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grade_);
    lay->addLayout(botoes);

    connect(btnOk, &QPushButton::clicked, this, &TFrmPesquisaEmpresa::confirma);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(grade_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { confirma(); });

    if (conexao) {
        try {
            carrega(*conexao);
        } catch (const db::DbError& e) {
            Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
        }
    }
}

void TFrmPesquisaEmpresa::carrega(db::Connection& conexao) {
    db::Transaction tx = conexao.begin(db::TxKind::ReadCommitted);
    const db::ResultSet rs =
        tx.query(QStringLiteral("SELECT EMPRESA, NOME, CODMUNTCE FROM TABEMPRESA ORDER BY EMPRESA"));
    tx.commit();
    grade_->setRowCount(rs.size());
    for (int i = 0; i < rs.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            grade_->setItem(i, c, new QTableWidgetItem(rs[i][c].toString()));
    }
    grade_->resizeColumnToContents(0);
    grade_->resizeColumnToContents(2);
    if (rs.size() > 0) grade_->setCurrentCell(0, 0);
}

void TFrmPesquisaEmpresa::confirma() {
    const int linha = grade_->currentRow();
    if (linha < 0) return;
    auto texto = [&](int c) { return grade_->item(linha, c) ? grade_->item(linha, c)->text() : QString(); };
    empresa_ = texto(0);
    nome_ = texto(1);
    codMunTce_ = texto(2);
    accept();
}

} // namespace velm::app
