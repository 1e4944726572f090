// Procurement and contract records (.LCO).
#include "records/records.h"

#include "engine/recordspec.h"

namespace velm::records {

void addLco(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
