#pragma once
// The rows of a register screen, held in memory like a client dataset: read
// by one statement, edited in place, inserted and deleted as pending
// changes, and written back in one read-committed transaction.
//
// Every register and relationship screen keeps two of these: the list (the
// key and a few display columns, filtered by the search box, never written)
// and the record (the rows being edited, written back by their full key).
//
// Saving (apply):
// - all pending rows go to the database in ONE read-committed transaction,
//   every value as a bound parameter: deletions first, then changes, then
//   insertions, each group in row order;
// - a change writes only the columns that differ from the values read and
//   finds its row by the key as it was read (so a changed key is written
//   too);
// - an insertion sends the columns that hold a value (so the table's defaults
//   fill the others) and reads the key back with RETURNING, because a trigger
//   may give the row a key of its own (TCMCE_GEST gives a fresh CODIGO for 0
//   and for a key already taken);
// - when the database refuses a row, the transaction is rolled back: nothing
//   is half-saved. Every pending row stays pending (inserted rows keep the
//   key they were given on the screen, not the one the rolled-back insert
//   returned), except a refused deletion, which is cancelled so that the row
//   comes back on the screen. The refused row and Firebird's own message are
//   returned; the caller shows them (TrataErroBanco) and the next apply tries
//   again, or discardChanges drops them.
// - a change whose row is no longer found by its key is a refusal too; a
//   deletion whose row is already gone is not.
#include "db/firebird.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velm::registers {

enum class ColumnType {
    Integer, // whole numbers (qint64)
    Text,    // texts; width 0 for a text blob (memo)
    Date,    // dates; the null date is "empty"
    Decimal, // exact numbers (NUMERIC/DECIMAL)
    Double,  // floating numbers (DOUBLE PRECISION)
};

struct Column {
    QString name;           // name in the result, upper case
    ColumnType type = ColumnType::Text;
    int width = 0;          // characters of a text column; display hint otherwise
    bool key = false;       // part of the key the row is written back by
    bool writable = true;   // false: joined in for display, never written
    bool required = false;  // must hold a value before the row can be saved
    QString title;          // grid title; the name when empty
    QString caption() const { return title.isEmpty() ? name : title; }
};

struct TableDefinition {
    QString table;              // table written back; empty for a read-only list
    std::vector<Column> columns;
    QString selectSql;          // the statement open() runs, '?' parameters
};

enum class RowState { Unchanged, Inserted, Modified, Deleted };

// A row the database refused, with Firebird's message.
struct Refusal {
    int row = -1;               // row index after apply (-1: the commit failed)
    RowState state = RowState::Unchanged; // what was being done to it
    QString message;            // Firebird's message, as received
    long sqlcode = 0;
    long gdscode = 0;
};

struct ApplyResult {
    bool ok = true;             // everything written and committed
    int inserted = 0;
    int modified = 0;
    int deleted = 0;
    std::optional<Refusal> refusal;
};

// The message of a required column left empty (the same words the host's
// data layer uses, so that TrataErroBanco recognises it).
QString requiredMessage(const QString& column);

class RegisterTable {
public:
    explicit RegisterTable(TableDefinition def);

    const TableDefinition& definition() const { return def_; }
    const std::vector<Column>& columns() const { return def_.columns; }
    int columnCount() const { return int(def_.columns.size()); }
    int columnIndex(const QString& name) const; // -1 when absent
    bool readOnly() const { return def_.table.isEmpty(); }

    // Loads the rows of the definition's statement; every pending change is
    // dropped. Columns of the result that the definition does not declare are
    // ignored; declared columns the result lacks stay empty.
    void open(db::Connection& conn, const db::Params& params = {});
    // The same with another statement (the list's filtered search).
    void openSql(db::Connection& conn, const QString& sql, const db::Params& params = {});
    // No rows, nothing pending.
    void clear();
    bool isOpen() const { return open_; }

    // Visible rows (pending deletions are not among them).
    int rowCount() const { return int(rows_.size()); }
    const db::Value& value(int row, int column) const;
    const db::Value& value(int row, const QString& column) const;
    RowState state(int row) const;

    // Sets a value; an unchanged row becomes Modified (an inserted row stays
    // Inserted). Setting the value already held changes nothing.
    void setValue(int row, int column, const db::Value& v);
    void setValue(int row, const QString& column, const db::Value& v);
    // Appends an inserted row with every column empty; answers its index.
    int appendRow();
    // An inserted row simply vanishes; any other becomes a pending deletion.
    void deleteRow(int row);

    // The first required column that is empty in the row, or an empty text.
    QString missingRequired(int row) const;

    bool hasPendingChanges() const;
    int pendingCount() const;
    // Drops every pending change: insertions removed, changes reverted,
    // deletions restored.
    void discardChanges();

    // Writes the pending rows (see the top of this file).
    ApplyResult apply(db::Connection& conn);

    // Sorts the visible rows by a column (empty values first when
    // ascending); stable, so equal values keep their order.
    void sortBy(int column, bool ascending);

    // The value converted to the column's type (texts typed on the screen to
    // numbers and dates; an empty text is null). *ok false when the text is
    // not a valid value of that type.
    static db::Value convert(const Column& col, const db::Value& v, bool* ok = nullptr);

private:
    struct Row {
        std::vector<db::Value> values;
        std::vector<db::Value> original; // as read (or as last written)
        RowState state = RowState::Unchanged;
    };
    void load(db::Connection& conn, const QString& sql, const db::Params& params);
    QString whereKey(db::Params& params, const Row& r) const;
    QStringList keyColumns() const;

    TableDefinition def_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_; // pending deletions, in the order they were made
    bool open_ = false;
};

// The list of a register screen and its search.
struct ListDefinition {
    QString select;      // "SELECT CODIGO, NOME ... FROM TCMCE_GEST" (no WHERE, no ORDER BY)
    QString orderBy;     // "ORDER BY NOME"
    QString codeColumn;  // searched by "&Código": equal to the number typed
    QString nameColumn;  // searched by "&Descrição": holds the text typed, letter case as typed
    std::vector<Column> columns;
};

enum class SearchBy { Code, Description };

// The list statement for a search, the typed text going as a bound
// parameter (added to *params). A blank text lists every row.
QString listSql(const ListDefinition& def, SearchBy by, const QString& text, db::Params* params);

// A read-only table for a list definition.
TableDefinition listTable(const ListDefinition& def);

} // namespace velm::registers
