/*
 * Implements a register dialog that keeps two row sets. The list is refilled from a search query
 * and shown read-only in the grid. The record is loaded by the key columns of a chosen list row
 * and edited through the bound controls. Control starts at the first showing (open the list, load
 * its first row, browse mode). The top-bar buttons switch to edit mode, and Ok writes the controls
 * into the row, checks required columns, applies the pending rows and reopens the list.
 * linhaAtual_ and emEdicao_ are the state every handler reads, and in this file linhaAtual_
 * changes only inside mostraLinha.
 */
#include "app/telaregistro.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

// lista_ is built from defLista_, not from the moved-from `lista` parameter; this works because
// defLista_ is declared, and so initialised, before lista_. campos_ binds to *registro_, so
// registro_ must already exist when campos_ is constructed.
TTelaRegistro::TTelaRegistro(Tdm& dm, registers::TableDefinition registro, registers::ListDefinition lista,
                             Opcoes opcoes, QWidget* parent)
    : QDialog(parent), dm_(dm), opcoes_(std::move(opcoes)), defLista_(std::move(lista)),
      registro_(std::make_unique<registers::RowSet>(std::move(registro))),
      lista_(std::make_unique<registers::RowSet>(registers::listTable(defLista_))),
      campos_(std::make_unique<VinculoCampos>(*registro_)) {
    // The default error sink; it is a public std::function, so a caller can replace it after
    // construction.
    mostraErroBanco = [](const QString& texto) { TrataErroBanco(texto); };
    resize(760, 560);

    // Top bar.
    auto* topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("pnlTopo"));
    barraSuperior_ = new QHBoxLayout(topo);
    barraSuperior_->setContentsMargins(6, 4, 6, 4);
    // autoDefault is off so a focused button never becomes the dialog's default and takes the
    // Enter that eventFilter turns into a focus move.
    auto botao = [&](QWidget* pai, const QString& nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, pai);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    BitInserir = botao(topo, QStringLiteral("BitInsirir"), QStringLiteral("&Inserir"));
    BitAlterar = botao(topo, QStringLiteral("BitAlterar"), QStringLiteral("&Alterar"));
    BitExcluir = botao(topo, QStringLiteral("BitExcluir"), QStringLiteral("&Excluir"));
    barraSuperior_->addWidget(BitInserir);
    barraSuperior_->addWidget(BitAlterar);
    barraSuperior_->addWidget(BitExcluir);
    BitInserir->setVisible(opcoes_.inserir);
    BitExcluir->setVisible(opcoes_.excluir);
    // Hidden buttons must not come back with the modes.
    if (!opcoes_.inserir) DefineTag(BitInserir, kTagBloqueado);
    if (!opcoes_.excluir) DefineTag(BitExcluir, kTagBloqueado);

    // Pages.
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    tabCadastro = new QWidget;
    tabCadastro->setObjectName(QStringLiteral("tabCadastro"));
    tabVisualizar = new QWidget;
    tabVisualizar->setObjectName(QStringLiteral("tabVisualizar"));
    pgcPrincipal->addTab(tabCadastro, QStringLiteral(" Cadastro "));
    pgcPrincipal->addTab(tabVisualizar, QStringLiteral(" Visualizar "));

    auto* lblPesquisa = new QLabel(QStringLiteral("Compo para Pesquisa:"), tabVisualizar);
    edPesquisa = new QLineEdit(tabVisualizar);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setProperty(kPropMascara, true);
    DefineTag(edPesquisa, kTagBusca);
    lblPesquisa->setBuddy(edPesquisa);
    rgPesquisa = new QGroupBox(tabVisualizar);
    rgPesquisa->setObjectName(QStringLiteral("rgPesquisa"));
    rbCodigo = new QRadioButton(QStringLiteral("&Código"), rgPesquisa);
    rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    rbDescricao = new QRadioButton(QStringLiteral("&Descrição"), rgPesquisa);
    rbDescricao->setObjectName(QStringLiteral("rbDescricao"));
    // Description is the starting search mode; abreLista reads the radio buttons again on every
    // call.
    rbDescricao->setChecked(true);
    auto* rgLay = new QHBoxLayout(rgPesquisa);
    rgLay->addWidget(rbCodigo);
    rgLay->addWidget(rbDescricao);
    BitPesquisar = botao(tabVisualizar, QStringLiteral("BitPesquisar"), QStringLiteral("Pesquisar"));
    grdLista = new TVELMDBGrid(tabVisualizar);
    grdLista->setObjectName(QStringLiteral("grdLista"));
    modeloLista_ = new registers::RowSetModel(*lista_, this);
    modeloLista_->setEditable(false);
    grdLista->setModel(modeloLista_);
    pnlStatus = new QLabel(QStringLiteral(".: 0 Registros encontrados."), tabVisualizar);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlOrdenar = new QLabel(QStringLiteral("Clique no título da coluna para ordenar"), tabVisualizar);
    pnlOrdenar->setObjectName(QStringLiteral("pnlOrdenar"));
    pnlOrdenar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* busca = new QHBoxLayout;
    auto* buscaTexto = new QVBoxLayout;
    buscaTexto->addWidget(lblPesquisa);
    buscaTexto->addWidget(edPesquisa);
    busca->addLayout(buscaTexto, 1);
    busca->addWidget(rgPesquisa);
    busca->addWidget(BitPesquisar, 0, Qt::AlignBottom);
    auto* rodapeLista = new QHBoxLayout;
    rodapeLista->addWidget(pnlStatus, 1);
    rodapeLista->addWidget(pnlOrdenar, 1);
    auto* visualizar = new QVBoxLayout(tabVisualizar);
    visualizar->addLayout(busca);
    visualizar->addWidget(grdLista, 1);
    visualizar->addLayout(rodapeLista);

    // Bottom bar.
    auto* base = new QFrame(this);
    base->setObjectName(QStringLiteral("pnlBase"));
    auto* barraInferior = new QHBoxLayout(base);
    barraInferior->setContentsMargins(6, 4, 6, 4);
    BitAjuda = new QToolButton(base);
    BitAjuda->setObjectName(QStringLiteral("BitAjuda"));
    BitAjuda->setText(QStringLiteral("?"));
    BitAjuda->setToolTip(QStringLiteral("Abrir Arquivo de Ajuda"));
    DefineTag(BitAjuda, kTagClaro);
    BitOk = botao(base, QStringLiteral("BitOk"), QStringLiteral("&Ok"));
    DefineTag(BitOk, kTagBusca);
    BitCancelar = botao(base, QStringLiteral("BitCancelar"), QStringLiteral("&Cancelar"));
    DefineTag(BitCancelar, kTagBusca);
    BitSair = botao(base, QStringLiteral("BitSair"), opcoes_.legendaSair);
    barraInferior->addWidget(BitAjuda);
    barraInferior->addStretch();
    barraInferior->addWidget(BitOk);
    barraInferior->addWidget(BitCancelar);
    barraInferior->addWidget(BitSair);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(topo);
    lay->addWidget(pgcPrincipal, 1);
    lay->addWidget(base);

    connect(BitInserir, &QPushButton::clicked, this, &TTelaRegistro::BitInsirirClick);
    connect(BitAlterar, &QPushButton::clicked, this, &TTelaRegistro::BitAlterarClick);
    connect(BitExcluir, &QPushButton::clicked, this, &TTelaRegistro::BitExcluirClick);
    connect(BitOk, &QPushButton::clicked, this, &TTelaRegistro::BitOkClick);
    connect(BitCancelar, &QPushButton::clicked, this, &TTelaRegistro::BitCancelarClick);
    connect(BitSair, &QPushButton::clicked, this, &TTelaRegistro::BitSairClick);
    connect(BitPesquisar, &QPushButton::clicked, this, &TTelaRegistro::BitPesquisarClick);
    connect(BitAjuda, &QToolButton::clicked, this, &TTelaRegistro::BitAjudaClick);
    // A double-click outside any row gives an invalid index, mapped to -1, which abreDaLista
    // ignores.
    connect(grdLista, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { abreDaLista(i.isValid() ? i.row() : -1); });
}

