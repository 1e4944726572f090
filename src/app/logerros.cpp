/*
 * Table model and tab widget for the error log of a generation run. ModeloLogErros keeps every row
 * in an ErrorLog and, in visiveis_, the indexes of the rows that pass the kind and file filters,
 * in sort order; each filter, sort or load rebuilds that list inside a model reset.
 * TPainelLogErros feeds the filters from its two combo boxes, turns header clicks into ordenaPor,
 * sizes the columns after a load and shows the current cell's full text below the grid.
 * DelegateStatus draws the status column as an image alone.
 */
#include "app/logerros.h"

#include "app/celulas.h"
#include "app/dmimg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace velm::app {

namespace {

// The status column shows the state image instead of the text, 22 pixels
// from the cell's left edge: "Dados incorretos" for an error, "Advertência
// ou Não Gerado por este Módulo" for a warning.
class DelegateStatus : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the style's item panel, which carries the selection and alternating colours, then the
    // image; no text is drawn because data() gives this column no display text. The image is
    // centred in height: in a 20-pixel cell a 16-pixel image starts 2 pixels below the top.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, opt.widget);
        const QPixmap pm = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!pm.isNull())
            p->drawPixmap(option.rect.left() + 22,
                          option.rect.top() + (option.rect.height() - pm.height()) / 2, pm);
    }
};

} // namespace

// ------------------------------------------------------------------ model

ModeloLogErros::ModeloLogErros(QObject* parent) : QAbstractTableModel(parent) {
    filtroTipo_ = QStringLiteral("Erros e Advertências");
    filtroArquivo_ = QStringLiteral("TODOS");
}

QString ModeloLogErros::titulo(int coluna) {
    switch (coluna) {
    case colStatus:
        return QStringLiteral("STATUS");
    case colTipo:
        return QStringLiteral("TIPO");
    case colSeq:
        return QStringLiteral("CAMPO");
    case colId:
        return QStringLiteral("ID");
    case colErro:
        return QStringLiteral("ERRO");
    case colCorrigir:
        return QStringLiteral("VALOR DO CAMPO ATUAL");
    case colSolucao:
        return QStringLiteral("SOLUÇÃO A SER APLICADA");
    case colLinha:
        return QStringLiteral("LINHA (Duplo Clique para Abrir detalhes da Linha)");
    }
    return {};
}

// Both the grid and the detail box use this text, so a line longer than kLinhaVisivel is cut in
// both; only abreLinha's window shows it whole.
QString ModeloLogErros::texto(const LogRow& r, int coluna) {
    switch (coluna) {
    case colStatus:
        return r.status;
    case colTipo:
        return r.tipo;
    case colSeq:
        return QString::number(r.seq);
    case colId:
        return r.id;
    case colErro:
        return r.erro;
    case colCorrigir:
        return r.corrigir;
    case colSolucao:
        return r.solucao;
    case colLinha:
        return r.linha.left(kLinhaVisivel);
    }
    return {};
}

// The current filters and sort are applied to the new rows, so they carry over from one run to the
// next; the reset makes views drop their indexes into the old list.
void ModeloLogErros::defineLinhas(std::vector<LogRow> linhas) {
    beginResetModel();
    log_.setRows(std::move(linhas));
    visiveis_ = log_.filtered(filtroTipo_, filtroArquivo_);
    aplicaOrdem();
    endResetModel();
}

void ModeloLogErros::filtra(const QString& tipo, const QString& arquivo) {
    beginResetModel();
    filtroTipo_ = tipo;
    filtroArquivo_ = arquivo;
    visiveis_ = log_.filtered(filtroTipo_, filtroArquivo_);
    aplicaOrdem();
    endResetModel();
}

// A column outside the grid is ignored. A different column always starts ascending, so clicking
// TIPO and then ERRO sorts ERRO ascending whatever TIPO's direction was.
void ModeloLogErros::ordenaPor(int coluna) {
    if (coluna < 0 || coluna >= kColunasLog) return;
    if (coluna == colunaOrdem_) {
        crescente_ = !crescente_;
    } else {
        colunaOrdem_ = coluna;
        crescente_ = true;
    }
    beginResetModel();
    aplicaOrdem();
    endResetModel();
}

