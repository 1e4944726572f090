#pragma once
// Creation of the stand-in host database: the host product's tables, views
// and procedures as the module reads and writes them, the module's own tables
// and, on request, a fictitious municipality's year of data.
#include <QString>

namespace velm::db {
class Connection;
}

namespace velm::hostdb {

// The court code of the demo municipality, São Tomé do Sertão.
inline constexpr int kDemoMunicipality = 57;

struct StandInOptions {
    QString path;    // database file to create (embedded engine)
    int year = 2015; // exercise year of the data
    bool demo = false;
    int scale = 1; // volume multiplier of the demo data
    // Court code of the demo municipality; another than 057 gives another
    // name and other draws.
    int municipality = kDemoMunicipality;
    bool replace = false;
};

// Creates the database, complete or not at all: it is built under a temporary
// name and moved into place only when every step succeeded. Throws
// velm::db::DbError or std::runtime_error with the reason.
void createStandIn(const StandInOptions& options);

// Runs the host schema script on an empty database.
void loadHostSchema(velm::db::Connection& conn);

// Recomputes the selectivity of every user index. The tables are created
// empty and filled afterwards, so until this runs the optimizer sees each
// index as it was on the empty table; a host database that has been through
// a backup and restore (or a SET STATISTICS) has current figures.
void refreshIndexStatistics(velm::db::Connection& conn);

// Fills a municipality's year of data (deterministic for given year, scale
// and municipality).
void fillDemo(velm::db::Connection& conn, int year, int scale, int municipality = kDemoMunicipality);

} // namespace velm::hostdb
