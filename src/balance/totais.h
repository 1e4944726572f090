#pragma once
// Keys of RunContext::totais written by the balance records (.BAL).
#include <QString>

namespace velm::balance {

// TotalReceitaMes: the month's budget revenue of record 301 (BR.BAL), the
// plain sum of the MES column of its lines (negative ones included; the lines
// that only repeat an initial estimate add 0). Record 301 sets it to 0 as soon
// as it has opened its query, also when the query is empty. Record 401
// (TR.DCR) compares its own total with it. When 301 is not produced in the
// run the key is absent: records::totalReceitaMes (records/bal.h) then sums
// 301's statement for the run instead.
inline const QString kReceitaMes = QStringLiteral("RECEITA_MES");

// Cost of the expense balance annex built by record 302 (BD.BAL), for run
// reports and benchmarks: statements sent, seconds (three decimals) and rows
// of the table. Present only when 302 was produced.
inline const QString kAnexoComandos = QStringLiteral("ANEXO_302_COMANDOS");
inline const QString kAnexoSegundos = QStringLiteral("ANEXO_302_SEGUNDOS");
inline const QString kAnexoLinhas = QStringLiteral("ANEXO_302_LINHAS");

} // namespace velm::balance
