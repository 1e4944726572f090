// Additional-credit records (.CRD).
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;

const std::vector<RecordLayout>& crdLayouts() {
    static const std::vector<RecordLayout> layouts;
    return layouts;
}

} // namespace velm::records
