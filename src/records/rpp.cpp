// Pension-regime records (.RPP).
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;

const std::vector<RecordLayout>& rppLayouts() {
    static const std::vector<RecordLayout> layouts;
    return layouts;
}

} // namespace velm::records
