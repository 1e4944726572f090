/*
 * Implements the shared relationship-grid dialog. The constructor builds the heading, the
 * instructions, a QTableView over a RowSetModel of the RowSet the dialog owns, an optional filter
 * check box and the button bar, and wires save, back and help. The first show calls carrega, which
 * runs sql() on the connection, reloads the model, hides the configured columns, sizes the columns
 * and places the cursor on the first visible editable cell. salva posts any open editor, applies
 * the pending rows and, on a refusal, moves to the refused row. The delegate calls cores for every
 * cell, and the event filter routes F2 to the subclass and swallows Insert.
 */
#include "app/telagradecodigos.h"

#include "app/basedados.h"
#include "app/delegategrade.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

using registers::Column;
using registers::ColumnType;

// ---------------------------------------------------------------- screen

TTelaGradeCodigos::TTelaGradeCodigos(Tdm& dm, registers::TableDefinition definicao, Configuracao cfg,
                                     QWidget* parent)
    : QDialog(parent), dm_(dm), cfg_(std::move(cfg)),
      grade_(std::make_unique<registers::RowSet>(std::move(definicao))) {
    // By default lookups are shown modally; the member can be replaced so that no real dialog
    // runs.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    setObjectName(cfg_.objeto);
    setWindowTitle(cfg_.legenda);
    // Only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(820, 560);

    lblTitulo = new QLabel(cfg_.titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    // The heading is bold at 1.3 times the label's point size.
    negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
    lblTitulo->setFont(negrito);
    lblTitulo->setAutoFillBackground(true);

    lblInstrucao = new QLabel(cfg_.instrucao, this);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    // The instruction label is hidden when the configuration gives no text.
    lblInstrucao->setVisible(!cfg_.instrucao.isEmpty());

    grdCodigos = new QTableView(this);
    grdCodigos->setObjectName(QStringLiteral("grdCodigos"));
    DefineTag(grdCodigos, kTagClaro);
    // The model views *grade_, which the dialog owns, and is parented to the dialog.
    modelo_ = new registers::RowSetModel(*grade_, this);
    grdCodigos->setModel(modelo_);
    // The delegate calls the virtual cores through this, so a subclass's override decides every
    // cell's colours.
    grdCodigos->setItemDelegate(
        new DelegateGrade(this, [this](const QModelIndex& i, bool marcada, QColor* fundo, QColor* texto) {
            cores(i, marcada, fundo, texto);
        }));
    // One cell at a time is selected; editing starts on a double click, the edit key or any typed
    // key.
    grdCodigos->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdCodigos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCodigos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // Rows are six pixels taller than the font.
    grdCodigos->verticalHeader()->setDefaultSectionSize(grdCodigos->fontMetrics().height() + 6);
    grdCodigos->horizontalHeader()->setHighlightSections(false);
    if (!cfg_.dicaGrade.isEmpty()) grdCodigos->setToolTip(cfg_.dicaGrade);
    // The filter sees the grid's key presses first, for F2 and Insert.
    grdCodigos->installEventFilter(this);

    // The check box exists only when legendaFiltro is set; otherwise ckNaoPreenchidos stays null
    // and carrega passes false to sql.
    if (!cfg_.legendaFiltro.isEmpty()) {
        ckNaoPreenchidos = new QCheckBox(cfg_.legendaFiltro, this);
        ckNaoPreenchidos->setObjectName(QStringLiteral("ckNaoPreenchidos"));
        ckNaoPreenchidos->setToolTip(cfg_.dicaFiltro);
        connect(ckNaoPreenchidos, &QCheckBox::toggled, this, [this](bool marcado) {
            // Reading the grid again drops what was not saved: only when the user agrees.
            if (grade_->hasPendingChanges() &&
                !Pergunta(QStringLiteral("Existem alterações não salvas. Deseja descartá-las?"),
                          QStringLiteral("Atenção"), this)) {
                // Blocks the signal so that reverting the box does not fire toggled again and
                // repeat the question.
                const QSignalBlocker bloqueio(ckNaoPreenchidos);
                ckNaoPreenchidos->setChecked(!marcado);
                return;
            }
            // Rereads the grid with the new filter state.
            carrega();
        });
    }

    auto* base = new QFrame(this);
    base->setObjectName(QStringLiteral("pnlBase"));
    auto* barra = new QHBoxLayout(base);
    barra->setContentsMargins(6, 4, 6, 4);
    BitAjuda = new QToolButton(base);
    BitAjuda->setObjectName(QStringLiteral("BitAjuda"));
    BitAjuda->setText(QStringLiteral("?"));
    BitAjuda->setToolTip(QStringLiteral("Abrir Arquivo de Ajuda"));
    BitAjuda->setVisible(cfg_.ajudaVisivel);
    BitSalvar = new QPushButton(cfg_.legendaSalvar, base);
    BitSalvar->setObjectName(QStringLiteral("BitSalvar"));
    // Neither button is auto-default, so Enter in the grid does not press them.
    BitSalvar->setAutoDefault(false);
    if (!cfg_.dicaSalvar.isEmpty()) BitSalvar->setToolTip(cfg_.dicaSalvar);
    BitVoltar = new QPushButton(QStringLiteral("&Voltar"), base);
    BitVoltar->setObjectName(QStringLiteral("BitVoltar"));
    BitVoltar->setAutoDefault(false);
    if (!cfg_.dicaVoltar.isEmpty()) BitVoltar->setToolTip(cfg_.dicaVoltar);
    barra->addWidget(BitAjuda);
    if (ckNaoPreenchidos) barra->addWidget(ckNaoPreenchidos);
    barra->addStretch();
    barra->addWidget(BitSalvar);
    barra->addWidget(BitVoltar);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblInstrucao);
    lay->addWidget(grdCodigos, 1);
    lay->addWidget(base);

    connect(BitSalvar, &QPushButton::clicked, this, [this] { salva(); });
    // Voltar rejects the dialog, and pending edits are never written.
    connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // The help button does nothing when no topic is configured.
    connect(BitAjuda, &QToolButton::clicked, this, [this] {
        if (!cfg_.topicoAjuda.isEmpty()) AbreAjuda(cfg_.topicoAjuda);
    });
}

