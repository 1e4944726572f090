#pragma once
// The module's own tables (managers, responsible persons, public works, daily
// allowances, payroll types, the pension-regime registers and the payroll
// staging tables). The module creates the ones that are missing when it
// connects, all in one transaction, and gives a key from a sequence to the
// tables of older databases that were made without it.
#include "db/firebird.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velm::db {

// A key column numbered from a sequence by the table's trigger.
struct GeneratedKey {
    QString column;
    QString sequence;
};

struct TableDdl {
    QString name;
    QStringList statements;
    std::optional<GeneratedKey> generatedKey; // "-- generated key: COLUMN SEQUENCE"
};

// The DDL blocks of the module tables, in creation order.
const std::vector<TableDdl>& moduleTableDdl();

// Names of the module tables that the database does not have.
QStringList missingModuleTables(Transaction& tx);

// Creates the missing module tables, then upgrades the existing ones
// (upgradeModuleTables); returns the names of the tables created. A
// database that refuses either throws its DbError.
QStringList ensureModuleTables(Connection& conn);

// Gives the tables with a generated key that lack it (made before the key)
// their key: the column is added, the rows already there numbered from the
// sequence in the order the database holds them, the column made NOT NULL
// and the primary key, and the block's sequence, trigger and grants
// created. Each step runs in a transaction of its own and only when its
// work is not done yet, so an upgrade cut short (or made at the same time by
// another connection) is finished by the next one. Returns the names of the
// tables changed.
QStringList upgradeModuleTables(Connection& conn);

// Every table, view and procedure of the database (upper case).
QStringList relationNames(Transaction& tx);
QStringList procedureNames(Transaction& tx);

} // namespace velm::db