TTelaRegistro::~TTelaRegistro() {
    // The grid and its model read the cached rows, which are members and go
    // before the child widgets: take the views down first.
    delete grdLista;
    grdLista = nullptr;
    delete modeloLista_;
    modeloLista_ = nullptr;
}

db::Connection& TTelaRegistro::conexao() {
    return dm_.Conexao();
}

// Only line edits, combo boxes and spin boxes get the key filter; other bound controls keep their
// own Enter and arrow handling.
void TTelaRegistro::vincula(QWidget* w, const QString& coluna, int limite) {
    campos_->vincula(w, coluna, limite);
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        w->installEventFilter(this);
}

// Any key pressed with Alt or Ctrl held passes through unchanged. Up and Down are consumed here,
// so a filtered combo box or spin box does not step its value with these keys.
bool TTelaRegistro::eventFilter(QObject* obj, QEvent* e) {
    // Enter and Down move to the next control, Up to the previous one; the
    // Enter itself goes no further.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return QDialog::eventFilter(obj, e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            focusNextChild();
            return true;
        case Qt::Key_Up:
            focusPreviousChild();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(obj, e);
}

// mostrada_ makes aoMostrar run on the first showing only, not when the dialog is shown again. It
// runs here rather than in the constructor so the derived screen is fully built and the virtual
// call reaches its override.
void TTelaRegistro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrada_) return;
    mostrada_ = true;
    aoMostrar();
}

