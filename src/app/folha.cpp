/*
 * Maintains the relationship between economic categories and payroll types. TFrmFolha shows the
 * relationship table read-only in a grid and opens it on first show. It changes the table only
 * through BitAdicionarClick and BitExcluirClick, which call the register functions on tabela_ and
 * then reload the grid model. Double-clicking a row copies it back into the input fields. The
 * category box can be filled from TFrmPesCATEC, a search over the categories table whose selected
 * CATEC is shown in masked form.
 */
#include "app/folha.h"

#include "app/basedados.h"
#include "app/delegategrade.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "registers/folha.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velm::app {

namespace {

// The category mask: nine digits in the places of 9.9.99.99.99, each of
// them optional (a place left empty is stored as "_").
const QString kMascaraCategoria = QStringLiteral("0.0.00.00.00;_");

QLineEdit* editCategoria(QWidget* parent, const char* nome) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    // The 0 places accept a digit but do not require one, so the box takes a partly typed
    // category; BitAdicionarClick does the checking.
    e->setInputMask(kMascaraCategoria);
    return e;
}

// The masked text of a category box with its empty places as blanks.
QString textoCategoria(const QLineEdit* e) {
    // displayText shows every place of the mask, with the blank character in untyped places;
    // turning those into spaces keeps each digit in its position.
    QString t = e->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

bool ehEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

void preencheCombo(QComboBox* c, const registers::CodeList& lista) {
    for (const auto& [texto, codigo] : lista)
        c->addItem(texto, codigo);
    // Starting with no selection makes BitAdicionarClick's index checks demand an explicit choice.
    c->setCurrentIndex(-1);
}

} // namespace

// ---------------------------------------------------------------- TFrmPesCATEC

TFrmPesCATEC::TFrmPesCATEC(db::Connection* conexao, QWidget* parent)
    : TPesquisaRegistro(conexao, registers::categoriasTable(), QStringLiteral("FrmPesCATEC"),
                        QStringLiteral("Pesquisa Categoria Econômica"), 1, parent) {
    setWindowTitle(QStringLiteral("FrmPesCATEC"));
    auto* lblCodigo = new QLabel(QStringLiteral("Código:"), this);
    edCodigo = editCategoria(this, "edCodigo");
    lblCodigo->setBuddy(edCodigo);
    auto* lblNome = new QLabel(QStringLiteral("Nome:"), this);
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    lblNome->setBuddy(edNome);
    BitPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    BitPesquisar->setObjectName(QStringLiteral("BitPesquisar"));
    // With autoDefault off, Enter in the dialog does not press this button; the event filter runs
    // the search instead.
    BitPesquisar->setAutoDefault(false);
    auto* barra = new QHBoxLayout;
    barra->addWidget(lblCodigo);
    barra->addWidget(edCodigo);
    barra->addWidget(lblNome);
    barra->addWidget(edNome, 1);
    barra->addWidget(BitPesquisar);
    // The search bar is inserted as the second item, and only when the base dialog's layout is a
    // QVBoxLayout.
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout())) lay->insertLayout(1, barra);
    edCodigo->installEventFilter(this);
    edNome->installEventFilter(this);
    connect(BitPesquisar, &QPushButton::clicked, this, &TFrmPesCATEC::BitPesquisarClick);
}

bool TFrmPesCATEC::eventFilter(QObject* o, QEvent* e) {
    // Enter in a search box searches (and does not press "&Ok").
    if ((o == edCodigo || o == edNome) && ehEnter(e)) {
        BitPesquisarClick();
        // Returning true consumes the key, so the base class never sees it.
        return true;
    }
    return TPesquisaRegistro::eventFilter(o, e);
}

void TFrmPesCATEC::BitPesquisarClick() {
    db::Params params;
    // categoriasSql builds the query from both boxes and fills params for it; both go to the
    // inherited abre.
    const QString sql = registers::categoriasSql(textoCategoria(edCodigo), edNome->text(), &params);
    abre(sql, params);
}

QString TFrmPesCATEC::catec() const {
    return campo(QStringLiteral("CATEC"));
}

// ---------------------------------------------------------------- TFrmFolha

