/*
 * Walks the record groups' layout tables in the fixed order of kGroups, either registering every
 * layout into one writer set or collecting a pointer to each.
 */
#include "records/records.h"

namespace velm::records {

namespace {
using Table = const std::vector<engine::RecordLayout>& (*)();
// The group order here sets the order of allLayouts' result and of registration.
constexpr Table kGroups[] = {basLayouts, orcLayouts, balLayouts, dcrLayouts, lcoLayouts, dcdLayouts,
                             crdLayouts, outLayouts, cpfLayouts, rppLayouts, patLayouts};
} // namespace

engine::WriterSet allWriters() {
    engine::WriterSet set;
    for (Table t : kGroups)
        engine::addLayouts(set, t());
    return set;
}

std::vector<const engine::RecordLayout*> allLayouts() {
    std::vector<const engine::RecordLayout*> out;
    for (Table t : kGroups)
        for (const engine::RecordLayout& l : t())
            out.push_back(&l);
    return out;
}

} // namespace velm::records
