/*
 * Implements a single-window register editor for one table described by a DefinicaoRpps. The edit
 * panel is built from the definition's field list, and all rows of the table are loaded into one
 * row set that both the bound controls and a read-only grid show. While browsing, moving the
 * grid's current row shows that row in the controls. Incluir and Alterar enter edit mode;
 * Confirmar writes the controls, checks required fields and applies the changes; Fechar cancels an
 * edit or closes the window; Excluir applies a deletion at once after asking. Fields with a search
 * kind get a "..." search button and a check against the database when their line edit is left.
 * emEdicao_ and linhaAtual_ are the state the handlers share.
 */
#include "app/telarpps.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "app/pesquisar.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace velm::app {

using registers::BuscaRpps;
using registers::CampoRpps;

namespace {

// Grid colours for odd rows, even rows and the marked row; the same colour is used for both the
// focused cell and the current line.
const QColor kCorImpar{0xEF, 0xEF, 0xE6};
const QColor kCorPar{0xF7, 0xF7, 0xEF};
const QColor kCorMarcada{0xF7, 0xDE, 0x9C};

// Fields whose check shows a line beside them (a creditor's name, a bank account).
bool temDescricao(BuscaRpps b) {
    // Only these three search kinds get a bold description label beside the field; other kinds get
    // only the search button.
    return b == BuscaRpps::Gestor || b == BuscaRpps::Fundo || b == BuscaRpps::Conta;
}

// Linear search over the definition's fields. It returns the first match, or null when the column
// is not in the definition, and every caller returns early on null.
const CampoRpps* campoDe(const registers::DefinicaoRpps& def, const QString& coluna) {
    for (const CampoRpps& c : def.campos)
        if (c.coluna == coluna) return &c;
    return nullptr;
}

// Only these two registers get the CPF check in saiDoCampo.
bool registroDeMembros(const registers::DefinicaoRpps& def) {
    return def.registro == registers::RegistroRpps::ComiteMembro ||
           def.registro == registers::RegistroRpps::ConselhoMembro;
}

} // namespace

