#pragma once
// The rows of a register, held in memory like a client dataset: read by one
// statement (or filled from a file), edited in place, inserted and deleted as
// pending changes, and written back in one read-committed transaction.
//
// Every register screen, relationship grid, lookup and court code table of
// the module is a RowSet (a TableDefinition says what it reads and how it
// writes back) shown through one table model (RowSetModel). A register
// screen keeps two: the list (the key and a few display columns, filtered
// by the search box, never written) and the record (the rows being edited).
//
// Saving (apply, or write inside the caller's transaction):
// - every pending row goes to the database in ONE transaction, every value
//   as a bound parameter: deletions first, then changes, then insertions,
//   each group in row order;
// - a change writes only the writable columns that differ from the values
//   read, once per table row (rows that show the same table row, as a join
//   can list one account twice, share their edits), and finds its row by the
//   key as it was read (a changed key is written too) and, with
//   Locate::KeyAndOldValues, by the old values of the columns it changes, so
//   that a row changed meanwhile by someone else is refused, not overwritten;
// - an insertion sends the columns that hold a value (so the table's defaults
//   fill the others) and reads the key back with RETURNING, because a trigger
//   may give the row a key of its own;
// - every row is tried, and when the database refuses any of them the
//   transaction is rolled back: nothing is half-saved. Each refusal names
//   its row, Firebird's own message and what kind of failure it is (the
//   row's values, a conflict with another user's save, or the database
//   itself: a full disk, a read-only database, a lost connection; a failure
//   of the database stops the save at once). The refused rows carry their
//   message until the next save; every pending row stays pending (inserted
//   rows keep the key they had on the screen), except a refused deletion,
//   which is cancelled so that the row comes back. The next apply tries
//   again, or discardChanges drops them.
// - a change whose row is no longer found is a conflict; a deletion whose
//   row is already gone is not a failure.
#include "db/firebird.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace velm::registers {

enum class ColumnType {
    Integer, // whole numbers (qint64)
    Text,    // texts; width 0 for a text blob (memo)
    Date,    // dates; the null date is "empty"
    Decimal, // exact numbers (NUMERIC/DECIMAL)
    Double,  // floating numbers (DOUBLE PRECISION)
    Time,    // times of day, shown hh:mm (hh:mm:ss when the seconds are not 0)
};

struct Column {
    QString name; // name in the result, upper case
    ColumnType type = ColumnType::Text;
    int width = 0;            // characters of a text column; display hint otherwise
    bool key = false;         // part of the key the row is written back by
    bool writable = true;     // false: joined in for display, never written
    bool required = false;    // must hold a value before the row can be saved
    bool blankAsNull = false; // a text of blanks is stored as null
    QString title;            // grid title; the name when empty
    QString caption() const { return title.isEmpty() ? name : title; }
};

enum class Locate {
    Key,            // the key alone
    KeyAndOldValues // the key and the old values of the columns written
};

struct TableDefinition {
    QString table; // table written back; empty for a read-only set
    std::vector<Column> columns;
    QString selectSql; // the statement open() runs, '?' parameters
    Locate locate = Locate::Key;
    QString order; // column the rows are kept sorted by after reading (pt-BR order)
};

// Builders of a table declaration's columns: a column; a key column
// (required); a column joined in for display, never written.
Column column(const char* name, ColumnType type, int width, const char* title = nullptr);
Column keyColumn(const char* name, ColumnType type, int width, const char* title = nullptr);
Column shownColumn(const char* name, ColumnType type, int width, const char* title = nullptr);

// A column of a definition, found by name (case-insensitive), with another
// title; for lists and lookups that show some columns of a table declared
// once. Throws std::out_of_range when the table has no such column.
Column columnOf(const TableDefinition& def, const QString& name, const char* title = nullptr);

enum class RowState { Unchanged, Inserted, Modified, Deleted };

enum class FailureKind {
    Row,      // the row's values (a constraint, a value the column does not take)
    Conflict, // another save got there first (key taken, row changed or locked meanwhile)
    Database, // the database itself (disk full, read-only, connection lost, schema)
};

// What kind of failure a database error is, from Firebird's error code.
FailureKind failureKind(const db::DbError& e);

// A row the database refused, with Firebird's message.
struct Refusal {
    int row = -1;                         // row index after the save (-1: not a row's, e.g. the commit)
    RowState state = RowState::Unchanged; // what was being done to it
    FailureKind kind = FailureKind::Row;
    QString message; // Firebird's message, as received, or the reason
    long sqlcode = 0;
    long gdscode = 0;
};

struct ApplyResult {
    bool ok = true; // everything written (and, for apply, committed)
    int inserted = 0;
    int modified = 0;
    int deleted = 0;
    std::vector<Refusal> refusals; // in the order met; the first one is the one to show
    const Refusal* refusal() const { return refusals.empty() ? nullptr : &refusals.front(); }
    // Keys the database gave inserted rows: (row, key values in column order).
    std::vector<std::pair<int, std::vector<db::Value>>> returnedKeys;
};

// The message of a required column left empty (the same words the host's
// data layer uses, so that TrataErroBanco recognises it).
QString requiredMessage(const QString& column);

