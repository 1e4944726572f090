#pragma once
// The submission check of a run (the generation's check option): the files
// the run wrote are checked together after its last writer, before it ends
// and before they are packed; each problem becomes a row of its file's log,
// as a writer's report, so that an error ends the run with errors; a row a
// writer has already written (a reconciled total) is not written twice.
#include "engine/simrun.h"

namespace velm::checker {

engine::FileCheckFn verificacaoDaGeracao();

} // namespace velm::checker
