#pragma once
// Every record writer of the module. Each record group keeps its layouts in
// one source file (bas.cpp, orc.cpp, ...) and lists them, in call order, in
// its `...Layouts()` table; `allWriters` registers them all by record code.
#include "engine/recordlayout.h"

namespace velm::records {

engine::WriterSet allWriters();
// Every layout of every group.
std::vector<const engine::RecordLayout*> allLayouts();

const std::vector<engine::RecordLayout>& basLayouts(); // .BAS  101-109
const std::vector<engine::RecordLayout>& orcLayouts(); // .ORC  200-205
const std::vector<engine::RecordLayout>& balLayouts(); // .BAL  301-304
const std::vector<engine::RecordLayout>& dcrLayouts(); // .DCR  401-404
const std::vector<engine::RecordLayout>& lcoLayouts(); // .LCO  501-513
const std::vector<engine::RecordLayout>& dcdLayouts(); // .DCD  601-615
const std::vector<engine::RecordLayout>& crdLayouts(); // .CRD  701-705
const std::vector<engine::RecordLayout>& outLayouts(); // .OUT and .OSE  805, 807, 901-903
const std::vector<engine::RecordLayout>& cpfLayouts(); // .CPF  951-959
const std::vector<engine::RecordLayout>& rppLayouts(); // .RPP  965-974
const std::vector<engine::RecordLayout>& patLayouts(); // .PAT and .CTR  980-984, 999

} // namespace velm::records
