#pragma once
// Reconciliations between the files of one submission, with the texts of the
// log row that reports a difference: record 401's total against the month's
// budget revenue of 301, and the payroll totals of 958 against the payroll
// liquidations of 612. A writer runs them on the totals of its run; the
// submission checker on the totals it reads from the files.
#include "core/decimal.h"
#include "records/totaisfolha.h"

#include <optional>
#include <vector>

namespace velm::records {

// One difference, as the texts of its log row (reported without a line).
struct Divergencia {
    int coluna = 0;
    QString id;
    QString erro;
    QString valorCampo;
    QString solucao;
};

// Where the totals are on the lines (column numbers, 1 first).
inline constexpr int kCampoReceitaMes301 = 14; // 301: the month's revenue (MES)
inline constexpr int kCampoValor401 = 12;      // 401: the receipt's value (VAREC)
inline constexpr int kCampoTipoFolha612 = 15;  // 612: the payroll type (blank without one)
inline constexpr int kCampoValorFolha612 = 17; // 612: the payroll value (0.00 without a type)
inline constexpr int kCampoTipoFolha958 = 7;   // 958: the payroll type (TPFOPAGAME)
inline constexpr int kCampoProventos958 = 10;  // 958: the budget earnings (TTPROVORCA)

// 401's total against 301's month revenue: a difference to the cent.
std::optional<Divergencia> conferenciaReceitaMes(const Decimal& total401, const Decimal& total301);

// 958's sums against 612's totals: one difference per payroll type, in the
// order of kTiposFolha, then one for the grand total.
std::vector<Divergencia> conferenciaFolha(const TotaisFolha& soma958, const TotaisFolha& totais612);

// The payroll type of a 612 line (its type field without the quotes) counts
// as a payroll liquidation: not blank and not "00".
bool tipoFolha612(const QString& tipo);

// TTPROVORCA as 958 sums it: its first point read as the decimal comma, so a
// number with a decimal point or a decimal comma; nothing when the text is
// blank or no such number.
std::optional<Decimal> proventos958(const QString& texto);

} // namespace velm::records
