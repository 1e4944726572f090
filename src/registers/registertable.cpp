/*
 * Keeps editable rows of one table and writes their changes back. load reads a statement and maps
 * result columns to the defined columns by name, keeping a copy of each row as read. setValue,
 * appendRow and deleteRow track a state per row, and deleted rows move to a separate list. apply
 * writes deletions, then updates, then inserts, in one read-committed transaction, locating rows
 * by their key values as read. On a database error it reports the refused row and leaves every
 * change pending. After a commit the current values become the new read values.
 */
#include "registers/registertable.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

namespace velm::registers {

namespace {

// Returned by reference for reads out of range, so value() needs no temporary; it is static so it
// outlives every caller.
const db::Value kNull;

// True only for text that is empty or all whitespace; null and non-text values are not blank, so
// missingRequired tests null separately.
bool isBlankText(const db::Value& v) {
    const auto* s = std::get_if<QString>(&v.storage());
    return s && s->trimmed().isEmpty();
}

// Order of two values of one column: empty first, then by type.
int compareValues(const db::Value& a, const db::Value& b) {
    // Nulls sort first: two nulls are equal, (null, 5) gives -1 and (5, null) gives 1.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    if (std::holds_alternative<QDate>(sa) && std::holds_alternative<QDate>(sb)) {
        const QDate x = std::get<QDate>(sa), y = std::get<QDate>(sb);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // If either side is text, both sides compare as text, ignoring case, so 10 against "9"
    // compares "10" with "9" and gives -1.
    if (std::holds_alternative<QString>(sa) || std::holds_alternative<QString>(sb))
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    // All other pairs compare through toDecimal.
    const Decimal x = a.toDecimal(), y = b.toDecimal();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

QString requiredMessage(const QString& column) {
    return QStringLiteral("Field '%1' must have a value").arg(column);
}

// Names are upper-cased once, so the SQL built here and load's lookup by name both use the
// upper-case form.
RegisterTable::RegisterTable(TableDefinition def) : def_(std::move(def)) {
    for (Column& c : def_.columns)
        c.name = c.name.toUpper();
}

// Linear search ignoring case; -1 for an unknown name, which value() turns into null and
// setValue(name) into an exception.
int RegisterTable::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (def_.columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList RegisterTable::keyColumns() const {
    QStringList keys;
    for (const Column& c : def_.columns)
        if (c.key) keys << c.name;
    return keys;
}

void RegisterTable::open(db::Connection& conn, const db::Params& params) { load(conn, def_.selectSql, params); }

void RegisterTable::openSql(db::Connection& conn, const QString& sql, const db::Params& params) {
    load(conn, sql, params);
}

void RegisterTable::load(db::Connection& conn, const QString& sql, const db::Params& params) {
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::ResultSet rs = tx.query(sql, params);
    tx.commit();
    // from[i] is the result column holding defined column i, or -1 when the result has no such
    // column or no column list; that value then stays null.
    std::vector<int> from(size_t(columnCount()), -1);
    for (int i = 0; i < columnCount(); ++i)
        if (rs.columns) from[size_t(i)] = rs.columns->indexOf(def_.columns[size_t(i)].name);
    // Reloading drops every pending edit, insertion and deletion.
    rows_.clear();
    deleted_.clear();
    rows_.reserve(size_t(rs.size()));
    for (const db::Row& r : rs) {
        Row row;
        row.values.resize(size_t(columnCount()));
        for (int i = 0; i < columnCount(); ++i)
            if (from[size_t(i)] >= 0) row.values[size_t(i)] = r[from[size_t(i)]];
        // original is what whereKey locates the row by and what discardChanges restores.
        row.original = row.values;
        rows_.push_back(std::move(row));
    }
    open_ = true;
}

void RegisterTable::clear() {
    rows_.clear();
    deleted_.clear();
    open_ = false;
}

const db::Value& RegisterTable::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return kNull;
    return rows_[size_t(row)].values[size_t(column)];
}

const db::Value& RegisterTable::value(int row, const QString& column) const {
    return value(row, columnIndex(column));
}

RowState RegisterTable::state(int row) const {
    if (row < 0 || row >= rowCount()) return RowState::Unchanged;
    return rows_[size_t(row)].state;
}

void RegisterTable::setValue(int row, int column, const db::Value& v) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        throw std::out_of_range("RegisterTable::setValue");
    Row& r = rows_[size_t(row)];
    // Setting an equal value does nothing and does not mark the row; Inserted and Modified rows
    // keep their state.
    if (r.values[size_t(column)] == v) return;
    r.values[size_t(column)] = v;
    if (r.state == RowState::Unchanged) r.state = RowState::Modified;
}

void RegisterTable::setValue(int row, const QString& column, const db::Value& v) {
    const int c = columnIndex(column);
    if (c < 0) throw std::out_of_range("RegisterTable::setValue: no such column");
    setValue(row, c, v);
}

// A new row starts all null and Inserted, and its index is returned.
int RegisterTable::appendRow() {
    Row r;
    r.values.resize(size_t(columnCount()));
    r.original = r.values;
    r.state = RowState::Inserted;
    rows_.push_back(std::move(r));
    open_ = true;
    return rowCount() - 1;
}

void RegisterTable::deleteRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // A row inserted and not yet saved simply disappears; any other row is kept in deleted_ for
    // apply to delete.
    Row r = std::move(rows_[size_t(row)]);
    rows_.erase(rows_.begin() + row);
    if (r.state == RowState::Inserted) return;
    // A deletion removes the row as it was read, not as it was edited.
    r.values = r.original;
    r.state = RowState::Deleted;
    deleted_.push_back(std::move(r));
}

// Name of the first required column whose value is null or whitespace-only text; empty when all of
// them are filled.
QString RegisterTable::missingRequired(int row) const {
    for (int c = 0; c < columnCount(); ++c) {
        const Column& col = def_.columns[size_t(c)];
        if (!col.required) continue;
        const db::Value& v = value(row, c);
        if (v.isNull() || isBlankText(v)) return col.name;
    }
    return {};
}

bool RegisterTable::hasPendingChanges() const { return pendingCount() > 0; }

int RegisterTable::pendingCount() const {
    int n = int(deleted_.size());
    for (const Row& r : rows_)
        n += r.state != RowState::Unchanged ? 1 : 0;
    return n;
}

// Inserted rows are dropped and edited rows get their read values back; deleted rows come back at
// the end of the list, not at their old positions.
void RegisterTable::discardChanges() {
    std::vector<Row> kept;
    kept.reserve(rows_.size() + deleted_.size());
    for (Row& r : rows_) {
        if (r.state == RowState::Inserted) continue;
        r.values = r.original;
        r.state = RowState::Unchanged;
        kept.push_back(std::move(r));
    }
    for (Row& r : deleted_) {
        r.state = RowState::Unchanged;
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    deleted_.clear();
}

// Builds "K = ?" or "K IS NULL" for each key column from the values as read, appending to params
// in placeholder order. SET values must already be in params, because they come first in the
// statement. Example: CODIGO_OBR read as 7 gives "CODIGO_OBR = ?" and appends 7.
QString RegisterTable::whereKey(db::Params& params, const Row& r) const {
    QStringList parts;
    for (int c = 0; c < columnCount(); ++c) {
        const Column& col = def_.columns[size_t(c)];
        if (!col.key) continue;
        const db::Value& v = r.original[size_t(c)];
        if (v.isNull()) {
            parts << col.name + QStringLiteral(" IS NULL");
        } else {
            parts << col.name + QStringLiteral(" = ?");
            params.push_back(v);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

ApplyResult RegisterTable::apply(db::Connection& conn) {
    ApplyResult res;
    if (readOnly()) throw std::logic_error("RegisterTable::apply on a read-only table");
    if (!hasPendingChanges()) return res;
    if (keyColumns().isEmpty()) throw std::logic_error("RegisterTable::apply: the table has no key column");

    // Keys the database gave inserted rows; kept only when the commit succeeds.
    std::vector<std::pair<int, std::vector<db::Value>>> returned;
    // step and index record where a failure happened, so the catch block can tell which row was
    // refused.
    enum class Step { Delete, Update, Insert };
    Step step = Step::Delete;
    int index = -1;
    try {
        db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
        step = Step::Delete;
        for (index = 0; index < int(deleted_.size()); ++index) {
            db::Params params;
            const QString where = whereKey(params, deleted_[size_t(index)]);
            tx.execute(QStringLiteral("DELETE FROM ") + def_.table + QStringLiteral(" WHERE ") + where, params);
            ++res.deleted;
        }
        step = Step::Update;
        for (index = 0; index < rowCount(); ++index) {
            const Row& r = rows_[size_t(index)];
            if (r.state != RowState::Modified) continue;
            QStringList sets;
            db::Params params;
            for (int c = 0; c < columnCount(); ++c) {
                const Column& col = def_.columns[size_t(c)];
                // Only writable columns that differ from their read values go into SET; a row
                // edited back to its read values sends no statement.
                if (!col.writable || r.values[size_t(c)] == r.original[size_t(c)]) continue;
                sets << col.name + QStringLiteral(" = ?");
                params.push_back(r.values[size_t(c)]);
            }
            if (sets.isEmpty()) continue;
            const QString where = whereKey(params, r);
            const qint64 n = tx.execute(QStringLiteral("UPDATE ") + def_.table + QStringLiteral(" SET ") +
                                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where,
                                        params);
            // Zero rows updated means the read key no longer matches. It is raised as a DbError so
            // the catch block handles it like a refusal from the database.
            if (n == 0)
                throw db::DbError(QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
            ++res.modified;
        }
        step = Step::Insert;
        const QStringList keys = keyColumns();
        for (index = 0; index < rowCount(); ++index) {
            const Row& r = rows_[size_t(index)];
            if (r.state != RowState::Inserted) continue;
            QStringList names, marks;
            db::Params params;
            for (int c = 0; c < columnCount(); ++c) {
                const Column& col = def_.columns[size_t(c)];
                // Null and non-writable columns are left out of the INSERT. RETURNING gives every
                // key column back in definition order.
                if (!col.writable || r.values[size_t(c)].isNull()) continue;
                names << col.name;
                marks << QStringLiteral("?");
                params.push_back(r.values[size_t(c)]);
            }
            const QString sql = QStringLiteral("INSERT INTO ") + def_.table + QStringLiteral(" (") +
                                names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                marks.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING ") +
                                keys.join(QStringLiteral(", "));
            const db::Row back = tx.first(sql, params);
            std::vector<db::Value> keyValues;
            for (int i = 0; i < back.size(); ++i)
                keyValues.push_back(back[i]);
            returned.emplace_back(index, std::move(keyValues));
            ++res.inserted;
        }
        step = Step::Insert;
        // With index -1, a failing commit is reported with row -1 rather than charged to the last
        // inserted row.
        index = -1;
        tx.commit();
    } catch (const db::DbError& e) {
        // The transaction object rolled back on its way out of the block.
        Refusal ref;
        ref.message = e.message();
        ref.sqlcode = e.sqlcode();
        ref.gdscode = e.gdscode();
        // Row -1 covers failures tied to no row, such as beginning the transaction or committing
        // it.
        if (index < 0) {
            ref.row = -1;
        } else if (step == Step::Delete) {
            // A refused deletion is cancelled: the row comes back.
            Row r = std::move(deleted_[size_t(index)]);
            deleted_.erase(deleted_.begin() + index);
            r.state = RowState::Unchanged;
            rows_.push_back(std::move(r));
            ref.row = rowCount() - 1;
            ref.state = RowState::Deleted;
        } else {
            ref.row = index;
            ref.state = step == Step::Update ? RowState::Modified : RowState::Inserted;
        }
        res.ok = false;
        // Nothing was committed, so the counts are zeroed; every other pending change stays as it
        // was.
        res.inserted = res.modified = res.deleted = 0;
        res.refusal = ref;
        return res;
    }

    // Committed: the rows are now as the database holds them.
    for (auto& [row, keyValues] : returned) {
        Row& r = rows_[size_t(row)];
        int k = 0;
        for (int c = 0; c < columnCount(); ++c) {
            if (!def_.columns[size_t(c)].key) continue;
            if (k < int(keyValues.size())) r.values[size_t(c)] = keyValues[size_t(k)];
            ++k;
        }
    }
    // Every row becomes Unchanged, and its current values become the read values for the next
    // apply.
    for (Row& r : rows_) {
        r.original = r.values;
        r.state = RowState::Unchanged;
    }
    deleted_.clear();
    return res;
}

void RegisterTable::sortBy(int column, bool ascending) {
    if (column < 0 || column >= columnCount()) return;
    // A stable sort keeps equal rows in their current order; nulls come first when ascending and
    // last when descending.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const int c = compareValues(a.values[size_t(column)], b.values[size_t(column)]);
        return ascending ? c < 0 : c > 0;
    });
}

// Converts typed text to the column's type. Null and non-text values pass through unchanged, and
// blank text becomes null with *ok still true. Text that cannot be parsed becomes null and sets
// *ok to false. For an Integer column, " 42 " gives 42.
db::Value RegisterTable::convert(const Column& col, const db::Value& v, bool* ok) {
    if (ok) *ok = true;
    if (v.isNull()) return v;
    const auto* text = std::get_if<QString>(&v.storage());
    if (!text) return v;
    const QString t = text->trimmed();
    switch (col.type) {
    case ColumnType::Text:
        return v;
    case ColumnType::Integer: {
        if (t.isEmpty()) return {};
        bool good = false;
        const qint64 n = t.toLongLong(&good);
        if (!good && ok) *ok = false;
        return good ? db::Value(n) : db::Value();
    }
    case ColumnType::Date: {
        if (t.isEmpty()) return {};
        // Day/month/four-digit-year is tried first, then ISO yyyy-MM-dd.
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid() && ok) *ok = false;
        return d.isValid() ? db::Value(d) : db::Value();
    }
    case ColumnType::Decimal: {
        if (t.isEmpty()) return {};
        QString s = t;
        // With a comma present, dots are thousands separators: "1.234,5" becomes "1234.5". Without
        // a comma the text is parsed as is, so "1.234" stays 1.234.
        if (s.contains(QLatin1Char(','))) s = s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        const auto d = Decimal::fromString(s);
        if (!d && ok) *ok = false;
        return d ? db::Value(*d) : db::Value();
    }
    case ColumnType::Double: {
        if (t.isEmpty()) return {};
        QString s = t;
        if (s.contains(QLatin1Char(','))) s = s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        bool good = false;
        const double d = s.toDouble(&good);
        if (!good && ok) *ok = false;
        return good ? db::Value(d) : db::Value();
    }
    }
    return v;
}

// A WHERE clause is added only for non-blank text, so blank text lists every row; params is used
// only in that case. Code search binds the trimmed text, and name search binds at most 1000
// characters to fit its cast. The order clause always comes last.
QString listSql(const ListDefinition& def, SearchBy by, const QString& text, db::Params* params) {
    QString sql = def.select;
    if (!text.trimmed().isEmpty()) {
        if (by == SearchBy::Code) {
            sql += QStringLiteral(" WHERE ") + def.codeColumn + QStringLiteral(" = ?");
            params->push_back(text.trimmed());
        } else {
            // Holds the text anywhere, letter case as typed; the text is
            // never part of the statement, so '%' and '_' are plain letters.
            sql += QStringLiteral(" WHERE POSITION(CAST(? AS VARCHAR(1000)) IN ") + def.nameColumn +
                   QStringLiteral(") > 0");
            params->push_back(text.left(1000));
        }
    }
    if (!def.orderBy.isEmpty()) sql += QLatin1Char(' ') + def.orderBy;
    return sql;
}

// The result has no table name: it holds the list's columns and its select with the order clause.
TableDefinition listTable(const ListDefinition& def) {
    TableDefinition t;
    t.columns = def.columns;
    t.selectSql = def.select + (def.orderBy.isEmpty() ? QString() : QLatin1Char(' ') + def.orderBy);
    return t;
}

} // namespace velm::registers
