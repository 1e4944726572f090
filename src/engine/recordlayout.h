#pragma once
// Record writers as data: the SELECT, the fields of the line with their
// encoders, and the checks with their log texts. The generic writer below
// runs the steps every record type follows; hooks cover the odd ones.
#include "core/encoders.h"
#include "db/firebird.h"
#include "engine/simrun.h"

#include <functional>
#include <vector>

namespace velm::engine {

using db::Row;

// A query text with its bound parameters.
struct Query {
    QString sql;
    db::Params params;
};

// One field of the SIM line.
struct Field {
    std::function<QString(const Row&, const RunContext&)> encode;
};

// One validation of a row.
struct Check {
    enum Kind { Error, Warning, MinLength };
    Kind kind = Error;
    int column = 0;
    // True when the row has the problem (ignored for MinLength).
    std::function<bool(const Row&, const RunContext&)> fails;
    QString id;
    std::function<QString(const Row&, const RunContext&)> erro;       // message
    std::function<QString(const Row&, const RunContext&)> valorCampo; // current value or its description
    QString solucao;
    // MinLength: the text checked.
    std::function<QString(const Row&, const RunContext&)> value;
    bool cancels = false; // the problem makes the rest of the submission meaningless
};

struct RecordLayout {
    QString code;
    std::function<Query(SimRun&)> query;
    std::vector<Field> fields;
    std::vector<Check> before; // run before the line is written
    std::vector<Check> after;  // run after the line is written (the usual place)
    bool required = false;
    QString requiredSolution;
    // Per-row hook replacing the standard line (writes its own lines).
    std::function<void(SimRun&, const Row&)> row;
    // Called after each standard row (totals, extra reports).
    std::function<void(SimRun&, const Row&)> afterRow;
    // Cover-letter row(s) after the loop; default escreveOficio(1, 0, "").
    std::function<void(SimRun&)> oficio;
};

// Runs one record writer.
void runRecord(SimRun& run, const RecordLayout& layout);

// Builds and writes the standard line of a row; returns it.
QString buildLine(const RecordLayout& layout, const Row& row, const RunContext& ctx);
// Runs checks against the current row.
void runChecks(SimRun& run, const std::vector<Check>& checks, const Row& row);

// ---- field helpers
namespace fld {
// The record code, quoted (width 3).
Field record(const QString& code);
// The municipality code from the screen, quoted (width 3).
Field municipio();
// Exercise year followed by "00", bare.
Field exercicio00();
// AnoMesReferencia (yyyymm), bare.
Field anoMes();
// FormataCampo(column, width)
Field text(const QString& column, int width);
// FormataCampo(ZeroEsquerda(width, column), width)
Field code(const QString& column, int width);
// ZeroEsquerda(width, column), bare
Field codeBare(const QString& column, int width);
// FormataCampo(SoDigitos(column), width)
Field digits(const QString& column, int width);
// FormataCampo(ZeroEsquerda(width, SoDigitos(column)), width)
Field digitsCode(const QString& column, int width);
// FormataValor(decimals, column)
Field money(const QString& column, int decimals = 2);
// DataAAAAMMDD(column)
Field date(const QString& column);
Field dateYm(const QString& column);
// The column's text, bare.
Field raw(const QString& column);
// A fixed text.
Field fixed(const QString& text);
// Any other encoding.
Field fn(std::function<QString(const Row&, const RunContext&)> f);
} // namespace fld

// ---- check helpers
namespace chk {
using Pred = std::function<bool(const Row&, const RunContext&)>;
using Text = std::function<QString(const Row&, const RunContext&)>;
Text lit(const QString& s);
// The column's text, as read.
Text col(const QString& column);
Pred empty(const QString& column);    // Vazio(column)
Pred noDigits(const QString& column); // SoNumero(column) is empty
Check error(int column, Pred fails, const QString& id, Text erro, Text valorCampo, const QString& solucao);
Check warning(int column, Pred fails, const QString& id, Text erro, Text valorCampo, const QString& solucao);
Check minLength(int column, const QString& id, Text value, const QString& solucao = {});
} // namespace chk

// Decimal of a column (null is zero).
Decimal dec(const Row& row, const QString& column);
// Text of a column (null is empty).
QString str(const Row& row, const QString& column);

} // namespace velm::engine
