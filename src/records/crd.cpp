// Additional-credit records (.CRD).
#include "records/records.h"

#include "engine/recordspec.h"

namespace velm::records {

void addCrd(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
