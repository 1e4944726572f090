/*
 * Builds the module's connection settings from defaults, the settings file and environment
 * variables, and opens the host database with them. connectHost first checks the database with
 * testaConexao, then opens it again through connectPath, which also creates the module's missing
 * tables. Each DbError becomes a FalhaConexao, whose cause chooses the headline. The QString*
 * overloads flatten that failure into one line.
 */
#include "db/hostdatabase.h"

#include "core/ini.h"
#include "db/moduletables.h"

namespace velm::db {

namespace {
const QString kFinalizado = QStringLiteral(" !!! O Sistema será finalizado.");

// Accepts only a whole number of seconds, 0 or more: " 30 " gives 30, while "-5" or "abc" give
// padrao, so a bad setting never yields a negative timeout.
int leTimeout(const QString& texto, int padrao) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok && v >= 0 ? v : padrao;
}
} // namespace

ConnectionParams moduleConnectionParams(const QString& programDir) {
    ConnectionParams p;
    // Set before the file is read so that a rejected Timeout value falls back to kTimeoutPadrao
    // rather than the struct's 0.
    p.timeoutSegundos = kTimeoutPadrao;
    IniFile ini;
    ini.load(findFileNoCase(programDir, QStringLiteral("VelmTCMCE.ini")));
    const QString sec = QStringLiteral("CONEXAO");
    p.user = ini.readString(sec, QStringLiteral("User_Name"), p.user);
    p.password = ini.readString(sec, QStringLiteral("Password"), p.password);
    p.role = ini.readString(sec, QStringLiteral("RoleName"), p.role);
    p.charset = ini.readString(sec, QStringLiteral("Charset"), p.charset);
    p.timeoutSegundos = leTimeout(ini.readString(sec, QStringLiteral("Timeout")), p.timeoutSegundos);
    // The environment is applied after the file, so a variable wins over the file; an unset or
    // empty variable keeps the file's value.
    auto env = [](const char* name, QString& target) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty()) target = v;
    };
    env("VELM_DB_USER", p.user);
    env("VELM_DB_PASSWORD", p.password);
    env("VELM_DB_ROLE", p.role);
    env("VELM_DB_CHARSET", p.charset);
    // A rejected environment timeout keeps the value from the file, not kTimeoutPadrao.
    if (const QString t = qEnvironmentVariable("VELM_DB_TIMEOUT"); !t.isEmpty())
        p.timeoutSegundos = leTimeout(t, p.timeoutSegundos);
    return p;
}

QString FalhaConexao::manchete() const {
    switch (causa) {
    case Causa::NaoEncontrada:
        return kBaseNaoEncontrada;
    case Causa::EmUso:
        return QStringLiteral("Base de Dados do sistema em uso por outro programa") + kFinalizado;
    case Causa::Login:
        return QStringLiteral("Usuário ou senha recusados pela Base de Dados do sistema") + kFinalizado;
    case Causa::SemPermissao:
        return QStringLiteral("Sem permissão para abrir a Base de Dados do sistema") + kFinalizado;
    case Causa::Danificada:
        return QStringLiteral("Base de Dados do sistema danificada ou não é uma base de dados") + kFinalizado;
    case Causa::ServidorInacessivel:
        return QStringLiteral("Servidor da Base de Dados não encontrado ou não respondeu") + kFinalizado;
    case Causa::ConexaoPerdida:
        return QStringLiteral("Conexão perdida com o servidor da Base de Dados") + kFinalizado;
    case Causa::Outra:
        break;
    }
    // Causa::Outra, and any value the switch does not list, gets the generic headline.
    return QStringLiteral("Não foi possível abrir a Base de Dados do sistema") + kFinalizado;
}

QString FalhaConexao::mensagem() const {
    // A blank detail gives the headline alone; linha() differs by using simplified(), which
    // collapses line breaks so the text fits on one line.
    return detalhe.trimmed().isEmpty() ? manchete() : manchete() + QStringLiteral("\n\n") + detalhe.trimmed();
}

QString FalhaConexao::linha() const {
    return detalhe.trimmed().isEmpty()
               ? manchete()
               : manchete() + QStringLiteral(" (") + detalhe.simplified() + QLatin1Char(')');
}

bool testaConexao(const HostConfig& cfg, const QString& name, QString kind, FalhaConexao* falha) {
    // Every 'D' in kind becomes 'B', so "D" and "B" name the same folder.
    kind.replace(QLatin1Char('D'), QLatin1Char('B'));
    ConnectionParams p = moduleConnectionParams(cfg.programDir());
    p.database = cfg.pastaSistema(kind) + name;
    try {
        // The returned connection is dropped at once; only whether open throws matters, and
        // exceptions other than DbError pass through.
        Connection::open(p);
        return true;
    } catch (const DbError& e) {
        if (falha) *falha = FalhaConexao::de(e);
        return false;
    }
}

std::unique_ptr<Connection> connectPath(const QString& programDir, const QString& database,
                                        FalhaConexao* falha) {
    ConnectionParams p = moduleConnectionParams(programDir);
    p.database = database;
    try {
        auto c = Connection::open(p);
        // A DbError from creating the tables is reported like a failed open, and the unique_ptr
        // releases the connection.
        ensureModuleTables(*c);
        return c;
    } catch (const DbError& e) {
        if (falha) *falha = FalhaConexao::de(e);
        return nullptr;
    }
}

std::unique_ptr<Connection> connectHost(const HostConfig& cfg, FalhaConexao* falha) {
    const QString name = cfg.databaseFileName();
    // A failed test has already filled falha, so connectPath is not tried.
    if (!testaConexao(cfg, name, QStringLiteral("D"), falha)) return nullptr;
    return connectPath(cfg.programDir(), cfg.pastaSistema(QStringLiteral("B")) + name, falha);
}

std::unique_ptr<Connection> connectHost(const HostConfig& cfg, QString* linha) {
    FalhaConexao falha;
    auto c = connectHost(cfg, &falha);
    // linha is written only on failure and left untouched on success.
    if (!c && linha) *linha = falha.linha();
    return c;
}

std::unique_ptr<Connection> connectPath(const QString& programDir, const QString& database, QString* linha) {
    FalhaConexao falha;
    auto c = connectPath(programDir, database, &falha);
    if (!c && linha) *linha = falha.linha();
    return c;
}

} // namespace velm::db
