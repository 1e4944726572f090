#pragma once
// A stand-in host database for one test: copied from a template built once
// per test program, then seeded by the test.
#include "support/tempdb.h"

#include "db/firebird.h"
#include "hostdb/standin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace velm::test {

inline QString templateStandIn() {
    static QTemporaryDir dir;
    static const QString path = [] {
        hostdb::StandInOptions o;
        o.path = dir.filePath(QStringLiteral("template.fdb"));
        hostdb::createStandIn(o);
        return o.path;
    }();
    return path;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> conn;

    Fixture() : path(dir.filePath(QStringLiteral("VELM2015.FDB"))) {
        QFile::copy(templateStandIn(), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        conn = db::Connection::open(embeddedAdmin(path));
    }
    void exec(const QString& sql, const db::Params& params = {}) {
        db::Transaction tx = conn->begin();
        tx.execute(sql, params);
        tx.commit();
    }
    QString out() const { return dir.filePath(QStringLiteral("saida")) + QLatin1Char('/'); }
};

// A query in a transaction of its own.
inline db::ResultSet consulta(db::Connection& c, const QString& sql, const db::Params& params = {}) {
    db::Transaction tx = c.begin();
    db::ResultSet rs = tx.query(sql, params);
    tx.commit();
    return rs;
}

} // namespace velm::test