TFrmFolha::TFrmFolha(Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), tabela_(std::make_unique<registers::RowSet>(registers::folhaTable())) {
    // Defaults to MostraModal; replacing exibeDialogo changes how the search dialog is shown
    // without touching BitPesquisaClick.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    setObjectName(QStringLiteral("FrmFolha"));
    const QString titulo = QStringLiteral("Identificação dos Tipos da Folha de Pagamento");
    setWindowTitle(titulo);
    resize(640, 480);

    auto* lblTitulo = new QLabel(titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblTitulo->setFont(grande);
    auto* lblLinha = new QLabel(QStringLiteral("Mantenha na Lista abaixo o Relacionamento:"), this);

    auto* grupo =
        new QGroupBox(QStringLiteral(" Relacione os Campos e Clique em \"Adicionar Item\": "), this);
    auto* lblCategoria = new QLabel(QStringLiteral("Categoria Econômica :"), grupo);
    edCategoria = editCategoria(grupo, "edCategoria");
    lblCategoria->setBuddy(edCategoria);
    BitPesquisa = new QPushButton(QStringLiteral("..."), grupo);
    BitPesquisa->setObjectName(QStringLiteral("BitPesquisa"));
    BitPesquisa->setAutoDefault(false);
    auto* lblTipo = new QLabel(QStringLiteral("Tipo da Folha:"), grupo);
    cbTipo = new QComboBox(grupo);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    preencheCombo(cbTipo, registers::tiposRelacaoFolha());
    lblTipo->setBuddy(cbTipo);
    auto* lblTipoFolha = new QLabel(QStringLiteral("Tipo de Folha de Pagamento:"), grupo);
    cbTipoFolha = new QComboBox(grupo);
    cbTipoFolha->setObjectName(QStringLiteral("cbTipoFolha"));
    preencheCombo(cbTipoFolha, registers::tiposFolhaPagamento());
    lblTipoFolha->setBuddy(cbTipoFolha);
    BitAdicionar = new QPushButton(QStringLiteral("Adicionar Item"), grupo);
    BitAdicionar->setObjectName(QStringLiteral("BitAdicionar"));
    BitAdicionar->setAutoDefault(false);

    auto* campos = new QGridLayout(grupo);
    campos->addWidget(lblCategoria, 0, 0);
    campos->addWidget(edCategoria, 0, 1);
    campos->addWidget(BitPesquisa, 0, 2);
    campos->addWidget(lblTipo, 1, 0);
    campos->addWidget(cbTipo, 1, 1, 1, 2);
    campos->addWidget(lblTipoFolha, 2, 0);
    campos->addWidget(cbTipoFolha, 2, 1, 1, 2);
    campos->addWidget(BitAdicionar, 2, 3);
    campos->setColumnStretch(4, 1);

    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grdFolha"));
    modelo_ = new registers::RowSetModel(*tabela_, this);
    // The grid is read-only in both the model and the view, so every change goes through Adicionar
    // and Excluir.
    modelo_->setEditable(false);
    grade->setModel(modelo_);
    // The delegate is parented to the grid, so it goes when the destructor deletes the grid.
    grade->setItemDelegate(
        new DelegateGrade(grade, CoresAlternadas(QColor(0xEF, 0xEF, 0xE6), QColor(0xF7, 0xF7, 0xEF),
                                                 QColor(0xF7, 0xDE, 0x9C))));
    // Single-row selection keeps currentIndex on one row, the one BitExcluirClick deletes.
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);

    BitExcluir = new QPushButton(QStringLiteral("&Excluir Item"), this);
    BitExcluir->setObjectName(QStringLiteral("BitExcluir"));
    BitExcluir->setAutoDefault(false);
    BitVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    BitVoltar->setObjectName(QStringLiteral("BitVoltar"));
    BitVoltar->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BitExcluir);
    botoes->addStretch();
    botoes->addWidget(BitVoltar);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblLinha);
    lay->addWidget(grupo);
    lay->addWidget(grade, 1);
    lay->addLayout(botoes);

    edCategoria->installEventFilter(this);
    connect(BitPesquisa, &QPushButton::clicked, this, &TFrmFolha::BitPesquisaClick);
    connect(BitAdicionar, &QPushButton::clicked, this, [this] { BitAdicionarClick(); });
    connect(BitExcluir, &QPushButton::clicked, this, &TFrmFolha::BitExcluirClick);
    connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click copies the row into the input fields; nothing is written until Adicionar is
    // pressed.
    connect(grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { carregaLinha(i.row()); });
}

TFrmFolha::~TFrmFolha() {
    // The grid's model reads the rows of tabela_, freed before the child widgets.
    delete grade;
    grade = nullptr;
    delete modelo_;
    modelo_ = nullptr;
}

void TFrmFolha::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The table is read once, on the first show; later shows reuse what was read.
    if (aberta_) return;
    aberta_ = true;
    abreTabela();
}

