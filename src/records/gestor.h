#pragma once
// Manager of a host managing unit, as the record writers that repeat the
// manager's data (assets, procurement, payments ...) need it.
#include "engine/simrun.h"

namespace velm::records {

// Loads into run.ctx() the manager registered in TCMCE_GEST under the host
// managing-unit code `codlo` (TCMCE_GEST.CODLO): GestorCPF = CPF,
// GestorNome = NOME, GestorIngresso = INGRESSO, GestorVinculo = VINCULO and
// GestorNomeacao = NOMEACAO, each as stored (callers encode them).
// - No manager for the unit: the five texts are cleared.
// - Several managers: the first registered one (lowest CODIGO) is used,
//   whatever their role (TIPO).
// The answer is kept for the rest of the run, so the register is asked once
// per unit, not once per row; the run reads one snapshot, so a repeated
// question has the same answer.
void CarregaGestor(engine::SimRun& run, const QString& codlo);

// The statement the lookup sends for one unit (one bound parameter: CODLO).
QString carregaGestorSql();

} // namespace velm::records
