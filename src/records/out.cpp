// Other-document and public-works records (.OUT, .OSE).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

void addOut(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
