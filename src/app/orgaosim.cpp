/*
 * Builds an edit-only screen on TTelaRegistro for the entity table: a " Cadastro " page of bound
 * controls and a " Visualizar " grid with its own read-only RowSetModel. aoMostrar loads the list
 * of powers and the rows. Moving the grid's current row calls mostraEntidade, which fills the
 * bound controls through mostraLinha and the two phones separately. The phones are not bound: each
 * keystroke in edit mode writes them straight into the current row. After Ok or Cancelar the grid
 * repaints and the phones are shown again.
 */
#include "app/orgaosim.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"
#include "core/encoders.h"
#include "registers/relacionamentos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velm::app {

namespace {
// In Qt mask syntax 9 is a required digit and 0 an optional one. The underscore after the
// semicolon fills positions not yet typed, and valorTelefone turns it into blanks.
const QString kMascaraTelefone = QStringLiteral("(99)0000-0000;_");

// Inserting and deleting are off, so the screen can only change existing entities.
TTelaRegistro::Opcoes opcoes() {
    TTelaRegistro::Opcoes o;
    o.inserir = false;
    o.excluir = false;
    o.topicoAjuda = QStringLiteral("::/IDH_Topic1980.htm");
    return o;
}
} // namespace

TfrmOrgaoSIM::TfrmOrgaoSIM(Tdm& dm, QWidget* parent)
    : TTelaRegistro(dm, registers::orgaoSimTable(), registers::orgaoSimList(), opcoes(), parent) {
    setObjectName(QStringLiteral("frmOrgaoSIM"));
    setWindowTitle(QStringLiteral("Cadastro de Orgãos para o TCE - Arquivo \"OR.BAS - 103\""));
    resize(780, 600);

    lblTitulo = new QLabel(QStringLiteral("Cadastro de Orgão para Prestação de Contas SIM"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblTitulo->setFont(grande);
    // The title goes above everything else, but only when the base's layout is a QVBoxLayout.
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout())) lay->insertWidget(0, lblTitulo);

    // The " Cadastro " page.
    auto edit = [&](const char* nome) {
        auto* e = new QLineEdit(tabCadastro);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edCodMunicipio = edit("edCodMunicipio");
    cboTipo = new QComboBox(tabCadastro);
    cboTipo->setObjectName(QStringLiteral("cboTipo"));
    cboTipo->setMaxVisibleItems(20);
    // Each item's data is the entity type code, so the binding stores the code and not the visible
    // text.
    for (const auto& [texto, codigo] : registers::tiposEntidade())
        cboTipo->addItem(texto, codigo);
    edCnpj = edit("edCnpj");
    edNome = edit("edNome");
    edEndereco = edit("edEndereco");
    edBairro = edit("edBairro");
    edCep = edit("edCep");
    edFone = edit("edFone");
    edFone->setInputMask(kMascaraTelefone);
    edFax = edit("edFax");
    edFax->setInputMask(kMascaraTelefone);
    for (QLineEdit* e : {edFone, edFax})
        LimitaTexto(e, registers::columnOf(registro().definition(), QStringLiteral("FONE")).width);
    edEmail = edit("edEmail");
    auto* grupoPoder = new QGroupBox(QStringLiteral("Selecione o Poder Correspondente:"), tabCadastro);
    cboPoder = new QComboBox(grupoPoder);
    cboPoder->setObjectName(QStringLiteral("cboPoder"));
    cboPoder->setMaxVisibleItems(20);
    auto* layPoder = new QVBoxLayout(grupoPoder);
    layPoder->addWidget(cboPoder);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cod. Município:"), edCodMunicipio);
    form->addRow(QStringLiteral("Tipo de Entidade:"), cboTipo);
    form->addRow(QStringLiteral("CNPJ do Orgão:"), edCnpj);
    form->addRow(QStringLiteral("Nome do Orgão:"), edNome);
    form->addRow(QStringLiteral("Endereço do Orgão:"), edEndereco);
    form->addRow(QStringLiteral("Bairro do Orgão:"), edBairro);
    form->addRow(QStringLiteral("CEP do Orgão:"), edCep);
    form->addRow(QStringLiteral("Fone do Orgão:"), edFone);
    form->addRow(QStringLiteral("Fax do Orgão:"), edFax);
    form->addRow(QStringLiteral("Email do Orgão:"), edEmail);
    auto* pagina = new QVBoxLayout(tabCadastro);
    pagina->addLayout(form);
    pagina->addWidget(grupoPoder);
    pagina->addStretch();

    vincula(edCodMunicipio, QStringLiteral("CODMUNTCE"));
    vincula(cboTipo, QStringLiteral("TIPO_TCE"));
    vincula(edCnpj, QStringLiteral("CGC"));
    vincula(edNome, QStringLiteral("NOME"));
    vincula(edEndereco, QStringLiteral("ENDERECO"));
    vincula(edBairro, QStringLiteral("BAIRRO"));
    vincula(edCep, QStringLiteral("CEP"));
    vincula(edEmail, QStringLiteral("EMAIL_EMPRESA"));
    vincula(cboPoder, QStringLiteral("PODER"));
    // The phones go through their mask (see valorTelefone).
    edFone->installEventFilter(this);
    edFax->installEventFilter(this);
    // textEdited fires only on user edits, not on the setText calls in mostraTelefone, so showing
    // a row never writes to it.
    connect(edFone, &QLineEdit::textEdited, this,
            [this] { telefoneEditado(edFone, QStringLiteral("FONE")); });
    connect(edFax, &QLineEdit::textEdited, this, [this] { telefoneEditado(edFax, QStringLiteral("FAX")); });

    // The " Visualizar " page: the entities themselves, no search.
    edPesquisa->hide();
    rgPesquisa->hide();
    BitPesquisar->hide();
    for (QLabel* l : tabVisualizar->findChildren<QLabel*>())
        if (l->buddy() == edPesquisa) l->hide();
    // The base's double-click handler is removed before the new model is set. A double click now
    // only switches to the " Cadastro " page.
    disconnect(grdLista, &QAbstractItemView::doubleClicked, this, nullptr);
    modelo_ = new registers::RowSetModel(registro(), this);
    modelo_->setEditable(false);
    grdLista->setModel(modelo_);
    connect(grdLista, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) pgcPrincipal->setCurrentWidget(tabCadastro);
    });
    // The signal is ignored while editing, so moving in the grid cannot change the row being
    // edited. A repeat of the current row is also ignored.
    connect(grdLista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (!emEdicao() && atual.isValid() && atual.row() != linhaAtual())
                    mostraEntidade(atual.row());
            });
    // Sorting changes which entity each row index holds, so the row now current, or the first one,
    // is shown again.
    connect(grdLista, &TVELMDBGrid::ordenada, this, [this] {
        const QModelIndex i = grdLista->currentIndex();
        mostraEntidade(i.isValid() ? i.row() : 0);
    });

    // After the base saved (Ok) or put the rows back (Cancelar).
    auto depois = [this] {
        // Every cell is announced as changed so the grid repaints with the values the base saved
        // or restored.
        if (modelo_->rowCount() > 0)
            emit modelo_->dataChanged(modelo_->index(0, 0),
                                      modelo_->index(modelo_->rowCount() - 1, modelo_->columnCount() - 1));
        if (linhaAtual() >= 0) grdLista->setCurrentIndex(modelo_->index(linhaAtual(), 1));
        mostraTelefones();
    };
    connect(BitOk, &QPushButton::clicked, this, depois);
    connect(BitCancelar, &QPushButton::clicked, this, depois);
}