TTelaGradeCodigos::~TTelaGradeCodigos() {
    // The grid lets go of the rows before they go.
    grdCodigos->setModel(nullptr);
}

db::Connection& TTelaGradeCodigos::conexao() {
    return dm_.Conexao();
}

// The base ignores the filter flag; subclasses that use the check box build the filtered
// statement.
QString TTelaGradeCodigos::sql(bool) const {
    return grade_->definition().selectSql;
}

int TTelaGradeCodigos::linhaAtual() const {
    const QModelIndex i = grdCodigos->currentIndex();
    // -1 when the grid has no current cell.
    return i.isValid() ? i.row() : -1;
}

// Null, empty and whitespace-only values all count as empty, e.g. "  ".
bool TTelaGradeCodigos::textoVazio(int linha, const QString& coluna) const {
    return grade_->value(linha, coluna).toString().trimmed().isEmpty();
}

void TTelaGradeCodigos::carrega() {
    try {
        // The filter applies only when the check box exists and is checked.
        grade_->openSql(conexao(), sql(ckNaoPreenchidos && ckNaoPreenchidos->isChecked()));
    } catch (const db::DbError& e) {
        // On a database error the grid is emptied and the message shown; the steps below then run
        // on the empty rows.
        grade_->clear();
        Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
    }
    modelo_->reload();
    ocultaColunas();
    grdCodigos->resizeColumnsToContents();
    // Columns are first fitted to their contents, then capped at 360 pixels.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grdCodigos->setColumnWidth(c, std::min(grdCodigos->columnWidth(c), 360));
    // The cursor goes to the first column that is editable and not hidden, e.g. (0,1) when column
    // 0 is read-only; it falls back to column 0 when none qualifies.
    if (grade_->rowCount() > 0) {
        // The first editable column of the first row.
        int col = 0;
        for (int c = 0; c < grade_->columnCount(); ++c)
            if (grade_->editable(c) && !grdCodigos->isColumnHidden(c)) {
                col = c;
                break;
            }
        grdCodigos->setCurrentIndex(modelo_->index(0, col));
    }
}

