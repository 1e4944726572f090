#include "engine/recordlayout.h"

namespace velm::engine {

using namespace velm::sim;

Decimal dec(const Row& row, const QString& column) {
    return row[column].toDecimal();
}
QString str(const Row& row, const QString& column) {
    return row[column].toString();
}

QString buildLine(const RecordLayout& layout, const Row& row, const RunContext& ctx) {
    QStringList parts;
    parts.reserve(qsizetype(layout.fields.size()));
    for (const Field& f : layout.fields)
        parts << f.encode(row, ctx);
    return parts.join(ctx.Separador);
}

void runChecks(SimRun& run, const std::vector<Check>& checks, const Row& row) {
    RunContext& ctx = run.ctx();
    for (const Check& c : checks) {
        if (c.kind == Check::MinLength) {
            run.verificaTamanhoMinimo(c.column, c.id, c.value(row, ctx), c.solucao);
            continue;
        }
        if (!c.fails(row, ctx)) continue;
        if (c.kind == Check::Warning) ctx.Advertencia = true;
        run.escreveErro(c.column, c.id, c.erro ? c.erro(row, ctx) : QString(),
                        c.valorCampo ? c.valorCampo(row, ctx) : QString(), c.solucao);
        if (c.kind == Check::Error) ctx.StatusArquivo = Status::ComErros;
        if (c.cancels) ctx.Cancelado = true;
    }
}

void runRecord(SimRun& run, const RecordLayout& layout) {
    if (!run.iniciaArquivo(layout.code)) return;
    const Query q = layout.query(run);
    run.abreConsulta(q.sql, q.params);
    if (run.eof()) {
        if (layout.required)
            run.arquivoObrigatorio(layout.requiredSolution);
        else
            run.ctx().StatusArquivo = Status::SemInformacao;
    } else {
        run.iniciaLeitura();
        while (!run.eof()) {
            const Row& r = run.registro();
            if (layout.row) {
                layout.row(run, r);
            } else {
                runChecks(run, layout.before, r);
                run.gravaLinha(buildLine(layout, r, run.ctx()));
                runChecks(run, layout.after, r);
                if (layout.afterRow) layout.afterRow(run, r);
            }
            run.proximoRegistro();
        }
        if (layout.oficio)
            layout.oficio(run);
        else
            run.escreveOficio(1, Decimal(), QString());
    }
    run.finalizaArquivo();
}

namespace fld {
Field record(const QString& code) {
    return {[code](const Row&, const RunContext&) { return FormataCampo(code, 3); }};
}
Field municipio() {
    return {[](const Row&, const RunContext& c) { return FormataCampo(c.Municipio, 3); }};
}
Field exercicio00() {
    return {[](const Row&, const RunContext& c) { return c.exercicio00(); }};
}
Field anoMes() {
    return {[](const Row&, const RunContext& c) { return c.AnoMesReferencia; }};
}
Field text(const QString& column, int width) {
    return {[=](const Row& r, const RunContext&) { return FormataCampo(str(r, column), width); }};
}
Field code(const QString& column, int width) {
    return {[=](const Row& r, const RunContext&) {
        return FormataCampo(ZeroEsquerda(width, str(r, column)), width);
    }};
}
Field codeBare(const QString& column, int width) {
    return {[=](const Row& r, const RunContext&) { return ZeroEsquerda(width, str(r, column)); }};
}
Field digits(const QString& column, int width) {
    return {[=](const Row& r, const RunContext&) { return FormataCampo(SoDigitos(str(r, column)), width); }};
}
Field digitsCode(const QString& column, int width) {
    return {[=](const Row& r, const RunContext&) {
        return FormataCampo(ZeroEsquerda(width, SoDigitos(str(r, column))), width);
    }};
}
Field money(const QString& column, int decimals) {
    return {[=](const Row& r, const RunContext&) { return FormataValor(decimals, dec(r, column)); }};
}
Field date(const QString& column) {
    return {[=](const Row& r, const RunContext&) { return DataAAAAMMDD(r[column].toDate()); }};
}
Field dateYm(const QString& column) {
    return {[=](const Row& r, const RunContext&) { return DataAAAAMM(r[column].toDate()); }};
}
Field raw(const QString& column) {
    return {[=](const Row& r, const RunContext&) { return str(r, column); }};
}
Field fixed(const QString& text) {
    return {[=](const Row&, const RunContext&) { return text; }};
}
Field fn(std::function<QString(const Row&, const RunContext&)> f) {
    return {std::move(f)};
}
} // namespace fld

namespace chk {
Text lit(const QString& s) {
    return [s](const Row&, const RunContext&) { return s; };
}
Text col(const QString& column) {
    return [column](const Row& r, const RunContext&) { return str(r, column); };
}
Pred empty(const QString& column) {
    return [column](const Row& r, const RunContext&) { return Vazio(str(r, column)); };
}
Pred noDigits(const QString& column) {
    return [column](const Row& r, const RunContext&) { return SoNumero(str(r, column)).isEmpty(); };
}
Check error(int column, Pred fails, const QString& id, Text erro, Text valorCampo, const QString& solucao) {
    Check c;
    c.kind = Check::Error;
    c.column = column;
    c.fails = std::move(fails);
    c.id = id;
    c.erro = std::move(erro);
    c.valorCampo = std::move(valorCampo);
    c.solucao = solucao;
    return c;
}
Check warning(int column, Pred fails, const QString& id, Text erro, Text valorCampo, const QString& solucao) {
    Check c = error(column, std::move(fails), id, std::move(erro), std::move(valorCampo), solucao);
    c.kind = Check::Warning;
    return c;
}
Check minLength(int column, const QString& id, Text value, const QString& solucao) {
    Check c;
    c.kind = Check::MinLength;
    c.column = column;
    c.id = id;
    c.value = std::move(value);
    c.solucao = solucao;
    return c;
}
} // namespace chk

} // namespace velm::engine
