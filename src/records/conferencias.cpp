/*
 * Compares totals taken from different records and turns each disagreement into a Divergencia
 * report. conferenciaReceitaMes checks the record 401 revenue total against record 301.
 * conferenciaFolha checks the record 958 payroll items against record 612, one type at a time and
 * then overall. Every comparison goes through iguais, and every report text comes from valores.
 * tipoFolha612 tells whether a 612 payroll type code counts, and proventos958 reads a 958 amount
 * from text.
 */
#include "records/conferencias.h"

#include "core/encoders.h"

#include <QRegularExpression>

namespace velm::records {

using namespace velm::sim;
using namespace Qt::Literals::StringLiterals;

namespace {

// Two totals agree when they are the same to the cent.
bool iguais(const Decimal& a, const Decimal& b) {
    // Both values go through the same two-decimal mask and are compared as text, so only
    // differences that survive the formatting count.
    const QString mascara = u"##0,00"_s;
    return FormataMascara(mascara, a) == FormataMascara(mascara, b);
}

// "VALOR REG. <a>: "x" - VALOR REG. <b>: "y" = Diferença: "y - x"".
QString valores(const QString& regA, const Decimal& a, const QString& regB, const Decimal& b) {
    // The difference is b minus a, so with a 401 total of 100,00 and a 301 total of 90,00 it reads
    // "-10,00". The wider mask on the difference leaves room for one more thousands group than the
    // totals.
    const QString q = u"\""_s;
    return u"VALOR REG. "_s + regA + u": "_s + q + TiraEspacos(FormataMascara(u"###.###.##0,00"_s, a)) + q +
           u" - VALOR REG. "_s + regB + u": "_s + q + TiraEspacos(FormataMascara(u"###.###.##0,00"_s, b)) +
           q + u" = Diferença: "_s + q + TiraEspacos(FormataMascara(u"###.###.###.##0,00"_s, b - a)) + q;
}

} // namespace

std::optional<Divergencia> conferenciaReceitaMes(const Decimal& total401, const Decimal& total301) {
    // Equal to the cent gives no report. Any other result is reported against column 10, with the
    // 401 total first and the 301 total second.
    if (iguais(total401, total301)) return std::nullopt;
    return Divergencia{10, u"VALOR DA RECEITA"_s,
                       u"SOMA DESTE CAMPO ESTA DIFERENTE DO VALOR DECLARADO NO CAMPO 12 DO REGISTRO 301."_s,
                       valores(u"401"_s, total401, u"301"_s, total301), u" ---- "_s};
}

std::vector<Divergencia> conferenciaFolha(const TotaisFolha& soma958, const TotaisFolha& totais612) {
    std::vector<Divergencia> out;
    const QString q = u"\""_s;
    // One check per type in kTiposFolha. A type reports only when its 958 sum and 612 total
    // disagree, so the output can be empty.
    for (const QString& tipo : kTiposFolha) {
        const Decimal a = soma958.porTipo.value(tipo);
        const Decimal b = totais612.porTipo.value(tipo);
        if (iguais(a, b)) continue;
        out.push_back({10, u"SOMA DOS ITENS REMUNERATÓRIOS DO TIPO "_s + q + tipo + q,
                       u"SOMA DESTE CAMPO ESTA DIFERENTE DO VALOR DECLARADO NO CAMPO 17 DO REGISTRO 612."_s,
                       valores(u"958"_s, a, u"612"_s, b),
                       u"VERIFIQUE OS SALDOS DOS LANÇAMENTOS EMPENHADOS/LIQUIDADOS DE FOLHA DE PAGAMENTO DO "
                       u"REGISTRO 612 (EMPENHOS COM TIPO DE FOLHA DE PAGAMENTO = "_s +
                           q + tipo + q + u") OU REFAÇA A INTEGRAÇÃO COM A FOLHA."_s});
    }
    // The overall total is checked after the per-type loop, so its report always comes last.
    if (!iguais(soma958.todos, totais612.todos))
        out.push_back({10, u"VALOR TOTAL DOS ITENS REMUNERATÓRIOS"_s,
                       u"A SOMA DESTE CAMPO ESTA DIFERENTE DO VALOR DECLARADO NO CAMPO 17 DO REGISTRO 612."_s,
                       valores(u"958"_s, soma958.todos, u"612"_s, totais612.todos),
                       u"VERIFIQUE OS SALDOS DOS LANÇAMENTOS EMPENHADOS/LIQUIDADOS DE FOLHA DE PAGAMENTO DO "
                       u"REGISTRO 612 (EMPENHOS COM TIPO DE FOLHA DE PAGAMENTO <> \"00\") OU REFAÇA A "
                       u"INTEGRAÇÃO COM A FOLHA."_s});
    return out;
}

bool tipoFolha612(const QString& tipo) {
    // A blank type and "00" both mean the commitment is not payroll.
    return !Vazio(tipo) && tipo != "00"_L1;
}

std::optional<Decimal> proventos958(const QString& texto) {
    // Accepts an optional minus sign, digits and at most one "." or "," followed by digits. "12,5"
    // becomes "12.5", while "1.234,56", blank text and letters give nothing.
    static const QRegularExpression numero(u"^-?[0-9]+([.,][0-9]*)?$"_s);
    const QString t = trimBlank(texto);
    if (!numero.match(t).hasMatch()) return std::nullopt;
    QString ponto = t;
    ponto.replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::fromString(ponto);
}

} // namespace velm::records