TTelaRPPS::TTelaRPPS(Tdm& dm, const registers::DefinicaoRpps& definicao, QWidget* parent)
    : QDialog(parent), dm_(dm), def_(definicao),
      registros_(std::make_unique<registers::RowSet>(definicao.tabela)),
      campos_(std::make_unique<VinculoCampos>(*registros_)) {
    setObjectName(def_.objeto);
    setWindowTitle(def_.legenda);
    // The default shows the search dialog modally; the member is public, so a caller can swap it
    // for another way of running the dialog.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    resize(900, 640);

    lblTitulo = new QLabel(def_.titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    // The title is bold and three points above the label's default size.
    grande.setPointSize(grande.pointSize() + 3);
    lblTitulo->setFont(grande);

    auto botao = [this](QWidget* pai, const char* nome, const char* legenda) {
        auto* b = new QPushButton(QString::fromUtf8(legenda), pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    auto* topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("pnlTopo"));
    auto* barra = new QHBoxLayout(topo);
    barra->setContentsMargins(6, 4, 6, 4);
    BitIncluir = botao(topo, "BitIncluir", "Incluir");
    BitAlterar = botao(topo, "BitAlterar", "Alterar");
    BitExcluir = botao(topo, "BitExcluir", "Excluir");
    barra->addWidget(BitIncluir);
    barra->addWidget(BitAlterar);
    barra->addWidget(BitExcluir);
    barra->addStretch();
    barra->addWidget(lblTitulo);

    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnlEdicao"));
    painel->setFrameShape(QFrame::StyledPanel);
    // The panel binds its controls through campos_, so campos_ has to be constructed before this
    // call.
    montaPainel(painel);

    auto* base = new QHBoxLayout;
    BitConfirmar = botao(this, "BitConfirmar", "Confirmar");
    BitFechar = botao(this, "BitFechar", "Fechar");
    DefineTag(BitConfirmar, kTagBusca);
    DefineTag(BitFechar, kTagBusca);
    base->addStretch();
    base->addWidget(BitConfirmar);
    base->addWidget(BitFechar);

    grdRegistros = new TVELMDBGrid(this);
    grdRegistros->setObjectName(QStringLiteral("grdRegistros"));
    grdRegistros->setCorImpar(kCorImpar);
    grdRegistros->setCorPar(kCorPar);
    grdRegistros->setCorFoco(kCorMarcada);
    grdRegistros->setCorLinha(kCorMarcada);
    grdRegistros->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRegistros->setWordWrap(false);
    modelo_ = new registers::RowSetModel(*registros_, this);
    modelo_->setEditable(false);
    grdRegistros->setModel(modelo_);
    // Hidden columns are looked up by name; a name the row set does not have gives -1 and is
    // skipped.
    for (const QString& c : def_.ocultas)
        if (const int i = registros_->columnIndex(c); i >= 0) grdRegistros->setColumnHidden(i, true);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(topo);
    lay->addWidget(painel);
    lay->addLayout(base);
    lay->addWidget(grdRegistros, 1);
    lay->addWidget(lblResumo);

    connect(BitIncluir, &QPushButton::clicked, this, &TTelaRPPS::BitIncluirClick);
    connect(BitAlterar, &QPushButton::clicked, this, &TTelaRPPS::BitAlterarClick);
    connect(BitExcluir, &QPushButton::clicked, this, &TTelaRPPS::BitExcluirClick);
    connect(BitConfirmar, &QPushButton::clicked, this, &TTelaRPPS::BitConfirmarClick);
    connect(BitFechar, &QPushButton::clicked, this, &TTelaRPPS::BitFecharClick);
    // A double-click opens the row for editing; while an edit is in progress BitAlterarClick
    // ignores it.
    connect(grdRegistros, &QAbstractItemView::doubleClicked, this, &TTelaRPPS::BitAlterarClick);
    // selectionModel() exists only after setModel, so this connection must come after the model is
    // set.
    connect(grdRegistros->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                // While editing, moving the grid cursor does not replace the controls' contents,
                // so typed values are not shown over another row.
                if (!emEdicao_) mostraLinha(atual.isValid() ? atual.row() : -1);
            });
}

TTelaRPPS::~TTelaRPPS() {
    // Leaving a field while the window is taken apart checks nothing.
    emEdicao_ = false;
    // Removes every connection from each bound control to this dialog, so editingFinished, which a
    // focused line edit can emit as it loses focus, no longer reaches saiDoCampo.
    for (const auto& w : campos_->controles())
        if (w) disconnect(w, nullptr, this, nullptr);
    // The grid and its model read the rows, a member freed before the child
    // widgets: take the views down first.
    delete grdRegistros;
    grdRegistros = nullptr;
    delete modelo_;
    modelo_ = nullptr;
}

db::Connection& TTelaRPPS::conexao() {
    return dm_.Conexao();
}

// Lays out one row per field: label in grid column c, control with its button and description in
// column c+1.
void TTelaRPPS::montaPainel(QWidget* painel) {
    auto* g = new QGridLayout(painel);
    // Long registers take two columns of fields.
    const int porColuna =
        def_.campos.size() > 10 ? int((def_.campos.size() + 1) / 2) : int(def_.campos.size());
    int i = 0;
    for (const CampoRpps& c : def_.campos) {
        // E.g. with porColuna 7, field i=9 lands on row 2, grid column 3.
        const int linha = i % porColuna, coluna = (i / porColuna) * 3;
        ++i;
        auto* rotulo = new QLabel(c.rotulo, painel);
        QWidget* w = nullptr;
        switch (c.tipo) {
        case CampoRpps::Texto:
        case CampoRpps::Numero:
        case CampoRpps::Valor: {
            auto* e = new QLineEdit(painel);
            if (c.tipo == CampoRpps::Valor) e->setAlignment(Qt::AlignRight);
            w = e;
            break;
        }
        case CampoRpps::Data:
            w = new QDateEdit(painel);
            break;
        case CampoRpps::Memo: {
            auto* m = new QPlainTextEdit(painel);
            m->setFixedHeight(60);
            // Tab leaves the memo instead of inserting a tab. The memo also gets no key filter
            // below, so Enter inserts a line break.
            m->setTabChangesFocus(true);
            w = m;
            break;
        }
        // The combo shows each text and keeps its code as item data; a Lista field must have
        // codigos set, because it is dereferenced here.
        case CampoRpps::Lista: {
            auto* cb = new QComboBox(painel);
            for (const auto& [texto, codigo] : *c.codigos)
                cb->addItem(texto, codigo);
            w = cb;
            break;
        }
        }
        // Controls, search buttons and description labels are named "ed", "btn" and "lbl" plus the
        // column name.
        w->setObjectName(QStringLiteral("ed") + c.coluna);
        if (!c.dica.isEmpty()) w->setToolTip(c.dica);
        rotulo->setBuddy(w);
        campos_->vincula(w, c.coluna, c.limite);
        if (!qobject_cast<QPlainTextEdit*>(w)) w->installEventFilter(this);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString coluna = c.coluna;
            // Only line edits run the check on leaving; the column is captured by value because
            // the loop variable does not outlive the loop.
            connect(e, &QLineEdit::editingFinished, this, [this, coluna] { saiDoCampo(coluna); });
        }

        auto* linhaCampo = new QHBoxLayout;
        linhaCampo->addWidget(w, 1);
        if (c.busca != BuscaRpps::Nenhuma) {
            auto* b = new QPushButton(QStringLiteral("..."), painel);
            b->setObjectName(QStringLiteral("btn") + c.coluna);
            b->setAutoDefault(false);
            b->setFixedWidth(28);
            b->setToolTip(registers::pesquisaRpps(c.busca).titulo.trimmed());
            DefineTag(b, kTagBusca);
            const QString coluna = c.coluna;
            connect(b, &QPushButton::clicked, this, [this, coluna] { buscaClick(coluna); });
            linhaCampo->addWidget(b);
            botoesBusca_.insert(c.coluna, b);
        }
        if (temDescricao(c.busca)) {
            auto* l = new QLabel(painel);
            l->setObjectName(QStringLiteral("lbl") + c.coluna);
            // A long name must not squeeze the box it describes.
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            QFont negrito = l->font();
            negrito.setBold(true);
            l->setFont(negrito);
            linhaCampo->addWidget(l, 1);
            descricoes_.insert(c.coluna, l);
        }
        g->addWidget(rotulo, linha, coluna);
        g->addLayout(linhaCampo, linha, coluna + 1);
    }
    g->setColumnStretch(1, 1);
    // The right field column gets stretch only when fields were split into two columns.
    if (porColuna < int(def_.campos.size())) g->setColumnStretch(4, 1);
}

