#pragma once
// The cell painter and editor of the module's grids (relationship grids,
// court code tables, lookups): each cell's background and text colour come
// from a function of the screen; a row refused by the last save has dark
// red text; a text cell's editor has the
// limit of the column's width, which restricts typing and never cuts a
// longer value (LimiteTexto); a typed text that is not a value of the
// column's type is refused with a message.
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

namespace velm::app {

class DelegateGrade : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // `marcada`: the cell is drawn selected or focused.
    using Cores = std::function<void(const QModelIndex& index, bool marcada, QColor* fundo, QColor* texto)>;
    // Cells of a RowSetModel take the limit of their column; others none.
    DelegateGrade(QWidget* parent, Cores cores);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  private:
    Cores cores_;
};

// Rows alternating `impar` (odd record numbers, the first row) and `par`; a
// marked cell `marcada`; black text.
DelegateGrade::Cores CoresAlternadas(QColor impar, QColor par, QColor marcada);

} // namespace velm::app