void TTelaGradeCodigos::postaEdicao() {
    // The editor of a cell being typed is the focus widget inside the grid.
    QWidget* editor = QApplication::focusWidget();
    // Returns when no cell editor is open: the focus is outside the grid or on the grid itself.
    if (!editor || editor == grdCodigos || !grdCodigos->isAncestorOf(editor)) return;
    // commitData and closeEditor are protected slots of the view, so they are invoked by name;
    // without this, text typed into an open cell would not be in the rows when apply runs.
    QMetaObject::invokeMethod(grdCodigos, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(grdCodigos, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

bool TTelaGradeCodigos::salva() {
    // The open editor is posted first, so that the cell being typed is written too.
    postaEdicao();
    registers::ApplyResult r;
    try {
        r = grade_->apply(conexao());
    } catch (const db::DbError& e) {
        // A database error leaves the rows and the screen untouched and reports failure.
        TrataErroBanco(e.message());
        return false;
    }
    // A refused deletion cannot happen here (rows are never removed): the rows stay as they are.
    modelo_->refresh();
    if (!r.ok) {
        const registers::Refusal& primeira = *r.refusal();
        // A refusal tied to a row moves the cursor there while keeping the current column; a row
        // below 0 leaves the cursor where it is.
        if (primeira.row >= 0) {
            const int coluna = grdCodigos->currentIndex().isValid() ? grdCodigos->currentIndex().column() : 0;
            grdCodigos->setCurrentIndex(modelo_->index(primeira.row, coluna));
        }
        TrataErroBanco(primeira.message);
        return false;
    }
    // With recarregaAposSalvar the grid is reread from the database before the success message.
    if (cfg_.recarregaAposSalvar) carrega();
    Mensagem(cfg_.mensagemSucesso, cfg_.tituloSucesso, QMessageBox::Information, this);
    return true;
}

// Columns are hidden by name; this runs on every carrega, after the model reload.
void TTelaGradeCodigos::ocultaColunas() {
    for (int c = 0; c < grade_->columnCount(); ++c)
        grdCodigos->setColumnHidden(c, cfg_.colunasOcultas.contains(grade_->columns()[size_t(c)].name));
}

// Text is always black. Rows are striped: row 0 gives (0+1)%2 == 1 and the odd colour, and row 1
// the even colour. A marked cell takes kCorMarcada, but a court column overrides both, so a
// selected court cell still shows green or red. With two court columns and only one filled, both
// cells of that row are red.
void TTelaGradeCodigos::cores(const QModelIndex& index, bool marcada, QColor* fundo, QColor* texto) const {
    *texto = Qt::black;
    *fundo = (index.row() + 1) % 2 == 1 ? kCorLinhaImpar : kCorLinhaPar;
    if (marcada) *fundo = kCorMarcada;
    const QString nome = grade_->columns()[size_t(index.column())].name;
    if (!cfg_.colunasTce.contains(nome)) return;
    bool preenchidas = true;
    for (const QString& c : cfg_.colunasTce)
        preenchidas = preenchidas && !textoVazio(index.row(), c);
    *fundo = preenchidas ? kCorPreenchido : kCorEmBranco;
}

void TTelaGradeCodigos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show loads the grid, so hiding and showing the dialog again keeps pending
    // edits.
    if (mostrada_) return;
    mostrada_ = true;
    carrega();
}

bool TTelaGradeCodigos::eventFilter(QObject* obj, QEvent* e) {
    if (obj == grdCodigos && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F2 with no modifier goes to teclaF2; when that returns true the key is consumed,
        // otherwise it goes on to the grid.
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && teclaF2()) return true;
        // Insert adds no row.
        if (k->key() == Qt::Key_Insert) return true;
    }
    // Every other key and event goes on unchanged.
    return QDialog::eventFilter(obj, e);
}

} // namespace velm::app