// Only visiveis_ is permuted; the rows in log_ keep their order, and with no sort column yet the
// filter's order stays. CAMPO compares numerically, so field 9 comes before 10; any other column
// compares its displayed text without case, which for LINHA means its first 600 characters.
// Descending swaps the arguments of the same test, and stable_sort keeps tied rows in filtered
// order in both directions.
void ModeloLogErros::aplicaOrdem() {
    if (colunaOrdem_ < 0) return;
    const auto& rows = log_.rows();
    const int c = colunaOrdem_;
    auto menor = [&](int a, int b) {
        const LogRow& x = rows[size_t(a)];
        const LogRow& y = rows[size_t(b)];
        if (c == colSeq) return x.seq < y.seq;
        return QString::compare(texto(x, c), texto(y, c), Qt::CaseInsensitive) < 0;
    };
    if (crescente_)
        std::stable_sort(visiveis_.begin(), visiveis_.end(), menor);
    else
        std::stable_sort(visiveis_.begin(), visiveis_.end(), [&](int a, int b) { return menor(b, a); });
}

std::vector<LogRow> ModeloLogErros::linhasVisiveis() const {
    std::vector<LogRow> out;
    out.reserve(visiveis_.size());
    for (int i : visiveis_)
        out.push_back(log_.rows()[size_t(i)]);
    return out;
}

int ModeloLogErros::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(visiveis_.size());
}

int ModeloLogErros::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColunasLog;
}

QVariant ModeloLogErros::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(visiveis_.size())) return {};
    const LogRow& r = linha(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The status column has no display text so that DelegateStatus draws its image alone;
        // kTextoRole still gives every column's text, status included, for the detail box.
        return c == colStatus ? QVariant() : QVariant(texto(r, c));
    case kTextoRole:
        return texto(r, c);
    case Qt::ToolTipRole:
        return c == colStatus ? QVariant(r.status) : QVariant();
    case Qt::DecorationRole:
        // Any status other than kAdvertencia gets the image of an error.
        if (c == colStatus) return TDMImg::instancia().imagemEstado(r.status == kAdvertencia ? 4 : 0);
        return {};
    default:
        return {};
    }
}

QVariant ModeloLogErros::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return titulo(section);
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

// ------------------------------------------------------------------ tab

TPainelLogErros::TPainelLogErros(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlLogErros"));
    modelo_ = new ModeloLogErros(this);

    cboFiltro_ = new QComboBox(this);
    cboFiltro_->setObjectName(QStringLiteral("cboFiltro"));
    cboFiltro_->addItems({QStringLiteral("Erros"), QStringLiteral("Advertências"),
                          QStringLiteral("Erros e Advertências"), QString()});
    cboFiltro_->setCurrentIndex(2);
    cboArquivo_ = new QComboBox(this);
    cboArquivo_->setObjectName(QStringLiteral("cboArquivo"));
    cboArquivo_->addItem(QStringLiteral("TODOS"));
    cboArquivo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboArquivo_->setMinimumContentsLength(16);
    btnImprimirErros_ = new QPushButton(TDMImg::instancia().icone(TDMImg::Icone::Imprimir),
                                        QStringLiteral("Imprimir Erros"), this);
    btnImprimirErros_->setObjectName(QStringLiteral("btnImprimirErros"));

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Filtrar por: "), this));
    filtros->addWidget(cboFiltro_);
    filtros->addSpacing(16);
    filtros->addWidget(new QLabel(QStringLiteral("Arquivo:"), this));
    filtros->addWidget(cboArquivo_, 1);
    filtros->addStretch();
    filtros->addWidget(btnImprimirErros_);

    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("grdLog"));
    grade_->setModel(modelo_);
    grade_->setItemDelegateForColumn(colStatus, new DelegateStatus(grade_));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setAlternatingRowColors(true);
    grade_->setWordWrap(false);
    // Header clicks reach ordenaPor through sectionClicked instead of the view's own sorting, and
    // no sort indicator is drawn.
    grade_->horizontalHeader()->setSectionsClickable(true);
    grade_->horizontalHeader()->setSortIndicatorShown(false);
    grade_->verticalHeader()->setDefaultSectionSize(20);
    DicaTextoCortado(grade_);

    memDetalhe_ = new QPlainTextEdit(this);
    memDetalhe_->setObjectName(QStringLiteral("memDetalhe"));
    memDetalhe_->setReadOnly(true);
    memDetalhe_->setMaximumHeight(70);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(filtros);
    lay->addWidget(grade_, 1);
    lay->addWidget(memDetalhe_);

    connect(cboFiltro_, &QComboBox::currentIndexChanged, this, &TPainelLogErros::aplicaFiltro);
    connect(cboArquivo_, &QComboBox::currentIndexChanged, this, &TPainelLogErros::aplicaFiltro);
    // After a sort the first row of the clicked column becomes current, so the detail box shows
    // that cell.
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        modelo_->ordenaPor(coluna);
        if (modelo_->rowCount() > 0) grade_->setCurrentIndex(modelo_->index(0, coluna));
    });
    connect(grade_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPainelLogErros::mostraDetalhe);
    // Each filter, sort or load resets the model; this refreshes the box from whatever cell is
    // current afterwards.
    connect(modelo_, &QAbstractItemModel::modelReset, this, &TPainelLogErros::mostraDetalhe);
    connect(grade_, &QTableView::doubleClicked, this, &TPainelLogErros::abreLinha);
    connect(btnImprimirErros_, &QPushButton::clicked, this, &TPainelLogErros::imprimirErros);
}

