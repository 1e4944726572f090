// Budget records (.ORC).
#include "records/records.h"

#include "engine/recordspec.h"

namespace velm::records {

void addOrc(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
