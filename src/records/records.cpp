#include "records/records.h"

namespace velm::records {

engine::WriterSet allWriters() {
    engine::WriterSet set;
    addBas(set);
    addOrc(set);
    addBal(set);
    addDcr(set);
    addLco(set);
    addDcd(set);
    addCrd(set);
    addOut(set);
    addCpf(set);
    addRpp(set);
    addPat(set);
    return set;
}

} // namespace velm::records
