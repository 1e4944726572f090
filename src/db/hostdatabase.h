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

// Default of the answer timeout of server connections, in seconds.
inline constexpr int kTimeoutPadrao = 60;

// Connection settings of the module: user, password, role, character set and
// the timeout of server connections. Defaults are the host product's; the
// settings file "VelmTCMCE.ini" (section CONEXAO, keys User_Name, Password,
// RoleName, Charset, Timeout) in the program folder and the variables
// VELM_DB_USER, VELM_DB_PASSWORD, VELM_DB_ROLE, VELM_DB_CHARSET and
// VELM_DB_TIMEOUT override them. A timeout that is not a whole number of
// seconds (0 or more) keeps the default.
ConnectionParams moduleConnectionParams(const QString& programDir);

// Why the host database could not be opened: a headline for the cause and
// the engine's own text.
struct FalhaConexao {
    Causa causa = Causa::Outra;
    QString detalhe;

    static FalhaConexao de(const DbError& e) { return {e.causa(), e.message()}; }
    // "Base de Dados do sistema não encontrada !!! O Sistema será finalizado."
    // for a missing file; a headline of the same form for every other cause.
    QString manchete() const;
    // The headline, a blank line and the engine's text (message boxes).
    QString mensagem() const;
    // The headline and the engine's text in one line (command line).
    QString linha() const;
};

// Whether the database file `name` in the host folder of `kind` can be opened
// (kind "D" is looked up as "B", the database folder).
bool testaConexao(const HostConfig& cfg, const QString& name, QString kind, FalhaConexao* falha = nullptr);

// Opens the database of the year named by Velm.ini and creates the module's
// missing tables. On failure returns null and tells why in *falha.
std::unique_ptr<Connection> connectHost(const HostConfig& cfg, FalhaConexao* falha = nullptr);

// Opens a database given by path or "host[/port]:path" directly (command line).
std::unique_ptr<Connection> connectPath(const QString& programDir, const QString& database,
                                        FalhaConexao* falha = nullptr);

// The same, with the failure as one line for the command line
// (FalhaConexao::linha()).
std::unique_ptr<Connection> connectHost(const HostConfig& cfg, QString* linha);
std::unique_ptr<Connection> connectPath(const QString& programDir, const QString& database, QString* linha);

} // namespace velm::db
