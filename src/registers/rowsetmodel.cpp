/*
 * Adapts a RowSet, held by reference and not owned, to Qt's item views; every call reads or writes
 * that RowSet directly, so the model keeps no copy of rows or values. Changes made through the
 * model send their own begin/end or dataChanged signals, while changes made to the RowSet directly
 * need reload (rows replaced) or refresh (values only) afterwards. Edits pass through fromVariant,
 * which turns an editor's value into the column's type before RowSet::setValue. sort moves
 * persistent indexes by the permutation that RowSet::sortBy answers.
 */
#include "registers/rowsetmodel.h"

#include <QDate>

namespace velm::registers {

RowSetModel::RowSetModel(RowSet& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}

void RowSetModel::reload() {
    // Nothing happens between begin and end because the RowSet has already changed; the reset only
    // makes views read every row again.
    beginResetModel();
    endResetModel();
}

void RowSetModel::refresh() {
    // index(0, 0) is invalid in an empty model, so no signal is sent when there are no rows or no
    // columns.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int RowSetModel::appendRow() {
    // The count is taken before appending, so the new row's index equals it and is announced
    // before it exists.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.appendRow();
    endInsertRows();
    return row;
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.rowCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.columnCount();
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Column& col = rows_.columns()[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The edit role also answers the display text, so an editor starts from the pt-BR text
        // that setData converts back.
        return displayText(col, rows_.value(index.row(), index.column()));
    case Qt::ToolTipRole: {
        const QString r = rows_.refusal(index.row());
        return r.isEmpty() ? QVariant() : QVariant(r);
    }
    case kRefusedRole:
        return !rows_.refusal(index.row()).isEmpty();
    case Qt::TextAlignmentRole:
        // Text, date and time columns keep the view's default alignment; integer, decimal and
        // double columns go right.
        if (col.type == ColumnType::Text || col.type == ColumnType::Date || col.type == ColumnType::Time)
            return {};
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, o, role);
    const Column& col = rows_.columns()[size_t(section)];
    if (role == Qt::DisplayRole) return col.caption();
    if (role == kColumnNameRole) return col.name;
    return {};
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // editable_ gates only this flag; setData takes values whatever it holds.
    if (editable_ && index.isValid() && rows_.editable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

db::Value RowSetModel::fromVariant(const Column& col, const QVariant& v, bool* ok) {
    if (ok) *ok = true;
    // An invalid or null variant clears the cell, and ok stays true.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? db::Value(v.toDate()) : db::Value();
    case QMetaType::QTime:
        return v.toTime().isValid() ? db::Value(v.toTime()) : db::Value();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return RowSet::convert(col, db::Value(qint64(v.toLongLong())), ok);
    case QMetaType::Double:
        // A double put into an integer column is truncated toward zero (2.9 becomes 2); any other
        // column keeps the double unchanged.
        return col.type == ColumnType::Integer ? db::Value(qint64(v.toDouble())) : db::Value(v.toDouble());
    default:
        break;
    }
    const QString t = v.toString();
    // A text column keeps the string exactly as typed, blanks included; only the empty string
    // becomes null.
    if (col.type == ColumnType::Text) return t.isEmpty() ? db::Value() : db::Value(t);
    return RowSet::convert(col, db::Value(t), ok);
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const Column& col = rows_.columns()[size_t(index.column())];
    if (!rows_.editable(index.column())) return false;
    bool ok = true;
    const db::Value v = fromVariant(col, value, &ok);
    if (!ok) return false;
    // Re-entering the held value succeeds without calling setValue or emitting a signal.
    if (rows_.value(index.row(), index.column()) == v) return true;
    rows_.setValue(index.row(), index.column(), v);
    // Rows showing the same table row changed with it.
    emit dataChanged(this->index(0, index.column()), this->index(rowCount() - 1, index.column()));
    return true;
}

void RowSetModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const std::vector<int> from = rows_.sortBy(column, order == Qt::AscendingOrder);
    // from[new] is a row's old index, so to[old] is its new one: from {2, 0, 1} gives to {1, 2,
    // 0}, moving a persistent index on old row 0 to row 1.
    std::vector<int> to(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        to[size_t(from[i])] = int(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << (i.row() < int(to.size()) ? this->index(to[size_t(i.row())], i.column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RowSetModel::revert() {
    beginResetModel();
    // A reset is needed because discarding removes inserted rows and restores deleted ones,
    // changing the row count.
    rows_.discardChanges();
    endResetModel();
}

} // namespace velm::registers
