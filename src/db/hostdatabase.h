#pragma once
// Finding and opening the host database of the configured year.
#include "core/hostconfig.h"
#include "db/firebird.h"

#include <memory>

namespace velm::db {

// The message shown when the host database cannot be opened; the module ends.
inline const QString kBaseNaoEncontrada =
    QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
inline const QString kBaseNaoEncontradaTitulo = QStringLiteral("Erro na Base de Dados");

// Connection settings of the module: user, password, role and character set.
// Defaults are the host product's; the settings file "VelmTCMCE.ini" (section
// CONEXAO, keys User_Name, Password, RoleName, Charset) in the program folder
// and the variables VELM_DB_USER, VELM_DB_PASSWORD, VELM_DB_ROLE and
// VELM_DB_CHARSET override them.
ConnectionParams moduleConnectionParams(const QString& programDir);

// Whether the database file `name` in the host folder of `kind` can be opened
// (kind "D" is looked up as "B", the database folder).
bool testaConexao(const HostConfig& cfg, const QString& name, QString kind, QString* error = nullptr);

// Opens the database of the year named by Velm.ini and creates the module's
// missing tables. On failure returns null and sets *error to the reason
// (Firebird's own text); the caller shows kBaseNaoEncontrada.
std::unique_ptr<Connection> connectHost(const HostConfig& cfg, QString* error = nullptr);

// Opens a database given by path or "host[/port]:path" directly (command line).
std::unique_ptr<Connection> connectPath(const QString& programDir, const QString& database, QString* error = nullptr);

} // namespace velm::db
