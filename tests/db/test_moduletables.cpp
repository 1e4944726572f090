// Module tables of older databases: the pension-regime tables that were made
// before they had a key of their own get it when the module connects.
#include "support/tempdb.h"

#include "db/firebird.h"
#include "db/hostdatabase.h"
#include "db/moduletables.h"
#include "hostdb/standin.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace velm;

namespace {

// The two tables as the module made them before their key: no CODIGO, no
// primary key, no sequence, no trigger; rows that no column tells apart.
void tabelasAntigas(const QString& path, const QString& programDir) {
    {
        // The admin drops the current tables and their sequences so the module user can make them
        // again as they were; this inner block closes the admin connection before the module
        // connection opens the same file.
        auto admin = db::Connection::open(test::embeddedAdmin(path));
        for (const char* sql : {"DROP TABLE RPPS_ALOCACAO_RECURSOS", "DROP SEQUENCE GEN_RPPS_ALOCACAO_CODIGO",
                                "DROP TABLE RPPS_PARCELAMENTO", "DROP SEQUENCE GEN_RPPS_PARCELAMENTO_CODIGO"})
            admin->executeImmediate(QString::fromLatin1(sql));
    }
    db::ConnectionParams p = db::moduleConnectionParams(programDir);
    p.database = path;
    auto modulo = db::Connection::open(p); // the tables are the module user's own
    modulo->executeImmediate(
        "CREATE TABLE RPPS_ALOCACAO_RECURSOS (ENTIDADE INTEGER NOT NULL, DATA_APROV DATE "
        "NOT NULL, DATA_REF DATE, PERC_TES_NAC DOUBLE PRECISION)");
    modulo->executeImmediate(
        "CREATE TABLE RPPS_PARCELAMENTO (NUMERO_LEI VARCHAR(10) NOT NULL, ENTIDADE INTEGER "
        "NOT NULL, VALOR_PARCELA DOUBLE PRECISION, DATA_REF DATE)");
    // Two identical rows go into each table in one transaction, so no existing column can tell
    // them apart; the test later expects the upgrade to give them two different CODIGO values.
    db::Transaction tx = modulo->begin();
    for (int i = 0; i < 2; ++i) {
        tx.execute("INSERT INTO RPPS_ALOCACAO_RECURSOS (ENTIDADE, DATA_APROV, DATA_REF, PERC_TES_NAC) VALUES "
                   "(1, '2015-01-10', NULL, 0.1)");
        tx.execute(
            "INSERT INTO RPPS_PARCELAMENTO (NUMERO_LEI, ENTIDADE, VALOR_PARCELA) VALUES ('12/2014', 1, "
            "1234.56)");
    }
    tx.commit();
}

// What catalog and data say about a table's CODIGO: naoNula is the NOT NULL flag, primaria the
// primary-key columns, numeros the distinct non-null CODIGO values, linhas the row count. When
// numeros holds fewer values than linhas, some rows share a number or have none.
struct Chave {
    bool naoNula = false;
    QStringList primaria;
    QSet<qint64> numeros;
    int linhas = 0;
};

// The null flag comes from RDB$RELATION_FIELDS, where COALESCE reads a missing flag as 0, meaning
// nullable. The key columns come from the PRIMARY KEY constraint's index segments. The name is
// bound as a parameter in those two queries but pasted into the SELECT, so it must be the exact
// upper-case table name.
Chave chaveDe(db::Connection& c, const QString& tabela) {
    Chave k;
    db::Transaction tx = c.begin();
    k.naoNula = tx.first("SELECT COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF WHERE "
                         "RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = 'CODIGO'",
                         {tabela})[0]
                    .toInt() == 1;
    for (const db::Row& r : tx.query("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
                                     "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                                     "C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
                                     {tabela}))
        k.primaria << r[0].toString();
    for (const db::Row& r : tx.query(QStringLiteral("SELECT CODIGO FROM %1").arg(tabela))) {
        ++k.linhas;
        // A set collapses repeats: rows numbered 5, 5 give linhas 2 but one entry in numeros.
        if (!r[0].isNull()) k.numeros.insert(r[0].toInt());
    }
    tx.commit();
    return k;
}

} // namespace

