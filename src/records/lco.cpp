// Procurement and contract records (.LCO).
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;

const std::vector<RecordLayout>& lcoLayouts() {
    static const std::vector<RecordLayout> layouts;
    return layouts;
}

} // namespace velm::records
