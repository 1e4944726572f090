#pragma once
// Values every record writer of one SIM run reads: the run's dates and codes,
// set once by the run driver, and the per-file state the writer steps keep.
#include "core/decimal.h"
#include "core/statuslist.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace velm {

struct RunContext {
    // Fixed for the run.
    QString Separador = QStringLiteral(",");
    QString Exercicio;           // "2015"
    QString DataInicial;         // "'01.03.2015'" (quoted date literal)
    QString DataFinal;           // "'31.03.2015'"
    QString AnoMesInicial;       // "201501"
    QString DataInicioExercicio; // "20150101"
    QString AnoMesReferencia;    // "201503"
    QString ListaEntidades;      // "1,2,5" (codes read from TABEMPRESA)
    // TABUNIDADE.CODTCE of the units whose code, read as a number, is one of
    // the entities (as stored, blanks and leading zeros kept).
    QStringList CodigosTceEntidades;
    // Those units, by entity (then by key).
    struct UnidadeEntidade {
        qint64 entidade = 0;
        QString poder, orgao, unidade;
    };
    std::vector<UnidadeEntidade> UnidadesEntidades;
    QString LetraResponsavel; // "C" Prefeitura, "G" Câmara / Unidades Gestoras
    QString OrgaoReceita, UnidadeReceita;
    QString FiltroExtra;

    QString Municipio;   // municipality code as typed on the screen
    QString Empresa;     // entity code as typed
    QString Referencia;  // "00".."12"
    QString Responsavel; // "PR", "CA" or "UG"
    QChar TipoEnvio = QLatin1Char('X');
    QDate inicio, fim;  // the reference month's first and last day
    QString PastaSaida; // output folder, with a trailing separator

    // Per file.
    QString CodigoArquivo, TituloArquivo, NomeArquivo;
    FileState StatusArquivo = FileState::Preenchendo;
    QString UltimaLinha;
    int Sequencial = 0;

    // Flags.
    bool Cancelado = false;
    bool HouveDados = false;

    // Shared accumulators, zeroed when a writer starts its row loop, and the
    // totals that link writers within one run (month's revenue, payroll by type).
    Decimal Valor1, Valor2, Valor3;
    QHash<QString, Decimal> totais;
    // What several writers of the run read from one statement (a host
    // procedure's rows by key), computed once by the first writer that needs
    // it; see records/agregados.h.
    QHash<QString, std::shared_ptr<void>> agregados;

    // Manager data filled by the manager lookup.
    QString GestorCPF, GestorNome, GestorIngresso, GestorVinculo, GestorNomeacao;

    QString yyyymm() const { return AnoMesReferencia; }
    // Exercise year followed by "00": the third field of most lines.
    QString exercicio00() const { return Exercicio + QStringLiteral("00"); }
};

} // namespace velm
