#pragma once
// The demo municipality's procurement: the procurement commissions and their
// members, the processes behind the commitments for goods, services and works
// (publication, bidders, the items quoted and won, the allocations charged),
// the contracts signed from them with the works they concern, and the officer
// who gives the legal opinion on the processes and homologates them.

namespace velm::db {
class Transaction;
}

namespace velm::hostdb::demo {

// Writes the procurement into a database that already holds the rest of the
// demo data of the year: the units and allocations, the creditors, the
// commitments (which get their process and contract numbers) and the managers
// register. Deterministic for given year and scale.
void writeDemoProcurement(db::Transaction& tx, int year, int scale);

} // namespace velm::hostdb::demo
