// Additional-credit records (.CRD).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

void addCrd(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
