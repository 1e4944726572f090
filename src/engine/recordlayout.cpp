/*
 * Writes one SIM record file from a declarative RecordLayout. runRecord opens the file and its
 * query, and writeRecordRows walks the rows through the layout's hooks or the standard path:
 * checks, line, checks. Then it finishes the file. The fld builders make the field encoders and
 * the chk builders the predicates and texts of checks. Columns are found through ColumnRef, which
 * caches a column's index per column-set serial.
 */
#include "engine/recordlayout.h"

namespace velm::engine {

using namespace velm::sim;

// One 64-bit word holds the column-set serial in its upper bits and index + 1 in its low 16 bits,
// with 0 meaning nothing cached. For serial 7 and index 3 it stores (7 << 16) | 4, and later rows
// of that set read row[3] directly. A racing reader sees either the whole old pair or the whole
// new one, and relaxed order suffices because nothing else is published through it.
const db::Value& ColumnRef::operator()(const Row& row) const {
    if (row.size() == 0) return row[name_]; // a row of no statement: reports the column
    const quint64 serial = row.columns().serial();
    const quint64 cached = cached_.load(std::memory_order_relaxed);
    if ((cached >> 16) == serial && (cached & 0xFFFF) != 0) return row[int(cached & 0xFFFF) - 1];
    const int i = row.columns().indexOf(name_);
    // An unknown name or an index whose index + 1 would not fit in 16 bits is never cached and
    // falls back to lookup by name.
    if (i < 0 || i >= 0xFFFF) return row[name_];
    cached_.store((serial << 16) | quint64(i + 1), std::memory_order_relaxed);
    return row[i];
}

Decimal dec(const Row& row, const QString& column) {
    return row[column].toDecimal();
}
Decimal dec(const Row& row, const ColumnRef& column) {
    return column(row).toDecimal();
}
QString str(const Row& row, const QString& column) {
    return row[column].toString();
}
QString str(const Row& row, const ColumnRef& column) {
    return column(row).toString();
}

// The separator goes only between fields: "001", "ABC" with ";" gives "001;ABC", with no trailing
// separator.
QString buildLine(const RecordLayout& layout, const Row& row, const RunContext& ctx) {
    QString line;
    line.reserve(512); // most lines fit: no regrowth field after field
    bool first = true;
    for (const Field& f : layout.fields) {
        if (!first) line += ctx.Separador;
        first = false;
        line += f.encode(row, ctx);
    }
    return line;
}

// MinLength checks always reach verificaTamanhoMinimo, which judges the value itself. The others
// report only when `when` holds, as Advertencia for Warning and Erro otherwise.
void runChecks(SimRun& run, const std::vector<Check>& checks, const Row& row) {
    RunContext& ctx = run.ctx();
    for (const Check& c : checks) {
        if (c.kind == Check::MinLength) {
            run.verificaTamanhoMinimo(c.column, c.id(row, ctx), c.value(row, ctx), c.solucao(row, ctx));
            continue;
        }
        if (!c.when(row, ctx)) continue;
        run.escreveErro(c.column, c.id(row, ctx), c.erro(row, ctx), c.valorCampo(row, ctx),
                        c.solucao(row, ctx),
                        c.kind == Check::Warning ? Severity::Advertencia : Severity::Erro);
        // Cancelling only marks the context; the remaining checks of this row still run.
        if (c.cancels) ctx.Cancelado = true;
    }
}

// Order per row: checks before, the line, checks after, then the afterRow hook.
void writeStandardRow(SimRun& run, const RecordLayout& layout, const Row& row) {
    runChecks(run, layout.before, row);
    run.gravaLinha(buildLine(layout, row, run.ctx()));
    runChecks(run, layout.after, row);
    if (layout.afterRow) layout.afterRow(run, row);
}

namespace {

// The next row the record keeps (the current one when it is kept), moving
// past the rows `adjustRow` leaves out; null at the end. An adjusted row is
// held in `held`.
const Row* nextKept(SimRun& run, const RecordLayout& layout, std::optional<Row>& held) {
    // The cursor advances only past rows that adjustRow drops. The returned pointer is either the
    // run's current record or `held`, which the next call overwrites, so a caller must be done
    // with one row before asking for the next.
    for (; !run.eof(); run.proximoRegistro()) {
        if (!layout.adjustRow) return &run.registro();
        held = layout.adjustRow(run, run.registro());
        if (held) return &*held;
    }
    return nullptr;
}

} // namespace

void runRecord(SimRun& run, const RecordLayout& layout) {
    // A custom writer replaces this whole flow, file start and finish included.
    if (layout.custom) return layout.custom(run, layout);
    if (!run.iniciaArquivo(layout.code)) return;
    if (layout.unitCodes) run.reportaCodigosUnidadeInvalidos(layout.unitCodes->column);
    if (layout.beforeQuery) layout.beforeQuery(run);
    run.abreConsulta(layout.statementText(run.ctx()));
    std::optional<Row> held;
    bool first = true;
    writeRecordRows(run, layout, [&]() {
        // The first call must not advance, or the query's first row would be skipped. Each later
        // call first moves past the row just written.
        if (!first) run.proximoRegistro();
        first = false;
        return nextKept(run, layout, held);
    });
}

// The first next() decides between the empty-file and the row paths. finalizaArquivo runs on both.
void writeRecordRows(SimRun& run, const RecordLayout& layout, const std::function<const Row*()>& next) {
    const Row* r = next();
    if (!r) {
        // With no noRows hook and no requirement, an empty result marks the file SemInformacao,
        // unless an earlier error already set ComErros, which is kept.
        if (layout.noRows)
            layout.noRows(run);
        else if (layout.required)
            run.arquivoObrigatorio(layout.requiredSolution);
        else if (run.ctx().StatusArquivo != FileState::ComErros)
            run.ctx().StatusArquivo = FileState::SemInformacao;
    } else {
        run.iniciaLeitura();
        for (; r; r = next()) {
            if (layout.beforeRow) layout.beforeRow(run, *r);
            if (layout.row)
                layout.row(run, *r);
            else
                writeStandardRow(run, layout, *r);
        }
        if (layout.oficio)
            layout.oficio(run);
        else
            run.escreveOficio(1, Decimal(), QString());
    }
    run.finalizaArquivo();
}

// Each writer captures a reference into `layouts`, which must therefore outlive `set` and must not
// be resized while its writers are used. A layout code that repeats replaces the earlier writer.
void addLayouts(WriterSet& set, const std::vector<RecordLayout>& layouts) {
    for (const RecordLayout& l : layouts)
        set[l.code] = [&l](SimRun& run) { runRecord(run, l); };
}

namespace fld {
namespace {
FieldShape shape(FieldShape::Kind k, int width = 0, int decimals = 0) {
    return FieldShape{k, width, decimals};
}
} // namespace

Field record(const QString& code) {
    // The code is formatted once when the field is built and the same text is returned for every
    // row.
    return {shape(FieldShape::Code, 3),
            [c = FormataCampo(code, 3)](const Row&, const RunContext&) { return c; }};
}
Field municipio() {
    return {shape(FieldShape::Code, 3),
            [](const Row&, const RunContext& c) { return FormataCampo(c.Municipio, 3); }};
}
Field exercicio00() {
    return {shape(FieldShape::Number, 6), [](const Row&, const RunContext& c) { return c.exercicio00(); }};
}
Field anoMes() {
    return {shape(FieldShape::YearMonth), [](const Row&, const RunContext& c) { return c.AnoMesReferencia; }};
}
Field anoMesInicial() {
    return {shape(FieldShape::YearMonth), [](const Row&, const RunContext& c) { return c.AnoMesInicial; }};
}
Field text(const QString& column, int width) {
    return {shape(FieldShape::Text, width), [c = ColumnRef(column), width](const Row& r, const RunContext&) {
                return FormataCampo(str(r, c), width);
            }};
}
Field code(const QString& column, int width) {
    return {shape(FieldShape::Code, width), [c = ColumnRef(column), width](const Row& r, const RunContext&) {
                // Zero-filled to the width first, then passed through FormataCampo.
                return FormataCampo(ZeroEsquerda(width, str(r, c)), width);
            }};
}
Field codeBare(const QString& column, int width) {
    // Same zero fill as `code`, but without FormataCampo.
    return {shape(FieldShape::Other, width), [c = ColumnRef(column), width](const Row& r, const RunContext&) {
                return ZeroEsquerda(width, str(r, c));
            }};
}
Field digits(const QString& column, int width) {
    return {shape(FieldShape::Text, width), [c = ColumnRef(column), width](const Row& r, const RunContext&) {
                return FormataCampo(SoDigitos(str(r, c)), width);
            }};
}
Field digitsCode(const QString& column, int width) {
    return {shape(FieldShape::Code, width), [c = ColumnRef(column), width](const Row& r, const RunContext&) {
                return FormataCampo(ZeroEsquerda(width, SoDigitos(str(r, c))), width);
            }};
}
Field money(const QString& column, int decimals) {
    return {shape(FieldShape::Money, 0, decimals),
            [c = ColumnRef(column), decimals](const Row& r, const RunContext&) {
                return FormataValor(decimals, dec(r, c));
            }};
}
Field date(const QString& column) {
    return {shape(FieldShape::Date),
            [c = ColumnRef(column)](const Row& r, const RunContext&) { return DataAAAAMMDD(c(r).toDate()); }};
}
Field dateYm(const QString& column) {
    return {shape(FieldShape::YearMonth),
            [c = ColumnRef(column)](const Row& r, const RunContext&) { return DataAAAAMM(c(r).toDate()); }};
}
Field number(const QString& column) {
    return {shape(FieldShape::Number),
            [c = ColumnRef(column)](const Row& r, const RunContext&) { return str(r, c); }};
}
Field raw(const QString& column) {
    return {shape(FieldShape::Other),
            [c = ColumnRef(column)](const Row& r, const RunContext&) { return str(r, c); }};
}
Field fixed(const QString& text) {
    return {shape(FieldShape::Fixed), [=](const Row&, const RunContext&) { return text; }};
}
Field fn(FieldShape s, RowFn f) {
    return {s, std::move(f)};
}
} // namespace fld

namespace chk {
RowPred empty(const QString& column) {
    return [c = ColumnRef(column)](const Row& r, const RunContext&) { return Vazio(str(r, c)); };
}
RowPred noDigits(const QString& column) {
    return [c = ColumnRef(column)](const Row& r, const RunContext&) { return SoNumero(str(r, c)).isEmpty(); };
}
RowPred isNull(const QString& column) {
    return [c = ColumnRef(column)](const Row& r, const RunContext&) { return c(r).isNull(); };
}
RowText col(const QString& column) {
    return [c = ColumnRef(column)](const Row& r, const RunContext&) { return str(r, c); };
}
Check minLength(int column, const RowText& id, const RowText& value, const RowText& solucao) {
    // Members not named here keep their defaults. For a MinLength check they go unused, since
    // runChecks calls only id, value and solucao for that kind.
    return Check{.kind = Check::MinLength, .column = column, .id = id, .solucao = solucao, .value = value};
}
} // namespace chk

} // namespace velm::engine
