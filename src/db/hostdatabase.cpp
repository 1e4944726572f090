#include "db/hostdatabase.h"

#include "core/ini.h"
#include "db/moduletables.h"

namespace velm::db {

ConnectionParams moduleConnectionParams(const QString& programDir) {
    ConnectionParams p;
    IniFile ini;
    ini.load(findFileNoCase(programDir, QStringLiteral("VelmTCMCE.ini")));
    const QString sec = QStringLiteral("CONEXAO");
    p.user = ini.readString(sec, QStringLiteral("User_Name"), p.user);
    p.password = ini.readString(sec, QStringLiteral("Password"), p.password);
    p.role = ini.readString(sec, QStringLiteral("RoleName"), p.role);
    p.charset = ini.readString(sec, QStringLiteral("Charset"), p.charset);
    auto env = [](const char* name, QString& target) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty()) target = v;
    };
    env("VELM_DB_USER", p.user);
    env("VELM_DB_PASSWORD", p.password);
    env("VELM_DB_ROLE", p.role);
    env("VELM_DB_CHARSET", p.charset);
    return p;
}

bool testaConexao(const HostConfig& cfg, const QString& name, QString kind, QString* error) {
    kind.replace(QLatin1Char('D'), QLatin1Char('B'));
    ConnectionParams p = moduleConnectionParams(cfg.programDir());
    p.database = cfg.pastaSistema(kind) + name;
    return Connection::test(p, error);
}

std::unique_ptr<Connection> connectPath(const QString& programDir, const QString& database, QString* error) {
    ConnectionParams p = moduleConnectionParams(programDir);
    p.database = database;
    try {
        auto c = Connection::open(p);
        ensureModuleTables(*c);
        return c;
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return nullptr;
    }
}

std::unique_ptr<Connection> connectHost(const HostConfig& cfg, QString* error) {
    const QString name = cfg.databaseFileName();
    if (!testaConexao(cfg, name, QStringLiteral("D"), error)) return nullptr;
    return connectPath(cfg.programDir(), cfg.pastaSistema(QStringLiteral("B")) + name, error);
}

} // namespace velm::db
