/*
 * Holds the shared stderr error printer and year parser, and the init-db and init-program-dir
 * commands. Both commands turn validated options into a StandInOptions and hand it to create().
 * create() refuses an existing database unless replacing, and tracks the ".part" path for
 * interrupts only while the creation runs. init-program-dir also derives the database path under
 * dados/ARQ<year> and refuses existing settings before writing anything. It then makes the
 * folders, rewrites both ini files, and creates the database last.
 */
#include "cli/commands.h"
#include "core/ini.h"
#include "core/interrupt.h"
#include "db/firebird.h"
#include "hostdb/standin.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace velm::cli {

// The message is prefixed with "velm-sim: ", ended with a newline, and written to stderr as UTF-8
// bytes. It is flushed at once, so it is never held in a buffer.
void fail(const QString& message) {
    const QByteArray bytes = (QStringLiteral("velm-sim: ") + message + QLatin1Char('\n')).toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    fflush(stderr);
}

// The size check rejects text that toInt would still take as a number. For example, "2015" gives
// 2015, but "+2015" and "0015" fail, being five characters or below 1990. On failure *year is left
// untouched.
bool parseYear(const QString& text, int* year) {
    bool ok = false;
    const int y = text.toInt(&ok);
    if (!ok || text.size() != 4 || y < 1990 || y > 2100) return false;
    *year = y;
    return true;
}

namespace {
// Upper bound of --scale: the demo year times 1000 is some 8.5 million
// movements, far beyond any benchmark worth its wait.
constexpr int kMaxScale = 1000;

// Accepts whole numbers from 1 to kMaxScale. "0", "1001" and "abc" all return false and leave
// *scale unchanged.
bool parseScale(const QString& text, int* scale) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > kMaxScale) return false;
    *scale = n;
    return true;
}

// The refusal of both commands when what they would make is already there.
int refuseExisting(const QString& path, const QString& what = QStringLiteral("database")) {
    // arg(path, what) fills %1 with the path and %2 with what exists. An example is "cannot create
    // /tmp/x.FDB: database already exists".
    fail(QStringLiteral("cannot create %1: %2 already exists (--replace replaces it)").arg(path, what));
    return kRefused;
}

int create(const hostdb::StandInOptions& o) {
    // The existence check applies only without replace. With replace the call goes straight to
    // createStandIn.
    if (!o.replace && QFileInfo::exists(o.path)) return refuseExisting(o.path);
    // A creation cut short by SIGINT/SIGTERM leaves no half database.
    interrupt::track(o.path + QStringLiteral(".part"));
    try {
        hostdb::createStandIn(o);
    } catch (const db::DbError& e) {
        interrupt::untrack(o.path + QStringLiteral(".part"));
        // A database error's message is simplified, collapsing its whitespace so it fits on one
        // line. Other exceptions give their what() text decoded as local 8-bit.
        fail(QStringLiteral("cannot create %1: %2").arg(o.path, e.message().simplified()));
        return kFailure;
    } catch (const std::exception& e) {
        interrupt::untrack(o.path + QStringLiteral(".part"));
        fail(QStringLiteral("cannot create %1: %2").arg(o.path, QString::fromLocal8Bit(e.what())));
        return kFailure;
    }
    interrupt::untrack(o.path + QStringLiteral(".part"));
    return kOk;
}
} // namespace