// Returns null for a column no control is bound to.
QWidget* TTelaRPPS::controle(const QString& coluna) const {
    return campos_->controle(coluna);
}

// abre runs on the first showing only.
void TTelaRPPS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrada_) return;
    mostrada_ = true;
    abre();
}

bool TTelaRPPS::eventFilter(QObject* obj, QEvent* e) {
    // Enter and Down move to the next control, Up to the previous one.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys held with Alt or Ctrl pass through unchanged; Up and Down are consumed, so filtered
        // combo boxes do not step with them.
        if (!(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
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
    }
    return QDialog::eventFilter(obj, e);
}

void TTelaRPPS::abre() {
    try {
        // Opens the whole table with no parameters. On a database error the row set is emptied and
        // the window opens with an empty grid.
        registros_->open(conexao());
    } catch (const db::DbError& e) {
        registros_->clear();
        Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
    }
    modelo_->reload();
    // Browse mode is set before selecting, so the currentChanged handler shows the row. The
    // explicit mostraLinha covers the case where the current index does not change and no signal
    // is emitted.
    modoConsulta();
    selecionaLinha(registros_->rowCount() > 0 ? 0 : -1);
    mostraLinha(registros_->rowCount() > 0 ? 0 : -1);
    atualizaResumo();
}

// An out-of-range row clears the grid's current index.
void TTelaRPPS::selecionaLinha(int linha) {
    if (linha < 0 || linha >= registros_->rowCount()) {
        grdRegistros->setCurrentIndex(QModelIndex());
        return;
    }
    int coluna = 0;
    // The current cell goes on the first visible column; e.g. with columns 0 and 1 hidden it lands
    // on column 2. If every column is hidden, the index is invalid and the current cell is
    // cleared.
    while (coluna < modelo_->columnCount() && grdRegistros->isColumnHidden(coluna))
        ++coluna;
    grdRegistros->setCurrentIndex(modelo_->index(linha, coluna));
}

// Clamps like the list screen (out of range gives -1), then refreshes every description label.
// Each label with a non-empty value costs one database lookup.
void TTelaRPPS::mostraLinha(int linha) {
    linhaAtual_ = linha >= 0 && linha < registros_->rowCount() ? linha : -1;
    campos_->mostra(linhaAtual_);
    for (auto it = descricoes_.cbegin(); it != descricoes_.cend(); ++it)
        atualizaDescricao(it.key());
}

void TTelaRPPS::atualizaDescricao(const QString& coluna) {
    QLabel* l = descricoes_.value(coluna);
    const CampoRpps* c = campoDe(def_, coluna);
    if (!l || !c) return;
    const QString texto =
        linhaAtual_ >= 0 ? registros_->value(linhaAtual_, coluna).toString().trimmed() : QString();
    // Cleared first, so an empty value or a failed lookup leaves the label blank rather than
    // showing the previous row's name.
    l->clear();
    if (texto.isEmpty()) return;
    try {
        l->setText(registers::confereRpps(conexao(), c->busca, texto).descricao);
    } catch (const db::DbError&) {
        // Only a line beside the field: the save shows what is wrong.
    }
}

void TTelaRPPS::atualizaResumo() {
    // Built from the definition and all rows, so it is refreshed after every load, save and
    // deletion.
    lblResumo->setText(registers::resumoRpps(def_, *registros_));
}

void TTelaRPPS::modoConsulta() {
    emEdicao_ = false;
    DesabilitaEdicao(this);
    // Fechar is re-enabled here whatever DesabilitaEdicao did to it, so the window can always be
    // closed from browse mode.
    BitFechar->setEnabled(true);
    BitFechar->setText(QStringLiteral("Fechar"));
}

void TTelaRPPS::modoEdicao() {
    emEdicao_ = true;
    HabilitaEdicao(this);
    // The button's caption follows the mode: BitFecharClick closes in browse mode and drops the
    // changes in edit mode.
    BitFechar->setText(QStringLiteral("Cancelar"));
}

void TTelaRPPS::BitIncluirClick() {
    modoEdicao();
    // The row is appended through the model so the grid shows it at once.
    const int linha = modelo_->appendRow();
    // A generated key is given by the database when the row is saved.
    for (const registers::Column& c : registros_->columns())
        if (c.key && def_.ocultas.contains(c.name)) registros_->setValue(linha, c.name, db::Value(0));
    selecionaLinha(linha);
    mostraLinha(linha);
    // Focus goes to the first field of the definition, whether or not it accepts focus.
    if (!def_.campos.empty())
        if (QWidget* w = controle(def_.campos.front().coluna)) w->setFocus();
}

void TTelaRPPS::BitAlterarClick() {
    // Ignored while editing, so a grid double-click cannot restart an edit in progress.
    if (emEdicao_) return;
    if (registros_->rowCount() == 0 || linhaAtual_ < 0) {
        Mensagem(QStringLiteral("Não há Registros para Alterar!"), QStringLiteral("Atenção"),
                 QMessageBox::Warning, this);
        return;
    }
    modoEdicao();
    if (!def_.campos.empty())
        if (QWidget* w = controle(def_.campos.front().coluna)) w->setFocus();
}

void TTelaRPPS::BitExcluirClick() {
    if (registros_->rowCount() == 0 || linhaAtual_ < 0) {
        Mensagem(QStringLiteral("Não há Registros para Excluir!"), QStringLiteral("Atenção"),
                 QMessageBox::Warning, this);
        return;
    }
    // No is the default button, and anything other than Yes leaves the row untouched.
    if (MensagemDlg(QStringLiteral("Deseja realmente Excluir o Registro?"), QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No, QStringLiteral("Atenção"),
                    {QStringLiteral("&Sim"), QStringLiteral("&Não")}, QMessageBox::No, this) != mrYes)
        return;
    const int linha = linhaAtual_;
    // The deletion goes to the database at once; there is no pending state between Excluir and
    // Confirmar.
    registros_->deleteRow(linha);
    registers::ApplyResult r;
    QString motivo;
    try {
        r = registros_->apply(conexao());
        if (!r.ok) motivo = r.refusal()->message;
    } catch (const db::DbError& e) {
        // On a database error the deletion is discarded, so the row comes back in the set.
        registros_->discardChanges();
        r.ok = false;
        motivo = e.message();
    }
    modelo_->reload();
    // The same position is shown, or the new last row; e.g. deleting index 4 of 5 rows shows index
    // 3. With no rows left, the min gives -1.
    const int mostrar = std::min(linha, registros_->rowCount() - 1);
    selecionaLinha(mostrar);
    mostraLinha(mostrar);
    atualizaResumo();
    // A refused deletion leaves the row where it is, in the grid as in the database.
    if (!r.ok)
        Mensagem(QStringLiteral("Erro ao Excluir o Registro!\n") + motivo, QStringLiteral("Erro"),
                 QMessageBox::Critical, this);
}

bool TTelaRPPS::BitConfirmarClick() {
    // Returns false and does nothing outside edit mode or without a shown row.
    if (!emEdicao_ || linhaAtual_ < 0) return false;
    QString erro;
    if (!campos_->grava(linhaAtual_, &erro)) {
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Warning, this);
        return false;
    }
    if (const auto falta = registers::faltaObrigatorio(def_, *registros_, linhaAtual_)) {
        Mensagem(falta->mensagem, QStringLiteral("Atenção"), QMessageBox::Warning, this);
        // Focus moves to the control of the missing column, when one is bound.
        if (QWidget* w = controle(falta->coluna)) w->setFocus();
        return false;
    }
    registers::ApplyResult r;
    try {
        r = registros_->apply(conexao());
    } catch (const db::DbError& e) {
        r.ok = false;
        // A database error is turned into a refusal entry so the message below is read the same
        // way as a refusal from apply.
        r.refusals.push_back({linhaAtual_, registers::RowState::Unchanged, registers::failureKind(e),
                              e.message(), e.sqlcode(), e.gdscode()});
    }
    // refresh, not reload: the rows stay as they are in the set, and only the grid's display is
    // updated.
    modelo_->refresh();
    if (!r.ok) {
        // Nothing was saved; the row stays as typed, in edit mode.
        Mensagem(QStringLiteral("Erro ao Gravar o Registro!\n") + r.refusal()->message,
                 QStringLiteral("Erro"), QMessageBox::Critical, this);
        return false;
    }
    // Browse mode comes before mostraLinha so the window leaves edit mode only after a successful
    // apply.
    modoConsulta();
    // The keys the database gave are on the screen now.
    mostraLinha(linhaAtual_);
    atualizaResumo();
    Mensagem(QStringLiteral("Registro Gravado com Sucesso!"), QStringLiteral("Salvo"),
             QMessageBox::Information, this);
    return true;
}