// abreDaLista(0) loads the record and switches to the " Cadastro " tab; setting the grid's current
// index afterwards keeps the list cursor on that row. With an empty list, mostraLinha(-1) leaves
// the controls showing no row.
void TTelaRegistro::aoMostrar() {
    abreLista();
    // The " Cadastro " page opens on the first row of the list.
    if (lista_->rowCount() > 0) {
        abreDaLista(0);
        grdLista->setCurrentIndex(modeloLista_->index(0, 0));
    } else {
        mostraLinha(-1);
    }
    DesabilitaEdicao(this);
}

// Only key columns are set; every other column keeps what appendRow gave it.
void TTelaRegistro::novoRegistro(int linha) {
    for (const registers::Column& c : registro_->columns())
        if (c.key) registro_->setValue(linha, c.name, db::Value(0));
}

// Walks the controls in binding order and returns the first enabled one that accepts Tab focus, so
// a control with NoFocus is skipped. It returns null when none qualifies, and callers then leave
// the focus where it is.
QWidget* TTelaRegistro::primeiroCampo() {
    for (const auto& w : campos_->controles())
        if (w && w->isEnabled() && w->focusPolicy() & Qt::TabFocus) return w;
    return nullptr;
}

// Any out-of-range row becomes -1; e.g. with 3 rows, linha 5 gives -1 and the controls show no
// row. The linhaMostrada hook runs after the bound controls are updated.
void TTelaRegistro::mostraLinha(int linha) {
    linhaAtual_ = linha >= 0 && linha < registro_->rowCount() ? linha : -1;
    campos_->mostra(linhaAtual_);
    linhaMostrada(linhaAtual_);
}

void TTelaRegistro::atualizaStatus() {
    pnlStatus->setText(QStringLiteral(".: %1 Registros encontrados.").arg(lista_->rowCount()));
}

// The search mode and text are read from the widgets on each call, and listSql fills params. The
// sort marks kept as dynamic properties on the model are cleared so the previous result's ordering
// is not carried over. On a database error the list is emptied, and the model reload and status
// count still run, so the grid shows 0 rows.
void TTelaRegistro::abreLista() {
    db::Params params;
    const QString sql = registers::listSql(
        defLista_, rbCodigo->isChecked() ? registers::SearchBy::Code : registers::SearchBy::Description,
        edPesquisa->text(), &params);
    modeloLista_->setProperty("colunaOrdem", QVariant());
    modeloLista_->setProperty("ordemDec", QVariant());
    try {
        lista_->openSql(conexao(), sql, params);
    } catch (const db::DbError& e) {
        lista_->clear();
        Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
    }
    modeloLista_->reload();
    atualizaStatus();
}

void TTelaRegistro::BitPesquisarClick() {
    abreLista();
}

