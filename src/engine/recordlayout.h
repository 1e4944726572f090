#pragma once
// Record writers as data. A record layout holds the writer's SELECT (one
// text with the placeholders of engine/sqltext.h), the fields of its line
// with their encoders and shapes, and its checks with their log texts;
// `runRecord` runs the steps every writer follows. Hooks cover the odd
// records: work before the query, per-row work before or after the line, a
// row that writes its own lines, the cover-letter rows.
//
//   RecordLayout{
//       .code = u"103"_s,
//       .sql = uR"(SELECT ... WHERE E.EMPRESA IN (:ListaEntidades) ORDER BY 1)"_s,
//       .fields = {fld::record(u"103"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
//       ...}, .after = {{.column = 7, .when = chk::noDigits(u"CGC"_s), .id = u"NUMERO CNPJ DO ORGÃO"_s,
//       ...}},
//   }
#include "core/encoders.h"
#include "db/firebird.h"
#include "engine/simrun.h"
#include "engine/sqltext.h"

#include <atomic>
#include <concepts>
#include <functional>
#include <optional>
#include <vector>

namespace velm::engine {

using namespace Qt::Literals::StringLiterals;
using db::Row;

using RowFn = std::function<QString(const Row&, const RunContext&)>;

// A column of the rows a record reads, found by name once per statement: the
// index found in one statement's columns serves its every row, and is looked
// up again only for the rows of another statement.
class ColumnRef {
  public:
    ColumnRef(const QString& name) : name_(name.toUpper()) {}
    ColumnRef(const char16_t* name) : ColumnRef(QString::fromUtf16(name)) {}
    ColumnRef(const ColumnRef& o) : name_(o.name_), cached_(o.cached_.load(std::memory_order_relaxed)) {}
    ColumnRef& operator=(const ColumnRef&) = delete;

    // The column's value in the row; throws db::DbError (naming the column)
    // when the row has no such column.
    const db::Value& operator()(const Row& row) const;
    const QString& name() const { return name_; }

  private:
    QString name_;
    // Serial of the columns last met (Columns::serial) and the index found
    // there plus one, packed: (serial << 16) | (index + 1).
    mutable std::atomic<quint64> cached_{0};
};
using RowPred = std::function<bool(const Row&, const RunContext&)>;

// A text of a log row: fixed, or computed from the current row.
class RowText {
  public:
    RowText() = default;
    RowText(const QString& fixed) : fixed_(fixed) {}
    RowText(const char16_t* fixed) : fixed_(QString::fromUtf16(fixed)) {}
    template <typename F>
    requires std::is_invocable_r_v<QString, F, const Row&, const RunContext&> RowText(F fn)
        : fn_(std::move(fn)) {}
    QString operator()(const Row& r, const RunContext& c) const { return fn_ ? fn_(r, c) : fixed_; }
    bool isEmpty() const { return !fn_ && fixed_.isEmpty(); }

  private:
    QString fixed_;
    RowFn fn_;
};

// What a field looks like on the line, as its encoder writes it.
struct FieldShape {
    enum Kind {
        Text,      // FormataCampo: quoted, at most `width` characters (a blank text is `width` blanks)
        Code,      // FormataCampo(ZeroEsquerda): quoted, exactly `width` characters
        Number,    // bare digits, an optional leading "-"
        Money,     // FormataValor: bare, `decimals` decimals after "."
        Date,      // DataAAAAMMDD: yyyymmdd, or 0
        YearMonth, // yyyymm
        Fixed,     // always the same text
        Other,     // anything else (only for odd fields)
    };
    Kind kind = Other;
    int width = 0;
    int decimals = 0;
};

// One field of the SIM line.
struct Field {
    FieldShape shape{};
    RowFn encode{};
};

// One check of a row. An error marks the file as having errors; a warning is
// only recorded; a minimum-length check reports `value` when it has fewer
// than five characters other than blanks.
struct Check {
    enum Kind { Error, Warning, MinLength };
    Kind kind = Error;
    int column = 0; // SEQ: the field's column in the line (0: the whole file)
    RowPred when{}; // the row has the problem (Error and Warning)
    RowText id{};
    RowText erro{};       // the message
    RowText valorCampo{}; // CORRIGIR: the value found, or its description
    RowText solucao{};
    RowText value{};      // MinLength: the text checked
    bool cancels = false; // the problem makes the rest of the submission meaningless
};

// A court code read as a number that a record's statement relies on (units'
// TABUNIDADE.CODTCE). The record reports, in its own log, every unit whose
// code is not blank and not a number, before its rows.
struct UnitCodeReport {
    int column = 0; // SEQ of the report
};

struct RecordLayout {
    QString code{};
    // The SELECT, with placeholders; `sqlFor` instead when the text depends
    // on the run (a condition only some months add).
    QString sql{};
    std::function<QString(const RunContext&)> sqlFor{};
    std::vector<Field> fields{};
    std::vector<Check> before{}; // run before the line is written
    std::vector<Check> after{};  // run after the line is written (the usual place)
    // A required record without rows reports "ARQUIVO OBRIGATÓRIO" with this
    // solution and leaves its empty file.
    bool required = false;
    QString requiredSolution{};
    std::optional<UnitCodeReport> unitCodes{};

