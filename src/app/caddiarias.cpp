/*
 * Registration screen for travel allowances, built on TTelaRegistro with the allowance table and
 * list. The constructor creates the edits, binds each to a column with vincula and lays them out
 * in the registration tab. Each allowance is tied to a liquidation instalment: the "..." button
 * opens the liquidation search, and leaving the instalment field checks that the pair exists,
 * opening the search when it does not. The pesquisando_ flag keeps the search from re-entering
 * itself while its own dialog moves the focus, and the total label is kept in step with the total
 * edit both when typing and when a row is shown.
 */
#include "app/caddiarias.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "app/pesquisaliquidacao.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"
#include "core/encoders.h"
#include "registers/diarias.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velm::app {

namespace {

TTelaRegistro::Opcoes opcoesDiarias() {
    TTelaRegistro::Opcoes o;
    // Only the help topic differs from the default options.
    o.topicoAjuda = QStringLiteral("::/IDH_Topic2150.htm");
    return o;
}

} // namespace

TFrmCadDiarias::TFrmCadDiarias(Tdm& dm, QWidget* parent)
    : TTelaRegistro(dm, registers::diariaTable(), registers::diariaList(), opcoesDiarias(), parent) {
    setObjectName(QStringLiteral("FrmCadDiarias"));
    setWindowTitle(QStringLiteral("Cadastro de Diárias - Arquivo \"DA.OUT - 805\""));
    resize(780, 600);
    // Every dialog this screen opens goes through exibeDialogo, here set to MostraModal.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    barraSuperior()->addStretch();

    lblTitulo = new QLabel(QStringLiteral("  Cadastro de Diarias"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    // The title is 1.3 times the default size, e.g. 9 pt becomes 11.7 pt.
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblTitulo->setFont(grande);
    // The title is placed above everything else only when the inherited layout is a QVBoxLayout;
    // otherwise it is not added to any layout.
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout())) lay->insertWidget(0, lblTitulo);

    QWidget* t = tabCadastro;
    auto edit = [](QWidget* pai, const char* nome) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto numero = [&](QWidget* pai, const char* nome) {
        auto* e = edit(pai, nome);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    auto data = [](QWidget* pai, const char* nome) {
        auto* d = new QDateEdit(pai);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };
    auto rotulo = [](QWidget* pai, const QString& texto, QWidget* buddy) {
        auto* l = new QLabel(texto, pai);
        // The buddy makes the label's mnemonic move the focus to its edit.
        l->setBuddy(buddy);
        return l;
    };

    // The liquidation instalment.
    auto* gbLiquidacao = new QGroupBox(QStringLiteral(" Selecione a Liquidação: "), t);
    gbLiquidacao->setObjectName(QStringLiteral("gbLiquidacao"));
    edPkemp = numero(gbLiquidacao, "edPkemp");
    edNumsub = numero(gbLiquidacao, "edNumsub");
    BitLiquidacao = new QPushButton(QStringLiteral("..."), gbLiquidacao);
    BitLiquidacao->setObjectName(QStringLiteral("BitLiquidacao"));
    BitLiquidacao->setAutoDefault(false);
    BitLiquidacao->setFocusPolicy(Qt::ClickFocus); // the Tab key skips it
    BitLiquidacao->setToolTip(QStringLiteral("Pesquisar Liquidação"));
    DefineTag(BitLiquidacao, kTagBusca);
    lblValorTotal = new QLabel(gbLiquidacao);
    lblValorTotal->setObjectName(QStringLiteral("lblValorTotal"));
    lblValorTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblValorTotal->setMinimumWidth(110);
    auto* liqLay = new QHBoxLayout(gbLiquidacao);
    liqLay->addWidget(rotulo(gbLiquidacao, QStringLiteral("Liquidação:"), edPkemp));
    liqLay->addWidget(edPkemp);
    liqLay->addWidget(rotulo(gbLiquidacao, QStringLiteral("Parcela:"), edNumsub));
    liqLay->addWidget(edNumsub);
    liqLay->addWidget(BitLiquidacao);
    liqLay->addStretch();
    liqLay->addWidget(new QLabel(QStringLiteral("Valor Total:"), gbLiquidacao));
    liqLay->addWidget(lblValorTotal);

    // The act and the travel.
    edPortaria = edit(t, "edPortaria");
    dtPortaria = data(t, "dtPortaria");
    memMotivo = new QPlainTextEdit(t);
    memMotivo->setObjectName(QStringLiteral("memMotivo"));
    memMotivo->setTabChangesFocus(true);
    memMotivo->setMaximumHeight(90);
    edCidade = edit(t, "edCidade");
    edUf = edit(t, "edUf");
    dtSaida = data(t, "dtSaida");
    dtChegada = data(t, "dtChegada");

    // The agent and the amounts.
    pgcDados = new QTabWidget(t);
    pgcDados->setObjectName(QStringLiteral("pgcDados"));
    auto* tabAgente = new QWidget;
    tabAgente->setObjectName(QStringLiteral("tabAgente"));
    auto* tabFinanceiro = new QWidget;
    tabFinanceiro->setObjectName(QStringLiteral("tabFinanceiro"));
    pgcDados->addTab(tabAgente, QStringLiteral("   Dados do Agente Público   "));
    pgcDados->addTab(tabFinanceiro, QStringLiteral("   Dados Financeiros"));
    edMatricula = edit(tabAgente, "edMatricula");
    edNome = edit(tabAgente, "edNome");
    edCpf = edit(tabAgente, "edCpf");
    edHoraSaida = edit(tabFinanceiro, "edHoraSaida");
    edHoraChegada = edit(tabFinanceiro, "edHoraChegada");
    edQtd = numero(tabFinanceiro, "edQtd");
    edVlrUni = numero(tabFinanceiro, "edVlrUni");
    edVlrTotal = numero(tabFinanceiro, "edVlrTotal");
    dtEmissao = data(tabFinanceiro, "dtEmissao");

    // Each vincula pairs a control with a column of the allowance table; the column names must
    // match that table exactly.
    vincula(edPkemp, QStringLiteral("PKEMP"));
    vincula(edNumsub, QStringLiteral("NUMSUB"));
    vincula(edPortaria, QStringLiteral("PORTARIA"));
    vincula(dtPortaria, QStringLiteral("DT_PORTARIA"));
    vincula(memMotivo, QStringLiteral("MOTIVO"));
    vincula(edCidade, QStringLiteral("CIDADE"));
    vincula(edUf, QStringLiteral("UF"));
    vincula(dtSaida, QStringLiteral("DT_SAIDA"));
    vincula(dtChegada, QStringLiteral("DT_CHEGADA"));
    vincula(edMatricula, QStringLiteral("MATRICULA"));
    vincula(edNome, QStringLiteral("NOME"));
    vincula(edCpf, QStringLiteral("CPF"));
    vincula(edHoraSaida, QStringLiteral("HORA_SAIDA"));
    vincula(edHoraChegada, QStringLiteral("HORA_CHEGADA"));
    vincula(edQtd, QStringLiteral("QTD"));
    vincula(edVlrUni, QStringLiteral("VLR_UNI"));
    vincula(edVlrTotal, QStringLiteral("VLR_TOTAL"));
    vincula(dtEmissao, QStringLiteral("DT_EMISSAO"));

    auto* g = new QGridLayout(t);
    int l = 0;
    // The liquidation group spans all five grid columns; column 4 is the stretch column that
    // absorbs extra width.
    g->addWidget(gbLiquidacao, l++, 0, 1, 5);
    g->addWidget(rotulo(t, QStringLiteral("Portaria:"), edPortaria), l, 0);
    g->addWidget(edPortaria, l, 1);
    g->addWidget(rotulo(t, QStringLiteral("Data da Portaria:"), dtPortaria), l, 2);
    g->addWidget(dtPortaria, l++, 3);
    g->addWidget(rotulo(t, QStringLiteral("Motivo:"), memMotivo), l, 0, Qt::AlignTop);
    g->addWidget(memMotivo, l++, 1, 1, 4);
    g->addWidget(rotulo(t, QStringLiteral("Cidade:"), edCidade), l, 0);
    g->addWidget(edCidade, l, 1);
    g->addWidget(rotulo(t, QStringLiteral("UF:"), edUf), l, 2);
    g->addWidget(edUf, l++, 3);
    g->addWidget(rotulo(t, QStringLiteral("Data da Saída:"), dtSaida), l, 0);
    g->addWidget(dtSaida, l, 1);
    g->addWidget(rotulo(t, QStringLiteral("Data da Chegada:"), dtChegada), l, 2);
    g->addWidget(dtChegada, l++, 3);
    g->addWidget(pgcDados, l, 0, 1, 5);
    // The tab widget's row takes any extra height.
    g->setRowStretch(l, 1);
    g->setColumnStretch(4, 1);

    auto* ga = new QGridLayout(tabAgente);
    ga->addWidget(rotulo(tabAgente, QStringLiteral("Matrícula:"), edMatricula), 0, 0);
    ga->addWidget(edMatricula, 0, 1);
    ga->addWidget(rotulo(tabAgente, QStringLiteral("Nome do Agente Público Municipal:"), edNome), 1, 0);
    ga->addWidget(edNome, 1, 1, 1, 3);
    ga->addWidget(rotulo(tabAgente, QStringLiteral("CPF do Agente:"), edCpf), 2, 0);
    ga->addWidget(edCpf, 2, 1);
    ga->setRowStretch(3, 1);
    ga->setColumnStretch(3, 1);

    auto* gf = new QGridLayout(tabFinanceiro);
    gf->addWidget(rotulo(tabFinanceiro, QStringLiteral("Hora da Saída:"), edHoraSaida), 0, 0);
    gf->addWidget(edHoraSaida, 0, 1);
    gf->addWidget(rotulo(tabFinanceiro, QStringLiteral("Hora da Chegada:"), edHoraChegada), 0, 2);
    gf->addWidget(edHoraChegada, 0, 3);
    gf->addWidget(rotulo(tabFinanceiro, QStringLiteral("Quantidade:"), edQtd), 1, 0);
    gf->addWidget(edQtd, 1, 1);
    gf->addWidget(rotulo(tabFinanceiro, QStringLiteral("Valor Unitário:"), edVlrUni), 1, 2);
    gf->addWidget(edVlrUni, 1, 3);
    gf->addWidget(rotulo(tabFinanceiro, QStringLiteral("Valor Total:"), edVlrTotal), 2, 0);
    gf->addWidget(edVlrTotal, 2, 1);
    gf->addWidget(rotulo(tabFinanceiro, QStringLiteral("Data da Emissão:"), dtEmissao), 2, 2);
    gf->addWidget(dtEmissao, 2, 3);
    gf->setRowStretch(3, 1);
    gf->setColumnStretch(4, 1);

    grdLista->setColumnWidth(4, 240);

    connect(BitLiquidacao, &QPushButton::clicked, this, &TFrmCadDiarias::BitLiquidacaoClick);
    // Leaving the instalment field checks that the liquidation pair exists (see edNumsubExit).
    connect(edNumsub, &QLineEdit::editingFinished, this, &TFrmCadDiarias::edNumsubExit);
    // The total typed shows in the liquidation's group too.
    connect(edVlrTotal, &QLineEdit::textEdited, lblValorTotal, &QLabel::setText);
    // A new allowance starts at its liquidation (TTelaRegistro has made the row).
    connect(BitInserir, &QPushButton::clicked, this, [this] {
        // The focus moves only when the base class actually entered insert mode.
        if (emEdicao()) edPkemp->setFocus();
    });
}

TFrmCadDiarias::~TFrmCadDiarias() {
    // The edit loses the focus while the window is taken apart: no lookup then.
    disconnect(edNumsub, nullptr, this, nullptr);
}

QWidget* TFrmCadDiarias::primeiroCampo() {
    // Editing an existing row starts at the act, while a new row starts at the liquidation (see
    // the insert button's handler).
    return edPortaria;
}

void TFrmCadDiarias::aoMostrar() {
    TTelaRegistro::aoMostrar();
    // Each showing resets the screen to the registration tab and to the agent page.
    pgcPrincipal->setCurrentWidget(tabCadastro);
    pgcDados->setCurrentIndex(0);
}

void TFrmCadDiarias::linhaMostrada(int) {
    // textEdited fires only on typing, so a row loaded into the edit is copied to the label here.
    lblValorTotal->setText(edVlrTotal->text());
}

void TFrmCadDiarias::BitLiquidacaoClick() {
    // While the dialog takes and returns the focus, edNumsub emits editingFinished; the flag makes
    // edNumsubExit ignore it instead of opening a second search.
    pesquisando_ = true;
    TFrmPesquisaLiquidacao dlg(&conexao(), this);
    if (exibeDialogo(&dlg) == QDialog::Accepted) {
        edPkemp->setText(QString::number(dlg.pkemp()));
        edNumsub->setText(QString::number(dlg.numsub()));
        edNome->setText(dlg.nome());
        // Only the digits of the agent's document are kept.
        edCpf->setText(sim::SoDigitos(dlg.insmf()));
    }
    // The focus returns to the liquidation field whether the dialog was accepted or not.
    edPkemp->setFocus();
    pesquisando_ = false;
}

void TFrmCadDiarias::edNumsubExit() {
    // No check outside editing, while hidden or while searching, or when the instalment is blank.
    if (pesquisando_ || !emEdicao() || !isVisible() || edNumsub->text().trimmed().isEmpty()) return;
    bool okPk = false, okSub = false;
    const qint64 pkemp = edPkemp->text().trimmed().toLongLong(&okPk);
    const qint64 numsub = edNumsub->text().trimmed().toLongLong(&okSub);
    bool existe = false;
    // Text that is not a number counts as a missing liquidation, so "12a" opens the search.
    if (okPk && okSub) {
        try {
            existe = registers::liquidacaoExiste(conexao(), pkemp, numsub);
        } catch (const db::DbError& e) {
            mostraErroBanco(e.message());
            // A database error is reported and no search is opened.
            return;
        }
    }
    if (!existe) BitLiquidacaoClick();
}

void TFrmCadDiarias::keyPressEvent(QKeyEvent* e) {
    // Enter anywhere moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter reaching the form advances the focus like Tab instead of reaching the base class.
        focusNextChild();
        return;
    }
    TTelaRegistro::keyPressEvent(e);
}

} // namespace velm::app
