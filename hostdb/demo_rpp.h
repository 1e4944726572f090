#pragma once
// The demo municipality's own pension regime (RPPS): the managing unit of
// its pension fund under the Prefeitura, the fund's bank accounts, the
// regime's manager and the investment funds in the creditor register, and
// the module's RPPS registers: legislation, investment committee and
// councils with their members, the monthly investments, the allocation
// policy and the instalment agreements of contributions owed to the regime.

namespace velm::db {
class Transaction;
}

namespace velm::hostdb::demo {

// Writes the pension regime into a database that already holds the rest of
// the demo data of the year (the entities and the creditor register).
// Deterministic for given year and scale; the investments grow with the
// scale.
void writeDemoRpp(db::Transaction& tx, int year, int scale);

} // namespace velm::hostdb::demo
