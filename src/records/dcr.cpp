// Revenue document records (.DCR).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

void addDcr(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