// Connecting through connectPath runs the upgrade. Each old table must end with CODIGO NOT NULL
// and as its whole primary key, with both identical rows kept and each row numbered on its own.
TEST(ModuleTables, TablesMadeBeforeTheirKeyGetItWhenTheModuleConnects) {
    QTemporaryDir dir;
    hostdb::StandInOptions o;
    o.path = dir.filePath("h.fdb");
    hostdb::createStandIn(o);
    tabelasAntigas(o.path, dir.path());

    QString erro;
    auto c = db::connectPath(dir.path(), o.path, &erro);
    ASSERT_TRUE(c) << erro.toStdString();
    for (const char* tabela : {"RPPS_ALOCACAO_RECURSOS", "RPPS_PARCELAMENTO"}) {
        SCOPED_TRACE(tabela);
        const Chave k = chaveDe(*c, QString::fromLatin1(tabela));
        EXPECT_TRUE(k.naoNula);
        EXPECT_EQ(k.primaria, QStringList{QStringLiteral("CODIGO")});
        EXPECT_EQ(k.linhas, 2);
        EXPECT_EQ(k.numeros.size(), 2) << "each row its own number";
    }

    // New rows are numbered by the trigger, after the old ones.
    db::Transaction tx = c->begin();
    // CODIGO is given as 0, yet 3 comes back: the old rows were numbered 1 and 2, and the
    // trigger's sequence continues after them.
    const db::Row novo = tx.first("INSERT INTO RPPS_PARCELAMENTO (CODIGO, NUMERO_LEI, ENTIDADE) VALUES (0, "
                                  "'13/2015', 1) RETURNING CODIGO");
    EXPECT_EQ(novo[0].toInt(), 3);
    // Identical rows are now told apart: one of them changes alone.
    EXPECT_EQ(tx.execute("UPDATE RPPS_PARCELAMENTO SET VALOR_PARCELA = 99 WHERE CODIGO = 1"), 1);
    tx.commit();

    // A second upgrade pass on the finished tables returns an empty list, so running it on every
    // connection changes nothing more.
    EXPECT_TRUE(db::upgradeModuleTables(*c).isEmpty()) << "nothing left to do";
}

// This simulates an upgrade that stopped after adding the column, with one row numbered by hand.
// The next connection must finish the job: set NOT NULL, set the key, and number the other row.
TEST(ModuleTables, AnUpgradeCutShortIsFinishedByTheNextConnection) {
    QTemporaryDir dir;
    hostdb::StandInOptions o;
    o.path = dir.filePath("h.fdb");
    hostdb::createStandIn(o);
    tabelasAntigas(o.path, dir.path());
    {
        // Only the column was added, and one row numbered by hand.
        db::ConnectionParams p = db::moduleConnectionParams(dir.path());
        p.database = o.path;
        auto modulo = db::Connection::open(p);
        modulo->executeImmediate("ALTER TABLE RPPS_PARCELAMENTO ADD CODIGO INTEGER");
        // ROWS 1 limits the update to one of the two identical rows, so the other keeps a null
        // CODIGO.
        modulo->executeImmediate("UPDATE RPPS_PARCELAMENTO SET CODIGO = 7 WHERE CODIGO IS NULL ROWS 1");
    }
    QString erro;
    auto c = db::connectPath(dir.path(), o.path, &erro);
    ASSERT_TRUE(c) << erro.toStdString();
    const Chave k = chaveDe(*c, QStringLiteral("RPPS_PARCELAMENTO"));
    EXPECT_TRUE(k.naoNula);
    EXPECT_EQ(k.primaria, QStringList{QStringLiteral("CODIGO")});
    // The hand-set 7 is kept, and the null row gets 8, which is one past the largest number
    // already present rather than 1.
    EXPECT_EQ(k.numeros, (QSet<qint64>{7, 8})) << "numbered past the number already there";
}

TEST(ModuleTables, NewDatabasesHaveTheGeneratedKeysAlready) {
    QTemporaryDir dir;
    hostdb::StandInOptions o;
    o.path = dir.filePath("h.fdb");
    hostdb::createStandIn(o);
    auto c = db::Connection::open(test::embeddedAdmin(o.path));
    EXPECT_TRUE(db::upgradeModuleTables(*c).isEmpty());
    QStringList comChave;
    for (const db::TableDdl& t : db::moduleTableDdl())
        if (t.generatedKey) comChave << t.name + QLatin1Char('.') + t.generatedKey->column;
    EXPECT_EQ(comChave, (QStringList{"RPPS_ALOCACAO_RECURSOS.CODIGO", "RPPS_PARCELAMENTO.CODIGO"}));
}
