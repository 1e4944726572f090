/*
 * Shows a read-only table view with its own look. Every cell background comes from corDaCelula,
 * which picks the focused cell, the current row, or odd and even rows. The header is drawn with a
 * gradient and a sort arrow, and an optional mark column is drawn as a checkbox or a radio button.
 * The mark column is found by name, campoCK, among the model's headers. When mark editing is on, a
 * click or navigation key sets or flips the mark and submits the model. A header click sorts
 * through OrdenaGrid, and ColunaOrdem and OrdemDecrescente tell the header which column and
 * direction to draw.
 */
#include "app/velmdbgrid.h"

#include "app/funcoesregistro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyledItemDelegate>

namespace velm::app {

namespace {

class DelegateVelm : public QStyledItemDelegate {
  public:
    // Parenting the delegate to the grid makes Qt delete it together with the grid.
    explicit DelegateVelm(TVELMDBGrid* grade) : QStyledItemDelegate(grade), grade_(grade) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QModelIndex atual = grade_->currentIndex();
        const bool foco = atual == index && grade_->hasFocus();
        // The grid's own colour is filled first. Clearing the selected and focus states then stops
        // the style from painting its highlight over that colour.
        p->fillRect(option.rect, grade_->corDaCelula(index));

        QStyleOptionViewItem o(option);
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (foco) o.palette.setColor(QPalette::Text, Qt::black);
        if (index.column() == grade_->colunaCK()) {
            // The "S"/"N" column is a mark, not a text.
            const bool marcado = index.data(Qt::DisplayRole).toString().trimmed() == QLatin1String("S");
            QStyleOptionButton b;
            const int lado = 13;
            // A 13-pixel square centred in the cell: a cell centred at (50,10) gets the rect
            // (44,4,13,13), since 13/2 is 6.
            b.rect = QRect(o.rect.center().x() - lado / 2, o.rect.center().y() - lado / 2, lado, lado);
            b.state = QStyle::State_Enabled | (marcado ? QStyle::State_On : QStyle::State_Off);
            QStyle* s = grade_->style();
            s->drawPrimitive(grade_->CheckBox() ? QStyle::PE_IndicatorCheckBox
                                                : QStyle::PE_IndicatorRadioButton,
                             &b, p, grade_);
        } else {
            QStyledItemDelegate::paint(p, o, index);
        }
        // The custom hook draws last, over everything, and receives the original option with its
        // selected state intact.
        if (const auto& fn = grade_->desenhoCelula()) fn(p, option, index);
    }

  private:
    TVELMDBGrid* grade_;
};

} // namespace

TVELMDBGrid::TVELMDBGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("TVELMDBGrid"));
    DefineTag(this, kTagClaro);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);
    setFrameShape(QFrame::NoFrame);
    // Cells are never edited in place; marks change only through marcaLinha.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new DelegateVelm(this));
    setHorizontalHeader(new TVELMCabecalho(this));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TVELMDBGrid::ordenaPelaColuna);
    connect(this, &QAbstractItemView::clicked, this, &TVELMDBGrid::clique);
}

// Colours are read only at paint time, so each setter repaints the viewport.
void TVELMDBGrid::setCorImpar(const QColor& c) {
    corImpar_ = c;
    viewport()->update();
}
void TVELMDBGrid::setCorPar(const QColor& c) {
    corPar_ = c;
    viewport()->update();
}
void TVELMDBGrid::setCorFoco(const QColor& c) {
    corFoco_ = c;
    viewport()->update();
}
void TVELMDBGrid::setCorLinha(const QColor& c) {
    corLinha_ = c;
    viewport()->update();
}

void TVELMDBGrid::setCampoCK(const QString& campo) {
    campoCK_ = campo;
    viewport()->update();
}

// setModel brings a new selection model, so the repaint on a current-row move is connected again
// for each model.
void TVELMDBGrid::setModel(QAbstractItemModel* m) {
    QTableView::setModel(m);
    // The current row has a colour of its own: a move repaints the rows.
    if (selectionModel())
        connect(selectionModel(), &QItemSelectionModel::currentChanged, viewport(),
                [this] { viewport()->update(); });
}

int TVELMDBGrid::colunaCK() const {
    // Returns -1 when there is no mark field or no model. The name comes from kNomeColunaRole when
    // the model supplies it, otherwise from the caption. It is compared trimmed and
    // case-insensitive, so "marca" matches " MARCA ".
    if (campoCK_.isEmpty() || !model()) return -1;
    for (int c = 0; c < model()->columnCount(); ++c) {
        const QVariant nome = model()->headerData(c, Qt::Horizontal, kNomeColunaRole);
        const QString n =
            nome.isValid() ? nome.toString() : model()->headerData(c, Qt::Horizontal).toString();
        if (n.trimmed().compare(campoCK_, Qt::CaseInsensitive) == 0) return c;
    }
    return -1;
}

