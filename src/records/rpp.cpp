// Pension-regime records (.RPP).
#include "records/records.h"

#include "engine/recordspec.h"

namespace velm::records {

void addRpp(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
