#pragma once
// The rows of a code-relationship grid: a host table read with its court
// columns, edited in place (rows are never added nor removed), and written
// back in one read-committed transaction.
//
// Saving (apply):
// - each changed row is written once by its FULL key as it was read, with
//   bound parameters, and only the columns that changed; a write that would
//   touch more than one row is refused (the key would not be the table's);
// - with ChaveEValoresAntigos the row is also located by the old values of
//   the columns that changed, so a row changed meanwhile by someone else is
//   refused instead of overwritten;
// - every changed row is tried, and when the database refuses any of them
//   the whole transaction is rolled back: nothing is half-saved, and no
//   transaction stays open. All changes stay pending on the screen, the
//   refused rows carry their message (recusa()) until the next apply or
//   discardChanges;
// - rows that show the same table row (a join can list one account several
//   times) share their edits: a value set on one is set on all of them.
#include "registers/registertable.h"

#include <QString>
#include <vector>

namespace velm::registers {

enum class Localizacao {
    PelaChave,            // the key alone
    ChaveEValoresAntigos, // the key and the old values of the changed columns
};

struct DefinicaoGrade {
    QString table;               // table written back
    std::vector<Column> columns; // key columns are never edited; writable = editable
    QString selectSql;           // the statement the grid reads ("?" parameters)
    Localizacao localizacao = Localizacao::ChaveEValoresAntigos;
    // Columns whose text is stored as null when it holds only blanks.
    QStringList brancoComoNulo;
};

struct RecusaLinha {
    int row = -1;
    QString message; // Firebird's message, as received, or the reason
};

struct ResultadoGrade {
    bool ok = true;     // everything written and committed
    int gravadas = 0;   // table rows written
    std::vector<RecusaLinha> recusas; // one per refused table row (its first grid row)
};

class GradeCodigos {
  public:
    explicit GradeCodigos(DefinicaoGrade def);

    const DefinicaoGrade& definition() const { return def_; }
    const std::vector<Column>& columns() const { return def_.columns; }
    int columnCount() const { return int(def_.columns.size()); }
    int columnIndex(const QString& name) const;
    bool editable(int column) const;

    // Reads the rows; pending changes and refusals are dropped.
    void open(db::Connection& conn, const QString& sql, const db::Params& params = {});
    void open(db::Connection& conn) { open(conn, def_.selectSql); }
    void clear() { rows_.clear(); }

    int rowCount() const { return int(rows_.size()); }
    const db::Value& value(int row, int column) const;
    const db::Value& value(int row, const QString& column) const;
    // Sets an editable column (and the same column of every row that shows
    // the same table row). False for a key or read-only column.
    bool setValue(int row, int column, const db::Value& v);
    bool setValue(int row, const QString& column, const db::Value& v);

    bool modified(int row) const;
    // The database's message for a row refused by the last apply, or empty.
    QString recusa(int row) const;
    bool hasPendingChanges() const;
    // Table rows with pending changes.
    int pendingCount() const;
    void discardChanges();

    ResultadoGrade apply(db::Connection& conn);

    void sortBy(int column, bool ascending);

  private:
    struct Row {
        std::vector<db::Value> values;
        std::vector<db::Value> original;
        QString recusa;
    };
    QString keyOf(const Row& r) const;
    db::Value stored(int column, const db::Value& v) const;

    DefinicaoGrade def_;
    std::vector<Row> rows_;
};

} // namespace velm::registers
