/*
 * GradeCodigos keeps the rows read by open, each holding its current values and the originals read
 * from the database. The originals of the key columns identify the table row a grid row belongs
 * to, so the same table row can appear in several grid rows. setValue writes to every grid row
 * that shares the key. modified and pendingCount compare values after blanks have been turned into
 * nulls. apply issues one UPDATE per distinct key inside one transaction and either commits all of
 * them or none, marking refusals on the grid rows. Column names are uppercased on construction so
 * that name lookups and the blank-as-null set agree.
 */
#include "registers/gradecodigos.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace velm::registers {

namespace {
// Has static lifetime, so the reference that value() returns for an out-of-range cell stays valid.
const db::Value kNull;

// Nulls sort first. If either side is a string, the two are compared as case-insensitive text, so
// "abc" comes before "ABD". Two dates or two date-times compare directly. Any double makes the
// comparison numeric, and all remaining cases compare as Decimal.
int compareValues(const db::Value& a, const db::Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    if (std::holds_alternative<QString>(sa) || std::holds_alternative<QString>(sb))
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (std::holds_alternative<QDate>(sa) && std::holds_alternative<QDate>(sb)) {
        const QDate x = std::get<QDate>(sa), y = std::get<QDate>(sb);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (std::holds_alternative<QDateTime>(sa) && std::holds_alternative<QDateTime>(sb)) {
        const QDateTime x = std::get<QDateTime>(sa), y = std::get<QDateTime>(sb);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (std::holds_alternative<double>(sa) || std::holds_alternative<double>(sb)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const Decimal x = a.toDecimal(), y = b.toDecimal();
    return x < y ? -1 : (y < x ? 1 : 0);
}

const QString kNaoEncontrado = QStringLiteral("Registro não encontrado ou alterado por outro usuário.");
} // namespace

GradeCodigos::GradeCodigos(DefinicaoGrade def) : def_(std::move(def)) {
    for (Column& c : def_.columns) c.name = c.name.toUpper();
    // Uppercased so that the exact contains() check in stored() matches the uppercased column
    // names.
    for (QString& n : def_.brancoComoNulo) n = n.toUpper();
}

// Case-insensitive linear search. The -1 it returns for an unknown name makes value() return null
// and makes setValue() return false.
int GradeCodigos::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (def_.columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool GradeCodigos::editable(int column) const {
    if (column < 0 || column >= columnCount()) return false;
    const Column& c = def_.columns[size_t(column)];
    // Key columns are never editable, because their original values locate the row in apply.
    return c.writable && !c.key;
}

// The query is committed before the grid is filled. A defined column missing from the result, or a
// result with no column list, stays null. Copying values into original means no row counts as
// modified right after opening, and old refusals are discarded with the old rows.
void GradeCodigos::open(db::Connection& conn, const QString& sql, const db::Params& params) {
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::ResultSet rs = tx.query(sql, params);
    tx.commit();
    std::vector<int> from(size_t(columnCount()), -1);
    for (int i = 0; i < columnCount(); ++i)
        if (rs.columns) from[size_t(i)] = rs.columns->indexOf(def_.columns[size_t(i)].name);
    rows_.clear();
    rows_.reserve(size_t(rs.size()));
    for (const db::Row& r : rs) {
        Row row;
        row.values.resize(size_t(columnCount()));
        for (int i = 0; i < columnCount(); ++i)
            if (from[size_t(i)] >= 0) row.values[size_t(i)] = r[from[size_t(i)]];
        row.original = row.values;
        rows_.push_back(std::move(row));
    }
}

const db::Value& GradeCodigos::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return kNull;
    return rows_[size_t(row)].values[size_t(column)];
}

const db::Value& GradeCodigos::value(int row, const QString& column) const {
    return value(row, columnIndex(column));
}

// Built from the original key values, each followed by a NUL, so ("a","bc") and ("ab","c") give
// different keys. A null is written as \x01 so that it differs from an empty string.
QString GradeCodigos::keyOf(const Row& r) const {
    QString k;
    for (int c = 0; c < columnCount(); ++c) {
        if (!def_.columns[size_t(c)].key) continue;
        const db::Value& v = r.original[size_t(c)];
        k += v.isNull() ? QStringLiteral("\x01") : v.toString();
        k += QChar(0);
    }
    return k;
}

// The new value is copied into every grid row with the same key, so all views of one table row
// stay equal. Each call computes keyOf for every row.
bool GradeCodigos::setValue(int row, int column, const db::Value& v) {
    if (row < 0 || row >= rowCount() || !editable(column)) return false;
    const QString key = keyOf(rows_[size_t(row)]);
    for (Row& r : rows_)
        if (&r == &rows_[size_t(row)] || keyOf(r) == key) r.values[size_t(column)] = v;
    return true;
}

bool GradeCodigos::setValue(int row, const QString& column, const db::Value& v) {
    return setValue(row, columnIndex(column), v);
}

// In a blank-as-null column, a string made only of blanks becomes null, so "  " is stored as NULL.
// Every other value is returned unchanged.
db::Value GradeCodigos::stored(int column, const db::Value& v) const {
    const Column& c = def_.columns[size_t(column)];
    if (def_.brancoComoNulo.contains(c.name)) {
        const auto* s = std::get_if<QString>(&v.storage());
        if (s && s->trimmed().isEmpty()) return {};
    }
    return v;
}

bool GradeCodigos::modified(int row) const {
    if (row < 0 || row >= rowCount()) return false;
    const Row& r = rows_[size_t(row)];
    for (int c = 0; c < columnCount(); ++c)
        if (editable(c) && !(stored(c, r.values[size_t(c)]) == stored(c, r.original[size_t(c)]))) return true;
    return false;
}

QString GradeCodigos::recusa(int row) const {
    return row >= 0 && row < rowCount() ? rows_[size_t(row)].recusa : QString();
}

bool GradeCodigos::hasPendingChanges() const {
    for (int i = 0; i < rowCount(); ++i)
        if (modified(i)) return true;
    return false;
}

// Counts distinct keys, which is the number of UPDATEs apply would issue.
int GradeCodigos::pendingCount() const {
    QSet<QString> keys;
    for (int i = 0; i < rowCount(); ++i)
        if (modified(i)) keys.insert(keyOf(rows_[size_t(i)]));
    return int(keys.size());
}

void GradeCodigos::discardChanges() {
    for (Row& r : rows_) {
        r.values = r.original;
        r.recusa.clear();
    }
}

// Only the first modified grid row of each key is written. Its current values hold the edits,
// since setValue updates every row sharing the key.
ResultadoGrade GradeCodigos::apply(db::Connection& conn) {
    ResultadoGrade res;
    for (Row& r : rows_) r.recusa.clear();
    // One write per table row, in grid order.
    std::vector<int> writes;
    QSet<QString> seen;
    for (int i = 0; i < rowCount(); ++i) {
        if (!modified(i)) continue;
        const QString k = keyOf(rows_[size_t(i)]);
        if (seen.contains(k)) continue;
        seen.insert(k);
        writes.push_back(i);
    }
    if (writes.empty()) return res;

    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    for (int i : writes) {
        const Row& r = rows_[size_t(i)];
        QStringList sets, where;
        db::Params params, whereParams;
        for (int c = 0; c < columnCount(); ++c) {
            const Column& col = def_.columns[size_t(c)];
            if (col.key) {
                const db::Value& k = r.original[size_t(c)];
                if (k.isNull()) {
                    where << col.name + QStringLiteral(" IS NULL");
                } else {
                    where << col.name + QStringLiteral(" = ?");
                    whereParams.push_back(k);
                }
                continue;
            }
            if (!editable(c)) continue;
            // Only editable columns whose stored value changed are set. Under
            // ChaveEValoresAntigos, their old values are also required in the WHERE. For example,
            // with CODIGO 7 and NOME changed from "A" to "B": UPDATE T SET NOME = ? WHERE CODIGO =
            // ? AND NOME = ?, with the parameters B, 7, A.
            const db::Value now = stored(c, r.values[size_t(c)]);
            const db::Value old = r.original[size_t(c)];
            if (now == stored(c, old)) continue;
            sets << col.name + QStringLiteral(" = ?");
            params.push_back(now);
            if (def_.localizacao == Localizacao::ChaveEValoresAntigos) {
                if (old.isNull()) {
                    where << col.name + QStringLiteral(" IS NULL");
                } else {
                    where << col.name + QStringLiteral(" = ?");
                    whereParams.push_back(old);
                }
            }
        }
        if (sets.isEmpty()) continue;
        // SET parameters come first and WHERE parameters second, matching the order of the
        // placeholders in the SQL.
        for (const db::Value& v : whereParams) params.push_back(v);
        const QString sql = QStringLiteral("UPDATE ") + def_.table + QStringLiteral(" SET ") +
                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                            where.join(QStringLiteral(" AND "));
        QString motivo;
        try {
            const qint64 n = tx.execute(sql, params);
            // Zero rows means the row is gone or its old values have changed. More than one means
            // the key is not unique. Both are refusals, and the rollback below undoes every UPDATE
            // already run.
            if (n == 0) motivo = kNaoEncontrado;
            else if (n > 1)
                motivo = QStringLiteral("A chave localizou %1 registros; nada foi alterado.").arg(n);
            else ++res.gravadas;
        } catch (const db::DbError& e) {
            motivo = e.message();
        }
        if (!motivo.isEmpty()) res.recusas.push_back({i, motivo});
    }

    // Commits only when every UPDATE succeeded. A failed commit becomes a refusal of no row.
    if (res.recusas.empty()) {
        try {
            tx.commit();
        } catch (const db::DbError& e) {
            res.recusas.push_back({-1, e.message()});
        }
    }
    // On any refusal the whole transaction is rolled back and gravadas is reset to 0. The message
    // is attached to every grid row sharing the refused key. Edited values are kept, so the user
    // can correct them and apply again.
    if (!res.recusas.empty()) {
        try {
            tx.rollback();
        } catch (const db::DbError&) {
            // The transaction object ends it on its way out.
        }
        res.ok = false;
        res.gravadas = 0;
        for (const RecusaLinha& rec : res.recusas) {
            if (rec.row < 0) continue;
            const QString k = keyOf(rows_[size_t(rec.row)]);
            for (Row& r : rows_)
                if (keyOf(r) == k) r.recusa = rec.message;
        }
        return res;
    }
    // After a commit, the stored forms replace the values and become the new originals, so blanks
    // become nulls and no row stays modified.
    for (Row& r : rows_) {
        for (int c = 0; c < columnCount(); ++c)
            if (editable(c)) r.values[size_t(c)] = stored(c, r.values[size_t(c)]);
        r.original = r.values;
    }
    return res;
}

void GradeCodigos::sortBy(int column, bool ascending) {
    if (column < 0 || column >= columnCount()) return;
    // The stable sort keeps the relative order of equal rows. Rows are sorted by their current
    // values, and descending order reverses the comparison.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const int c = compareValues(a.values[size_t(column)], b.values[size_t(column)]);
        return ascending ? c < 0 : c > 0;
    });
}

} // namespace velm::registers
