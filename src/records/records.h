#pragma once
// Every record writer of the module, by record code.
#include "engine/simrun.h"

namespace velm::records {

engine::WriterSet allWriters();

// Writers of each record group (one source file per group).
void addBas(engine::WriterSet& set); // .BAS  101-109
void addOrc(engine::WriterSet& set); // .ORC  200-205
void addBal(engine::WriterSet& set); // .BAL  301-304
void addDcr(engine::WriterSet& set); // .DCR  401-404
void addLco(engine::WriterSet& set); // .LCO  501-513
void addDcd(engine::WriterSet& set); // .DCD  601-615
void addCrd(engine::WriterSet& set); // .CRD  701-705
void addOut(engine::WriterSet& set); // .OUT and .OSE  805, 807, 901-903
void addCpf(engine::WriterSet& set); // .CPF  951-959
void addRpp(engine::WriterSet& set); // .RPP  965-974
void addPat(engine::WriterSet& set); // .PAT and .CTR  980-984, 999

} // namespace velm::records