    // ---- hooks
    // After the file is begun, before the statement (totals, lookups).
    std::function<void(SimRun&)> beforeQuery{};
    // The row as the record is to see it, or nothing to leave it out: a
    // statement that takes a run-wide aggregate from memory instead of
    // joining it gets here the values and the rows that join gave. A
    // record whose every row is left out is a record without rows.
    std::function<std::optional<Row>(SimRun&, const Row&)> adjustRow{};
    // Before each row's checks and line (a per-row lookup through a cache).
    std::function<void(SimRun&, const Row&)> beforeRow{};
    // Replaces the standard line of a row (the row writes its own lines).
    std::function<void(SimRun&, const Row&)> row{};
    // After each standard row (totals, extra reports).
    std::function<void(SimRun&, const Row&)> afterRow{};
    // When the statement finds no row, instead of the usual branch (no
    // information, or "ARQUIVO OBRIGATÓRIO" for a required record).
    std::function<void(SimRun&)> noRows{};
    // Cover-letter rows after the last row; default escreveOficio(1, 0, "").
    std::function<void(SimRun&)> oficio{};
    // Replaces the whole writer (a record that is not one statement's rows).
    std::function<void(SimRun&, const RecordLayout&)> custom{};

    // The statement text with its placeholders (before expansion).
    QString statementText(const RunContext& ctx) const { return sqlFor ? sqlFor(ctx) : sql; }
};

// Runs one record writer.
void runRecord(SimRun& run, const RecordLayout& layout);

// The steps of runRecord after the file is begun and its rows are at hand:
// the rows `next` gives (each call moves past the previous row; null at the
// end) written as the layout says, or the state of a file without rows; the
// cover-letter row; the file finished. For a writer whose rows come from
// elsewhere than its statement.
void writeRecordRows(SimRun& run, const RecordLayout& layout, const std::function<const Row*()>& next);

// Builds the standard line of a row.
QString buildLine(const RecordLayout& layout, const Row& row, const RunContext& ctx);
// Runs checks against the current row.
void runChecks(SimRun& run, const std::vector<Check>& checks, const Row& row);
// The standard row: checks before, the line, checks after, `afterRow`.
void writeStandardRow(SimRun& run, const RecordLayout& layout, const Row& row);

// Registers each layout as the writer of its record code.
void addLayouts(WriterSet& set, const std::vector<RecordLayout>& layouts);

// ---- field helpers
namespace fld {
Field record(const QString& code);                // the record code, quoted (width 3)
Field municipio();                                // the municipality code of the run, quoted (width 3)
Field exercicio00();                              // the exercise year followed by "00", bare
Field anoMes();                                   // AnoMesReferencia (yyyymm), bare
Field anoMesInicial();                            // AnoMesInicial (yyyy01), bare
Field text(const QString& column, int width);     // FormataCampo(column, width)
Field code(const QString& column, int width);     // FormataCampo(ZeroEsquerda(width, column), width)
Field codeBare(const QString& column, int width); // ZeroEsquerda(width, column), bare
Field digits(const QString& column, int width);   // FormataCampo(SoDigitos(column), width)
Field digitsCode(const QString& column,
                 int width); // FormataCampo(ZeroEsquerda(width, SoDigitos(column)), width)
Field money(const QString& column, int decimals = 2); // FormataValor(decimals, column)
Field date(const QString& column);                    // DataAAAAMMDD(column)
Field dateYm(const QString& column);                  // DataAAAAMM(column)
Field number(const QString& column);                  // the column's digits as read, bare
Field raw(const QString& column);                     // the column's text, bare
Field fixed(const QString& text);                     // a fixed text
Field fn(FieldShape shape, RowFn f);                  // any other encoding, with the shape it writes
} // namespace fld

// ---- check helpers
namespace chk {
RowPred empty(const QString& column);    // Vazio(column)
RowPred noDigits(const QString& column); // SoNumero(column) is empty
RowPred isNull(const QString& column);   // the column is NULL
RowText col(const QString& column);      // the column's text, as read
Check minLength(int column, const RowText& id, const RowText& value, const RowText& solucao = {});
} // namespace chk

// Decimal of a column (null is zero).
Decimal dec(const Row& row, const QString& column);
Decimal dec(const Row& row, const ColumnRef& column);
// Text of a column (null is empty).
QString str(const Row& row, const QString& column);
QString str(const Row& row, const ColumnRef& column);

// Lines of a group: the layouts in one list, concatenated.
inline std::vector<Field> operator+(std::vector<Field> a, const std::vector<Field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace velm::engine
