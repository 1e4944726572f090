#pragma once
// Scratch databases for tests: created embedded in a temporary folder and
// removed with it.
#include "db/firebird.h"

#include <QTemporaryDir>
#include <memory>

namespace velm::test {

inline db::ConnectionParams embeddedAdmin(const QString& path) {
    db::ConnectionParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    p.password.clear();
    p.role.clear();
    p.forcedWrites = false;
    return p;
}

// The loopback server the test driver starts ("127.0.0.1/3057"), or empty.
inline QString testServer() { return qEnvironmentVariable("VELM_TEST_SERVER"); }

struct TempDb {
    QTemporaryDir dir;
    QString path;
    explicit TempDb(const QString& name = QStringLiteral("t.fdb")) : path(dir.filePath(name)) {}
    std::unique_ptr<db::Connection> create() { return db::Connection::create(embeddedAdmin(path)); }
    std::unique_ptr<db::Connection> open() { return db::Connection::open(embeddedAdmin(path)); }
};

} // namespace velm::test
