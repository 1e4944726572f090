#pragma once
// What the balance records (.BAL) share with the other record groups.
#include "engine/simrun.h"

namespace velm::records {

// The month's budget revenue of record 301 (TotalReceitaMes) for this run:
// the total 301 left when it was written in the run, else the MES column of
// 301's statement summed now, without writing its file.
Decimal totalReceitaMes(engine::SimRun& run);

} // namespace velm::records
