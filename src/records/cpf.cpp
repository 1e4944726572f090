// Personnel records (.CPF).
#include "records/records.h"

#include "engine/recordlayout.h"

namespace velm::records {

void addCpf(engine::WriterSet& set) { Q_UNUSED(set); }

} // namespace velm::records