// The value as the screens show it (pt-BR): dates dd/mm/yyyy, times hh:mm,
// floating and exact numbers with thousands points and two decimals
// ("9.135.856,07"), whole numbers and texts as they are; null is empty.
QString displayText(const Column& col, const db::Value& v);

// Order of two values of a column: empty first; texts in Portuguese order
// ("JOÃO" before "JOSÉ", letter case aside), numbers and dates by value.
int compareValues(const Column& col, const db::Value& a, const db::Value& b);
int compareTexts(const QString& a, const QString& b);

class RowSet {
  public:
    explicit RowSet(TableDefinition def);

    const TableDefinition& definition() const { return def_; }
    const std::vector<Column>& columns() const { return def_.columns; }
    int columnCount() const { return int(def_.columns.size()); }
    int columnIndex(const QString& name) const; // -1 when absent
    bool readOnly() const { return def_.table.isEmpty(); }
    // A column a grid may edit: writable and not part of the key (a set
    // without a table, such as a court table kept in a file, is edited too).
    bool editable(int column) const;

    // Loads the rows of the definition's statement; every pending change and
    // refusal is dropped. Columns of the result that the definition does not
    // declare are ignored; declared columns the result lacks stay empty.
    void open(db::Connection& conn, const db::Params& params = {});
    // The same with another statement (a filtered search).
    void openSql(db::Connection& conn, const QString& sql, const db::Params& params = {});
    // Rows from elsewhere (a file), as read: nothing pending.
    void setRows(std::vector<std::vector<db::Value>> rows);
    // No rows, nothing pending.
    void clear();
    bool isOpen() const { return open_; }

    // Visible rows (pending deletions are not among them).
    int rowCount() const { return int(rows_.size()); }
    const db::Value& value(int row, int column) const;
    const db::Value& value(int row, const QString& column) const;
    RowState state(int row) const;
    // The database's message for a row refused by the last save, or empty.
    QString refusal(int row) const;

    // Sets a value. A row read from the database shares it with the rows
    // that show the same table row. Setting the value already held changes
    // nothing; setting back the value read makes the row unchanged again.
    void setValue(int row, int column, const db::Value& v);
    void setValue(int row, const QString& column, const db::Value& v);
    // Appends an inserted row with every column empty; answers its index.
    int appendRow();
    // An inserted row simply vanishes; any other becomes a pending deletion.
    void deleteRow(int row);

    // The first required column that is empty in the row, or an empty text.
    QString missingRequired(int row) const;

    bool hasPendingChanges() const;
    // Table rows with pending changes (rows sharing a table row count once).
    int pendingCount() const;
    // Drops every pending change: insertions removed, changes reverted,
    // deletions restored, refusals forgotten.
    void discardChanges();

    // Writes the pending rows in the caller's transaction (see the top of
    // this file) without ending it. The caller commits and calls accept, or
    // rolls back and calls reject. Throws std::logic_error on a read-only
    // set or a table without a key column.
    ApplyResult write(db::Transaction& tx);
    // After the commit of a successful write: the rows are now as the
    // database holds them.
    void accept(const ApplyResult& r);
    // After the rollback of a refused write: refused rows marked, a refused
    // deletion cancelled; everything else stays pending.
    void reject(ApplyResult& r);
    // write in a read-committed transaction of its own, then commit and
    // accept, or roll back and reject.
    ApplyResult apply(db::Connection& conn);

    // Sorts the visible rows by a column (stable; see compareValues).
    // Answers the old index of each row in its new place.
    std::vector<int> sortBy(int column, bool ascending);

    // The value converted to the column's type (texts typed on the screen to
    // numbers, dates and times, "1.234,56" and "1234.56" alike, "08:30" and
    // "08:30:15"; an empty text is null). *ok false when the text is not a valid value of that type.
    static db::Value convert(const Column& col, const db::Value& v, bool* ok = nullptr);

  private:
    struct Row {
        std::vector<db::Value> values;
        std::vector<db::Value> original; // as read (or as last written)
        bool inserted = false;
        QString refusal;
    };
    void load(db::Connection& conn, const QString& sql, const db::Params& params);
    void sortByOrder();
    db::Value stored(int column, const db::Value& v) const;
    bool changed(const Row& r) const;
    QString keyOf(const Row& r) const;
    QString whereKey(db::Params& params, const Row& r) const;
    QStringList keyColumns() const;

    TableDefinition def_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_; // pending deletions, in the order they were made
    bool open_ = false;
};

// The list of a register screen and its search.
struct ListDefinition {
    QString select;     // "SELECT CODIGO, NOME ... FROM TCMCE_GEST" (no WHERE, no ORDER BY)
    QString orderBy;    // "ORDER BY NOME"
    QString codeColumn; // searched by "&Código": equal to the number typed
    QString nameColumn; // searched by "&Descrição": holds the text typed, letter case as typed
    std::vector<Column> columns;
    QString order; // column the list is kept sorted by (pt-BR order), as TableDefinition::order
};

enum class SearchBy { Code, Description };

// The list statement for a search, the typed text going as a bound
// parameter (added to *params). A blank text lists every row.
QString listSql(const ListDefinition& def, SearchBy by, const QString& text, db::Params* params);

// A read-only row set for a list definition.
TableDefinition listTable(const ListDefinition& def);

} // namespace velm::registers