TfrmOrgaoSIM::~TfrmOrgaoSIM() {
    // The window goes away while the rows its grids show still exist.
    hide();
    // The grid lets go of modelo_ before the base class tears down.
    grdLista->setModel(nullptr);
}

QWidget* TfrmOrgaoSIM::primeiroCampo() {
    return edBairro;
}

// Only the first four columns stay visible. This is rerun after every reload in aoMostrar.
void TfrmOrgaoSIM::ocultaColunas() {
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grdLista->setColumnHidden(c, c >= 4);
}

// The power combo is filled before any row is shown, so the PODER binding can find its code. The
// query runs in its own read-committed transaction. On a database error the table is emptied and
// the message shown, and the screen still opens with no rows. DesabilitaEdicao runs last, so the
// controls start read-only.
void TfrmOrgaoSIM::aoMostrar() {
    cboPoder->clear();
    try {
        db::Transaction tx = conexao().begin(db::TxKind::ReadCommitted);
        const db::ResultSet poderes = tx.query(registers::poderesSql());
        tx.commit();
        for (const db::Row& p : poderes)
            cboPoder->addItem(p["NOME"].toString() + QStringLiteral(" - ") + p["PODER"].toString(),
                              p["PODER"].toString());
        registro().open(conexao());
    } catch (const db::DbError& e) {
        registro().clear();
        mostraErroBanco(e.message());
    }
    modelo_->reload();
    ocultaColunas();
    grdLista->resizeColumnsToContents();
    abreLista(); // the number of entities in the status panel
    mostraEntidade(registro().rowCount() > 0 ? 0 : -1);
    if (registro().rowCount() > 0) grdLista->setCurrentIndex(modelo_->index(0, 1));
    DesabilitaEdicao(this);
}

// Phones go separately because mostraLinha only covers the bound controls.
void TfrmOrgaoSIM::mostraEntidade(int linha) {
    mostraLinha(linha);
    mostraTelefones();
}

void TfrmOrgaoSIM::mostraTelefones() {
    const int l = linhaAtual();
    mostraTelefone(edFone, l >= 0 ? registro().value(l, QStringLiteral("FONE")).toString() : QString());
    mostraTelefone(edFax, l >= 0 ? registro().value(l, QStringLiteral("FAX")).toString() : QString());
}

// The mask is set again first, so a previous row shown without a mask does not leave it off. An
// empty value keeps the mask. A stored text that does not read back unchanged through the mask is
// shown raw, without a mask.
void TfrmOrgaoSIM::mostraTelefone(QLineEdit* e, const QString& valor) {
    e->setInputMask(kMascaraTelefone);
    e->setText(valor);
    if (!valor.isEmpty() && valorTelefone(e).toString() != valor) {
        e->setInputMask(QString());
        e->setText(valor);
    }
    e->setCursorPosition(0);
}

// An untouched mask holds no digits and gives null, so the punctuation alone is never stored.
// Typing only 85333 gives "(85)333 -    ".
db::Value TfrmOrgaoSIM::valorTelefone(const QLineEdit* e) {
    if (sim::SoDigitos(e->displayText()).isEmpty()) return {};
    QString t = e->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

// Writes into the row on every keystroke, not when the form is saved, and only while editing an
// existing row.
void TfrmOrgaoSIM::telefoneEditado(QLineEdit* e, const QString& coluna) {
    if (!emEdicao() || linhaAtual() < 0) return;
    registro().setValue(linhaAtual(), coluna, valorTelefone(e));
}

// Returning without calling the base means the base class never receives Return or Enter.
void TfrmOrgaoSIM::keyPressEvent(QKeyEvent* e) {
    // Enter anywhere moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TTelaRegistro::keyPressEvent(e);
}

} // namespace velm::app
