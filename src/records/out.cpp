// Other-document and public-works records (.OUT, .OSE).
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;

const std::vector<RecordLayout>& outLayouts() {
    static const std::vector<RecordLayout> layouts;
    return layouts;
}

} // namespace velm::records
