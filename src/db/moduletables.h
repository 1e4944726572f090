#pragma once
// The module's own tables (managers, responsible persons, public works, daily
// allowances, payroll types, the pension-regime registers and the payroll
// staging tables). The module creates the ones that are missing when it
// connects, all in one transaction.
#include "db/firebird.h"

#include <QStringList>
#include <vector>

namespace velm::db {

struct TableDdl {
    QString name;
    QStringList statements;
};

// The DDL blocks of the module tables, in creation order.
const std::vector<TableDdl>& moduleTableDdl();

// Names of the module tables that the database does not have.
QStringList missingModuleTables(Transaction& tx);

// Creates the missing module tables; returns their names.
QStringList ensureModuleTables(Connection& conn);

// Every table, view and procedure of the database (upper case).
QStringList relationNames(Transaction& tx);
QStringList procedureNames(Transaction& tx);

} // namespace velm::db
