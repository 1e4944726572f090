#include "db/moduletables.h"

#include <QFile>
#include <QRegularExpression>

namespace velm::db {

const std::vector<TableDdl>& moduleTableDdl() {
    static const std::vector<TableDdl> blocks = [] {
        std::vector<TableDdl> out;
        QFile f(QStringLiteral(":/hostdb/module_tables.sql"));
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QString text = QString::fromUtf8(f.readAll());
        static const QRegularExpression header(QStringLiteral("^--\\s*table:\\s*(\\w+)\\s*$"),
                                               QRegularExpression::MultilineOption);
        auto it = header.globalMatch(text);
        QList<QRegularExpressionMatch> matches;
        while (it.hasNext()) matches << it.next();
        for (int i = 0; i < matches.size(); ++i) {
            const qsizetype from = matches[i].capturedEnd();
            const qsizetype to = i + 1 < matches.size() ? matches[i + 1].capturedStart() : text.size();
            out.push_back({matches[i].captured(1).toUpper(), splitSqlScript(text.mid(from, to - from))});
        }
        return out;
    }();
    return blocks;
}

QStringList relationNames(Transaction& tx) {
    QStringList out;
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
    Transaction tx = conn.begin(TxKind::ReadCommitted);
    const QStringList missing = missingModuleTables(tx);
    if (missing.isEmpty()) return missing;
    for (const TableDdl& t : moduleTableDdl()) {
        if (!missing.contains(t.name)) continue;
        for (const QString& sql : t.statements) tx.executeImmediate(sql);
    }
    tx.commit();
    return missing;
}

} // namespace velm::db
