#pragma once
// Cells of lists and grids that show whole texts: the width a cell needs,
// whether its text is cut, and the whole text as the tooltip of a cut cell.
#include <QModelIndex>

class QAbstractItemView;

namespace velm::app {

// Width in pixels that the cell needs to show its whole text, with its icon
// and check box, as the view's style lays it out (an explicit size hint of
// the item is ignored).
int LarguraCelula(const QAbstractItemView* view, const QModelIndex& index);

// Whether the cell's text is cut (elided) at its current width.
bool CelulaCortada(const QAbstractItemView* view, const QModelIndex& index);

// From now on a cut cell of the view shows its whole text as a tooltip;
// cells that have a tooltip of their own keep it, whole cells show none.
void DicaTextoCortado(QAbstractItemView* view);

} // namespace velm::app