// Collects the values of the list's key columns in list column order and passes them to open, so
// the list's key columns must come in the order the record table's open expects. If loading fails,
// the record is emptied and the controls show no row. emEdicao_ is reset because the record now
// holds freshly loaded rows.
void TTelaRegistro::abreDaLista(int linhaLista) {
    if (linhaLista < 0 || linhaLista >= lista_->rowCount()) return;
    db::Params chave;
    for (int c = 0; c < lista_->columnCount(); ++c)
        if (lista_->columns()[size_t(c)].key) chave.push_back(lista_->value(linhaLista, c));
    try {
        registro_->open(conexao(), chave);
    } catch (const db::DbError& e) {
        registro_->clear();
        Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
    }
    emEdicao_ = false;
    mostraLinha(registro_->rowCount() > 0 ? 0 : -1);
    pgcPrincipal->setCurrentWidget(tabCadastro);
}

// The record is cleared before appendRow, so it holds only the new row while inserting.
void TTelaRegistro::BitInsirirClick() {
    HabilitaEdicao(this);
    // A new empty record: what was pending in the old one is dropped.
    registro_->clear();
    const int linha = registro_->appendRow();
    novoRegistro(linha);
    emEdicao_ = true;
    mostraLinha(linha);
    pgcPrincipal->setCurrentWidget(tabCadastro);
    if (QWidget* w = primeiroCampo()) w->setFocus();
}

// Editing needs a shown row. Nothing in the row changes until Ok writes the controls into it.
void TTelaRegistro::BitAlterarClick() {
    if (linhaAtual_ < 0 || registro_->rowCount() == 0) return;
    HabilitaEdicao(this);
    emEdicao_ = true;
    pgcPrincipal->setCurrentWidget(tabCadastro);
    if (QWidget* w = primeiroCampo()) w->setFocus();
}

// The deletion is only marked in the record set; BitOkClick then applies it and reopens the list.
// If no rows remain, the min gives -1 and the controls show no row.
void TTelaRegistro::BitExcluirClick() {
    if (linhaAtual_ < 0 || registro_->rowCount() == 0) return;
    registro_->deleteRow(linhaAtual_);
    mostraLinha(std::min(linhaAtual_, registro_->rowCount() - 1));
    BitOkClick();
}

// Without pending changes it returns true and never touches the database. On a refusal the refused
// row is shown, or the current one when the refusal names no row, and the rows stay pending for a
// later Ok.
bool TTelaRegistro::salva() {
    if (!registro_->hasPendingChanges()) return true;
    registers::ApplyResult r;
    try {
        r = registro_->apply(conexao());
    } catch (const db::DbError& e) {
        mostraErroBanco(e.message());
        return false;
    }
    if (r.ok) {
        // The keys the database gave new rows are on the screen now.
        mostraLinha(linhaAtual_);
        return true;
    }
    const registers::Refusal& recusa = *r.refusal();
    mostraLinha(recusa.row >= 0 ? recusa.row : linhaAtual_);
    mostraErroBanco(recusa.message);
    return false;
}

// Outside edit mode Ok still saves whatever is pending, e.g. after Excluir. When posting fails,
// emEdicao_ stays true, so the next Ok tries the post again. The result of salva is not checked:
// the list is reopened whether the save went through or was refused. DesabilitaEdicao runs on
// every path.
void TTelaRegistro::BitOkClick() {
    bool postado = true;
    if (emEdicao_ && linhaAtual_ >= 0) {
        // Post: the controls into the row, then the required columns.
        QString erro;
        if (!campos_->grava(linhaAtual_, &erro)) {
            mostraErroBanco(erro);
            postado = false;
        } else if (const QString falta = registro_->missingRequired(linhaAtual_); !falta.isEmpty()) {
            mostraErroBanco(registers::requiredMessage(falta));
            postado = false;
        }
    }
    if (postado) {
        emEdicao_ = false;
        salva();
        abreLista();
    }
    DesabilitaEdicao(this);
}

// Clamping trace: linhaAtual_ -1 with 4 rows gives 0; with 0 rows the min gives -1 and the
// controls show no row.
void TTelaRegistro::BitCancelarClick() {
    emEdicao_ = false;
    registro_->discardChanges();
    mostraLinha(std::min(std::max(linhaAtual_, 0), registro_->rowCount() - 1));
    DesabilitaEdicao(this);
}

void TTelaRegistro::BitSairClick() {
    reject();
}

// With no help topic in the options, the button does nothing.
void TTelaRegistro::BitAjudaClick() {
    if (!opcoes_.topicoAjuda.isEmpty()) AbreAjuda(opcoes_.topicoAjuda);
}

} // namespace velm::app
