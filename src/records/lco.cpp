// Procurement and contract records (.LCO).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

void addLco(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