void TTelaRPPS::BitFecharClick() {
    if (!emEdicao_) {
        reject();
        return;
    }
    const int linha = linhaAtual_;
    // In edit mode Fechar drops every pending change of the set, not only the shown row.
    registros_->discardChanges();
    modelo_->reload();
    modoConsulta();
    // Clamping trace: linha -1 with 4 rows gives 0; 2 with 2 rows gives 1; with 0 rows the min
    // gives -1.
    const int mostrar = std::min(std::max(linha, 0), registros_->rowCount() - 1);
    selecionaLinha(mostrar);
    mostraLinha(mostrar);
    atualizaResumo();
}

void TTelaRPPS::buscaClick(const QString& coluna) {
    const CampoRpps* c = campoDe(def_, coluna);
    auto* e = qobject_cast<QLineEdit*>(controle(coluna));
    // Searches only work for line edits bound to a field with a search kind.
    if (!c || !e || c->busca == BuscaRpps::Nenhuma) return;
    const registers::PesquisaRpps p = registers::pesquisaRpps(c->busca);
    TFrmPesquisar dlg(&conexao(), p.tabela, p.titulo, this);
    // A null value for the search's column means nothing was chosen, and the box is left as it
    // was.
    if (exibeDialogo(&dlg) == QDialog::Accepted && !dlg.valor(p.coluna).isNull()) {
        // setText does not emit editingFinished, so a chosen value is not checked again by
        // saiDoCampo.
        e->setText(dlg.valor(p.coluna).toString());
        if (QLabel* l = descricoes_.value(coluna)) {
            // The search result must carry BANCO, AGENCIA and CONTAC for an account, and NOME for
            // the other kinds.
            if (c->busca == BuscaRpps::Conta)
                l->setText(QStringLiteral("Banco: ") + dlg.valor(QStringLiteral("BANCO")).toString() +
                           QStringLiteral(" - Agencia: ") + dlg.valor(QStringLiteral("AGENCIA")).toString() +
                           QStringLiteral(" - Conta: ") + dlg.valor(QStringLiteral("CONTAC")).toString());
            else
                l->setText(dlg.valor(QStringLiteral("NOME")).toString());
        }
    }
    if (e->isEnabled()) e->setFocus();
}

