#pragma once
// The demo municipality's asset register: streets and districts, asset
// destinations and sectors, the assets of the Prefeitura and of the health
// fund with their movements (the opening inventory, the purchases and works
// of the year, revaluations, depreciation and write-offs) and the person in
// charge of the assets of each destination.

namespace velm::db {
class Transaction;
}

namespace velm::hostdb::demo {

// Writes the register into a database that already holds the rest of the demo
// data of the year: the units, the commitments and their liquidations, the
// creditors and the managers register. The assets bought in the year come
// from those liquidations. Deterministic for given year and scale.
void writeDemoAssets(db::Transaction& tx, int year, int scale);

} // namespace velm::hostdb::demo
