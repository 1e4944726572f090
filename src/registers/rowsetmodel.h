#pragma once
// The one table model of the module's grids: the rows of a RowSet, shown as
// the screens show them (displayText: pt-BR numbers, dd/mm/yyyy dates),
// sorted by column type (compareValues), edited through setData (a typed
// text converted to the column's type), refused rows marked, with their
// message as the tip. Register lists, record grids, relationship grids,
// lookups and court code tables are all views of it.
#include "registers/rowset.h"

#include <QAbstractTableModel>
#include <QVariant>

namespace velm::registers {

class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Role under which the model names a column (its database name).
    static constexpr int kColumnNameRole = Qt::UserRole + 40;
    // Role telling whether a cell's row was refused by the last save.
    static constexpr int kRefusedRole = Qt::UserRole + 41;

    explicit RowSetModel(RowSet& rows, QObject* parent = nullptr);

    RowSet& rows() const { return rows_; }
    // After the rows were reopened or replaced behind the model's back.
    void reload();
    // After values (not rows) changed behind the model's back.
    void refresh();
    // Appends an inserted row; answers its index.
    int appendRow();
    // Whether views may open editors on the cells of editable columns (on by
    // default; lists and lookups turn it off). setData takes values for
    // those columns either way (a grid's check marks).
    void setEditable(bool on) { editable_ = on; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display and edit: displayText. Tool tip: the row's refusal, and
    // kRefusedRole whether there is one. Numbers are aligned right.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A text is converted to the column's type (false, and nothing changes,
    // for a text that is not a value of that type); QDate, whole and
    // floating numbers are taken as they are. Rows showing the same table
    // row change with it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Drops every pending change of the rows (the grid's radio marks).
    void revert() override;

    // A value from a control or an editor as the column's type.
    static db::Value fromVariant(const Column& col, const QVariant& v, bool* ok = nullptr);

  private:
    RowSet& rows_;
    bool editable_ = true;
};

} // namespace velm::registers
