#include "standin.h"

#include "db/firebird.h"
#include "db/moduletables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace velm::hostdb {

void loadHostSchema(db::Connection& conn) {
    QFile f(QStringLiteral(":/hostdb/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("host schema resource missing");
    const QStringList statements = db::splitSqlScript(QString::fromUtf8(f.readAll()));
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    for (const QString& sql : statements) {
        try {
            tx.executeImmediate(sql);
        } catch (const db::DbError& e) {
            // The error is rethrown with the first 400 characters of the failing statement
            // appended, keeping Firebird's sqlcode and gdscode so callers can still tell errors
            // apart.
            throw db::DbError(e.message() + QStringLiteral("\n-- in statement:\n") + sql.left(400),
                              e.sqlcode(), e.gdscode());
        }
        // Objects must exist before later statements (views, procedures) refer to them.
        if (sql.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) ||
            sql.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive) ||
            sql.startsWith(QLatin1String("RECREATE"), Qt::CaseInsensitive)) {
            tx.commit();
            // The committed transaction cannot be reused, so a fresh one takes its place for the
            // statements that follow.
            tx = conn.begin(db::TxKind::ReadCommitted);
        }
    }
    // Commits whatever ran after the last CREATE, ALTER or RECREATE, such as inserts at the end of
    // the script.
    tx.commit();
}

void refreshIndexStatistics(db::Connection& conn) {
    db::Transaction tx = conn.begin();
    QStringList names;
    // COALESCE counts a NULL system flag as a user index, so those indices are refreshed too.
    for (const db::Row& r : tx.query(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        names << r[0].toString();
    for (const QString& name : names)
        tx.executeImmediate(QStringLiteral("SET STATISTICS INDEX \"%1\"")
                                .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    tx.commit();
}

void createStandIn(const StandInOptions& o) {
    const QFileInfo target(o.path);
    if (target.exists() && !o.replace)
        throw std::runtime_error(QStringLiteral("database already exists: %1").arg(o.path).toStdString());
    if (!QDir().mkpath(target.absolutePath()))
        throw std::runtime_error(
            QStringLiteral("cannot create folder %1").arg(target.absolutePath()).toStdString());
    const QString part = target.absoluteFilePath() + QStringLiteral(".part");
    // A leftover from an earlier interrupted run is removed first.
    QFile::remove(part);

    db::ConnectionParams p;
    p.database = part;
    p.user = QStringLiteral("SYSDBA");
    p.password = QString();
    p.role = QString();
    p.forcedWrites = false; // a stand-in: speed over durability while it is built
    {
        auto conn = db::Connection::create(p);
        try {
            loadHostSchema(*conn);
            db::ensureModuleTables(*conn);
            if (o.demo) {
                // The scale is clamped to at least 1, so 0 or -3 build the volume of scale 1.
                fillDemo(*conn, o.year, std::max(1, o.scale), o.municipality);
                refreshIndexStatistics(*conn);
            }
        } catch (...) {
            try {
                // A failing drop is ignored so the original exception is the one rethrown; the
                // file is removed by name afterwards in case the drop did not delete it.
                conn->dropDatabase();
            } catch (...) {
            }
            conn.reset();
            QFile::remove(part);
            throw;
        }
    }
    // An existing target is only reached here when replace was set; it is deleted before the
    // rename.
    if (target.exists() && !QFile::remove(target.absoluteFilePath())) {
        QFile::remove(part);
        throw std::runtime_error(QStringLiteral("cannot replace %1").arg(o.path).toStdString());
    }
    if (!QFile::rename(part, target.absoluteFilePath())) {
        QFile::remove(part);
        throw std::runtime_error(
            QStringLiteral("cannot move the new database to %1").arg(o.path).toStdString());
    }
}

} // namespace velm::hostdb
