/*
 * Edits one setting, the TCECE_REC column of the register table, on a stripped-down register
 * screen that cannot insert or delete and shows neither the list tab nor the tab bar. The code is
 * either typed in or filled from the budget-unit lookup, which composes it from the court body
 * code and the unit code. The label beside the box shows the unit's name. That name is queried
 * again whenever the screen is shown and after each Ok or Cancelar, and it is taken directly from
 * the lookup when a unit is picked there.
 */
#include "app/unidadereceita.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "app/pesquisaunidadeorcamentaria.h"
#include "registers/relacionamentos.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velm::app {

namespace {
// Lists CADCLI rows by CGC alone: the same column serves as code, name and sole key.
registers::ListDefinition listaCliente() {
    registers::ListDefinition l;
    l.select = QStringLiteral("SELECT C.CGC FROM CADCLI C");
    l.codeColumn = QStringLiteral("C.CGC");
    l.nameColumn = QStringLiteral("C.CGC");
    registers::Column cgc;
    cgc.name = QStringLiteral("CGC");
    cgc.key = true;
    l.columns = {cgc};
    return l;
}

// With insert and delete off, only the existing row can be altered.
TTelaRegistro::Opcoes opcoes() {
    TTelaRegistro::Opcoes o;
    o.inserir = false;
    o.excluir = false;
    return o; // the help button does nothing
}
} // namespace

TFrmUnidadeReceita::TFrmUnidadeReceita(Tdm& dm, QWidget* parent)
    : TTelaRegistro(dm, registers::unidadeReceitaTable(), listaCliente(), opcoes(), parent) {
    // A test can assign a function that returns Accepted or Rejected without showing anything.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    setObjectName(QStringLiteral("FrmUnidadeReceita"));
    setWindowTitle(QStringLiteral("Unidade Orçamentária para Receitas"));
    resize(620, 300);

    // No list, no search, no tabs.
    pgcPrincipal->removeTab(pgcPrincipal->indexOf(tabVisualizar));
    // Hiding the bar leaves the Cadastro page as the only one visible. findChild returns null when
    // there is no bar, hence the check.
    if (auto* abas = pgcPrincipal->findChild<QTabBar*>()) abas->hide();

    lblTitulo = new QLabel(QStringLiteral("Configuração para Receitas"), tabCadastro);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblTitulo->setFont(grande);
    auto* lblLinha =
        new QLabel(QStringLiteral("Selecione a Unidade Orçamentária que Receberá os Lançamentos de Receita"),
                   tabCadastro);
    auto* lblUnidade = new QLabel(QStringLiteral("Unidade Orçamentária TCM:"), tabCadastro);
    edTceceRec = new QLineEdit(tabCadastro);
    edTceceRec->setObjectName(QStringLiteral("edTceceRec"));
    lblUnidade->setBuddy(edTceceRec);
    BitPesquisa = new QPushButton(QStringLiteral("..."), tabCadastro);
    BitPesquisa->setObjectName(QStringLiteral("BitPesquisa"));
    BitPesquisa->setAutoDefault(false);
    DefineTag(BitPesquisa, kTagBusca);
    lblNome = new QLabel(tabCadastro);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    QFont negrito = lblNome->font();
    negrito.setBold(true);
    lblNome->setFont(negrito);

    auto* grade = new QGridLayout;
    grade->addWidget(lblUnidade, 0, 0);
    grade->addWidget(edTceceRec, 0, 1);
    grade->addWidget(BitPesquisa, 0, 2);
    grade->addWidget(lblNome, 0, 3);
    // Only the name column stretches, so the label takes the spare width while the label, box and
    // button keep their natural sizes.
    grade->setColumnStretch(3, 1);
    auto* lay = new QVBoxLayout(tabCadastro);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblLinha);
    lay->addLayout(grade);
    lay->addStretch();

    vincula(edTceceRec, QStringLiteral("TCECE_REC"));

    connect(BitPesquisa, &QPushButton::clicked, this, &TFrmUnidadeReceita::BitPesquisaClick);
    // After the base has put the row back (Cancelar) or saved it (Ok).
    connect(BitCancelar, &QPushButton::clicked, this, &TFrmUnidadeReceita::atualizaNome);
    connect(BitOk, &QPushButton::clicked, this, &TFrmUnidadeReceita::atualizaNome);
}

TFrmUnidadeReceita::~TFrmUnidadeReceita() {
    // The window goes away while the rows its controls show still exist.
    hide();
}

QWidget* TFrmUnidadeReceita::primeiroCampo() {
    return edTceceRec;
}

void TFrmUnidadeReceita::aoMostrar() {
    // If the table cannot be read, the row set is emptied and the database's message is shown, so
    // the screen still opens with no row.
    try {
        registro().open(conexao());
    } catch (const db::DbError& e) {
        registro().clear();
        mostraErroBanco(e.message());
    }
    // Row 0 when there is one; -1 shows none, whether the table is empty or the error above
    // cleared it.
    mostraLinha(registro().rowCount() > 0 ? 0 : -1);
    atualizaNome();
    DesabilitaEdicao(this);
}

void TFrmUnidadeReceita::atualizaNome() {
    std::optional<QString> nome;
    try {
        // Both a missing unit (empty optional) and a database error leave the label empty through
        // value_or.
        nome = registers::nomeUnidadeReceita(conexao(), edTceceRec->text());
    } catch (const db::DbError&) {
        // The name is shown only; the code stays as it is.
    }
    lblNome->setText(nome.value_or(QString()));
}

void TFrmUnidadeReceita::escolheUnidade(const QString& poderTce, const QString& codTce, const QString& nome) {
    edTceceRec->setText(registers::composicaoUnidadeReceita(poderTce, codTce));
    lblNome->setText(nome);
}

void TFrmUnidadeReceita::BitPesquisaClick() {
    TFrmPesquisaUnidadeOrcamentaria pesquisa(&conexao());
    // Only an accepted lookup with a valid current row counts as a choice. Anything else, such as
    // closing the lookup with Escape, clears both the box and the name, including a code that was
    // already there.
    if (exibeDialogo(&pesquisa) == QDialog::Accepted && pesquisa.grade()->currentIndex().isValid()) {
        escolheUnidade(pesquisa.poderTce(), pesquisa.codTce(), pesquisa.nome());
    } else {
        edTceceRec->clear();
        lblNome->clear();
    }
    edTceceRec->setFocus();
}

} // namespace velm::app
