/*
 * Loads rows from a statement into memory and tracks them until they are written back. Each Row
 * keeps its current values, a copy as read, an inserted flag and the last refusal message; pending
 * deletions wait in deleted_. Edits go through setValue, appendRow and deleteRow. The set's state
 * is derived on demand by comparing values with the originals. apply runs write inside one
 * transaction, which sends deletions, then updates, then inserts. After that, apply either commits
 * and calls accept, so the written values become the new originals, or rolls back and calls
 * reject. The file also provides the column builders, the error classification, display text,
 * comparison, text conversion and the list statement.
 */
#include "registers/rowset.h"

#include "core/encoders.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <ibase.h>
#include <numeric>
#include <stdexcept>

namespace velm::registers {

namespace {

// Returned by value() for an out-of-range cell, so the function can still hand back a reference.
const db::Value kNull;
// Used when an UPDATE matched no row: the key, or a value read, no longer matches the table.
const QString kNaoEncontrado = QStringLiteral("Registro não encontrado ou alterado por outro usuário.");

// Only a text can be blank. A null, a number or a date is not, and "   " is.
bool isBlankText(const db::Value& v) {
    const auto* s = std::get_if<QString>(&v.storage());
    return s && s->trimmed().isEmpty();
}

// Three-way comparison built only from <, giving -1, 0 or 1.
template <typename T> int order(const T& x, const T& y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

bool isNumber(const db::Value::Storage& s) {
    return std::holds_alternative<qint64>(s) || std::holds_alternative<double>(s) ||
           std::holds_alternative<Decimal>(s);
}

bool isDate(const db::Value::Storage& s) {
    return std::holds_alternative<QDate>(s) || std::holds_alternative<QDateTime>(s);
}

} // namespace

// The name is read as Latin-1 and the title as UTF-8, so accented titles survive. A null title
// leaves the title empty, and caption then falls back to the name.
Column column(const char* name, ColumnType type, int width, const char* title) {
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.width = width;
    if (title) c.title = QString::fromUtf8(title);
    return c;
}

// A key column is also required, so missingRequired reports an empty key before the row is
// written.
Column keyColumn(const char* name, ColumnType type, int width, const char* title) {
    Column c = column(name, type, width, title);
    c.key = true;
    c.required = true;
    return c;
}

// A non-writable column is left out of UPDATE, INSERT and the change test, so editing it never
// makes a row pending.
Column shownColumn(const char* name, ColumnType type, int width, const char* title) {
    Column c = column(name, type, width, title);
    c.writable = false;
    return c;
}

// Matches the name case-insensitively and returns a copy, so retitling it leaves def unchanged. It
// throws std::out_of_range naming the column and table when the name is absent.
Column columnOf(const TableDefinition& def, const QString& name, const char* title) {
    for (const Column& c : def.columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        Column out = c;
        if (title) out.title = QString::fromUtf8(title);
        return out;
    }
    throw std::out_of_range(("no column " + name + " in " + def.table).toStdString());
}

// Row means the row's own data was refused, and Conflict means a duplicate key or another
// transaction got in the way. Every other code is Database, and write stops at the first refusal
// of that kind.
FailureKind failureKind(const db::DbError& e) {
    switch (e.gdscode()) {
    case 0: // the module's own words about the row (a value too long for its column)
    case isc_not_valid:
    case isc_check_constraint:
    case isc_foreign_key:
    case isc_arith_except:
    case isc_convert_error:
    case isc_string_truncation:
    case isc_except:
    case isc_except2:
        return FailureKind::Row;
    case isc_unique_key_violation:
    case isc_no_dup:
    case isc_deadlock:
    case isc_lock_conflict:
    case isc_update_conflict:
    case isc_lock_timeout:
        return FailureKind::Conflict;
    default:
        return FailureKind::Database;
    }
}

QString requiredMessage(const QString& column) {
    return QStringLiteral("Field '%1' must have a value").arg(column);
}

QString displayText(const Column& col, const db::Value& v) {
    // A time shows seconds only when they are not zero: 08:30:00 gives "08:30", and 08:30:15 gives
    // "08:30:15". A date that converts to no valid QDate falls back to its plain text.
    if (v.isNull()) return {};
    const auto& s = v.storage();
    if (const auto* t = std::get_if<QTime>(&s))
        return t->toString(t->second() || t->msec() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    if (col.type == ColumnType::Date || isDate(s)) {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    if ((col.type == ColumnType::Double || col.type == ColumnType::Decimal) && isNumber(s)) {
        try {
            // A value too large for the exact decimal conversion throws, and it is then shown as
            // read.
            return sim::FormataMascara(QStringLiteral("###.###.###.###.###.##0,00"), v.toDecimal()).trimmed();
        } catch (const std::exception&) {
            // Beyond what an exact number holds: as read.
        }
    }
    return v.toString();
}

int compareTexts(const QString& a, const QString& b) {
    // One collator for the program's one thread of screens.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int c = collator.compare(a, b);
    // The tie-break keeps the comparison strict, so "ana" and "Ana" still get a fixed order and
    // sorting is repeatable.
    return c != 0 ? c : order(a, b); // equal to the collator: a fixed order all the same
}

int compareValues(const Column& col, const db::Value& a, const db::Value& b) {
    // Null sorts before any value, and two nulls are equal.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    if (isDate(sa) && isDate(sb)) return order(a.toDateTime(), b.toDateTime());
    if (std::holds_alternative<QTime>(sa) && std::holds_alternative<QTime>(sb))
        return order(std::get<QTime>(sa), std::get<QTime>(sb));
    // If either side is a double, both are compared as doubles. Otherwise both are compared as
    // exact decimals, so an integer 3 against a Decimal 2.5 is compared exactly.
    if (isNumber(sa) && isNumber(sb)) {
        if (std::holds_alternative<double>(sa) || std::holds_alternative<double>(sb))
            return order(a.toDouble(), b.toDouble());
        return order(a.toDecimal(), b.toDecimal());
    }
    // Texts, or values of two kinds: as the column's type, else as texts.
    if (col.type == ColumnType::Date) {
        const QDate x = a.toDate(), y = b.toDate();
        if (x.isValid() && y.isValid()) return order(x, y);
    }
    return compareTexts(a.toString(), b.toString());
}

// ---------------------------------------------------------------- RowSet

RowSet::RowSet(TableDefinition def) : def_(std::move(def)) {
    // Names are upper-cased once. This is the form load looks up in the result's columns, and the
    // form that goes into the generated SQL.
    for (Column& c : def_.columns)
        c.name = c.name.toUpper();
}

int RowSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (def_.columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool RowSet::editable(int column) const {
    if (column < 0 || column >= columnCount()) return false;
    const Column& c = def_.columns[size_t(column)];
    return c.writable && !c.key;
}

// Kept in definition order, which is the order RETURNING lists the keys in and the order accept
// assigns the returned values back.
QStringList RowSet::keyColumns() const {
    QStringList keys;
    for (const Column& c : def_.columns)
        if (c.key) keys << c.name;
    return keys;
}

void RowSet::open(db::Connection& conn, const db::Params& params) {
    load(conn, def_.selectSql, params);
}

void RowSet::openSql(db::Connection& conn, const QString& sql, const db::Params& params) {
    load(conn, sql, params);
}

void RowSet::load(db::Connection& conn, const QString& sql, const db::Params& params) {
    // The query runs and commits in its own read-committed transaction; the result set is held in
    // memory afterwards.
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::ResultSet rs = tx.query(sql, params);
    tx.commit();
    // from[i] is the result index of definition column i, or -1. With no column info in the
    // result, every column stays null.
    std::vector<int> from(size_t(columnCount()), -1);
    for (int i = 0; i < columnCount(); ++i)
        if (rs.columns) from[size_t(i)] = rs.columns->indexOf(def_.columns[size_t(i)].name);
    std::vector<std::vector<db::Value>> rows;
    rows.reserve(size_t(rs.size()));
    for (const db::Row& r : rs) {
        std::vector<db::Value> values(static_cast<size_t>(columnCount()));
        for (int i = 0; i < columnCount(); ++i)
            if (from[size_t(i)] >= 0) values[size_t(i)] = r[from[size_t(i)]];
        rows.push_back(std::move(values));
    }
    setRows(std::move(rows));
}

// Replaces every row and drops all pending work. Each row is padded or cut to the column count,
// and its original is copied from its values so it starts Unchanged.
void RowSet::setRows(std::vector<std::vector<db::Value>> rows) {
    rows_.clear();
    deleted_.clear();
    rows_.reserve(rows.size());
    for (auto& values : rows) {
        Row row;
        values.resize(size_t(columnCount()));
        row.values = std::move(values);
        row.original = row.values;
        rows_.push_back(std::move(row));
    }
    open_ = true;
    sortByOrder();
}

void RowSet::sortByOrder() {
    // An order name that matches no column gives index -1, and sortBy then leaves the rows as they
    // are.
    if (!def_.order.isEmpty()) sortBy(columnIndex(def_.order), true);
}

void RowSet::clear() {
    rows_.clear();
    deleted_.clear();
    open_ = false;
}

const db::Value& RowSet::value(int row, int column) const {
    // Out-of-range reads return null rather than throw. Writes through setValue do throw.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return kNull;
    return rows_[size_t(row)].values[size_t(column)];
}

const db::Value& RowSet::value(int row, const QString& column) const {
    return value(row, columnIndex(column));
}

db::Value RowSet::stored(int column, const db::Value& v) const {
    // For a blankAsNull column, "  " becomes null. This makes a blank typed over a null read
    // compare as unchanged, and it is written as NULL.
    if (def_.columns[size_t(column)].blankAsNull && isBlankText(v)) return {};
    return v;
}

// Only writable columns count, each compared after stored(). Setting a value back to the one read
// makes the row Unchanged again.
bool RowSet::changed(const Row& r) const {
    for (int c = 0; c < columnCount(); ++c)
        if (def_.columns[size_t(c)].writable &&
            !(stored(c, r.values[size_t(c)]) == stored(c, r.original[size_t(c)])))
            return true;
    return false;
}

// The state is recomputed on each call. Deleted rows are not in rows_, so Deleted is never
// answered here.
RowState RowSet::state(int row) const {
    if (row < 0 || row >= rowCount()) return RowState::Unchanged;
    const Row& r = rows_[size_t(row)];
    if (r.inserted) return RowState::Inserted;
    return changed(r) ? RowState::Modified : RowState::Unchanged;
}

QString RowSet::refusal(int row) const {
    return row >= 0 && row < rowCount() ? rows_[size_t(row)].refusal : QString();
}

// Built from the original key values, so a row whose key was edited still matches the table row it
// was read from. A null key becomes "\x01", which sets it apart from an empty text. Each value is
// followed by a NUL: keys 1 and "A" give "1\0A\0".
QString RowSet::keyOf(const Row& r) const {
    QString k;
    for (int c = 0; c < columnCount(); ++c) {
        if (!def_.columns[size_t(c)].key) continue;
        const db::Value& v = r.original[size_t(c)];
        k += v.isNull() ? QStringLiteral("\x01") : v.toString();
        k += QChar(0);
    }
    return k;
}

void RowSet::setValue(int row, int column, const db::Value& v) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        throw std::out_of_range("RowSet::setValue");
    Row& target = rows_[size_t(row)];
    // Setting the value already held returns early. No conversion happens here, so callers pass
    // values already converted.
    if (target.values[size_t(column)] == v) return;
    target.values[size_t(column)] = v;
    // Inserted rows have no key as read. Without key columns every keyOf would be the same empty
    // text and would match every row, so neither case propagates.
    if (target.inserted || keyColumns().isEmpty()) return;
    // Other rows that show the same table row show the change too.
    const QString key = keyOf(target);
    for (Row& r : rows_)
        if (&r != &target && !r.inserted && keyOf(r) == key) r.values[size_t(column)] = v;
}

void RowSet::setValue(int row, const QString& column, const db::Value& v) {
    const int c = columnIndex(column);
    if (c < 0) throw std::out_of_range("RowSet::setValue: no such column");
    setValue(row, c, v);
}

// Every value and original is null. The row counts as inserted until accept.
int RowSet::appendRow() {
    Row r;
    r.values.resize(size_t(columnCount()));
    r.original = r.values;
    r.inserted = true;
    rows_.push_back(std::move(r));
    open_ = true;
    return rowCount() - 1;
}

void RowSet::deleteRow(int row) {
    // An out-of-range index is ignored.
    if (row < 0 || row >= rowCount()) return;
    Row r = std::move(rows_[size_t(row)]);
    rows_.erase(rows_.begin() + row);
    if (r.inserted) return;
    // A deletion removes the row as it was read, not as it was edited.
    r.values = r.original;
    // Clears the old message so that a restored row does not show a stale refusal.
    r.refusal.clear();
    deleted_.push_back(std::move(r));
}

// Returns the column's name, not its caption, for the first required column in definition order.
// For an out-of-range row value() answers null, so the first required column is reported.
QString RowSet::missingRequired(int row) const {
    for (int c = 0; c < columnCount(); ++c) {
        const Column& col = def_.columns[size_t(c)];
        if (!col.required) continue;
        const db::Value& v = value(row, c);
        if (v.isNull() || isBlankText(v)) return col.name;
    }
    return {};
}

bool RowSet::hasPendingChanges() const {
    return pendingCount() > 0;
}

int RowSet::pendingCount() const {
    // For example, one deletion, one inserted row and two rows showing the same modified key give
    // 1 + 1 + 1 = 3.
    int n = int(deleted_.size());
    // Rows that show one table row count once; without a key every row is its own.
    const bool keyed = !keyColumns().isEmpty();
    QSet<QString> changedKeys;
    for (const Row& r : rows_) {
        if (r.inserted)
            ++n;
        else if (changed(r))
            keyed ? void(changedKeys.insert(keyOf(r))) : void(++n);
    }
    return n + int(changedKeys.size());
}

// Inserted rows are dropped and edited rows revert to their originals. Pending deletions come back
// after all other rows, not at their former places.
void RowSet::discardChanges() {
    std::vector<Row> kept;
    kept.reserve(rows_.size() + deleted_.size());
    for (Row& r : rows_) {
        if (r.inserted) continue;
        r.values = r.original;
        r.refusal.clear();
        kept.push_back(std::move(r));
    }
    for (Row& r : deleted_)
        kept.push_back(std::move(r));
    rows_ = std::move(kept);
    deleted_.clear();
}

// Appends the original key values to params in key order; a null key becomes IS NULL with no
// parameter. With keys PODER "01" and ORGAO null, it gives "PODER = ? AND ORGAO IS NULL" and one
// parameter.
QString RowSet::whereKey(db::Params& params, const Row& r) const {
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

// Runs in the caller's transaction and never commits. It throws std::logic_error when there is no
// table or no key column. Row and Conflict refusals let the remaining rows still be tried, so one
// pass reports every refused row. A Database failure stops the rest.
ApplyResult RowSet::write(db::Transaction& tx) {
    if (readOnly()) throw std::logic_error("RowSet::write on a read-only set");
    const QStringList keys = keyColumns();
    if (keys.isEmpty()) throw std::logic_error("RowSet::write: the table has no key column");
    ApplyResult res;
    for (Row& r : rows_)
        r.refusal.clear();

    bool stop = false;
    // Runs one statement of a row; a refusal is noted, and a failure of the
    // database itself stops the save.
    auto attempt = [&](int row, RowState state, const auto& statement) {
        try {
            statement();
        } catch (const db::DbError& e) {
            res.refusals.push_back({row, state, failureKind(e), e.message(), e.sqlcode(), e.gdscode()});
            stop = res.refusals.back().kind == FailureKind::Database;
        }
    };
    auto refuse = [&](int row, RowState state, FailureKind kind, const QString& message) {
        // Refusals found by the code itself carry sqlcode and gdscode 0.
        res.refusals.push_back({row, state, kind, message, 0, 0});
    };

    // Here the refusal's row is an index into deleted_, which reject maps to a visible row. The
    // number of rows deleted is not checked, so a row already gone is not refused.
    for (int i = 0; i < int(deleted_.size()) && !stop; ++i) {
        attempt(i, RowState::Deleted, [&] {
            db::Params params;
            const QString where = whereKey(params, deleted_[size_t(i)]);
            tx.execute(QStringLiteral("DELETE FROM ") + def_.table + QStringLiteral(" WHERE ") + where,
                       params);
            ++res.deleted;
        });
    }

    // Rows showing the same table row share a key, and only the first of them is written.
    QSet<QString> written;
    for (int i = 0; i < rowCount() && !stop; ++i) {
        const Row& r = rows_[size_t(i)];
        if (r.inserted || !changed(r)) continue;
        const QString key = keyOf(r);
        if (written.contains(key)) continue; // another row of the same table row
        written.insert(key);
        QStringList sets;
        db::Params params, whereParams;
        QString where;
        for (int c = 0; c < columnCount(); ++c) {
            const Column& col = def_.columns[size_t(c)];
            const db::Value now = stored(c, r.values[size_t(c)]);
            const db::Value& old = r.original[size_t(c)];
            if (!col.writable || now == stored(c, old)) continue;
            sets << col.name + QStringLiteral(" = ?");
            params.push_back(now);
            // With KeyAndOldValues, each changed non-key column must still hold the value read.
            // For example, CODTCE read "12" and changed to "15" gives "SET CODTCE = ? WHERE PODER
            // = ? AND CODTCE = ?" with "15", "01", "12".
            if (def_.locate == Locate::KeyAndOldValues && !col.key) {
                if (old.isNull()) {
                    where += QStringLiteral(" AND ") + col.name + QStringLiteral(" IS NULL");
                } else {
                    where += QStringLiteral(" AND ") + col.name + QStringLiteral(" = ?");
                    whereParams.push_back(old);
                }
            }
        }
        where = whereKey(params, r) + where;
        for (const db::Value& v : whereParams)
            params.push_back(v);
        attempt(i, RowState::Modified, [&] {
            const qint64 n =
                tx.execute(QStringLiteral("UPDATE ") + def_.table + QStringLiteral(" SET ") +
                               sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where,
                           params);
            // An update that touched several rows is refused. apply then rolls the transaction
            // back, which undoes that update too.
            if (n == 0)
                refuse(i, RowState::Modified, FailureKind::Conflict, kNaoEncontrado);
            else if (n > 1)
                refuse(i, RowState::Modified, FailureKind::Row,
                       QStringLiteral("A chave localizou %1 registros; nada foi alterado.").arg(n));
            else
                ++res.modified;
        });
    }

    for (int i = 0; i < rowCount() && !stop; ++i) {
        const Row& r = rows_[size_t(i)];
        if (!r.inserted) continue;
        QStringList names, marks;
        db::Params params;
        for (int c = 0; c < columnCount(); ++c) {
            const Column& col = def_.columns[size_t(c)];
            const db::Value v = stored(c, r.values[size_t(c)]);
            // Only writable columns holding a value are sent, so the table's defaults fill the
            // rest.
            if (!col.writable || v.isNull()) continue;
            names << col.name;
            marks << QStringLiteral("?");
            params.push_back(v);
        }
        attempt(i, RowState::Inserted, [&] {
            const db::Row back =
                tx.first(QStringLiteral("INSERT INTO ") + def_.table + QStringLiteral(" (") +
                             names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                             marks.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING ") +
                             keys.join(QStringLiteral(", ")),
                         params);
            // Pairs the row index with the key values the database returned, possibly different
            // from those typed, for accept to copy in.
            res.returnedKeys.emplace_back(i, back.values());
            ++res.inserted;
        });
    }

    res.ok = res.refusals.empty();
    return res;
}

// Returned key values fill the key columns in key order; a missing value leaves that column as
// typed. Then every value passes through stored() and becomes the new original, so all rows turn
// Unchanged, and the pending deletions are forgotten.
void RowSet::accept(const ApplyResult& r) {
    for (const auto& [row, keyValues] : r.returnedKeys) {
        Row& target = rows_[size_t(row)];
        int k = 0;
        for (int c = 0; c < columnCount(); ++c) {
            if (!def_.columns[size_t(c)].key) continue;
            if (k < int(keyValues.size())) target.values[size_t(c)] = keyValues[size_t(k)];
            ++k;
        }
    }
    for (Row& row : rows_) {
        for (int c = 0; c < columnCount(); ++c)
            row.values[size_t(c)] = stored(c, row.values[size_t(c)]);
        row.original = row.values;
        row.inserted = false;
        row.refusal.clear();
    }
    deleted_.clear();
}

// Everything was rolled back, so the counts are zeroed and the returned keys dropped; inserted
// rows keep the keys typed. Refused deletions go back into the rows, sorted by their deleted_
// index. For example, with 5 rows and refusals for deletions 0 and 2, those rows become 5 and 6,
// and old deletion 1 stays pending.
void RowSet::reject(ApplyResult& r) {
    r.ok = false;
    r.inserted = r.modified = r.deleted = 0;
    r.returnedKeys.clear();
    // Refused deletions come back, in the order they were made, after the rows.
    std::vector<int> back;
    for (const Refusal& f : r.refusals)
        if (f.state == RowState::Deleted && f.row >= 0) back.push_back(f.row);
    std::sort(back.begin(), back.end());
    std::vector<int> newIndex(deleted_.size(), -1);
    for (int d : back) {
        newIndex[size_t(d)] = rowCount();
        rows_.push_back(deleted_[size_t(d)]);
    }
    // Erasing from the highest index down keeps the lower indexes valid.
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        deleted_.erase(deleted_.begin() + *it);
    for (Refusal& f : r.refusals) {
        if (f.row < 0) continue;
        if (f.state == RowState::Deleted) f.row = newIndex[size_t(f.row)];
        Row& target = rows_[size_t(f.row)];
        // A row keeps the first message it got. Other rows showing the same table row get it too,
        // unless they already hold one.
        if (target.refusal.isEmpty()) target.refusal = f.message;
        if (target.inserted) continue;
        const QString key = keyOf(target);
        for (Row& other : rows_)
            if (!other.inserted && other.refusal.isEmpty() && keyOf(other) == key) other.refusal = f.message;
    }
}

ApplyResult RowSet::apply(db::Connection& conn) {
    if (readOnly()) throw std::logic_error("RowSet::apply on a read-only set");
    // With nothing pending, no transaction is opened. The old messages are cleared and an ok
    // result with zero counts is returned.
    if (!hasPendingChanges()) {
        for (Row& r : rows_)
            r.refusal.clear();
        return {};
    }
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    ApplyResult res = write(tx);
    if (res.ok) {
        try {
            tx.commit();
        } catch (const db::DbError& e) {
            // A failed commit is recorded with row -1, which reject skips when placing messages.
            res.refusals.push_back(
                {-1, RowState::Unchanged, failureKind(e), e.message(), e.sqlcode(), e.gdscode()});
        }
    }
    if (res.refusals.empty()) {
        accept(res);
        return res;
    }
    try {
        // Any error from the rollback is swallowed so that reject still runs and the rows stay
        // pending.
        if (tx.active()) tx.rollback();
    } catch (const db::DbError&) {
        // The transaction object ends it on its way out.
    }
    reject(res);
    return res;
}

// Returns from, where from[i] is the former index of the row now at i; callers can remap a
// selection with it. Values [3, null, 1] sorted ascending give [1, 2, 0]. Descending reverses the
// comparison, so nulls go last. An invalid column returns the identity and moves nothing.
std::vector<int> RowSet::sortBy(int column, bool ascending) {
    std::vector<int> from(rows_.size());
    std::iota(from.begin(), from.end(), 0);
    if (column < 0 || column >= columnCount()) return from;
    const Column& col = def_.columns[size_t(column)];
    std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
        const int c = compareValues(col, rows_[size_t(a)].values[size_t(column)],
                                    rows_[size_t(b)].values[size_t(column)]);
        return ascending ? c < 0 : c > 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (int i : from)
        sorted.push_back(std::move(rows_[size_t(i)]));
    rows_ = std::move(sorted);
    return from;
}

db::Value RowSet::convert(const Column& col, const db::Value& v, bool* ok) {
    if (ok) *ok = true;
    // Nulls and values that are not text are returned as they are. A Text column keeps its text
    // untrimmed.
    if (v.isNull()) return v;
    const auto* text = std::get_if<QString>(&v.storage());
    if (!text) return v;
    const QString t = text->trimmed();
    auto number = [&] {
        // "1.234,56" (the screens' form) or "1234.56".
        QString s = t;
        // The comma marks the screens' form: dots are dropped and the comma becomes the decimal
        // point, so "1.234,56" becomes "1234.56".
        if (s.contains(QLatin1Char(',')))
            s = s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        return s;
    };
    switch (col.type) {
    case ColumnType::Text:
        return v;
    case ColumnType::Integer: {
        // For every non-text type, a blank text becomes null with *ok left true. A text that fails
        // to parse also gives null, but sets *ok false.
        if (t.isEmpty()) return {};
        bool good = false;
        const qint64 n = t.toLongLong(&good);
        if (!good && ok) *ok = false;
        return good ? db::Value(n) : db::Value();
    }
    case ColumnType::Date: {
        if (t.isEmpty()) return {};
        // Tries dd/MM/yyyy first, then ISO yyyy-MM-dd.
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid() && ok) *ok = false;
        return d.isValid() ? db::Value(d) : db::Value();
    }
    case ColumnType::Decimal: {
        if (t.isEmpty()) return {};
        const auto d = Decimal::fromString(number());
        if (!d && ok) *ok = false;
        return d ? db::Value(*d) : db::Value();
    }
    case ColumnType::Double: {
        if (t.isEmpty()) return {};
        bool good = false;
        const double d = number().toDouble(&good);
        if (!good && ok) *ok = false;
        return good ? db::Value(d) : db::Value();
    }
    case ColumnType::Time: {
        if (t.isEmpty()) return {};
        QTime h = QTime::fromString(t, QStringLiteral("HH:mm"));
        if (!h.isValid()) h = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!h.isValid() && ok) *ok = false;
        return h.isValid() ? db::Value(h) : db::Value();
    }
    }
    return v;
}

QString listSql(const ListDefinition& def, SearchBy by, const QString& text, db::Params* params) {
    QString sql = def.select;
    // A blank text adds no WHERE, so every row is listed. params must not be null when the text is
    // not blank.
    if (!text.trimmed().isEmpty()) {
        if (by == SearchBy::Code) {
            sql += QStringLiteral(" WHERE ") + def.codeColumn + QStringLiteral(" = ?");
            // The code is bound as trimmed text, not as a number.
            params->push_back(text.trimmed());
        } else {
            // Holds the text anywhere, letter case as typed; the text is
            // never part of the statement, so '%' and '_' are plain letters.
            sql += QStringLiteral(" WHERE POSITION(CAST(? AS VARCHAR(1000)) IN ") + def.nameColumn +
                   QStringLiteral(") > 0");
            // The text is cut to 1000 characters to fit the CAST. POSITION compares letter case
            // exactly.
            params->push_back(text.left(1000));
        }
    }
    if (!def.orderBy.isEmpty()) sql += QLatin1Char(' ') + def.orderBy;
    return sql;
}

// No table is set, so the set cannot be written. The list's order goes along, so rows are
// re-sorted in memory after each load.
TableDefinition listTable(const ListDefinition& def) {
    TableDefinition t;
    t.columns = def.columns;
    t.selectSql = def.select + (def.orderBy.isEmpty() ? QString() : QLatin1Char(' ') + def.orderBy);
    t.order = def.order;
    return t;
}

} // namespace velm::registers
