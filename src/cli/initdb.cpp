#include "cli/commands.h"
#include "core/ini.h"
#include "db/firebird.h"
#include "hostdb/standin.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace velm::cli {

void fail(const QString& message) {
    const QByteArray bytes = (QStringLiteral("velm-sim: ") + message + QLatin1Char('\n')).toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    fflush(stderr);
}

namespace {
bool parseYear(const QString& text, int* year) {
    bool ok = false;
    const int y = text.toInt(&ok);
    if (!ok || text.size() != 4 || y < 1990 || y > 2100) return false;
    *year = y;
    return true;
}

int create(const hostdb::StandInOptions& o) {
    try {
        hostdb::createStandIn(o);
    } catch (const db::DbError& e) {
        fail(QStringLiteral("cannot create %1: %2").arg(o.path, e.message().simplified()));
        return kFailure;
    } catch (const std::exception& e) {
        fail(QStringLiteral("cannot create %1: %2").arg(o.path, QString::fromLocal8Bit(e.what())));
        return kFailure;
    }
    return kOk;
}
} // namespace

int initDb(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Creates the stand-in host database (embedded engine)."));
    p.addOption(
        {QStringLiteral("database"), QStringLiteral("Database file to create."), QStringLiteral("FILE")});
    p.addOption({QStringLiteral("year"), QStringLiteral("Exercise year (default 2015)."),
                 QStringLiteral("YYYY"), QStringLiteral("2015")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("Fill a fictitious municipality's year.")});
    p.addOption({QStringLiteral("scale"), QStringLiteral("Volume multiplier of the demo data."),
                 QStringLiteral("N"), QStringLiteral("1")});
    p.addOption({QStringLiteral("replace"), QStringLiteral("Replace an existing file.")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << p.helpText();
        return kOk;
    }
    hostdb::StandInOptions o;
    o.path = p.value(QStringLiteral("database"));
    if (o.path.isEmpty()) return fail(QStringLiteral("--database FILE is required")), kRefused;
    if (!parseYear(p.value(QStringLiteral("year")), &o.year))
        return fail(QStringLiteral("invalid --year")), kRefused;
    bool ok = false;
    o.scale = p.value(QStringLiteral("scale")).toInt(&ok);
    if (!ok || o.scale < 1 || o.scale > 1000) return fail(QStringLiteral("invalid --scale")), kRefused;
    o.demo = p.isSet(QStringLiteral("demo"));
    o.replace = p.isSet(QStringLiteral("replace"));
    return create(o);
}

// Lays out a program folder as the host installs it: Velm.ini and velm.ini,
// and the data folder of the year holding VELM<year>.FDB.
int initProgramDir(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Lays out a program folder with a stand-in database."));
    p.addOption({QStringLiteral("program-dir"), QStringLiteral("Folder to lay out."), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("year"), QStringLiteral("Exercise year."), QStringLiteral("YYYY"),
                 QStringLiteral("2015")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("Fill a fictitious municipality's year.")});
    p.addOption({QStringLiteral("scale"), QStringLiteral("Volume multiplier."), QStringLiteral("N"),
                 QStringLiteral("1")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    const QString dir = p.value(QStringLiteral("program-dir"));
    if (dir.isEmpty()) return fail(QStringLiteral("--program-dir DIR is required")), kRefused;
    hostdb::StandInOptions o;
    if (!parseYear(p.value(QStringLiteral("year")), &o.year))
        return fail(QStringLiteral("invalid --year")), kRefused;
    o.scale = std::max(1, p.value(QStringLiteral("scale")).toInt());
    o.demo = p.isSet(QStringLiteral("demo"));
    o.replace = true;

    const QString root = QDir(dir).absolutePath();
    const QString dataRoot = root + QStringLiteral("/dados/");
    const QString year = QString::number(o.year);
    if (!QDir().mkpath(dataRoot + QStringLiteral("ARQ") + year))
        return fail(QStringLiteral("cannot create %1").arg(dataRoot)), kFailure;

    IniFile program;
    program.load(QDir(root).filePath(QStringLiteral("Velm.ini")));
    program.writeString(QStringLiteral("VELM"), QStringLiteral("ano"), year);
    program.writeString(
        QStringLiteral("VELM"), QStringLiteral("TERMINAL_SERVICES"),
        program.readString(QStringLiteral("VELM"), QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")));
    if (!program.save()) return fail(program.errorString()), kFailure;

    IniFile host;
    host.load(QDir(root).filePath(QStringLiteral("velm.ini")));
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Ano"), year);
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Servidor"), QString());
    host.writeString(QStringLiteral("VELM"), QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Caminho_Base_Dados"), dataRoot);
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Diretorio_Servidor"), dataRoot);
    if (!host.save()) return fail(host.errorString()), kFailure;

    o.path =
        dataRoot + QStringLiteral("ARQ") + year + QStringLiteral("/VELM") + year + QStringLiteral(".FDB");
    const int rc = create(o);
    if (rc == kOk) QTextStream(stdout) << "program folder: " << root << "\ndatabase: " << o.path << Qt::endl;
    return rc;
}

} // namespace velm::cli
