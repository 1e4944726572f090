#pragma once
// The demo municipality's registers of daily allowances and of public works
// and engineering services: the details of every allowance liquidation
// (ordinance, travel, agent, days and daily rate), the public works of the
// works contracts and the building-maintenance services registered as
// engineering services, with their engineer and firm, and the commitments
// that pay for them linked to them.

namespace velm::db {
class Transaction;
}

namespace velm::hostdb::demo {

// Writes the registers into a database that already holds the rest of the
// demo data of the year: the allowance commitments (element 14) with their
// liquidations and creditors, the contracts with their commitments, and the
// public works of the works contracts (CADOBRA), whose numbers the register
// keeps. Deterministic for given year and scale.
void writeDemoWorksAndAllowances(db::Transaction& tx, int year, int scale);

} // namespace velm::hostdb::demo
