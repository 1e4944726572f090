/*
 * Resolves the host product's configuration folders and data paths from a program folder and a
 * per-user data folder. Each query loads its INI file from disk again, so results follow the
 * file's current contents. pastaConfiguracao() picks the per-user copy or the program folder for a
 * configuration file. pastaSistema() reads velm.ini from there to build database and data paths.
 * databaseConnectionString() joins pastaSistema("B") to the file name built from ano(), which
 * reads the program folder's Velm.ini.
 */
#include "core/hostconfig.h"

#include "core/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velm {
namespace {
const QString kSection = QStringLiteral("VELM");

// A slash is added only when the path ends in neither separator, so "C:\Prog\" is left as it is
// and "/opt/prog" becomes "/opt/prog/".
QString withSlash(QString p) {
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\'))) p += QLatin1Char('/');
    return p;
}
} // namespace

// The program folder is made absolute and cleaned once here (no trailing separator, no "." or ".."
// parts); appData is kept as given.
HostConfig::HostConfig(QString programDir, QString appData)
    : programDir_(QDir::cleanPath(QDir(programDir).absolutePath())), appData_(std::move(appData)) {}

HostConfig HostConfig::fromEnvironment(const QString& programDir) {
    QString appData = qEnvironmentVariable("APPDATA");
#ifndef Q_OS_WIN
    // Only outside Windows does an empty or blank APPDATA fall back to the generic data location;
    // on Windows it stays empty, which perUserFolder() reads as no per-user folder.
    if (appData.trimmed().isEmpty())
        appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    return HostConfig(programDir, appData);
}

QString HostConfig::programFolderSlash() const {
    return withSlash(programDir_);
}

QString HostConfig::perUserFolder() const {
    if (appData_.trimmed().isEmpty()) return {};
    // The separator comes from the appData string itself: any forward slash selects "/", otherwise
    // "\" is used throughout.
    const QString sep = appData_.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    QString base = appData_;
    if (!base.endsWith(sep)) base += sep;
    return base + QStringLiteral("Calverin") + sep + QStringLiteral("VELM_8") + sep;
}

bool HostConfig::hasProgramIni() const {
    return QFileInfo::exists(findFileNoCase(programDir_, QStringLiteral("Velm.ini")));
}

QString HostConfig::pastaConfiguracao(const QString& fileName) const {
    const QString programFolder = programFolderSlash();
    const QString perUser = perUserFolder();
    IniFile velm;
    velm.load(findFileNoCase(programDir_, QStringLiteral("Velm.ini")));
    const QString ts =
        velm.readString(kSection, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed();
    // Terminal services count as on only for the trimmed value "S", compared with case; a missing
    // key reads as "N". Without a per-user folder the program folder is used either way.
    if (ts != QLatin1String("S") || perUser.isEmpty()) return programFolder;

    QString userCopy = findFileNoCase(perUser, fileName);
    if (!QFileInfo::exists(userCopy)) {
        // First use on this account: make the folder and copy the file. An
        // existing copy is never refreshed from the program folder.
        if (!QDir().mkpath(perUser)) return programFolder;
        const QString source = findFileNoCase(programDir_, fileName);
        // The copy is named with the requested spelling of fileName, even when the source was
        // found under another case.
        userCopy = QDir(perUser).filePath(fileName);
        // A failed copy, for example when the source does not exist, falls back to the program
        // folder.
        if (!QFile::copy(source, userCopy)) return programFolder;
    }
    return QFileInfo::exists(userCopy) ? perUser : programFolder;
}

QString HostConfig::pastaSistema(const QString& kind) const {
    IniFile ini;
    // velm.ini is read from whichever folder pastaConfiguracao chooses, so under terminal services
    // this call may create the per-user copy.
    ini.load(findFileNoCase(pastaConfiguracao(QStringLiteral("velm.ini")), QStringLiteral("velm.ini")));
    auto key = [&](const char* k, const QString& def = {}) {
        return ini.readString(kSection, QLatin1String(k), def);
    };
    const QString ano = key("Ano");
    const QString servidor = key("Servidor");
    const QString base = key("Caminho_Base_Dados");
    // Only "LINUX" (any case, trimmed) gives "/"; any other value or a missing key gives "\".
    const QString serverSep =
        key("SO_Servidor", QStringLiteral("WINDOWS")).trimmed().toUpper() == QLatin1String("LINUX")
            ? QStringLiteral("/")
            : QStringLiteral("\\");
    // Local paths follow this machine's separator.
#ifdef Q_OS_WIN
    const QString localSep = QStringLiteral("\\");
#else
    const QString localSep = QStringLiteral("/");
#endif
    // A blank Servidor means local paths are built.
    const bool remote = !servidor.trimmed().isEmpty();
    auto cutAfterVelm8 = [](const QString& path) {
        const auto at = path.indexOf(QLatin1String("VELM_8"), 0, Qt::CaseInsensitive);
        // Keeps the path up to and including the first match of the marker, ignoring case, so
        // "D:\X\velm_8\dados\" becomes "D:\X\velm_8". A path without it is returned whole.
        return at < 0 ? path : path.left(at + 6);
    };

    if (kind == QLatin1String("B")) {
        // Nothing is added between the base path and "ARQ", so Caminho_Base_Dados must already end
        // in a separator. Example: Servidor "srv", base "/dados/", Ano "2015" and a Linux server
        // give "srv:/dados/ARQ2015/".
        if (remote) return servidor + QLatin1Char(':') + base + QStringLiteral("ARQ") + ano + serverSep;
        return base + QStringLiteral("ARQ") + ano + localSep;
    }
    if (kind == QLatin1String("D")) {
        // The remote data folder comes from Diretorio_Servidor but ends in the local separator,
        // not serverSep.
        if (remote) return key("Diretorio_Servidor") + QStringLiteral("ARQ") + ano + localSep;
        return base + QStringLiteral("ARQ") + ano + localSep;
    }
    if (kind == QLatin1String("TD")) {
        if (remote) {
            QString host = key("ServidorTABDEF");
            if (host.trimmed().isEmpty()) host = servidor;
            QString path = key("Caminho_Base_Dados_TABDEF");
            if (path.trimmed().isEmpty()) path = cutAfterVelm8(base);
            // A trailing backslash counts as a separator even when the server uses "/", so no
            // second separator is added.
            if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(serverSep)) path += serverSep;
            return host + QLatin1Char(':') + path + QStringLiteral("TABDEF") + serverSep;
        }
        QString path = cutAfterVelm8(base);
        if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(localSep)) path += localSep;
        return path + QStringLiteral("TABDEF") + localSep;
    }
    return {};
}

QString HostConfig::ano() const {
    IniFile velm;
    velm.load(findFileNoCase(programDir_, QStringLiteral("Velm.ini")));
    return velm.readString(kSection, QStringLiteral("ano")).trimmed();
}

QString HostConfig::databaseFileName() const {
    return QStringLiteral("VELM") + ano() + QStringLiteral(".FDB");
}

QString HostConfig::databaseConnectionString() const {
    return pastaSistema(QStringLiteral("B")) + databaseFileName();
}

} // namespace velm
