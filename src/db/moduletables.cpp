/*
 * Reads the module's table DDL from a script in the Qt resources, split into one block per "--
 * table: NAME" header, and compares it with the user tables listed in the RDB$ system tables.
 * ensureModuleTables runs the blocks of the missing tables in one transaction. It then calls
 * upgradeModuleTables, which passes each existing table whose block has a "-- generated key:" line
 * to upgradeGeneratedKey. That upgrade is a fixed sequence of steps, each guarded by a catalogue
 * query in a fresh transaction, so it resumes where an earlier or concurrent attempt stopped. The
 * parsed blocks are built once and shared by every caller.
 */
#include "db/moduletables.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>

namespace velm::db {

const std::vector<TableDdl>& moduleTableDdl() {
    // Built on the first call as a function-local static, which the language initialises once even
    // under concurrent calls. An unreadable resource yields an empty list that stays empty for the
    // life of the process, so nothing is then created or upgraded.
    static const std::vector<TableDdl> blocks = [] {
        std::vector<TableDdl> out;
        QFile f(QStringLiteral(":/hostdb/module_tables.sql"));
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QString text = QString::fromUtf8(f.readAll());
        // Multiline mode makes ^ and $ match at each line, so a header must stand alone on its
        // line. For example, "-- table: managers" gives the name MANAGERS after the toUpper below.
        static const QRegularExpression header(QStringLiteral("^--\\s*table:\\s*(\\w+)\\s*$"),
                                               QRegularExpression::MultilineOption);
        auto it = header.globalMatch(text);
        QList<QRegularExpressionMatch> matches;
        while (it.hasNext())
            matches << it.next();
        // Each block ends where the next header starts, so all matches are collected first. Text
        // before the first header belongs to no block. With headers ending at 40 and the next
        // starting at 300, the first block is text.mid(40, 260).
        for (int i = 0; i < matches.size(); ++i) {
            const qsizetype from = matches[i].capturedEnd();
            const qsizetype to = i + 1 < matches.size() ? matches[i + 1].capturedStart() : text.size();
            const QString block = text.mid(from, to - from);
            TableDdl t{matches[i].captured(1).toUpper(), splitSqlScript(block), std::nullopt};
            static const QRegularExpression key(
                QStringLiteral("^--\\s*generated key:\\s*(\\w+)\\s+(\\w+)\\s*$"),
                QRegularExpression::MultilineOption);
            // Only the first "generated key" line of a block counts. Column and sequence are
            // upper-cased, like the table name, so the parameterised RDB$ lookups in
            // upgradeGeneratedKey compare against names in the case the database stores unquoted
            // identifiers.
            if (const auto m = key.match(block); m.hasMatch())
                t.generatedKey = GeneratedKey{m.captured(1).toUpper(), m.captured(2).toUpper()};
            out.push_back(std::move(t));
        }
        return out;
    }();
    return blocks;
}

QStringList relationNames(Transaction& tx) {
    QStringList out;
    // TRIM strips the blank padding of the fixed-width name column. A null or zero system flag
    // keeps user tables and views and leaves the system relations out.
    for (const Row& r : tx.query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        out << r[0].toString();
    return out;
}

QStringList procedureNames(Transaction& tx) {
    QStringList out;
    for (const Row& r : tx.query(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        out << r[0].toString();
    return out;
}

QStringList missingModuleTables(Transaction& tx) {
    const QStringList present = relationNames(tx);
    QStringList out;
    for (const TableDdl& t : moduleTableDdl())
        if (!present.contains(t.name, Qt::CaseInsensitive)) out << t.name;
    return out;
}

QStringList ensureModuleTables(Connection& conn) {
    QStringList missing;
    {
        // The inner scope ends this transaction before the upgrade opens its own.
        Transaction tx = conn.begin(TxKind::ReadCommitted);
        missing = missingModuleTables(tx);
        // Walking the DDL list rather than `missing` keeps the script's creation order. Every
        // statement of a missing table's block runs before the single commit.
        for (const TableDdl& t : moduleTableDdl()) {
            if (!missing.contains(t.name)) continue;
            for (const QString& sql : t.statements)
                tx.executeImmediate(sql);
        }
        tx.commit();
    }
    upgradeModuleTables(conn);
    return missing;
}

namespace {

bool exists(Connection& conn, const QString& sql, const Params& params) {
    // Each check runs in its own read-committed transaction, committed at once, so it sees what
    // other connections have committed meanwhile. step relies on this when it re-checks after a
    // failure.
    Transaction tx = conn.begin(TxKind::ReadCommitted);
    const bool found = tx.first(sql, params).size() > 0;
    tx.commit();
    return found;
}

// The statement of a block that starts with `prefix` ("CREATE TRIGGER"), or
// an empty text.
QString statementStarting(const TableDdl& t, const QString& prefix) {
    for (const QString& s : t.statements)
        if (s.trimmed().startsWith(prefix, Qt::CaseInsensitive)) return s;
    return {};
}

// One step of an upgrade: done only while `pending` holds; a failure that
// leaves the step done after all (another connection did it meanwhile) is
// no failure.
void step(Connection& conn, const std::function<bool()>& pending,
          const std::function<void(Transaction&)>& work, bool* changed) {
    if (!pending()) return;
    try {
        Transaction tx = conn.begin(TxKind::ReadCommitted);
        work(tx);
        tx.commit();
        *changed = true;
    } catch (const DbError&) {
        // A DbError is swallowed only when the re-check finds the work now done, for instance
        // finished by a concurrent connection; in that case `changed` is not set. Otherwise the
        // error is rethrown, and exceptions of other types pass through untouched.
        if (pending()) throw;
    }
}

// Gives `t` its generated key (see upgradeModuleTables); true when
// anything was changed.
bool upgradeGeneratedKey(Connection& conn, const TableDdl& t) {
    const GeneratedKey& k = *t.generatedKey;
    const Params colunaParams{t.name, k.column};
    static const QRegularExpression triggerName(QStringLiteral("^\\s*CREATE\\s+TRIGGER\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pkName(QStringLiteral("CONSTRAINT\\s+(\\w+)\\s+PRIMARY\\s+KEY"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString criaTrigger = statementStarting(t, QStringLiteral("CREATE TRIGGER"));
    const QString trigger = triggerName.match(criaTrigger).captured(1).toUpper();
    // A block without CREATE TRIGGER leaves `trigger` empty, and one whose CREATE TABLE has no
    // "CONSTRAINT X PRIMARY KEY" clause leaves `pk` empty. semTrigger or semChave then reports
    // nothing pending, so that step is skipped.
    const QString pk =
        pkName.match(statementStarting(t, QStringLiteral("CREATE TABLE"))).captured(1).toUpper();

    auto semColuna = [&] {
        return !exists(conn,
                       QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND "
                                      "RDB$FIELD_NAME = ?"),
                       colunaParams);
    };
    auto semSequencia = [&] {
        return !exists(conn, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"),
                       {k.sequence});
    };
    // Identifiers cannot be bound as parameters, so table and column are written into the text.
    // The check is true while any row still lacks a number.
    auto semNumero = [&] {
        return exists(conn, QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 IS NULL").arg(t.name, k.column),
                      {});
    };
    // True while the column can still hold nulls: its own null flag, or failing that its domain's,
    // is unset or zero.
    auto anulavel = [&] {
        return exists(conn,
                      QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                     "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? "
                                     "AND RF.RDB$FIELD_NAME = ? AND COALESCE(RF.RDB$NULL_FLAG, "
                                     "F.RDB$NULL_FLAG, 0) = 0"),
                      colunaParams);
    };
    auto semChave = [&] {
        return !pk.isEmpty() &&
               !exists(conn,
                       QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = ? "
                                      "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
                       {t.name});
    };
    auto semTrigger = [&] {
        return !trigger.isEmpty() &&
               !exists(conn, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"),
                       {trigger});
    };

    // The order is required: the column must exist before it is numbered, and the sequence before
    // it feeds the numbers. Every row must carry a number before the column is made NOT NULL and
    // then made the key.
    bool changed = false;
    step(
        conn, semColuna,
        [&](Transaction& tx) {
            tx.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD %2 INTEGER").arg(t.name, k.column));
        },
        &changed);
    // Sampled before its step runs, like novoTrigger, to decide below whether the grants are
    // needed.
    const bool novaSequencia = semSequencia();
    step(
        conn, semSequencia,
        [&](Transaction& tx) {
            tx.executeImmediate(statementStarting(t, QStringLiteral("CREATE SEQUENCE")));
        },
        &changed);
    step(
        conn, semNumero,
        [&](Transaction& tx) {
            // The sequence first moves past any number already in the column.
            const qint64 maior =
                tx.first(QStringLiteral("SELECT COALESCE(MAX(%2), 0) FROM %1").arg(t.name, k.column))[0]
                    .toInt();
            const qint64 atual =
                tx.first(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(k.sequence))[0].toInt();
            // GEN_ID with step 0 above only reads the value. Example: the column's MAX is 40 and
            // the sequence stands at 5, so GEN_ID(seq, 35) moves it to 40 and the null rows get
            // 41, 42 and so on. A sequence already at or past the maximum is left alone.
            if (atual < maior)
                tx.first(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                             .arg(k.sequence)
                             .arg(maior - atual));
            // Only rows still null are numbered, so rows numbered before an interrupted attempt
            // keep their values.
            tx.execute(QStringLiteral("UPDATE %1 SET %2 = NEXT VALUE FOR %3 WHERE %2 IS NULL")
                           .arg(t.name, k.column, k.sequence));
        },
        &changed);
    step(
        conn, anulavel,
        [&](Transaction& tx) {
            tx.executeImmediate(
                QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(t.name, k.column));
        },
        &changed);
    step(
        conn, semChave,
        [&](Transaction& tx) {
            tx.executeImmediate(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                                    .arg(t.name, pk, k.column));
        },
        &changed);
    const bool novoTrigger = semTrigger();
    step(
        conn, semTrigger, [&](Transaction& tx) { tx.executeImmediate(criaTrigger); }, &changed);
    // These grants run outside step. They are re-run whenever this call found the sequence or the
    // trigger missing beforehand, and a DbError here reaches the caller.
    if (novaSequencia || novoTrigger) {
        // The block's grants on its sequence, to the module's user and the trigger.
        Transaction tx = conn.begin(TxKind::ReadCommitted);
        for (const QString& s : t.statements)
            if (s.trimmed().startsWith(QStringLiteral("GRANT USAGE ON SEQUENCE"), Qt::CaseInsensitive))
                tx.executeImmediate(s);
        tx.commit();
    }
    return changed;
}

} // namespace

QStringList upgradeModuleTables(Connection& conn) {
    QStringList present;
    {
        // The table list is read once. Tables absent from it are skipped below, since creating
        // them is ensureModuleTables' work.
        Transaction tx = conn.begin(TxKind::ReadCommitted);
        present = relationNames(tx);
        tx.commit();
    }
    QStringList changed;
    for (const TableDdl& t : moduleTableDdl()) {
        if (!t.generatedKey || !present.contains(t.name, Qt::CaseInsensitive)) continue;
        if (upgradeGeneratedKey(conn, t)) changed << t.name;
    }
    return changed;
}

} // namespace velm::db
