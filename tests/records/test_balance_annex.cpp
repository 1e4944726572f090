// Expense balance annex: the grouped build against the per-line reference on
// data made to hit every matching rule, the figures of that data, a random
// budget, and what the annex reports to the run host.
#include "support/fixture.h"

#include "balance/balancetedespesa.h"
#include "engine/host.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using namespace velm;
using namespace velm::balance;

namespace {

const QString kIni = QStringLiteral("'01.03.2015'");
const QString kFim = QStringLiteral("'31.03.2015'");

Decimal money(const char* text) {
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Runs statements in one transaction.
struct Batch {
    db::Transaction tx;
    explicit Batch(test::Fixture& fx) : tx(fx.conn->begin()) {}
    void operator()(const char* sql, const db::Params& p) { tx.execute(QString::fromLatin1(sql), p); }
    ~Batch() { tx.commit(); }
};

const db::Value N; // NULL

void classificacoes(Batch& b) {
    b("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER) VALUES (?,?,?,?)", {1, "PREFEITURA", 1, "01"});
    b("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER) VALUES (?,?,?,?)", {2, "CAMARA", 2, "02"});
    b("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER) VALUES (?,?,?,?)", {3, "FUNDO", 5, "01"});
    for (const char* c : {"33903000", "33903900", "31900000"})
        b("INSERT INTO TABCATEC (CATEC, NOME) VALUES (?,?)", {c, "ELEMENTO"});
    for (const char* p : {"2001", "1002"})
        b("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?,?)", {p, "ACAO"});
    b("INSERT INTO FONGRUPOTIPO (FONTIPO, DESCRICAO) VALUES (?,?)", {1, "ORDINARIOS"});
    b("INSERT INTO FONGRUPOTIPO (FONTIPO, DESCRICAO) VALUES (?,?)", {2, "VINCULADOS"});
    b("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES (?,?,?,?)",
      {"001", "01", "ORD", 1});
    b("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES (?,?,?,?)",
      {"002", "02", "VINC", 2});
    b("INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES (?,?)", {"1001", "00"});
    b("INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES (?,?)", {"1002", "10"});
}

const char* kDesdis =
    "INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, ACAO, "
    "CATEC, FONGRUPO, FONCODIGO, DOTAC, EXTRA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// K = entity 1, 04.122.0001.2001.0001, category 33903000.
void seedQuirks(test::Fixture& fx) {
    Batch b(fx);
    classificacoes(b);
    const std::vector<db::Params> desdis = {
        // Line A: K, body 02 (fichas 1 and 3 add up).
        {1, 1, "02", "01", "04", "122", "0001", "2001", "0001", "33903000", "001", "1001", money("1000"),
         "N"},
        // Line B: K again in another body and source: it gets the same movements.
        {2, 1, "03", "01", "04", "122", "0001", "2001", "0001", "33903000", "002", "1002", money("500"), "N"},
        {3, 1, "02", "01", "04", "122", "0001", "2001", "0001", "33903000", "001", "1001", money("250"), "N"},
        // Line C: the Câmara with the same codes.
        {4, 2, "01", "01", "04", "122", "0001", "2001", "0001", "33903000", "001", "1001", money("300"), "N"},
        // Category, project/activity missing: no line.
        {5, 1, "02", "01", "04", "122", "0001", "2001", "0001", "44905200", "001", "1001", money("700"), "N"},
        {6, 1, "02", "01", "04", "122", "0001", "2999", "0001", "33903000", "001", "1001", money("800"), "N"},
        // Line D: no function, no source.
        {7, 1, "02", "02", N, "122", "0001", "1002", "0002", "33903900", N, N, money("100"), "N"},
        // Extra-budget allocations whose movements still count: an empty
        // function (for D) and a category with a trailing blank (for K).
        {8, 1, "09", "01", "", "122", "0001", "1002", "0002", "33903900", N, N, money("0"), "S"},
        {9, 1, "09", "01", "04", "122", "0001", "2001", "0001", "33903000 ", N, N, money("0"), "S"},
        // Entity 3 is not exported.
        {10, 3, "02", "01", "04", "122", "0001", "2001", "0001", "33903000", "001", "1001", money("0"), "N"},
        // A NULL function never matches, not even line D's.
        {11, 1, "02", "01", N, "122", "0001", "1002", "0002", "33903900", N, N, money("0"), "S"},
        // A unit that is not a number, and no unit at all.
        {12, 1, "04", "1A", "08", "244", "0003", "1002", "0002", "33903900", "002", "1002", money("90"), "N"},
        {13, 1, "02", N, "08", "244", "0003", "1002", "0002", "33903900", "001", "1001", money("10"), "N"},
        // A line whose subfunction has a trailing blank, movements on one without.
        {14, 1, "05", "01", "10", "12 ", "0005", "2001", "0005", "33903000", "001", "1001", money("60"), "N"},
        {15, 1, "09", "01", "10", "12", "0005", "2001", "0005", "33903000", N, N, money("0"), "S"},
    };
    for (const auto& p : desdis)
        b(kDesdis, p);

    const char* desald = "INSERT INTO DESALD (ID, FICHA, DTLAN, IE, VALOR) VALUES (?,?,?,?,?)";
    const std::vector<db::Params> movAld = {
        {1, 1, QDate(2015, 3, 10), 2, money("200")},   // supplement of the month
        {2, 1, QDate(2015, 2, 15), 2, money("100")},   // supplement before the month
        {3, 1, QDate(2015, 3, 20), 1, money("-50")},   // annulment
        {4, 1, QDate(2015, 3, 5), 8, money("-300")},   // reallocation taken
        {5, 1, QDate(2015, 1, 10), 9, money("300")},   // reallocation received
        {6, 1, QDate(2015, 3, 11), N, money("70")},    // no kind: neither group
        {7, 1, QDate(2015, 4, 1), 2, money("999")},    // after the month
        {8, 2, QDate(2015, 3, 31), 2, money("40")},    // other body, same codes
        {9, 10, QDate(2015, 3, 10), 2, money("5000")}, // entity not exported
        {10, 9, QDate(2015, 2, 28), 9, money("-20")},  // extra-budget, trailing blank
        {11, 8, QDate(2015, 3, 10), 2, money("15")},   // empty function: line D
        {12, 11, QDate(2015, 3, 10), 2, money("16")},  // NULL function: nobody
        {13, 15, QDate(2015, 3, 2), 4, money("25")},   // line 14
        {14, 1, N, 2, money("3")},                     // no date
    };
    for (const auto& p : movAld)
        b(desald, p);

    const char* despes = "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (?,?,?,?)";
    const std::vector<db::Params> emp = {
        {1, 1, QDate(2015, 3, 2), money("1000")}, {2, 1, QDate(2015, 3, 20), money("-100")},
        {3, 2, QDate(2015, 2, 10), money("200")}, {4, 9, QDate(2015, 3, 5), money("50")},
        {5, 8, QDate(2015, 3, 5), money("30")},   {6, 11, QDate(2015, 3, 5), money("70")},
        {7, 10, QDate(2015, 3, 5), money("999")}, {8, 1, QDate(2015, 4, 2), money("400")},
        {9, 4, QDate(2015, 3, 3), money("80")},
    };
    for (const auto& p : emp)
        b(despes, p);

    const char* desliq = "INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (?,?,?,?)";
    const std::vector<db::Params> liq = {
        {1, 1, QDate(2015, 3, 5), money("600")},
        {1, 2, QDate(2015, 3, 6), money("-100")},
        {3, 1, QDate(2015, 2, 12), money("200")},
        // Liquidation of an extra-budget allocation: not in the month's
        // figure (that one requires a budget allocation), but to date; its
        // reversal counts in both.
        {4, 1, QDate(2015, 3, 6), money("50")},
        {4, 2, QDate(2015, 3, 7), money("-10")},
        {8, 1, QDate(2015, 4, 3), money("400")},
    };
    for (const auto& p : liq)
        b(desliq, p);

    const char* dessub = "INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VADEM) VALUES (?,?,?,?)";
    const std::vector<db::Params> pag = {
        {1, 1, QDate(2015, 3, 10), money("400")},
        {1, 2, QDate(2015, 3, 11), money("-100")},
        {1, 3, N, money("250")},
        {3, 1, QDate(2015, 2, 15), money("200")},
        {5, 1, QDate(2015, 3, 10), money("30")},
    };
    for (const auto& p : pag)
        b(dessub, p);
}

// One row as text: codes, then the 23 amounts.
QString render(const LinhaQuadro& q) {
    QStringList parts = {q.ORGAO,      q.UNIDADE,    QString::number(q.EMPRESA),
                         q.FUNCAO,     q.SUBFUNCAO,  q.PROGRAMA,
                         q.PROJTIP,    q.PROJATIV,   q.ACAO,
                         q.CATEC,      q.REFERENCIA, q.TIPO,
                         q.GrupoFonte, q.EspecFonte};
    QStringList v;
    for (const Decimal& d : q.valores)
        v << d.toString(2);
    return parts.join(QLatin1Char('|')) + QLatin1Char(' ') + v.join(QLatin1Char(' '));
}

struct ProgressHost : engine::RunHost {
    QStringList labels, sql;
    std::vector<std::pair<int, int>> progress;
    void message(const QString&, const QString&, engine::Icon) override {}
    bool ask(const QString&, const QString&) override { return true; }
    void currentFile(const QString& t) override { labels << t; }
    void partialProgress(int done, int total) override { progress.emplace_back(done, total); }
    void sqlText(const QString& t) override { sql << t; }
};

} // namespace

TEST(BalanceteDespesa, GroupedEqualsPerLineWithSixStatements) {
    test::Fixture fx;
    seedQuirks(fx);
    db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
    const MethodComparison c = compareMethods(tx, kIni, kFim, QStringLiteral("1,2"));
    EXPECT_TRUE(c.equal) << c.firstDifference.toStdString();
    EXPECT_EQ(c.lines, 7);
    EXPECT_EQ(c.agrupado.comandos, 6)
        << "the lines' query, the allocations and one statement per movement table";
    EXPECT_EQ(c.porLinha.comandos, 1 + 20 * 7);
    EXPECT_EQ(c.agrupado.linhas, 7);
    EXPECT_EQ(c.porLinha.metodo, Metodo::PorLinha);
}

TEST(BalanceteDespesa, FiguresFollowTheMatchingRules) {
    test::Fixture fx;
    seedQuirks(fx);
    db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
    TBalanceteDespesa b(tx);
    b.ExercicioBalancete = QStringLiteral("2015");
    b.DataInicialBalancete = kIni;
    b.DataFinalBalancete = kFim;
    std::vector<LinhaQuadro> quadro = {LinhaQuadro{}}; // emptied first
    b.GeraQuadro(quadro, QStringLiteral("1,2"));

    // Amounts: ORCAMENTO SUPL_MES SUPL ANUL_MES ANUL SUBTR_MES SUBTR ACRESC_MES ACRESC SALDO
    //          EMP_MES EMP ANULEMP_MES ANULEMP EMPPAGAR LIQ_MES LIQ ESTLIQ_MES ESTLIQ
    //          PAGO_MES PAGO ESTPAG_MES ESTPAG
    // K's movements: supplements 200 + 40 in the month, 100 before; annulment
    // 50; reallocation taken 300 (+20 of the extra-budget allocation before
    // the month), received 300 in January; commitments 1000 + 50 in the
    // month, 200 before, annulment 100; liquidations 600 in the month (the
    // extra-budget 50 only to date), reversals 100 + 10; payments 400 in the
    // month, 200 before, reversal 100.
    const QString k = QStringLiteral(
        "240.00 340.00 50.00 50.00 300.00 320.00 0.00 300.00 %1 1050.00 1250.00 100.00 100.00 650.00 600.00 "
        "850.00 110.00 110.00 400.00 600.00 100.00 100.00");
    const QString nada = QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 %1 0.00 0.00 0.00 0.00 0.00 "
                                        "0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    const QStringList want = {
        // Câmara: its own commitment only.
        QStringLiteral(
            "01|1|2|04|122|0001|2|001|0001|33903000|201503|C|1|00 300.00 0.00 0.00 0.00 0.00 0.00 0.00 "
            "0.00 0.00 300.00 80.00 80.00 0.00 0.00 80.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
        // No unit sorts first within the body.
        QStringLiteral("02||1|08|244|0003|1|002|0002|33903900|201503|C|1|00 10.00 ") + nada.arg("10.00"),
        QStringLiteral("02|1|1|04|122|0001|2|001|0001|33903000|201503|C|1|00 1250.00 ") + k.arg("1520.00"),
        // NULL function: the movements of the allocation with an empty one.
        QStringLiteral(
            "02|2|1||122|0001|1|002|0002|33903900|201503|C|2| 100.00 15.00 15.00 0.00 0.00 0.00 0.00 "
            "0.00 0.00 115.00 30.00 30.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 30.00 30.00 0.00 0.00"),
        QStringLiteral("03|1|1|04|122|0001|2|001|0001|33903000|201503|C|2|10 500.00 ") + k.arg("770.00"),
        QStringLiteral("04|1A|1|08|244|0003|1|002|0002|33903900|201503|C|2|10 90.00 ") + nada.arg("90.00"),
        QStringLiteral(
            "05|1|1|10|12 |0005|2|001|0005|33903000|201503|C|1|00 60.00 25.00 25.00 0.00 0.00 0.00 "
            "0.00 0.00 0.00 85.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    };
    QStringList got;
    for (const LinhaQuadro& q : quadro)
        got << render(q);
    EXPECT_EQ(got, want);
}

TEST(BalanceteDespesa, RandomBudgetGivesTheSameTableBothWays) {
    test::Fixture fx;
    std::mt19937 rnd(20150331);
    auto pick = [&](const std::vector<db::Value>& pool) { return pool[rnd() % pool.size()]; };
    auto amount = [&](int lo, int hi) {
        return Decimal(std::int64_t(lo * 100 + int(rnd() % unsigned((hi - lo) * 100 + 1))), 2);
    };
    auto day = [&]() -> db::Value {
        if (rnd() % 15 == 0) return N;
        return QDate(2015, 1, 1).addDays(int(rnd() % 120)); // January to April
    };
    const std::vector<db::Value> funcoes = {"04", "10", "4 ", "", N};
    const std::vector<db::Value> subfuncoes = {"122", "12 ", "301"};
    const std::vector<db::Value> programas = {"0001", "0002", N};
    const std::vector<db::Value> projetos = {"2001", "1002", "2999"};
    const std::vector<db::Value> acoes = {"0001", "0002"};
    const std::vector<db::Value> categorias = {"33903000", "33903000 ", "31900000", "44905200"};
    const std::vector<db::Value> orgaos = {"02", "03", "04"};
    const std::vector<db::Value> unidades = {"01", "02", N};
    const std::vector<db::Value> grupos = {"001", "002", N};
    const std::vector<db::Value> empresas = {1, 1, 1, 2, 3};
    {
        Batch b(fx);
        classificacoes(b);
        const int fichas = 60;
        for (int f = 1; f <= fichas; ++f) {
            b(kDesdis, {f, pick(empresas), pick(orgaos), pick(unidades), pick(funcoes), pick(subfuncoes),
                        pick(programas), pick(projetos), pick(acoes), pick(categorias), pick(grupos),
                        rnd() % 2 ? db::Value("1001") : db::Value("1002"), amount(0, 5000),
                        rnd() % 4 == 0 ? "S" : "N"});
        }
        const std::vector<db::Value> kinds = {1, 2, 4, 8, 9, N};
        for (int i = 1; i <= 400; ++i)
            b("INSERT INTO DESALD (ID, FICHA, DTLAN, IE, VALOR) VALUES (?,?,?,?,?)",
              {i, int(1 + rnd() % fichas), day(), pick(kinds), amount(-500, 500)});
        for (int i = 1; i <= 300; ++i) {
            b("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (?,?,?,?)",
              {i, int(1 + rnd() % fichas), day(), amount(-200, 1000)});
            for (int s = 1; s <= int(rnd() % 3); ++s) {
                b("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (?,?,?,?)",
                  {i, s, day(), amount(-100, 600)});
                b("INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VADEM) VALUES (?,?,?,?)",
                  {i, s, day(), amount(-100, 600)});
            }
        }
    }
    db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
    for (const char* lista : {"1,2", "1", "3"}) {
        const MethodComparison c = compareMethods(tx, kIni, kFim, QString::fromLatin1(lista));
        EXPECT_TRUE(c.equal) << lista << ": " << c.firstDifference.toStdString();
        EXPECT_EQ(c.agrupado.comandos, 6) << lista;
        EXPECT_EQ(c.porLinha.comandos, 1 + 20 * c.lines) << lista;
    }
    const MethodComparison all = compareMethods(tx, kIni, kFim, QStringLiteral("1,2"));
    EXPECT_GT(all.lines, 10) << "the random budget should make a fair number of lines";
}

TEST(BalanceteDespesa, ReportsWaitTextProgressAndMainQueryToTheHost) {
    test::Fixture fx;
    seedQuirks(fx);
    db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
    for (Metodo m : {Metodo::Agrupado, Metodo::PorLinha}) {
        ProgressHost host;
        TBalanceteDespesa b(tx, &host);
        b.DataInicialBalancete = kIni;
        b.DataFinalBalancete = kFim;
        b.metodo = m;
        std::vector<LinhaQuadro> quadro;
        b.GeraQuadro(quadro, QStringLiteral("1,2"));
        EXPECT_EQ(host.labels,
                  QStringList{QStringLiteral("Aguarde...\r Processando o Balancete da Despesa")});
        ASSERT_EQ(host.sql.size(), 1) << "only the lines' query is shown";
        EXPECT_EQ(host.sql[0],
                  QStringLiteral(" \n-- ############ 302 - BALANCETES DE DESPESAS ORÇAMENTÁRIAS (BD.BAL) "
                                 "############\n \n") +
                      b.consultaPrincipal(QStringLiteral("1,2")));
        ASSERT_FALSE(host.progress.empty());
        EXPECT_EQ(host.progress.front(), std::make_pair(0, 7));
        EXPECT_EQ(host.progress.back(), std::make_pair(7, 7));
        if (m == Metodo::PorLinha) {
            EXPECT_EQ(host.progress.size(), 8u) << "one step per line";
        }
    }
}

TEST(BalanceteDespesa, EmptyBudgetGivesAnEmptyTable) {
    test::Fixture fx;
    {
        Batch b(fx);
        classificacoes(b);
    }
    db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
    const MethodComparison c = compareMethods(tx, kIni, kFim, QStringLiteral("1"));
    EXPECT_TRUE(c.equal);
    EXPECT_EQ(c.lines, 0);
    EXPECT_EQ(c.agrupado.comandos, 6);
    EXPECT_EQ(c.porLinha.comandos, 1);
}
