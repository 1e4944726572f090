#pragma once
// Every record writer of the module, by record code.
#include "engine/simrun.h"

namespace velm::records {

engine::WriterSet allWriters();

// Writers of each record group (one source file per group).
void addBas(engine::WriterSet& set);

} // namespace velm::records
