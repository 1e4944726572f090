#include "app/telagradecodigos.h"

#include "app/basedados.h"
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

// ---------------------------------------------------------------- model

ModeloGradeCodigos::ModeloGradeCodigos(registers::GradeCodigos& grade, QObject* parent)
    : QAbstractTableModel(parent), grade_(grade) {}

void ModeloGradeCodigos::recarrega() {
    beginResetModel();
    endResetModel();
}

void ModeloGradeCodigos::atualiza() {
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ModeloGradeCodigos::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grade_.rowCount(); }

int ModeloGradeCodigos::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grade_.columnCount();
}

QString ModeloGradeCodigos::textoExibido(const Column& col, const db::Value& v) {
    if (v.isNull()) return {};
    const auto& s = v.storage();
    if (col.type == ColumnType::Date || std::holds_alternative<QDate>(s) || std::holds_alternative<QDateTime>(s)) {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    if (col.type == ColumnType::Double) return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

QVariant ModeloGradeCodigos::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Column& col = grade_.columns()[size_t(index.column())];
    const db::Value& v = grade_.value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textoExibido(col, v);
    case Qt::ToolTipRole: {
        const QString r = grade_.recusa(index.row());
        return r.isEmpty() ? QVariant() : QVariant(r);
    }
    case Qt::TextAlignmentRole:
        if (col.type == ColumnType::Integer || col.type == ColumnType::Double || col.type == ColumnType::Decimal)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant ModeloGradeCodigos::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount() || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    return grade_.columns()[size_t(section)].caption();
}

Qt::ItemFlags ModeloGradeCodigos::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && grade_.editable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloGradeCodigos::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !grade_.editable(index.column())) return false;
    const Column& col = grade_.columns()[size_t(index.column())];
    const QString texto = value.toString();
    db::Value v;
    if (col.type == ColumnType::Text) {
        if (!texto.isEmpty()) v = texto.left(col.width > 0 ? col.width : texto.size());
    } else {
        bool ok = true;
        v = registers::RegisterTable::convert(col, db::Value(texto), &ok);
        if (!ok) return false;
    }
    if (!grade_.setValue(index.row(), index.column(), v)) return false;
    // Rows showing the same table row changed with it.
    emit dataChanged(this->index(0, index.column()), this->index(rowCount() - 1, index.column()));
    return true;
}

void ModeloGradeCodigos::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged();
    grade_.sortBy(column, order == Qt::AscendingOrder);
    emit layoutChanged();
}

// ---------------------------------------------------------------- delegate

DelegateGradeCodigos::DelegateGradeCodigos(TTelaGradeCodigos* tela) : QStyledItemDelegate(tela), tela_(tela) {}

void DelegateGradeCodigos::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    const bool marcada = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    QColor fundo, texto = Qt::black;
    tela_->cores(index, marcada, &fundo, &texto);
    if (!tela_->grade().recusa(index.row()).isEmpty()) texto = QColor(0xC0, 0x00, 0x00);
    p->fillRect(o.rect, fundo);
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.palette.setColor(QPalette::Text, texto);
    o.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(p, o, index);
}

QWidget* DelegateGradeCodigos::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const Column& col = tela_->grade().columns()[size_t(index.column())];
        if (col.type == ColumnType::Text && col.width > 0) e->setMaxLength(col.width);
    }
    return w;
}

void DelegateGradeCodigos::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e) return QStyledItemDelegate::setModelData(editor, model, index);
    const QString antes = model->data(index, Qt::EditRole).toString();
    if (e->text() == antes) return;
    if (!model->setData(index, e->text(), Qt::EditRole)) {
        const Column& col = tela_->grade().columns()[size_t(index.column())];
        Mensagem(QStringLiteral("'%1' não é um valor válido para o campo %2").arg(e->text(), col.caption().trimmed()),
                 QStringLiteral("Atenção"), QMessageBox::Warning, tela_);
    }
}

// ---------------------------------------------------------------- screen

