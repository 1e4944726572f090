#pragma once
// Statement texts of the record writers. A writer keeps its SELECT as one
// readable text in which the values the run makes are named, not pasted:
//
//   :ListaEntidades        the exported entities' codes, "1,3,5" (inside IN ( ))
//   :DataInicial           first day of the reference month, a bound DATE
//   :DataFinal             last day of the reference month, a bound DATE
//   :InicioExercicio       1 January of the exercise, a bound DATE
//   :Exercicio             the exercise year, 2015
//   :Mes                   the reference month as a number, 3
//   :AnoMesReferencia      yyyymm of the reference month, as text '201503'
//   :FiltroExtra           the run's extra condition text (the asset records' period)
//   :Municipio             the municipality code (digits only), a bound parameter
//   :CodigosTceEntidades   the court codes (TABUNIDADE.CODTCE, as stored) of the
//                          units whose code read as a number is one of the
//                          exported entities, bound texts ("NULL" when none)
//
// and a court code kept as free text is read as a number through
//
//   NUMERO_TCE(expr)       the code as a BIGINT when it is 1 to 18 digits
//                          (blanks around it ignored), else NULL
//
// so that one mistyped code ("X2", "UG-7") matches nothing instead of failing
// the whole statement with a conversion error. A row takes the unit of its
// entity (R.EMPRESA, one of the exported entities) with
//
//   UNIDADE_DA_ENTIDADE(R.EMPRESA, ORGAO)    (PODER, ORGAO or UNIDADE)
//   ...
//   JUNTA_UNIDADES(R.EMPRESA)                (among the joins)
//
// which give what "LEFT JOIN TABUNIDADE TU ON NUMERO_TCE(TU.CODTCE) =
// R.EMPRESA" and "TU.ORGAO" give. The run reads the units of its entities
// once (RunContext::UnidadesEntidades); when no entity has two of them, the
// column is a CASE over them with bound values and there is no join at all;
// otherwise (the join repeats the row for each unit) the join is made, as
//
//   LEFT JOIN TABUNIDADE TU ON TU.CODTCE IN (:CodigosTceEntidades)
//                          AND NUMERO_TCE(TU.CODTCE) = R.EMPRESA
//
// the same units as the second condition alone, but reached by the code's
// index, not by reading every unit and its code as a number for every row,
// and the column is TU.ORGAO. The dates go as bound DATE
// values: compared with a date column as they are, and the same text serves
// every month, prepared once. The other values are made by the run itself (a
// list of codes read back from the database, numbers) and are written into
// the text as literals. The text shown on the "SQL do Arquivo" tab has every
// bound value written in (a date as DATE 'yyyy-mm-dd').
#include "core/runcontext.h"
#include "db/value.h"

#include <QString>
#include <optional>
#include <vector>

namespace velm::engine {

struct ExpandedSql {
    QString sql;                   // the statement as sent ("?" for bound values)
    std::vector<db::Value> params; // the bound values, in order
    QString shown;                 // the statement with the run's bound values written in
    // Where the statement's own "?" are among `params` (empty there until
    // bind fills them), and which of its values each takes (NUMERO_TCE
    // writes its argument twice, so one "?" of the text may be sent twice).
    std::vector<size_t> own;
    std::vector<size_t> ownValue;
    size_t ownCount = 0; // the "?" of the text

    // `params` with the statement's own values in their places; throws
    // std::logic_error when their number is not that of its own "?".
    std::vector<db::Value> bind(const std::vector<db::Value>& values) const;
};

// Replaces the placeholders and the macros above in `text` (outside quoted
// texts and comments). An unknown placeholder is a programming error:
// std::logic_error.
ExpandedSql expandSql(const QString& text, const RunContext& ctx);

// True when no entity of the run has two units (UNIDADE_DA_ENTIDADE needs no
// join then).
bool umaUnidadePorEntidade(const RunContext& ctx);

// The SQL expression that reads a court code column as a number (see above).
QString sqlNumeroTce(const QString& expr);

// The same rule in C++: the code as a number when, blanks around it removed,
// it is 1 to 18 digits; nothing otherwise (blank, letters, signs, too long).
std::optional<qint64> numeroTce(const QString& code);

} // namespace velm::engine