// Every option check runs before anything touches the disk, so a refusal with kRefused never
// creates or removes a file.
int initDb(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Creates the stand-in host database (embedded engine)."));
    p.addOption({QStringLiteral("database"), QStringLiteral("(required) Database file to create."),
                 QStringLiteral("FILE")});
    // Because the default is "2015", the option always has a value. parseYear therefore sees text
    // even when --year is omitted.
    p.addOption({QStringLiteral("year"), QStringLiteral("Exercise year, 1990..2100 (default 2015)."),
                 QStringLiteral("YYYY"), QStringLiteral("2015")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("Fill a fictitious municipality's year.")});
    p.addOption({QStringLiteral("scale"),
                 QStringLiteral("Volume multiplier of the demo data, 1..%1 (default 1).").arg(kMaxScale),
                 QStringLiteral("N"), QStringLiteral("1")});
    p.addOption({QStringLiteral("municipality"),
                 QStringLiteral("Court code of the demo municipality, 3 digits (default 057); another code "
                                "gives another municipality."),
                 QStringLiteral("CODE"), QStringLiteral("057")});
    p.addOption({QStringLiteral("replace"), QStringLiteral("Replace an existing file.")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(
            p, QStringLiteral("init-db"),
            QStringLiteral("velm-sim init-db --database /tmp/VELM2015.FDB --demo"));
        return kOk;
    }
    hostdb::StandInOptions o;
    o.path = p.value(QStringLiteral("database"));
    // --database has no default, so an absent, empty or blank-only value is refused here.
    if (o.path.trimmed().isEmpty()) return fail(QStringLiteral("--database FILE is required")), kRefused;
    if (!parseYear(p.value(QStringLiteral("year")), &o.year))
        return fail(QStringLiteral("invalid --year (4 digits, 1990..2100)")), kRefused;
    if (!parseScale(p.value(QStringLiteral("scale")), &o.scale))
        return fail(QStringLiteral("invalid --scale (a whole number, 1..%1)").arg(kMaxScale)), kRefused;
    // The static pattern is built once and reused on later calls.
    static const QRegularExpression threeDigits(QStringLiteral("^[0-9]{3}$"));
    const QString municipality = p.value(QStringLiteral("municipality"));
    // Exactly three digits are required, and "000" is refused although it matches. "57" and "0570"
    // fail the pattern, while "057" passes.
    if (!threeDigits.match(municipality).hasMatch() || municipality == QLatin1String("000"))
        return fail(QStringLiteral("invalid --municipality (the court's code, 3 digits, e.g. 057)")),
               kRefused;
    // Stored as an int, so leading zeros drop: "057" becomes 57.
    o.municipality = municipality.toInt();
    o.demo = p.isSet(QStringLiteral("demo"));
    o.replace = p.isSet(QStringLiteral("replace"));
    return create(o);
}

// Lays out a program folder as the host installs it: Velm.ini and velm.ini,
// and the data folder of the year holding VELM<year>.FDB.
int initProgramDir(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Lays out a program folder with a stand-in database."));
    p.addOption({QStringLiteral("program-dir"), QStringLiteral("(required) Folder to lay out."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("year"), QStringLiteral("Exercise year, 1990..2100 (default 2015)."),
                 QStringLiteral("YYYY"), QStringLiteral("2015")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("Fill a fictitious municipality's year.")});
    p.addOption({QStringLiteral("scale"),
                 QStringLiteral("Volume multiplier of the demo data, 1..%1 (default 1).").arg(kMaxScale),
                 QStringLiteral("N"), QStringLiteral("1")});
    p.addOption({QStringLiteral("replace"),
                 QStringLiteral("Lay out a folder that already holds a program folder (its database is "
                                "replaced, its settings rewritten).")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("init-program-dir"),
                                           QStringLiteral("velm-sim init-program-dir --program-dir /tmp/velm "
                                                          "--year 2015 --demo"));
        return kOk;
    }
    const QString dir = p.value(QStringLiteral("program-dir"));
    if (dir.trimmed().isEmpty()) return fail(QStringLiteral("--program-dir DIR is required")), kRefused;
    hostdb::StandInOptions o;
    if (!parseYear(p.value(QStringLiteral("year")), &o.year))
        return fail(QStringLiteral("invalid --year (4 digits, 1990..2100)")), kRefused;
    if (!parseScale(p.value(QStringLiteral("scale")), &o.scale))
        return fail(QStringLiteral("invalid --scale (a whole number, 1..%1)").arg(kMaxScale)), kRefused;
    o.demo = p.isSet(QStringLiteral("demo"));
    o.replace = p.isSet(QStringLiteral("replace"));

    // The root is made absolute, so the paths written into velm.ini do not depend on the current
    // folder. For example, --program-dir /tmp/velm --year 2015 gives
    // /tmp/velm/dados/ARQ2015/VELM2015.FDB.
    const QString root = QDir(dir).absolutePath();
    // dataRoot ends in a slash. It is written as-is into velm.ini as both Caminho_Base_Dados and
    // Diretorio_Servidor.
    const QString dataRoot = root + QStringLiteral("/dados/");
    const QString year = QString::number(o.year);
    o.path =
        dataRoot + QStringLiteral("ARQ") + year + QStringLiteral("/VELM") + year + QStringLiteral(".FDB");
    // What a user made there (imported tables, the server setting) is not
    // replaced unless asked: nothing is written before this check.
    if (!o.replace) {
        if (QFileInfo::exists(o.path)) return refuseExisting(o.path);
        // Both spellings are checked as separate names. Either one already present refuses the run
        // unless --replace is given.
        for (const char* ini : {"Velm.ini", "velm.ini"})
            if (QFileInfo::exists(QDir(root).filePath(QLatin1String(ini))))
                return refuseExisting(root,
                                      QStringLiteral("program folder settings (%1)").arg(QLatin1String(ini)));
    }
    // mkpath creates dados and ARQ<year> in one call and also succeeds when they already exist.
    // The failure message names only dataRoot.
    if (!QDir().mkpath(dataRoot + QStringLiteral("ARQ") + year))
        return fail(QStringLiteral("cannot create %1").arg(dataRoot)), kFailure;

    IniFile program;
    // The existing Velm.ini is loaded first so that its other keys survive the save. "ano" is
    // overwritten, while TERMINAL_SERVICES keeps its current value and becomes "N" only when
    // absent.
    program.load(QDir(root).filePath(QStringLiteral("Velm.ini")));
    program.writeString(QStringLiteral("VELM"), QStringLiteral("ano"), year);
    program.writeString(
        QStringLiteral("VELM"), QStringLiteral("TERMINAL_SERVICES"),
        program.readString(QStringLiteral("VELM"), QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")));
    if (!program.save()) return fail(program.errorString()), kFailure;

    IniFile host;
    host.load(QDir(root).filePath(QStringLiteral("velm.ini")));
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Ano"), year);
    // Servidor is written empty and SO_Servidor as LINUX, whatever velm.ini held before.
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Servidor"), QString());
    host.writeString(QStringLiteral("VELM"), QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Caminho_Base_Dados"), dataRoot);
    host.writeString(QStringLiteral("VELM"), QStringLiteral("Diretorio_Servidor"), dataRoot);
    if (!host.save()) return fail(host.errorString()), kFailure;

    // The database is created only after both ini files are saved, so a failed creation leaves the
    // rewritten settings in place. Without --replace, create() repeats the existence check already
    // made above.
    const int rc = create(o);
    // The two paths are printed only on success. A failed create() has already reported through
    // fail().
    if (rc == kOk) QTextStream(stdout) << "program folder: " << root << "\ndatabase: " << o.path << Qt::endl;
    return rc;
}

} // namespace velm::cli
