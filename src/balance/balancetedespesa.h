#pragma once
// Expense balance annex (UBalanceteDespesa): the table ("quadro") of the
// budget expense position of the reference month, one row per budget
// allocation line of the exported entities, with its initial appropriation
// and, for the month and to the end of the month, the supplements,
// annulments, reallocations, commitments, liquidations and payments charged
// to it, plus the appropriation balance and the amount committed and not yet
// paid. Record 302 (BD.BAL) writes one line per row.
//
// Movements are matched to a line by entity, function, subfunction,
// programme, project/activity, action and category only: lines that differ
// in body, unit or resource source but share those seven codes each receive
// the movements of all of them, and movements of extra-budget allocations
// with the same codes count too (only the liquidations of the month require
// a budget allocation). Codes compare as the database compares them: trailing
// blanks do not matter, and a movement whose allocation has a NULL code never
// matches a line (a line's NULL code is looked for as an empty text).
//
// Two ways of building the same table:
// - Metodo::Agrupado (the one runs use): the lines' query plus one grouped
//   statement per movement table, month and year-to-date figures summed
//   side by side and keyed on the seven codes, joined to the lines in memory.
//   Five statements whatever the size of the budget.
// - Metodo::PorLinha: twenty aggregate statements per line, one per figure.
//   Kept as the reference the grouped method is checked and timed against.
#include "core/decimal.h"
#include "db/firebird.h"

#include <QString>
#include <array>
#include <vector>

namespace velm::engine {
class RunHost;
}

namespace velm::balance {

// Money columns of a row, in the order of fields 17 to 39 of the BD.BAL line.
enum Valor : int {
    VLRORCAMENTO,
    VLRSUPLEMENTADO_MES,
    VLRSUPLEMENTADO,
    VLRANULACAODOTAC_MES,
    VLRANULACAODOTAC,
    VLRSUBTRAIDO_MES,
    VLRSUBTRAIDO,
    VLRACRESCIMO_MES,
    VLRACRESCIMO,
    VLRSALDODOTAC,
    VLREMPENHO_MES,
    VLREMPENHO,
    VLRANULACAOEMP_MES,
    VLRANULACAOEMP,
    VLREMPPAGAR,
    VLRLIQ_MES,
    VLRLIQ,
    VLRESTORNOLIQ_MES,
    VLRESTORNOLIQ,
    VLRPAGO_MES,
    VLRPAGO,
    VLRESTORNOPAG_MES,
    VLRESTORNOPAG,
    NumValores
};

// Column name of a money column ("VLRORCAMENTO", ...).
QString nomeValor(Valor v);

// One row of the table. Texts are cut to the widths of the table's columns
// (ORGAO 2, FUNCAO 2, SUBFUNCAO 3, PROGRAMA 4, PROJTIP 1, PROJATIV 3, ACAO 4,
// CATEC 12, REFERENCIA 6, TIPO 1, GrupoFonte 1, EspecFonte 2). UNIDADE is an
// integer column: a numeric unit code is kept as its number ("01" -> "1"); a
// code that is not a number is kept as read instead of failing the run; a
// NULL unit is a null text.
struct LinhaQuadro {
    QString ORGAO;
    QString UNIDADE;
    qint64 EMPRESA = 0;
    QString FUNCAO, SUBFUNCAO, PROGRAMA, PROJTIP, PROJATIV, ACAO, CATEC;
    QString REFERENCIA;
    QString TIPO;
    QString GrupoFonte, EspecFonte;
    std::array<Decimal, NumValores> valores{};

    const Decimal& operator[](Valor v) const { return valores[size_t(v)]; }
    Decimal& operator[](Valor v) { return valores[size_t(v)]; }
    bool operator==(const LinhaQuadro&) const = default;
};

enum class Metodo { Agrupado, PorLinha };

// What one build of the table cost.
struct Estatisticas {
    Metodo metodo = Metodo::Agrupado;
    qint64 comandos = 0; // statements sent (Connection::statementCount delta)
    double segundos = 0;
    int linhas = 0; // rows of the table
};

// The wait text shown (as the current-file label) while the table is built.
QString textoAguarde();

class TBalanceteDespesa {
  public:
    // The statements run in `tx`; progress, the wait text and the main query
    // (for the "SQL do Arquivo" tab) go to `host` when there is one.
    explicit TBalanceteDespesa(db::Transaction& tx, engine::RunHost* host = nullptr) : tx_(tx), host_(host) {}

    // Set by the caller before each call.
    QString ExercicioBalancete;   // exercise year (not used by the table)
    QString DataInicialBalancete; // "'01.03.2015'": first day of the month, quoted
    QString DataFinalBalancete;   // "'31.03.2015'": last day of the month, quoted
    Metodo metodo = Metodo::Agrupado;

    // Fills CDS (emptied first) with the table of the entities EMPRESA (a
    // comma-separated list of entity numbers), sorted on ORGAO, UNIDADE,
    // EMPRESA, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, ACAO, CATEC (lines
    // that tie keep the order of the lines' query). Database errors propagate
    // as db::DbError.
    Estatisticas GeraQuadro(std::vector<LinhaQuadro>& CDS, const QString& EMPRESA);

    // Statement texts, for tests and the SQL tab.
    QString consultaPrincipal(const QString& empresa) const;
    // The entities' allocations with their codes, and the grouped statements
    // of the movement tables (DESALD, DESPES, VIEWLIQ, DESSUB), per allocation.
    QString consultaFichas(const QString& empresa) const;
    QStringList consultasAgrupadas() const;
    // The twenty per-line statements of a line (entity bare; the six codes are
    // bound in order FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, ACAO, CATEC).
    QStringList consultasPorLinha(qint64 empresa) const;

  private:
    db::Transaction& tx_;
    engine::RunHost* host_;
};

// Both methods on the same data, for the benchmark and the equality test.
struct MethodComparison {
    Estatisticas agrupado;
    Estatisticas porLinha;
    bool equal = false;
    int lines = 0;
    QString firstDifference; // empty when equal
};
MethodComparison compareMethods(db::Transaction& tx, const QString& dataInicial, const QString& dataFinal,
                                const QString& empresa);

// Describes the first difference between two tables (empty when equal).
QString diferenca(const std::vector<LinhaQuadro>& a, const std::vector<LinhaQuadro>& b);

} // namespace velm::balance
