#pragma once
// Expense documents of the demo municipality that the rest of the demo does
// not make every month: liquidations reversed for a wrong invoice and entered
// again, and withholding remittances partly reversed (paid in excess and
// returned to the account).

namespace velm::db {
class Transaction;
}

namespace velm::hostdb::demo {

// Writes them into a database that already holds the rest of the demo data
// of the year (commitments, liquidations, payments and their apportionment).
// Deterministic for given year and scale.
void writeDemoExpenseDocuments(db::Transaction& tx, int year, int scale);

} // namespace velm::hostdb::demo
