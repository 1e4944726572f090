// Asset and control records (.PAT, .CTR).
#include "records/records.h"

#include "engine/recordspec.h"

namespace velm::records {

void addPat(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
