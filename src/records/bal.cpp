// Balance records (.BAL).
#include "records/records.h"

#include "engine/recordspec.h"

namespace velm::records {

void addBal(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
