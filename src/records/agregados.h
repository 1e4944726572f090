#pragma once
// Run-wide aggregates: what several writers read from one statement, read
// once per run and kept in RunContext::agregados under a key that names the
// statement and what it was restricted by.
#include "engine/recordlayout.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

namespace velm::records {

// The aggregate under `chave`, computed by `calcula` the first time it is
// asked for in the run.
template <typename T>
const T& agregado(engine::SimRun& run, const QString& chave,
                  const std::function<T(engine::SimRun&)>& calcula) {
    std::shared_ptr<void>& slot = run.ctx().agregados[chave];
    if (!slot) slot = std::make_shared<T>(calcula(run));
    return *std::static_pointer_cast<const T>(slot);
}

// What a writer keeps for a later one under `chave`: a new, empty T the
// first time (`nova`), then the same one.
template <typename T> T& guardado(engine::SimRun& run, const QString& chave, bool nova = false) {
    std::shared_ptr<void>& slot = run.ctx().agregados[chave];
    if (!slot || nova) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
}

// What a writer kept under `chave`, or null when none did in this run.
template <typename T> const T* guardadoSeHouver(engine::SimRun& run, const QString& chave) {
    const auto it = run.ctx().agregados.constFind(chave);
    return it == run.ctx().agregados.cend() ? nullptr : static_cast<const T*>(it->get());
}

// The commitment situation at the end of the month, the host's SITUACAO
// procedure, by commitment (PKEMP): how many rows the procedure gave for it
// and the sum of their amounts to pay (null when every one was null).
struct SituacaoEmpenho {
    int linhas = 0;
    std::optional<Decimal> aPagar;
};
using SituacaoEmpenhos = QHash<qint64, SituacaoEmpenho>;

// Read once per run (the procedure goes over every commitment of the year up
// to the date, whichever record asks).
const SituacaoEmpenhos& situacaoEmpenhos(engine::SimRun& run);

// A month-payment row of a statement grouped on the payment (PKEMP and
// NUMSUB among its group columns) as the same statement joined to
// "SITUACAO(:DataFinal) S ON S.PKEMP = A.PKEMP" gives it: left out when the
// procedure has no row for the commitment; otherwise the sums of the payment
// multiplied by the procedure's rows, and `aPagarColuna` (when given) the
// procedure's amount to pay times the payment rows of the group (column
// `linhasColuna`, the statement's COUNT(*)).
std::optional<db::Row> comSituacao(engine::SimRun& run, const db::Row& row, const QStringList& somas,
                                   const QString& linhasColuna = {}, const QString& aPagarColuna = {});

} // namespace velm::records