QColor TVELMDBGrid::corDaCelula(const QModelIndex& index) const {
    const QModelIndex atual = currentIndex();
    // Priority goes to the focused cell, then the rest of the current row, then the alternating
    // colours. Row index 0 gives (0+1)%2 == 1, so corImpar; row 1 gives corPar.
    if (atual == index && hasFocus()) return corFoco_;
    if (atual.isValid() && atual.row() == index.row()) return corLinha_;
    // Record numbers count from 1: the first row is odd.
    return (index.row() + 1) % 2 == 1 ? corImpar_ : corPar_;
}

void TVELMDBGrid::ordenaPelaColuna(int coluna) {
    if (!model()) return;
    OrdenaGrid(model(), coluna);
    // The title needs room for the caption and the arrow.
    const QString titulo = model()->headerData(coluna, Qt::Horizontal).toString();
    // The space needed is the caption width plus 24. The column grows by a single 16-pixel step
    // per sort: a 60-pixel caption needs 84, so a 70-pixel column becomes 86.
    const int precisa = horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + 16 + 8;
    if (columnWidth(coluna) < precisa) setColumnWidth(coluna, columnWidth(coluna) + 16);
    // After a sort, the current cell returns to the first row, keeping its column.
    if (model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, currentIndex().isValid() ? currentIndex().column() : 0));
    horizontalHeader()->viewport()->update();
    viewport()->update();
    emit ordenada(coluna);
}

void TVELMDBGrid::marcaLinha(int linha) {
    const int ck = colunaCK();
    // Nothing happens without a mark column or with a row out of range.
    if (ck < 0 || !model() || linha < 0 || linha >= model()->rowCount()) return;
    const QModelIndex i = model()->index(linha, ck);
    if (checkBox_) {
        const bool marcado = i.data(Qt::DisplayRole).toString().trimmed() == QLatin1String("S");
        model()->setData(i, marcado ? QStringLiteral("N") : QStringLiteral("S"));
    } else {
        // One row at a time: the unsaved marks go first.
        model()->revert();
        model()->setData(model()->index(linha, ck), QStringLiteral("S"));
    }
    // Asks the model to commit the pending change; what that commits depends on the model.
    model()->submit();
    viewport()->update();
}

void TVELMDBGrid::clique(const QModelIndex& index) {
    // Ignored for an invalid index or while mark editing is off.
    if (!index.isValid() || !editarCK_) return;
    const int ck = colunaCK();
    if (ck < 0) return;
    // With autoCheck, a click anywhere in a row marks it; without it, only a click on the mark
    // column does.
    if (index.column() == ck || autoCheck_) marcaLinha(index.row());
}

void TVELMDBGrid::keyPressEvent(QKeyEvent* e) {
    // The base moves the current cell first, so the keys below act as a click on the cell just
    // reached. With autoCheck, walking with Up or Down marks each row landed on.
    QTableView::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        clique(currentIndex());
        break;
    default:
        break;
    }
}

TVELMCabecalho::TVELMCabecalho(TVELMDBGrid* grade) : QHeaderView(Qt::Horizontal, grade), grade_(grade) {
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TVELMCabecalho::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    // Saving and restoring the painter keeps this section's pen and antialiasing from leaking into
    // the next one.
    p->save();
    const QAbstractItemModel* m = model();
    // The column that ColunaOrdem reports gets a flat pale green fill; every other section gets
    // the teal gradient.
    const bool ordenada = m && ColunaOrdem(m) == logicalIndex;
    if (ordenada) {
        p->fillRect(rect, QColor(192, 220, 192));
    } else {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        g.setColorAt(0.0, QColor(64, 160, 160));
        g.setColorAt(1.0, QColor(0, 96, 104));
        p->fillRect(rect, g);
    }
    p->setPen(QColor(0, 72, 80));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString titulo = m ? m->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    QRect texto = rect.adjusted(4, 0, -4, 0);
    if (ordenada) {
        // The arrow after the caption: down for a descending order.
        const int x =
            std::min(texto.left() + fontMetrics().horizontalAdvance(titulo) + 4, texto.right() - 10);
        const int cy = rect.center().y();
        QPainterPath seta;
        // Descending gives a point at the bottom (cy+3); ascending gives one at the top.
        if (OrdemDecrescente(m)) {
            seta.moveTo(x, cy - 3);
            seta.lineTo(x + 9, cy - 3);
            seta.lineTo(x + 4.5, cy + 3);
        } else {
            seta.moveTo(x, cy + 3);
            seta.lineTo(x + 9, cy + 3);
            seta.lineTo(x + 4.5, cy - 3);
        }
        seta.closeSubpath();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillPath(seta, Qt::black);
        // The caption is clipped to end 2 pixels before the arrow.
        texto.setRight(x - 2);
    }
    // Black text on the green sorted section, white text on the gradient.
    p->setPen(ordenada ? Qt::black : Qt::white);
    p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, titulo);
    p->restore();
}

} // namespace velm::app
