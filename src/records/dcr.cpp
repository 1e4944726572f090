// Revenue document records (.DCR).
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;

const std::vector<RecordLayout>& dcrLayouts() {
    static const std::vector<RecordLayout> layouts;
    return layouts;
}

} // namespace velm::records
