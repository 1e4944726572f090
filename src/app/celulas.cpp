/*
 * Measures item-view cells the way the view's style lays them out and uses that measure to show
 * tooltips. opcaoCelula builds the style option a delegate would paint with, LarguraCelula asks
 * the style for the width that option needs, and CelulaCortada compares that width with the cell's
 * current rectangle. DicaTextoCortado installs a filter on the viewport that answers tooltip
 * events with the whole text of a cut cell.
 */
#include "app/celulas.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

namespace velm::app {

namespace {

// The option the view's delegate would paint the cell with, as far as the
// width of its contents goes.
QStyleOptionViewItem opcaoCelula(const QAbstractItemView* view, const QModelIndex& index) {
    // The hover state is cleared so that the pointer's position never changes the measure. A font
    // given through FontRole overrides the view's font. The icon size falls back to the style's
    // small-icon metric, and the feature flags make the style reserve room for text, icon and
    // check box. SizeHintRole is never read.
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.state &= ~QStyle::State_MouseOver;
    opt.font = view->font();
    if (const QVariant f = index.data(Qt::FontRole); f.isValid()) opt.font = f.value<QFont>();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.index = index;
    opt.widget = view;
    opt.textElideMode = view->textElideMode();
    const int icone = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    opt.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icone, icone);
    opt.text = index.data(Qt::DisplayRole).toString();
    if (!opt.text.isEmpty()) opt.features |= QStyleOptionViewItem::HasDisplay;
    const QVariant decoracao = index.data(Qt::DecorationRole);
    if (decoracao.isValid() && !decoracao.isNull()) opt.features |= QStyleOptionViewItem::HasDecoration;
    if (index.data(Qt::CheckStateRole).isValid()) opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.rect = view->visualRect(index);
    return opt;
}

class FiltroDica : public QObject {
  public:
    // The view is the filter's parent, so the filter is destroyed with the view.
    explicit FiltroDica(QAbstractItemView* view) : QObject(view), view_(view) {}

  protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Only tooltip events on this view's viewport are handled; every other event passes on
        // unchanged.
        if (e->type() != QEvent::ToolTip || obj != view_->viewport()) return false;
        auto* ajuda = static_cast<QHelpEvent*>(e);
        const QModelIndex index = view_->indexAt(ajuda->pos());
        if (!index.isValid()) return false;
        const QVariant propria = index.data(Qt::ToolTipRole);
        // A cell with a tooltip of its own lets the event through, so the view shows that tooltip
        // as usual.
        if (propria.isValid() && !propria.toString().isEmpty()) return false;
        // The cell's rectangle is passed so the tooltip closes when the pointer leaves the cell.
        // For a whole cell, any open tooltip is hidden and the event is consumed, so the view
        // shows nothing.
        if (CelulaCortada(view_, index)) {
            QToolTip::showText(ajuda->globalPos(), index.data(Qt::DisplayRole).toString(), view_->viewport(),
                               view_->visualRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }

  private:
    QAbstractItemView* view_;
};

} // namespace

int LarguraCelula(const QAbstractItemView* view, const QModelIndex& index) {
    // An invalid index needs no width.
    if (!index.isValid()) return 0;
    const QStyleOptionViewItem opt = opcaoCelula(view, index);
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), view).width();
}

bool CelulaCortada(const QAbstractItemView* view, const QModelIndex& index) {
    // A cell with no text is never counted as cut, even when its icon does not fit.
    if (!index.isValid() || index.data(Qt::DisplayRole).toString().isEmpty()) return false;
    // For example, a cell that needs 140 pixels in a column 120 pixels wide is cut; at 120 or less
    // it is whole.
    return LarguraCelula(view, index) > view->visualRect(index).width();
}

void DicaTextoCortado(QAbstractItemView* view) {
    // Each call installs one more filter, owned by the view.
    view->viewport()->installEventFilter(new FiltroDica(view));
}

} // namespace velm::app
