#include "support/tempdb.h"

#include "db/firebird.h"
#include "db/hostdatabase.h"
#include "db/moduletables.h"
#include "hostdb/standin.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace velm;

TEST(StandIn, HasEveryHostObjectAndModuleTable) {
    QTemporaryDir dir;
    hostdb::StandInOptions o;
    o.path = dir.filePath("VELM2015.FDB");
    hostdb::createStandIn(o);
    // A finished build leaves only the database and no ".part" file beside it.
    ASSERT_TRUE(QFile::exists(o.path));
    EXPECT_FALSE(QFile::exists(o.path + ".part"));

    auto c = db::Connection::open(test::embeddedAdmin(o.path));
    // One snapshot transaction gives every catalog read below the same view of the database.
    db::Transaction tx = c->begin(db::TxKind::Snapshot);
    const QStringList relations = db::relationNames(tx);
    const QStringList host = {"CADCLI", "TABEMPRESA", "TABPODER",   "TABORGAO",  "TABUNIDADE", "DESDIS",
                              "DESPES", "DESSUB",     "DESALD",     "RECEIT",    "RECDIS",     "DESCON",
                              "EXTRA",  "FONGRUPO",   "CONDIA_TCE", "VIEWLIQ",   "VIEWVAPAG",  "VIEWLIQ_ITEM",
                              "CADLIC", "CONTRATOS",  "PT_CADPAT",  "PT_MOVBEM", "NOTA",       "DESFOR"};
    for (const QString& t : host)
        EXPECT_TRUE(relations.contains(t)) << t.toStdString();
    for (const db::TableDdl& t : db::moduleTableDdl())
        EXPECT_TRUE(relations.contains(t.name)) << t.name.toStdString();
    // A floor of 22 module tables keeps the loop above from passing on a short or empty list.
    EXPECT_GE(db::moduleTableDdl().size(), 22u);
    const QStringList procs = db::procedureNames(tx);
    for (const char* p : {"RECEITA_NIVEL", "SITUACAO", "VIEWVAPAG_ORDPG"})
        EXPECT_TRUE(procs.contains(p)) << p;
    EXPECT_TRUE(db::missingModuleTables(tx).isEmpty());
}

// The admin drops two module tables. The module connection must create them again, so that
// afterwards nothing is missing, a second ensure pass creates nothing, and the module user can
// write to a re-created table.
TEST(StandIn, ModuleCreatesItsMissingTablesOnceAsItsOwnUser) {
    QTemporaryDir dir;
    hostdb::StandInOptions o;
    o.path = dir.filePath("h.fdb");
    hostdb::createStandIn(o);
    {
        auto admin = db::Connection::open(test::embeddedAdmin(o.path));
        admin->executeImmediate("DROP TABLE TCMCE_RESP");
        admin->executeImmediate("DROP TABLE SIM951");
    }
    QString error;
    auto c = db::connectPath(dir.path(), o.path, &error); // module user, as the programs connect
    ASSERT_TRUE(c) << error.toStdString();
    db::Transaction tx = c->begin();
    EXPECT_TRUE(db::missingModuleTables(tx).isEmpty());
    EXPECT_TRUE(db::ensureModuleTables(*c).isEmpty()) << "nothing left to create";
    tx.execute("INSERT INTO TCMCE_RESP (CODIGO) VALUES (?)", {1});
    tx.commit();
}

TEST(StandIn, RefusesToOverwriteAndLeavesNothingHalfMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.fdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    hostdb::StandInOptions o;
    o.path = path;
    // An existing file that is not a database makes the build throw and keeps its bytes unchanged.
    EXPECT_THROW(hostdb::createStandIn(o), std::runtime_error);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));

    // A path below a regular file cannot become a folder. The build throws, and the temporary
    // folder still holds only x.fdb, with no partial database left.
    o.path = path + "/inside-a-file/y.fdb"; // the folder cannot be made
    EXPECT_THROW(hostdb::createStandIn(o), std::runtime_error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.fdb"});
}
