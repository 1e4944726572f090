// Pension-regime records (.RPP).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

void addRpp(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