TTelaGradeCodigos::TTelaGradeCodigos(Tdm& dm, registers::DefinicaoGrade definicao, Configuracao cfg, QWidget* parent)
    : QDialog(parent), dm_(dm), cfg_(std::move(cfg)),
      grade_(std::make_unique<registers::GradeCodigos>(std::move(definicao))) {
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
    negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
    lblTitulo->setFont(negrito);
    lblTitulo->setAutoFillBackground(true);

    lblInstrucao = new QLabel(cfg_.instrucao, this);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    lblInstrucao->setVisible(!cfg_.instrucao.isEmpty());

    grdCodigos = new QTableView(this);
    grdCodigos->setObjectName(QStringLiteral("grdCodigos"));
    DefineTag(grdCodigos, kTagClaro);
    modelo_ = new ModeloGradeCodigos(*grade_, this);
    grdCodigos->setModel(modelo_);
    grdCodigos->setItemDelegate(new DelegateGradeCodigos(this));
    grdCodigos->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdCodigos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCodigos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    grdCodigos->verticalHeader()->setDefaultSectionSize(grdCodigos->fontMetrics().height() + 6);
    grdCodigos->horizontalHeader()->setHighlightSections(false);
    if (!cfg_.dicaGrade.isEmpty()) grdCodigos->setToolTip(cfg_.dicaGrade);
    grdCodigos->installEventFilter(this);

    if (!cfg_.legendaFiltro.isEmpty()) {
        ckNaoPreenchidos = new QCheckBox(cfg_.legendaFiltro, this);
        ckNaoPreenchidos->setObjectName(QStringLiteral("ckNaoPreenchidos"));
        ckNaoPreenchidos->setToolTip(cfg_.dicaFiltro);
        connect(ckNaoPreenchidos, &QCheckBox::toggled, this, [this](bool marcado) {
            // Reading the grid again drops what was not saved: only when the user agrees.
            if (grade_->hasPendingChanges() &&
                !Pergunta(QStringLiteral("Existem alterações não salvas. Deseja descartá-las?"),
                          QStringLiteral("Atenção"), this)) {
                const QSignalBlocker bloqueio(ckNaoPreenchidos);
                ckNaoPreenchidos->setChecked(!marcado);
                return;
            }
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
    connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitAjuda, &QToolButton::clicked, this, [this] {
        if (!cfg_.topicoAjuda.isEmpty()) AbreAjuda(cfg_.topicoAjuda);
    });
}

TTelaGradeCodigos::~TTelaGradeCodigos() {
    // The grid lets go of the rows before they go.
    grdCodigos->setModel(nullptr);
}

db::Connection& TTelaGradeCodigos::conexao() { return dm_.Conexao(); }

QString TTelaGradeCodigos::sql(bool) const { return grade_->definition().selectSql; }

int TTelaGradeCodigos::linhaAtual() const {
    const QModelIndex i = grdCodigos->currentIndex();
    return i.isValid() ? i.row() : -1;
}

bool TTelaGradeCodigos::textoVazio(int linha, const QString& coluna) const {
    return grade_->value(linha, coluna).toString().trimmed().isEmpty();
}

void TTelaGradeCodigos::carrega() {
    try {
        grade_->open(conexao(), sql(ckNaoPreenchidos && ckNaoPreenchidos->isChecked()));
    } catch (const db::DbError& e) {
        grade_->clear();
        Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
    }
    modelo_->recarrega();
    ocultaColunas();
    grdCodigos->resizeColumnsToContents();
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grdCodigos->setColumnWidth(c, std::min(grdCodigos->columnWidth(c), 360));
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
    if (!editor || editor == grdCodigos || !grdCodigos->isAncestorOf(editor)) return;
    QMetaObject::invokeMethod(grdCodigos, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(grdCodigos, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

bool TTelaGradeCodigos::salva() {
    postaEdicao();
    registers::ResultadoGrade r;
    try {
        r = grade_->apply(conexao());
    } catch (const db::DbError& e) {
        TrataErroBanco(e.message());
        return false;
    }
    modelo_->atualiza();
    if (!r.ok) {
        const registers::RecusaLinha& primeira = r.recusas.front();
        if (primeira.row >= 0) {
            const int coluna = grdCodigos->currentIndex().isValid() ? grdCodigos->currentIndex().column() : 0;
            grdCodigos->setCurrentIndex(modelo_->index(primeira.row, coluna));
        }
        TrataErroBanco(primeira.message);
        return false;
    }
    if (cfg_.recarregaAposSalvar) carrega();
    Mensagem(cfg_.mensagemSucesso, cfg_.tituloSucesso, QMessageBox::Information, this);
    return true;
}

void TTelaGradeCodigos::ocultaColunas() {
    for (int c = 0; c < grade_->columnCount(); ++c)
        grdCodigos->setColumnHidden(c, cfg_.colunasOcultas.contains(grade_->columns()[size_t(c)].name));
}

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
    if (mostrada_) return;
    mostrada_ = true;
    carrega();
}

bool TTelaGradeCodigos::eventFilter(QObject* obj, QEvent* e) {
    if (obj == grdCodigos && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && teclaF2()) return true;
        // Insert adds no row.
        if (k->key() == Qt::Key_Insert) return true;
    }
    return QDialog::eventFilter(obj, e);
}

} // namespace velm::app
