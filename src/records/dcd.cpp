// Expenditure document records (.DCD).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

void addDcd(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