bool TFrmFolha::eventFilter(QObject* o, QEvent* e) {
    // Enter in the category box moves to the type.
    if (o == edCategoria && ehEnter(e)) {
        cbTipo->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmFolha::abreTabela() {
    // Set here too, so a caller that opens the table before the dialog is shown prevents a second
    // read in showEvent.
    aberta_ = true;
    try {
        tabela_->open(dm_.Conexao());
    } catch (const db::DbError& e) {
        // On a database error the rows are cleared and the error is reported; the model is
        // reloaded in both cases, so the grid matches tabela_.
        tabela_->clear();
        TrataErroBanco(e.message());
    }
    modelo_->reload();
}

QString TFrmFolha::categoria() const {
    return registers::categoriaPadrao(textoCategoria(edCategoria));
}

void TFrmFolha::BitPesquisaClick() {
    TFrmPesCATEC pesquisa(&dm_.Conexao(), this);
    // The category is copied only when the search was accepted with a row selected; focus returns
    // to the category box in every case.
    if (exibeDialogo(&pesquisa) == QDialog::Accepted && pesquisa.grade()->currentIndex().isValid())
        edCategoria->setText(registers::categoriaMascarada(pesquisa.catec()));
    edCategoria->setFocus();
}

void TFrmFolha::limpaCampos() {
    edCategoria->clear();
    cbTipo->setCurrentIndex(-1);
    cbTipoFolha->setCurrentIndex(-1);
}

bool TFrmFolha::BitAdicionarClick() {
    const QString atencao = QStringLiteral("Atenção");
    // A category with no digit would be the pattern of every category.
    if (!registers::categoriaInformada(textoCategoria(edCategoria))) {
        Mensagem(QStringLiteral("Informe a Categoria Econômica!"), atencao, QMessageBox::Warning, this);
        edCategoria->setFocus();
        return false;
    }
    // Checks run in the order category, Tipo, Tipo da Folha; the first missing one gets its
    // message and the focus, and nothing is written.
    if (cbTipo->currentIndex() < 0) {
        Mensagem(QStringLiteral("Selecione um Tipo de Folha de Pagamento!"), atencao, QMessageBox::Warning,
                 this);
        cbTipo->setFocus();
        return false;
    }
    if (cbTipoFolha->currentIndex() < 0) {
        Mensagem(QStringLiteral("Selecione o Tipo da Folha de Pagamento!"), atencao, QMessageBox::Warning,
                 this);
        cbTipoFolha->setFocus();
        return false;
    }
    registers::ApplyResult r;
    try {
        r = registers::adicionaTipoFolha(dm_.Conexao(), *tabela_, categoria(),
                                         cbTipo->currentData().toString(),
                                         cbTipoFolha->currentData().toString());
    } catch (const db::DbError& e) {
        // The model is reloaded on every outcome, so the grid shows tabela_ as it stands after the
        // attempt.
        modelo_->reload();
        TrataErroBanco(e.message());
        return false;
    }
    modelo_->reload();
    if (!r.ok) {
        // A failed result with no refusal still reaches TrataErroBanco, with an empty message.
        TrataErroBanco(r.refusal() ? r.refusal()->message : QString());
        return false;
    }
    // The fields are cleared only after a successful add, so a refused entry can be corrected and
    // tried again.
    limpaCampos();
    return true;
}

void TFrmFolha::BitExcluirClick() {
    const QModelIndex atual = grade->currentIndex();
    // With no current row nothing happens and no message is shown.
    if (!atual.isValid()) return;
    registers::ApplyResult r;
    try {
        r = registers::excluiTipoFolha(dm_.Conexao(), *tabela_, atual.row());
    } catch (const db::DbError& e) {
        modelo_->reload();
        TrataErroBanco(e.message());
        return;
    }
    modelo_->reload();
    if (!r.ok) TrataErroBanco(r.refusal() ? r.refusal()->message : QString());
}

void TFrmFolha::carregaLinha(int linha) {
    // Out-of-range rows are ignored.
    if (linha < 0 || linha >= tabela_->rowCount()) return;
    edCategoria->setText(
        registers::categoriaMascarada(tabela_->value(linha, QStringLiteral("CATEC")).toString()));
    // findData gives -1 for a code not in the list, which leaves the combo with no selection.
    cbTipo->setCurrentIndex(cbTipo->findData(tabela_->value(linha, QStringLiteral("TIPO")).toString()));
    cbTipoFolha->setCurrentIndex(
        cbTipoFolha->findData(tabela_->value(linha, QStringLiteral("TIPO_FOLHA")).toString()));
}

} // namespace velm::app