void TPainelLogErros::limpa() {
    modelo_->defineLinhas({});
    QSignalBlocker b(cboArquivo_);
    cboArquivo_->clear();
    cboArquivo_->addItem(QStringLiteral("TODOS"));
    cboArquivo_->setCurrentIndex(0);
    aplicaFiltro();
    memDetalhe_->clear();
}

void TPainelLogErros::adicionaArquivo(const QString& rotulo) {
    // Exact, case-sensitive match: a label already listed is not added again, while one differing
    // only in case gets its own entry.
    if (cboArquivo_->findText(rotulo, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        cboArquivo_->addItem(rotulo);
}

void TPainelLogErros::carrega(std::vector<LogRow> linhas) {
    modelo_->defineLinhas(std::move(linhas));
    // Widths are measured over every row of the log, not only the ones the filters let through.
    AjustaColunas();
}

void TPainelLogErros::aplicaFiltro() {
    modelo_->filtra(cboFiltro_->currentText(), cboArquivo_->currentText());
}

// Each column gets the larger of a character estimate and the measured text. For ERRO: title 4
// characters, longest message 50, so the estimate is 50 × 8 = 400; if that message measures 380
// pixels plus 9 of margins, 400 is kept. The status column measures no pixels, its text being
// hidden, so only the estimate sizes it.
void TPainelLogErros::AjustaColunas() {
    const auto& rows = modelo_->log().rows();
    const QFontMetrics fm(grade_->font());
    // What the style puts around a cell's text, measured on the first row,
    // and the grid line.
    auto margens = [&](int c) {
        // With no visible row there is no cell to measure, so the margin is 0.
        if (modelo_->rowCount() == 0) return 0;
        const QModelIndex i = modelo_->index(0, c);
        return LarguraCelula(grade_, i) - fm.horizontalAdvance(i.data().toString()) +
               (grade_->showGrid() ? 1 : 0);
    };
    for (int c = 0; c < kColunasLog; ++c) {
        qsizetype maior = 0;
        int pixels = 0;
        for (const LogRow& r : rows) {
            const QString t = ModeloLogErros::texto(r, c);
            maior = std::max(maior, t.size());
            if (c != colStatus) pixels = std::max(pixels, fm.horizontalAdvance(t));
        }
        const qsizetype titulo = ModeloLogErros::titulo(c).size();
        // Per character, 10 pixels of the title or 8 of the longest text; never
        // less than the longest text really takes, so no text is cut.
        const int largura = int(titulo > maior ? titulo * 10 : maior * 8);
        grade_->setColumnWidth(c, std::max(largura, pixels > 0 ? pixels + margens(c) : 0));
    }
    if (modelo_->rowCount() > 0) grade_->setCurrentIndex(modelo_->index(0, 0));
}

void TPainelLogErros::mostraDetalhe() {
    const QModelIndex i = grade_->currentIndex();
    // kTextoRole gives the status column's text too, which the grid itself leaves out.
    memDetalhe_->setPlainText(i.isValid() ? i.data(ModeloLogErros::kTextoRole).toString() : QString());
}

void TPainelLogErros::abreLinha(const QModelIndex& index) {
    // Only a double click on the LINHA column opens the window, and it shows the row's whole line
    // rather than the 600-character cut.
    if (!index.isValid() || index.column() != colLinha) return;
    const QString linha = modelo_->linha(index.row()).linha;
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("FrmLinhaLog"));
    dlg.setWindowTitle(ModeloLogErros::titulo(colLinha));
    dlg.resize(700, 300);
    auto* texto = new QPlainTextEdit(&dlg);
    texto->setObjectName(QStringLiteral("memLinha"));
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    texto->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    texto->setPlainText(linha);
    auto* lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(texto);
    // Centred on the main window.
    const QRect principal = window()->frameGeometry();
    // Subtracting half of the dialog's 700 × 300 size puts its centre on the main window's centre.
    dlg.move(principal.center() - QPoint(350, 150));
    dlg.exec();
}

} // namespace velm::app
