/*
 * Reads the end-of-month commitment situation once per run and uses it to turn payment rows into
 * what a join to the SITUACAO procedure would give. comSituacao looks up the row's commitment,
 * drops rows the procedure lacks, multiplies the chosen sums by the procedure's row count and sets
 * the amount to pay.
 */
#include "records/agregados.h"

namespace velm::records {

using namespace Qt::Literals::StringLiterals;
using engine::SimRun;

const SituacaoEmpenhos& situacaoEmpenhos(SimRun& run) {
    // The key includes DataFinal, so a different final date is read again.
    return agregado<SituacaoEmpenhos>(run, u"SITUACAO "_s + run.ctx().DataFinal, [](SimRun& r) {
        SituacaoEmpenhos s;
        r.percorre(u"SITUACAO DOS EMPENHOS"_s, u"SELECT S.PKEMP, S.APAGAR FROM SITUACAO(:DataFinal) S"_s,
                   [&](const db::Row& row) {
                       if (row[0].isNull()) return true; // joins no payment
                       SituacaoEmpenho& e = s[row[0].toInt()];
                       ++e.linhas;
                       // Stays empty until a non-null amount arrives: null, 5 and 3 give 8; all
                       // nulls give none.
                       if (!row[1].isNull()) e.aPagar = e.aPagar.value_or(Decimal()) + row[1].toDecimal();
                       return true;
                   });
        return s;
    });
}

std::optional<db::Row> comSituacao(SimRun& run, const db::Row& row, const QStringList& somas,
                                   const QString& linhasColuna, const QString& aPagarColuna) {
    const SituacaoEmpenhos& situacao = situacaoEmpenhos(run);
    const auto it = situacao.constFind(row[u"PKEMP"_s].toInt());
    // Absent commitments are dropped, as an inner join would drop them.
    if (it == situacao.cend() || it->linhas == 0) return std::nullopt;
    db::Row r = row;
    const db::Columns& cols = row.columns();
    // The join repeats the row once per procedure row, so 3 rows multiply each sum by 3; a null
    // sum stays null.
    if (it->linhas != 1)
        for (const QString& soma : somas) {
            const int i = cols.indexOf(soma);
            if (!r[i].isNull()) r = r.with(i, db::Value(r[i].toDecimal() * std::int64_t(it->linhas)));
        }
    if (!aPagarColuna.isEmpty()) {
        const int i = cols.indexOf(aPagarColuna);
        const qint64 pagamentos = row[linhasColuna].toInt();
        // The amount to pay times the group's payment rows: 100 and COUNT 2 give 200; a null
        // amount gives null.
        r = r.with(i, it->aPagar ? db::Value(*it->aPagar * pagamentos) : db::Value());
    }
    return r;
}

} // namespace velm::records
