#pragma once
// Payroll liquidations of the month by payroll type: the totals record 612
// (LQ.DCD) adds up from field 17 of its lines and record 958 (FP.CPF)
// compares with the payroll file. They live in RunContext::totais under the
// keys below, and only for the run that computed them (the run context
// starts empty at every run).
#include "engine/simrun.h"

#include <QStringList>

namespace velm::records {

// The payroll types with a total of their own, in the order 958 compares them.
inline const QStringList kTiposFolha = {QStringLiteral("AN"), QStringLiteral("AC"), QStringLiteral("AD"),
                                        QStringLiteral("IN"), QStringLiteral("IC"), QStringLiteral("ID"),
                                        QStringLiteral("PN"), QStringLiteral("PC"), QStringLiteral("PD")};

// Every liquidation with a payroll type (any type, listed above or not).
inline const QString kFolhaTodos = QStringLiteral("FOLHA_612_TODOS");
// One of the nine types: "FOLHA_612_" followed by the type.
QString chaveFolha(const QString& tipo);

struct TotaisFolha {
    Decimal todos;
    QHash<QString, Decimal> porTipo; // the nine types, each present (0 when none)
};

// The totals of this run. When record 612 was written in this run they are
// the ones it added up; otherwise they are computed now with 612's statement
// (same entities and month, one statement, no file, no log rows) and kept in
// the run context for the rest of the run.
TotaisFolha totaisFolha(engine::SimRun& run);

// Computes them with 612's statement, whatever the run context holds, and
// stores them in the run context.
TotaisFolha calculaTotaisFolha(engine::SimRun& run);

} // namespace velm::records
