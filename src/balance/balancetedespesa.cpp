/*
 * Builds the expense balance table: one line per group of allocation codes of the chosen entities,
 * with its budget and twenty month and year-to-date movement figures. GeraQuadro reads the lines
 * from consultaPrincipal and fills the figures by the method in metodo. PorLinha runs one
 * statement per figure per line with the six codes bound; Agrupado maps each allocation to its
 * codes once, runs one grouped statement per movement table and adds the sums per key in memory.
 * Both methods end in completa, which derives the balance and payable figures, and in a stable
 * sort in the table's index order. compareMethods runs both methods and reports the first
 * difference.
 */
#include "balance/balancetedespesa.h"

#include "core/encoders.h"
#include "engine/host.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace velm::balance {

namespace {

// A date of the quoted form "'31.03.2015'" as a typed literal, DATE
// '2015-03-31': compared with a date column as it is, not converted from
// text at every row. A text of another form goes as it is.
QString literalData(const QString& quoted) {
    // The date is parsed from the text between the first and last characters; only when both are
    // quotes and the date is valid is the literal built, so an unquoted date or an invalid one
    // goes back unchanged.
    const QDate d = QDate::fromString(quoted.mid(1, quoted.size() - 2), QStringLiteral("dd.MM.yyyy"));
    if (!quoted.startsWith(QLatin1Char('\'')) || !quoted.endsWith(QLatin1Char('\'')) || !d.isValid())
        return quoted;
    return QStringLiteral("DATE '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// Movement tables and how their rows reach an allocation line.
enum class Fonte { Dotacao, Empenho, Liquidacao, Pagamento };

// Every source joins its movements to DESDIS D so the per-line statement can test D's codes;
// liquidations and payments reach the allocation through the commitment DESPES P.
struct Tabela {
    const char* from;  // tables and joins, ending at DESDIS D
    const char* valor; // the signed amount
    const char* data;  // the date the month and year-to-date spans apply to
};

Tabela tabela(Fonte f) {
    switch (f) {
    case Fonte::Dotacao:
        return {"DESALD S   INNER JOIN DESDIS D ON D.FICHA = S.FICHA", "S.VALOR", "S.DTLAN"};
    case Fonte::Empenho:
        return {"DESPES E   INNER JOIN DESDIS D ON D.FICHA = E.FICHA", "E.VADEM", "E.DATAE"};
    case Fonte::Liquidacao:
        return {
            "VIEWLIQ L   INNER JOIN DESPES P ON P.PKEMP = L.PKEMP   INNER JOIN DESDIS D ON D.FICHA = P.FICHA",
            "L.VADEM", "L.DATAE"};
    case Fonte::Pagamento:
        return {
            "DESSUB L   INNER JOIN DESPES P ON P.PKEMP = L.PKEMP   INNER JOIN DESDIS D ON D.FICHA = P.FICHA",
            "L.VADEM", "L.DTPAG"};
    }
    return {};
}

// The same movements summed per allocation (FICHA): the sums of each
// allocation are then added to the line of its codes in memory, which spares
// the database the join to DESDIS and the grouping on six texts per movement.
struct TabelaPorFicha {
    const char* from;
    const char* valor;
    const char* data;
    const char* ficha; // the allocation of a movement
};

// No DESDIS join here: the allocation number alone is grouped on, and liquidations and payments
// still join DESPES for P.FICHA.
TabelaPorFicha tabelaPorFicha(Fonte f) {
    switch (f) {
    case Fonte::Dotacao:
        return {"DESALD S", "S.VALOR", "S.DTLAN", "S.FICHA"};
    case Fonte::Empenho:
        return {"DESPES E", "E.VADEM", "E.DATAE", "E.FICHA"};
    case Fonte::Liquidacao:
        return {"VIEWLIQ L   INNER JOIN DESPES P ON P.PKEMP = L.PKEMP", "L.VADEM", "L.DATAE", "P.FICHA"};
    case Fonte::Pagamento:
        return {"DESSUB L   INNER JOIN DESPES P ON P.PKEMP = L.PKEMP", "L.VADEM", "L.DTPAG", "P.FICHA"};
    }
    return {};
}

// Further condition of a figure.
enum class Condicao {
    Nenhuma,
    ForaRemanejamento, // appropriation movements other than reallocations
    Remanejamento,     // reallocations, transpositions, transfers (IE 8 and 9)
    Orcamentaria,      // budget allocations only
};

// Nenhuma gives an empty text that callers never append. The two reallocation conditions test S,
// so they fit only the appropriation source; Orcamentaria tests D, present only in the per-line
// form.
QString textoCondicao(Condicao c) {
    switch (c) {
    case Condicao::Nenhuma:
        break;
    case Condicao::ForaRemanejamento:
        return QStringLiteral("(S.IE <> 8 AND S.IE <> 9)");
    case Condicao::Remanejamento:
        return QStringLiteral("(S.IE = 8 OR S.IE = 9)");
    case Condicao::Orcamentaria:
        return QStringLiteral("(D.EXTRA = 'N')");
    }
    return {};
}

// One movement figure of a line: COALESCE(SUM(amount), 0) over the
// movements of the line's seven codes, negated for annulments and reversals
// so that they come out positive.
struct Figura {
    // coluna indexes both Valores and LinhaQuadro; negada multiplies the sum by -1.
    Valor coluna;
    const char* nome; // value name of the per-line statement
    Fonte fonte;
    bool mes;      // within the month; else up to its last day
    bool positivo; // amount > 0; else amount < 0
    Condicao condicao;
    bool negada;
};

constexpr bool Mes = true, Acumulado = false, Positivo = true, Negativo = false, Negada = true,
               Direta = false;

// Month and year-to-date pairs for each source. Within a source, the order here is the order of
// the grouped statement's result columns. VLRLIQ_MES alone of the liquidation figures has the
// budget-allocation condition.
const std::array<Figura, 20> kFiguras = {{
    {VLRSUPLEMENTADO_MES, "VALOR_SUPLEMENTADO_MES", Fonte::Dotacao, Mes, Positivo,
     Condicao::ForaRemanejamento, Direta},
    {VLRSUPLEMENTADO, "VALOR_SUPLEMENTADO", Fonte::Dotacao, Acumulado, Positivo, Condicao::ForaRemanejamento,
     Direta},
    {VLRANULACAODOTAC_MES, "VALOR_ANULACAO_MES", Fonte::Dotacao, Mes, Negativo, Condicao::ForaRemanejamento,
     Negada},
    {VLRANULACAODOTAC, "VALOR_ANULACAO", Fonte::Dotacao, Acumulado, Negativo, Condicao::ForaRemanejamento,
     Negada},
    {VLRSUBTRAIDO_MES, "VALOR_SUBTRAIDO_MES", Fonte::Dotacao, Mes, Negativo, Condicao::Remanejamento, Negada},
    {VLRSUBTRAIDO, "VALOR_SUBTRAIDO", Fonte::Dotacao, Acumulado, Negativo, Condicao::Remanejamento, Negada},
    {VLRACRESCIMO_MES, "VALOR_ACRESCIMO_MES", Fonte::Dotacao, Mes, Positivo, Condicao::Remanejamento, Direta},
    {VLRACRESCIMO, "VALOR_ACRESCIMO", Fonte::Dotacao, Acumulado, Positivo, Condicao::Remanejamento, Direta},
    {VLREMPENHO_MES, "VALOR_EMP_MES", Fonte::Empenho, Mes, Positivo, Condicao::Nenhuma, Direta},
    {VLREMPENHO, "VALOR_EMP", Fonte::Empenho, Acumulado, Positivo, Condicao::Nenhuma, Direta},
    {VLRANULACAOEMP_MES, "VALOR_ANULACAO_EMP_MES", Fonte::Empenho, Mes, Negativo, Condicao::Nenhuma, Negada},
    {VLRANULACAOEMP, "VALOR_ANULACAO_EMP", Fonte::Empenho, Acumulado, Negativo, Condicao::Nenhuma, Negada},
    {VLRLIQ_MES, "VALOR_LIQUIDADO_MES", Fonte::Liquidacao, Mes, Positivo, Condicao::Orcamentaria, Direta},
    {VLRLIQ, "VALOR_LIQUIDADO", Fonte::Liquidacao, Acumulado, Positivo, Condicao::Nenhuma, Direta},
    {VLRESTORNOLIQ_MES, "VALOR_ESTORNO_LIQ_MES", Fonte::Liquidacao, Mes, Negativo, Condicao::Nenhuma, Negada},
    {VLRESTORNOLIQ, "VALOR_ESTORNO_LIQ", Fonte::Liquidacao, Acumulado, Negativo, Condicao::Nenhuma, Negada},
    {VLRPAGO_MES, "VALOR_PAGO_MES", Fonte::Pagamento, Mes, Positivo, Condicao::Nenhuma, Direta},
    {VLRPAGO, "VALOR_PAGO", Fonte::Pagamento, Acumulado, Positivo, Condicao::Nenhuma, Direta},
    {VLRESTORNOPAG_MES, "VALOR_ESTORNO_PAGO_MES", Fonte::Pagamento, Mes, Negativo, Condicao::Nenhuma, Negada},
    {VLRESTORNOPAG, "VALOR_ESTORNO_PAGO", Fonte::Pagamento, Acumulado, Negativo, Condicao::Nenhuma, Negada},
}};

// The order of the grouped statements, which GeraQuadro indexes in step with this array.
constexpr std::array<Fonte, 4> kFontes = {Fonte::Dotacao, Fonte::Empenho, Fonte::Liquidacao,
                                          Fonte::Pagamento};

// The six text codes a movement must share with the line (besides the entity).
const std::array<const char*, 6> kCodigos = {"FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "ACAO", "CATEC"};

// Trailing blanks do not count when the database compares texts.
QString semBrancosFinais(const QString& s) {
    // Only spaces are removed, from the end: "01  " becomes "01", so keys built in memory match as
    // the database's text comparison would.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The key movements are matched on.
struct Chave {
    // Equality and the hash cover the entity and all six codes, so keys from different queries
    // meet in one QHash entry.
    qint64 empresa = 0;
    std::array<QString, 6> codigos;
    bool operator==(const Chave&) const = default;
};

size_t qHash(const Chave& c, size_t seed = 0) {
    return qHashMulti(seed, c.empresa, c.codigos[0], c.codigos[1], c.codigos[2], c.codigos[3], c.codigos[4],
                      c.codigos[5]);
}

using Valores = std::array<Decimal, NumValores>;

// A line of the lines' query with what the table keeps of it.
struct Linha {
    LinhaQuadro row;
    Decimal dotac;
    // chave holds the trimmed codes used by Agrupado; parametros holds the codes as read, bound by
    // PorLinha.
    Chave chave;           // the line's codes as the movements are looked for
    db::Params parametros; // the same codes, bound to the per-line statements
};

QString corta(const QString& s, int width) {
    // A text no longer than width is returned as it is.
    return s.size() > width ? s.left(width) : s;
}

// The integer UNIDADE column: a number keeps its value, anything else its text.
QString unidade(const db::Value& v) {
    // A null value gives an empty text; " 12" and "0012" both give "12"; "A1" stays "A1".
    if (v.isNull()) return {};
    const QString t = v.toString();
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : t;
}

// Order of the table's index on ORGAO; UNIDADE; EMPRESA; FUNCAO; SUBFUNCAO;
// PROGRAMA; PROJATIV; ACAO; CATEC (an empty text sorts like a null one).
int comparaTexto(const QString& a, const QString& b) {
    // Case-sensitive comparison of UTF-16 code units.
    return QString::compare(a, b, Qt::CaseSensitive);
}

int comparaUnidade(const QString& a, const QString& b) {
    // Classes: empty 0, number 1, other 2. Empties come first, then numbers by value, then texts:
    // "9" before "10", "10" before "A".
    auto classe = [](const QString& s, qint64* n) {
        if (s.isEmpty()) return 0;
        bool ok = false;
        *n = s.toLongLong(&ok);
        return ok ? 1 : 2;
    };
    qint64 na = 0, nb = 0;
    const int ca = classe(a, &na), cb = classe(b, &nb);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 1) return na < nb ? -1 : (na > nb ? 1 : 0);
    return comparaTexto(a, b);
}

// Equal keys answer false, so the stable sort keeps such lines in the order they were produced.
bool antes(const LinhaQuadro& a, const LinhaQuadro& b) {
    if (int c = comparaTexto(a.ORGAO, b.ORGAO)) return c < 0;
    if (int c = comparaUnidade(a.UNIDADE, b.UNIDADE)) return c < 0;
    if (a.EMPRESA != b.EMPRESA) return a.EMPRESA < b.EMPRESA;
    for (auto campo : {&LinhaQuadro::FUNCAO, &LinhaQuadro::SUBFUNCAO, &LinhaQuadro::PROGRAMA,
                       &LinhaQuadro::PROJATIV, &LinhaQuadro::ACAO, &LinhaQuadro::CATEC}) {
        if (int c = comparaTexto(a.*campo, b.*campo)) return c < 0;
    }
    return false;
}

} // namespace

QString nomeValor(Valor v) {
    static const std::array<const char*, NumValores> nomes = {"VLRORCAMENTO",
                                                              "VLRSUPLEMENTADO_MES",
                                                              "VLRSUPLEMENTADO",
                                                              "VLRANULACAODOTAC_MES",
                                                              "VLRANULACAODOTAC",
                                                              "VLRSUBTRAIDO_MES",
                                                              "VLRSUBTRAIDO",
                                                              "VLRACRESCIMO_MES",
                                                              "VLRACRESCIMO",
                                                              "VLRSALDODOTAC",
                                                              "VLREMPENHO_MES",
                                                              "VLREMPENHO",
                                                              "VLRANULACAOEMP_MES",
                                                              "VLRANULACAOEMP",
                                                              "VLREMPPAGAR",
                                                              "VLRLIQ_MES",
                                                              "VLRLIQ",
                                                              "VLRESTORNOLIQ_MES",
                                                              "VLRESTORNOLIQ",
                                                              "VLRPAGO_MES",
                                                              "VLRPAGO",
                                                              "VLRESTORNOPAG_MES",
                                                              "VLRESTORNOPAG"};
    // Names are in Valor order; a value outside it gives an empty text.
    return (v >= 0 && v < NumValores) ? QString::fromLatin1(nomes[size_t(v)]) : QString();
}

QString textoAguarde() {
    return QStringLiteral("Aguarde...\r Processando o Balancete da Despesa");
}

// empresa is placed inside IN (...) as given, so it may list several entities. Only EXTRA = 'N'
// allocations count. DOTAC is summed over the eleven other columns, and GrupoFonte is '2' for any
// type but '1', including a missing source group.
QString TBalanceteDespesa::consultaPrincipal(const QString& empresa) const {
    return QStringLiteral("SELECT   D.ORGAO,   D.UNIDADE,   E.EMPRESA,   D.FUNCAO,   D.SUBFUNCAO,   "
                          "D.PROGRAMA,   D.PROJATIV,   "
                          "D.ACAO,   D.CATEC,    CASE      WHEN FGT.FONTIPO = '1' THEN '1'      ELSE '2'    "
                          "END as GrupoFonte,   "
                          "FC.FONCODIGOTCE as EspecFonte,   SUM(D.DOTAC) AS \"DOTAC\" FROM   DESDIS D   "
                          "INNER JOIN TABCATEC T        "
                          "ON T.CATEC      = D.CATEC   INNER JOIN TABEMPRESA E      ON E.EMPRESA    = "
                          "D.EMPRESA   INNER JOIN "
                          "TABPROJATIV P     ON P.PROJATIV   = D.PROJATIV   LEFT JOIN FONGRUPO FG ON "
                          "FG.FONGRUPO = D.FONGRUPO   "
                          "LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO = FG.FONTIPO   LEFT JOIN FONCODIGO FC "
                          "ON FC.FONCODIGO = "
                          "D.FONCODIGO WHERE   (D.EXTRA = 'N')   AND (D.EMPRESA IN (") +
           empresa + QStringLiteral(")) GROUP BY 1,2,3,4,5,6,7,8,9,10,11");
}

// One statement per figure, in kFiguras order. The entity number is written into the text and the
// six codes are bound as ?. A month figure spans the initial to the final date; a year-to-date
// figure has only the upper bound.
QStringList TBalanceteDespesa::consultasPorLinha(qint64 empresa) const {
    QStringList out;
    for (const Figura& f : kFiguras) {
        const Tabela t = tabela(f.fonte);
        const QString valor = QLatin1String(t.valor), data = QLatin1String(t.data);
        QString sql = QStringLiteral("SELECT   COALESCE(SUM(") + valor + QStringLiteral("), 0)") +
                      (f.negada ? QStringLiteral(" * -1 ") : QStringLiteral(" ")) + QLatin1String(f.nome) +
                      QStringLiteral(" FROM   ") + QLatin1String(t.from) +
                      QStringLiteral(" WHERE    D.EMPRESA      = ") + QString::number(empresa) +
                      QLatin1Char(' ');
        for (const char* c : kCodigos)
            sql += QStringLiteral("   AND D.") + QString::fromLatin1(c).leftJustified(13) +
                   QStringLiteral("= ? ");
        if (f.mes)
            sql += QStringLiteral("   AND (") + data + QStringLiteral(" >= ") +
                   literalData(DataInicialBalancete) + QStringLiteral(" AND ") + data +
                   QStringLiteral(" <= ") + literalData(DataFinalBalancete) + QStringLiteral(") ");
        else
            sql += QStringLiteral("   AND (") + data + QStringLiteral(" <= ") +
                   literalData(DataFinalBalancete) + QStringLiteral(") ");
        sql += QStringLiteral("   AND (") + valor +
               (f.positivo ? QStringLiteral(" > 0 )") : QStringLiteral(" < 0 )"));
        if (f.condicao != Condicao::Nenhuma) sql += QStringLiteral("   AND ") + textoCondicao(f.condicao);
        out << sql;
    }
    return out;
}

// Columns by position: 0 FICHA, 1 EMPRESA, 2 to 7 the six codes, 8 EXTRA; GeraQuadro reads them by
// index.
QString TBalanceteDespesa::consultaFichas(const QString& empresa) const {
    return QStringLiteral(
               "SELECT   D.FICHA,   D.EMPRESA,   D.FUNCAO,   D.SUBFUNCAO,   D.PROGRAMA,   "
               "D.PROJATIV,   D.ACAO,   D.CATEC,   D.EXTRA FROM   DESDIS D WHERE   (D.EMPRESA IN (") +
           empresa + QStringLiteral("))");
}

// One statement per source, one SUM(CASE ...) column per figure. The WHERE holds the common upper
// date bound; only month figures add the lower bound inside their CASE.
QStringList TBalanceteDespesa::consultasAgrupadas() const {
    QStringList out;
    for (Fonte fonte : kFontes) {
        const TabelaPorFicha t = tabelaPorFicha(fonte);
        const QString valor = QLatin1String(t.valor), data = QLatin1String(t.data);
        QString sql = QStringLiteral("SELECT   ") + QLatin1String(t.ficha);
        for (const Figura& f : kFiguras) {
            if (f.fonte != fonte) continue;
            QStringList cond;
            if (f.mes)
                cond << QStringLiteral("(") + data + QStringLiteral(" >= ") +
                            literalData(DataInicialBalancete) + QLatin1Char(')');
            cond << QStringLiteral("(") + valor +
                        (f.positivo ? QStringLiteral(" > 0)") : QStringLiteral(" < 0)"));
            // The allocation's own condition is applied to the sums of each
            // allocation, in memory.
            if (f.condicao != Condicao::Nenhuma && f.condicao != Condicao::Orcamentaria)
                cond << textoCondicao(f.condicao);
            // Columns follow kFiguras order within the source, the order in which GeraQuadro
            // numbers colunas from 1.
            sql += QStringLiteral(",   SUM(CASE WHEN ") + cond.join(QStringLiteral(" AND ")) +
                   QStringLiteral(" THEN ") + valor + QStringLiteral(" END) AS ") + QLatin1String(f.nome);
        }
        sql += QStringLiteral(" FROM   ") + QLatin1String(t.from) + QStringLiteral(" WHERE   (") + data +
               QStringLiteral(" <= ") + literalData(DataFinalBalancete) + QStringLiteral(") GROUP BY 1");
        out << sql;
    }
    return out;
}

Estatisticas TBalanceteDespesa::GeraQuadro(std::vector<LinhaQuadro>& CDS, const QString& EMPRESA) {
    QElapsedTimer relogio;
    relogio.start();
    // Statements counted before and after give the number this run issued.
    const qint64 comandosAntes = tx_.connection().statementCount();
    Estatisticas est;
    est.metodo = metodo;

    if (host_) host_->currentFile(textoAguarde());
    CDS.clear();

    // The allocation lines.
    const QString principal = consultaPrincipal(EMPRESA);
    if (host_)
        host_->sqlText(
            QStringLiteral(" \n-- ############ 302 - BALANCETES DE DESPESAS ORÇAMENTÁRIAS (BD.BAL) "
                           "############\n \n") +
            principal);
    // From the quoted form "'01.03.2015'": characters 7 to 10 are the year, 4 and 5 the month,
    // giving "201503".
    const QString referencia = DataInicialBalancete.mid(7, 4) + DataInicialBalancete.mid(4, 2);
    std::vector<Linha> linhas;
    // The lines are read as they come (the statement's rows are not held).
    tx_.forEach(principal, {}, [&](const db::Row& r) {
        Linha l;
        LinhaQuadro& q = l.row;
        const QString projativ = r["PROJATIV"].toString();
        q.ORGAO = corta(r["ORGAO"].toString(), 2);
        q.UNIDADE = unidade(r["UNIDADE"]);
        q.EMPRESA = r["EMPRESA"].toInt();
        q.FUNCAO = corta(r["FUNCAO"].toString(), 2);
        q.SUBFUNCAO = corta(r["SUBFUNCAO"].toString(), 3);
        q.PROGRAMA = corta(r["PROGRAMA"].toString(), 4);
        // PROJATIV is split: its first character is the type, the next three the code.
        q.PROJTIP = projativ.left(1);
        q.PROJATIV = projativ.mid(1, 3);
        q.ACAO = corta(r["ACAO"].toString(), 4);
        q.CATEC = corta(r["CATEC"].toString(), 12);
        q.REFERENCIA = corta(referencia, 6);
        q.TIPO = QStringLiteral("C");
        q.GrupoFonte = corta(r["GRUPOFONTE"].toString(), 1);
        q.EspecFonte = corta(r["ESPECFONTE"].toString(), 2);
        l.dotac = r["DOTAC"].toDecimal();
        l.chave.empresa = q.EMPRESA;
        for (size_t i = 0; i < kCodigos.size(); ++i) {
            // A NULL code of the line is looked for as an empty text.
            const QString codigo = r[kCodigos[i]].toString();
            // The key gets the trimmed code for matching in memory; the parameter gets the code as
            // read, compared by the database.
            l.chave.codigos[i] = semBrancosFinais(codigo);
            l.parametros.push_back(db::Value(codigo));
        }
        linhas.push_back(std::move(l));
        return true;
    });
    const int total = int(linhas.size());
    if (host_) host_->partialProgress(0, total);

    // Copies the twenty figures and derives the rest, rounded to 2 places. Example: balance 1000 +
    // 200 supplemented + 50 added - 30 annulled - 20 subtracted = 1200; payable (500 committed -
    // 50 annulled) - (300 paid - 10 reversed) = 160.
    auto completa = [&](Linha& l, const Valores& mov) {
        LinhaQuadro& q = l.row;
        for (const Figura& f : kFiguras)
            q[f.coluna] = mov[size_t(f.coluna)];
        q[VLRORCAMENTO] = l.dotac;
        q[VLRSALDODOTAC] = sim::ArredondaValor(2, l.dotac + q[VLRSUPLEMENTADO] + q[VLRACRESCIMO] -
                                                      q[VLRANULACAODOTAC] - q[VLRSUBTRAIDO]);
        q[VLREMPPAGAR] =
            sim::ArredondaValor(2, (q[VLREMPENHO] - q[VLRANULACAOEMP]) - (q[VLRPAGO] - q[VLRESTORNOPAG]));
        // The line's row is moved out; l is not read again.
        CDS.push_back(std::move(q)); // the line is done with it
    };

    if (metodo == Metodo::PorLinha) {
        QHash<qint64, QStringList> textos;
        int feitas = 0;
        for (Linha& l : linhas) {
            auto it = textos.find(l.row.EMPRESA);
            // The twenty texts are built once per entity and reused for its lines.
            if (it == textos.end()) it = textos.insert(l.row.EMPRESA, consultasPorLinha(l.row.EMPRESA));
            Valores mov{};
            for (size_t i = 0; i < kFiguras.size(); ++i) {
                const db::Row r = tx_.first(it.value().at(qsizetype(i)), l.parametros);
                // Each figure is the first column of the first row; an empty result counts as
                // Decimal().
                mov[size_t(kFiguras[i].coluna)] = r.size() > 0 ? r[0].toDecimal() : Decimal();
            }
            completa(l, mov);
            if (host_) host_->partialProgress(++feitas, total);
        }
    } else {
        // The allocations of the entities with the line each belongs to,
        // then one statement per movement table summing month and
        // year-to-date figures per allocation.
        struct Ficha {
            Chave chave;
            bool orcamentaria = false; // EXTRA = 'N'
        };
        QHash<qint64, Ficha> fichas;
        tx_.forEach(consultaFichas(EMPRESA), {}, [&](const db::Row& r) {
            // Allocations with a null number, entity or code are left out, so their movements
            // reach no line.
            if (r[0].isNull() || r[1].isNull()) return true;
            Ficha f;
            f.chave.empresa = r[1].toInt();
            for (int k = 0; k < 6; ++k) {
                if (r[k + 2].isNull()) return true; // a NULL code never equals a line's code
                f.chave.codigos[size_t(k)] = semBrancosFinais(r[k + 2].toString());
            }
            // Budget allocation only when EXTRA, trimmed, is exactly "N".
            f.orcamentaria = !r[8].isNull() && semBrancosFinais(r[8].toString()) == QLatin1String("N");
            fichas.insert(r[0].toInt(), std::move(f));
            return true;
        });
        // Several allocations sharing the same codes add into one entry, as the per-line join
        // would sum them.
        QHash<Chave, Valores> movimentos;
        const QStringList agrupadas = consultasAgrupadas();
        for (size_t i = 0; i < kFontes.size(); ++i) {
            std::vector<std::pair<int, const Figura*>> colunas; // result column of each figure
            for (const Figura& f : kFiguras)
                if (f.fonte == kFontes[i]) colunas.emplace_back(int(colunas.size()) + 1, &f);
            tx_.forEach(agrupadas.at(qsizetype(i)), {}, [&](const db::Row& r) {
                if (r[0].isNull()) return true;
                const auto ficha = fichas.constFind(r[0].toInt());
                // A movement of an allocation outside fichas is dropped.
                if (ficha == fichas.cend()) return true;
                Valores& v = movimentos[ficha->chave];
                for (const auto& [coluna, f] : colunas) {
                    // The budget-allocation condition left out of the grouped statement is applied
                    // here, per allocation.
                    if (f->condicao == Condicao::Orcamentaria && !ficha->orcamentaria) continue;
                    const Decimal soma = r[coluna].toDecimal();
                    // Negated as the per-line statement's * -1.
                    v[size_t(f->coluna)] += f->negada ? -soma : soma;
                }
                return true;
            });
        }
        const Valores zero{};
        int feitas = 0;
        for (Linha& l : linhas) {
            const auto it = movimentos.constFind(l.chave);
            // A line with no movements gets all figures zero.
            completa(l, it == movimentos.cend() ? zero : it.value());
            ++feitas;
            // Progress every 256 lines and at the last one.
            if (host_ && ((feitas & 255) == 0 || feitas == total)) host_->partialProgress(feitas, total);
        }
    }

    // Both methods produce lines in read order and sort here, so their results line up for
    // diferenca.
    std::stable_sort(CDS.begin(), CDS.end(), antes);

    est.comandos = tx_.connection().statementCount() - comandosAntes;
    est.segundos = double(relogio.nsecsElapsed()) / 1e9;
    est.linhas = int(CDS.size());
    return est;
}

// Compares the two tables after both were sorted: the line counts first, then line by line the
// first differing value with two decimals; equal values with other fields differing are reported
// as different codes. An empty text means equal.
QString diferenca(const std::vector<LinhaQuadro>& a, const std::vector<LinhaQuadro>& b) {
    if (a.size() != b.size()) return QStringLiteral("linhas: %1 <> %2").arg(a.size()).arg(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const LinhaQuadro& x = a[i];
        const LinhaQuadro& y = b[i];
        if (x == y) continue;
        const QString linha =
            QStringLiteral("linha %1 (%2/%3/%4 %5.%6.%7.%8%9.%10.%11): ")
                .arg(i + 1)
                .arg(x.ORGAO, x.UNIDADE)
                .arg(x.EMPRESA)
                .arg(x.FUNCAO, x.SUBFUNCAO, x.PROGRAMA, x.PROJTIP, x.PROJATIV, x.ACAO, x.CATEC);
        for (int v = 0; v < NumValores; ++v) {
            if (x.valores[size_t(v)] != y.valores[size_t(v)])
                return linha + nomeValor(Valor(v)) + QLatin1Char(' ') + x.valores[size_t(v)].toString(2) +
                       QStringLiteral(" <> ") + y.valores[size_t(v)].toString(2);
        }
        return linha + QStringLiteral("códigos diferentes");
    }
    return {};
}

// Runs Agrupado and then PorLinha on the same transaction and dates; lines is the Agrupado count.
MethodComparison compareMethods(db::Transaction& tx, const QString& dataInicial, const QString& dataFinal,
                                const QString& empresa) {
    MethodComparison c;
    std::vector<LinhaQuadro> agrupado, porLinha;
    TBalanceteDespesa b(tx);
    b.DataInicialBalancete = dataInicial;
    b.DataFinalBalancete = dataFinal;
    b.metodo = Metodo::Agrupado;
    c.agrupado = b.GeraQuadro(agrupado, empresa);
    b.metodo = Metodo::PorLinha;
    c.porLinha = b.GeraQuadro(porLinha, empresa);
    c.firstDifference = diferenca(agrupado, porLinha);
    c.equal = c.firstDifference.isEmpty();
    c.lines = int(agrupado.size());
    return c;
}

} // namespace velm::balance
