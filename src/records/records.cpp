#include "records/records.h"

namespace velm::records {

engine::WriterSet allWriters() {
    engine::WriterSet set;
    addBas(set);
    return set;
}

} // namespace velm::records