void TTelaRPPS::saiDoCampo(const QString& coluna) {
    // Runs only while editing and visible. conferindo_ blocks re-entry, because the message boxes
    // and the search dialog move focus and can make a line edit emit editingFinished again. The
    // scope guard clears the flag on every return below.
    if (!emEdicao_ || conferindo_ || !isVisible()) return;
    conferindo_ = true;
    const auto fim = qScopeGuard([this] { conferindo_ = false; });

    // The member's CPF, checked when its box or the boxes after it are left.
    static const QStringList depoisDoCpf = {QStringLiteral("CPF"), QStringLiteral("NOME"),
                                            QStringLiteral("ENDERECO"), QStringLiteral("EMAIL"),
                                            QStringLiteral("TELEFONE")};
    // For member registers, leaving the CPF box or any of the boxes after it checks the CPF. An
    // empty CPF is not checked, and an invalid one sends the focus back to the CPF box.
    if (registroDeMembros(def_) && depoisDoCpf.contains(coluna)) {
        auto* cpf = qobject_cast<QLineEdit*>(controle(QStringLiteral("CPF")));
        if (cpf && !cpf->text().trimmed().isEmpty() && !registers::cpfValido(cpf->text())) {
            Mensagem(QStringLiteral("CPF do Membro Inválido!"), QStringLiteral("Atenção"),
                     QMessageBox::Warning, this);
            cpf->setFocus();
            return;
        }
    }

    const CampoRpps* c = campoDe(def_, coluna);
    auto* e = qobject_cast<QLineEdit*>(controle(coluna));
    if (!c || !e || c->busca == BuscaRpps::Nenhuma) return;
    QLabel* descricao = descricoes_.value(coluna);
    const QString texto = e->text().trimmed();
    // An emptied box just clears its description; nothing is looked up.
    if (texto.isEmpty()) {
        if (descricao) descricao->clear();
        return;
    }
    registers::ConferenciaRpps r;
    try {
        r = registers::confereRpps(conexao(), c->busca, texto);
    } catch (const db::DbError& err) {
        Mensagem(err.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
        return;
    }
    if (r.encontrado) {
        if (descricao) descricao->setText(r.descricao);
        return;
    }
    if (descricao) descricao->clear();
    // Not found opens the search for that field. It runs while conferindo_ is still set, so moving
    // the focus back to the box does not start another check.
    buscaClick(coluna);
}

} // namespace velm::app
