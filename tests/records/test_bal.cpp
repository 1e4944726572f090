// Balance records (.BAL, 301 to 304) through whole monthly runs on a small
// municipality: the lines, the log, the cover-letter rows and the month's
// revenue total left for record 401.
#include "support/fixture.h"
#include "support/recordinghost.h"
#include "support/runsupport.h"

#include "balance/totais.h"
#include "core/encoders.h"
#include "engine/simrun.h"
#include "engine/sqltext.h"
#include "records/records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

namespace {

// Takes the optional from fromString as holding a value, so it is used only with literals that
// parse.
Decimal money(const char* text) {
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A default-constructed value, bound as SQL NULL in the inserts below.
const db::Value N; // NULL

// All of seed's inserts share one transaction, committed when the Batch leaves scope at the end of
// the function, so the run sees the data as a whole.
struct Batch {
    db::Transaction tx;
    explicit Batch(test::Fixture& fx) : tx(fx.conn->begin()) {}
    // The statement text is Latin-1. The parameters carry the values, including N for NULL.
    void operator()(const char* sql, const db::Params& p) { tx.execute(QString::fromLatin1(sql), p); }
    ~Batch() { tx.commit(); }
};

// Prefeitura (1), Câmara (2) and a fund (3) that no unit answers for.
// Units: 02.01 has the court code 1 (the Prefeitura's revenue goes there),
// 01.01 of the Câmara has 2, 03.01 has a code that is not a number, 04.01
// none.
void seed(test::Fixture& fx) {
    Batch b(fx);
    b("INSERT INTO CADCLI (CGC, CLNT1, MEXER, TCECE_REC) VALUES (?,?,?,?)",
      {"11.111.111/0001-11", "PREFEITURA MUNICIPAL DE SAO BENTO", 2015, "0201"});
    b("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, DTLAN, IE, BALCO, DC, VALOR) VALUES (?,?,?,?,?,?,?)",
      {1, 1, QDate(2015, 1, 1), 1, "2111", "C", money("100")});
    const char* emp = "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER) VALUES (?,?,?,?)";
    b(emp, {1, "PREFEITURA", 1, "01"});
    b(emp, {2, "CAMARA", 2, "02"});
    // The fund has type 5 and power 01, and no unit carries the code 3, so its revenue line gets
    // organ and unit 00 (the third BR line).
    b(emp, {3, "FUNDO", 5, "01"});
    const char* un = "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) VALUES (?,?,?,?,?)";
    // CODTCE is text. "1" and "2" point at entities 1 and 2; "UG01" cannot be read as a number and
    // is reported for 301 and 303; 04.01 has no code.
    b(un, {"01", "02", "01", "SECRETARIA DE FINANCAS", "1"});
    b(un, {"01", "03", "01", "SECRETARIA DE SAUDE", "UG01"});
    b(un, {"02", "01", "01", "CAMARA", "2"});
    b(un, {"01", "04", "01", "OBRAS", N});
    b("INSERT INTO FONGRUPOTIPO (FONTIPO, DESCRICAO) VALUES (?,?)", {1, "ORDINARIOS"});
    b("INSERT INTO FONGRUPOTIPO (FONTIPO, DESCRICAO) VALUES (?,?)", {2, "VINCULADOS"});
    b("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES (?,?,?,?)",
      {"001", "01", "ORD", 1});
    // Group 002 has no court code, so both BR lines of allocation 2 show 00, and each logs a
    // source error.
    b("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES (?,?,?,?)",
      {"002", N, "VINC", 2});
    b("INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES (?,?)", {"1001", "00"});

    // Revenue: allocations 1, 2 and 4 of the budget, 10 and 11 extra-budget.
    b("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?,?)", {"1112020000", "IPTU"});
    b("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?,?)", {"1722010100", "FPM"});
    const char* recdis =
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONGRUPO, FONCODIGO, EXTRA, BALCO, BALCO_TCE, "
        "TOTOR) VALUES (?,?,?,?,?,?,?,?,?)";
    b(recdis, {1, 1, "1112020000", "001", "1001", "N", N, N, money("5000")});
    b(recdis, {2, 1, "1722010100", "002", N, "N", N, N, money("20000")});
    b(recdis, {4, 3, "1722010100", "001", "1001", "N", N, N, money("100")});
    b(recdis, {10, 1, "1112020000", N, N, "S", "218810102", N, money("0")});
    b(recdis, {11, 1, "1112020000", N, N, "S", "211", "218810111", money("0")});
    const char* receit = "INSERT INTO RECEIT (PKREC, FICHA, DTLAN, VAREC) VALUES (?,?,?,?)";
    // Allocation 1: the month is 300 and the accumulated 300 + 700 = 1000, as on the first BR
    // line. The 999 of April is past the month's end.
    b(receit, {1, 1, QDate(2015, 3, 5), money("300")});
    b(receit, {2, 1, QDate(2015, 2, 10), money("700")});
    // Allocation 2: the month is 1500 - 1600 = -100, and with January's 2000 the accumulated is
    // 1900. The negative month gives both the -100 line and a repeat with zero amounts.
    b(receit, {3, 2, QDate(2015, 3, 10), money("1500")});
    b(receit, {4, 2, QDate(2015, 3, 20), money("-1600")}); // the month is negative
    b(receit, {5, 2, QDate(2015, 1, 15), money("2000")});
    // Allocation 10 gives the first RX line, 80 in the month and 100 accumulated. Allocation 11
    // gives the second, 0 and 55. Together they make the cover's 155.
    b(receit, {6, 10, QDate(2015, 3, 5), money("80")});
    b(receit, {7, 10, QDate(2015, 1, 10), money("20")});
    b(receit, {8, 11, QDate(2015, 2, 10), money("55")}); // nothing in the month
    // The fund's allocation 4 has 10 both in the month and accumulated.
    b(receit, {9, 4, QDate(2015, 3, 12), money("10")});
    b(receit, {10, 1, QDate(2015, 4, 1), money("999")}); // after the month

    // Budget expense: two lines of the Prefeitura, one of the Câmara.
    b("INSERT INTO TABCATEC (CATEC, NOME) VALUES (?,?)", {"33903000", "MATERIAL"});
    b("INSERT INTO TABCATEC (CATEC, NOME) VALUES (?,?)", {"44905200", "EQUIPAMENTOS"});
    b("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?,?)", {"2001", "MANUTENCAO"});
    b("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?,?)", {"1001", "AQUISICAO"});
    const char* desdis =
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
        "PROGRAMA, PROJATIV, ACAO, CATEC, FONGRUPO, FONCODIGO, DOTAC, EXTRA, FICHA_EXTRA, BALCO, "
        "BALCO_TCE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    b(desdis, {20, 1, "01", "02", "01", N, "04", "122", "0002", "2001", "0001", "33903000", "001", "1001",
               money("10000"), "N", N, N, N});
    b(desdis, {21, 1, "01", "02", "01", N, "04", "122", "0002", "1001", "0002", "44905200", "002", N,
               money("2500"), "N", N, N, N});
    b(desdis, {22, 2, "02", "01", "01", N, "01", "031", "0001", "2001", "0001", "33903000", "001", "1001",
               money("800"), "N", N, N, N});
    // Extra-budget expense accounts (first four characters of the managing
    // unit: 0201 for 30, 31 and 33; 0301 for 32).
    b(desdis,
      {30, 1, "01", "02", "01", "02010001", N, N, N, N, N, N, N, N, money("0"), "S", 5, "218810104", N});
    b(desdis,
      {31, 1, "01", "02", "01", "02010002", N, N, N, N, N, N, N, N, money("0"), "S", 6, "321100000", N});
    b(desdis,
      {33, 1, "01", "02", "01", "02010003", N, N, N, N, N, N, N, N, money("0"), "S", 6, "321100000", N});
    b(desdis,
      {32, 1, "01", "03", "01", "03010001", N, N, N, N, N, N, N, N, money("0"), "S", 7, "321200000", N});

    const char* desald = "INSERT INTO DESALD (ID, FICHA, DTLAN, IE, VALOR) VALUES (?,?,?,?,?)";
    // On the BD lines, allocation 20 updates to 10000 + 500 - 1000 = 9500 from the entries of
    // types 2 and 8, and allocation 21 to 2500 - 200 + 1000 = 3300 from types 1 and 9. The cover
    // shows 500 supplemented and 200 annulled.
    b(desald, {1, 20, QDate(2015, 3, 10), 2, money("500")});
    b(desald, {2, 21, QDate(2015, 3, 12), 1, money("-200")});
    b(desald, {3, 20, QDate(2015, 3, 15), 8, money("-1000")});
    b(desald, {4, 21, QDate(2015, 3, 15), 9, money("1000")});
    const char* despes =
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANO_RESTO) VALUES (?,?,?,?,?,?)";
    // Allocation 20 commits 3000 in March and 1000 in February. The cover's 3000 is March alone.
    b(despes, {1, 1, 20, QDate(2015, 3, 2), money("3000"), N});
    b(despes, {2, 2, 20, QDate(2015, 2, 10), money("1000"), N});
    b(despes, {10, 10, 30, QDate(2015, 3, 5), money("120"), N});
    b(despes, {11, 11, 31, QDate(2015, 1, 2), money("400"), 2014});
    b(despes, {12, 12, 33, QDate(2015, 3, 2), money("90"), 2013});
    b(despes, {13, 13, 32, QDate(2015, 3, 2), money("35"), N});
    const char* desliq = "INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (?,?,?,?)";
    b(desliq, {1, 1, QDate(2015, 3, 5), money("2000")});
    b(desliq, {2, 1, QDate(2015, 2, 12), money("1000")});
    const char* dessub = "INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VADEM) VALUES (?,?,?,?)";
    // Allocation 20's March amounts, 2000 liquidated and 1500 paid, are the cover's Liquidado and
    // Pago rows.
    b(dessub, {1, 1, QDate(2015, 3, 10), money("1500")});
    b(dessub, {2, 1, QDate(2015, 2, 15), money("1000")});
    // Allocation 30 pays 120 in March. Allocation 31 (rest of 2014) paid 400 in January and 33
    // (rest of 2013) pays 90 in March, so each of their DX lines shows 90 and 400 + 90 = 490.
    b(dessub, {10, 1, QDate(2015, 3, 6), money("120")});
    b(dessub, {11, 1, QDate(2015, 1, 10), money("400")});
    b(dessub, {12, 1, QDate(2015, 3, 3), money("90")});
    // Allocation 32, with prefix 0301, pays 35 in March on a line of its own. The DX cover total
    // is 120 + 490 + 490 + 35 = 1135.
    b(dessub, {13, 1, QDate(2015, 3, 4), money("35")});
}

// March 2015 for entity 1, responsible 0, consolidated, BAL group only. hoje is fixed, so nothing
// depends on the day the test runs. The output and program folders are created here, and the tests
// read the files from PAAAA/ under diretorio.
RunParams monthParams(const test::Fixture& fx) {
    RunParams p;
    p.diretorio = fx.out();
    QDir().mkpath(fx.out());
    p.municipio = QStringLiteral("057");
    p.empresa = QStringLiteral("1");
    p.referencia = 3;
    p.tipoEnvio = 0;
    p.responsavel = 0;
    p.consolidar = true;
    p.grupos = {QStringLiteral("BAL")};
    p.programDir = fx.dir.filePath("prog");
    QDir().mkpath(p.programDir);
    p.lote = 7;
    p.hoje = QDate(2015, 4, 10);
    return p;
}

// A missing file reads as the single line "<no file>", so a comparison fails visibly instead of
// matching an empty list. Every file must end in CRLF, and SkipEmptyParts drops the empty piece
// after the last one. Latin-1 maps bytes one to one.
QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<no file>")};
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.endsWith("\r\n")) << path.toStdString();
    return QString::fromLatin1(all).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// n zero amounts joined by commas: zeros(3) is 0.00,0.00,0.00 and zeros(0) is empty.
QString zeros(int n) {
    QStringList z;
    for (int i = 0; i < n; ++i)
        z << QStringLiteral("0.00");
    return z.join(QLatin1Char(','));
}

} // namespace

// A full consolidated March over seed's data, checking the four files, the log, the cover rows and
// the run totals.
TEST(Bal, PrefeituraMonthWritesTheFourFilesLogCoverAndRevenueTotal) {
    test::Fixture fx;
    seed(fx);
    test::RecordingHost host;
    SimRun run(*fx.conn, host, monthParams(fx), records::allWriters());
    const RunResult r = run.run();
    const QString dir = fx.out() + QStringLiteral("PAAAA/");

    const QStringList br = {
        "\"301\",\"057\",201500,\"02\",\"01\",\"111202000000\",\"1\",\"01\",201501,\"C\",5000.00,0.00,0.00,"
        "300.00,1000.00",
        "\"301\",\"057\",201500,\"02\",\"01\",\"172201010000\",\"2\",\"00\",201501,\"C\",20000.00,0.00,0.00,-"
        "100.00,"
        "1900.00",
        // The fund: no unit carries its number.
        "\"301\",\"057\",201500,\"00\",\"00\",\"172201010000\",\"1\",\"01\",201501,\"C\",100.00,0.00,0.00,10."
        "00,10.00",
        // The negative month repeats the estimate with zero amounts.
        "\"301\",\"057\",201500,\"02\",\"01\",\"172201010000\",\"2\",\"00\",201501,\"C\",20000.00,0.00,0.00,"
        "0.00,0.00",
    };
    EXPECT_EQ(linesOf(dir + "BR201503.BAL"), br);

    const QString lead = QStringLiteral("\"302\",\"057\",201500,\"02\",\"01\",\"04\",\"122\",\"0002\",");
    const QStringList bd = {
        lead +
            "\"2\",\"001\",\"0001\",\"33903000\",\"1\",\"00\",201503,\"C\",10000.00,500.00,500.00,0.00,0.00,"
            "1000.00,"
            "1000.00,0.00,0.00,9500.00,3000.00,4000.00,0.00,0.00,1500.00,2000.00,3000.00,0.00,0.00,1500.00,"
            "2500.00,"
            "0.00,0.00," +
            zeros(4),
        lead +
            "\"1\",\"001\",\"0002\",\"44905200\",\"2\",\"00\",201503,\"C\",2500.00,0.00,0.00,200.00,200.00,0."
            "00,0.00,"
            "1000.00,1000.00,3300.00," +
            zeros(13) + QLatin1Char(',') + zeros(4),
    };
    EXPECT_EQ(linesOf(dir + "BD201503.BAL"), bd);

    const QStringList rx = {
        "\"303\",\"057\",201500,\"02\",\"01\",100040000,201501,\"C\",0.00,0.00,80.00,100.00",
        "\"303\",\"057\",201500,\"02\",\"01\",100030000,201501,\"C\",0.00,0.00,0.00,55.00",
    };
    EXPECT_EQ(linesOf(dir + "RX201503.BAL"), rx);

    const QStringList dx = {
        "\"304\",\"057\",201500,\"02\",\"01\",100070000,201501,\"C\",0.00,0.00,120.00,120.00",
        // Same managing-unit prefix and account: the same amounts on both.
        "\"304\",\"057\",201500,\"02\",\"01\",100002014,201501,\"C\",0.00,0.00,90.00,490.00",
        "\"304\",\"057\",201500,\"02\",\"01\",100002013,201501,\"C\",0.00,0.00,90.00,490.00",
        "\"304\",\"057\",201500,\"03\",\"01\",10000,201501,\"C\",0.00,0.00,35.00,35.00",
    };
    EXPECT_EQ(linesOf(dir + "DX201503.BAL"), dx);

    const QString tipo = QStringLiteral("301 - BALANCETES DE RECEITAS ORÇAMENTÁRIAS");
    const QString fonte = QStringLiteral("INFORME NO MENU RELACIONAMENTOS > FONTE DE RECURSO ");
    // The log follows the order in which the checks ran. First comes 301's unit-code error with no
    // line, then the errors of allocation 2 and of the fund, and 303's error last.
    const std::vector<LogRow> want = {
        {4, "ERRO", tipo, "CÓDIGO DA UNIDADE GESTORA",
         "O CÓDIGO DA UNIDADE GESTORA \"03.01-SECRETARIA DE SAUDE\" PRECISA SER NUMÉRICO",
         "CÓDIGO INVÁLIDO. VALOR DO CAMPO: \"UG01\" ", "INFORME NO MENU RELACIONAMENTOS > UNIDADE GESTORA ",
         ""},
        // Checked before the line: the log shows the previous one.
        {8, "ERRO", tipo, "ESPECIFICAÇÃO DA FONTE", "O CÓDIGO DA FONTE DE RECURSO PRECISA SER PARAMETRIZADO",
         "CAMPO VAZIO", fonte, br[0]},
        {4, "ERRO", tipo, "CÓDIGO DO ORGÃO E UNIDADE ORÇAMENTÁRIA",
         "O CÓDIGO DO ORGÃO E UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO PARA AS RECEITAS", "CAMPO VAZIO",
         "INFORME NO MENU RELACIONAMENTOS > UNIDADE ORÇAMENTÁRIA P/ RECEITAS ", br[1]},
        {8, "ERRO", tipo, "ESPECIFICAÇÃO DA FONTE", "O CÓDIGO DA FONTE DE RECURSO PRECISA SER PARAMETRIZADO",
         "CAMPO VAZIO", fonte, br[2]},
        // 303 finds its organ and unit through the unit's code too.
        {4, "ERRO", QStringLiteral("303 - BALANCETES DE RECEITAS EXTRA-ORÇAMENTÁRIAS"),
         "CÓDIGO DA UNIDADE GESTORA",
         "O CÓDIGO DA UNIDADE GESTORA \"03.01-SECRETARIA DE SAUDE\" PRECISA SER NUMÉRICO",
         "CÓDIGO INVÁLIDO. VALOR DO CAMPO: \"UG01\" ", "INFORME NO MENU RELACIONAMENTOS > UNIDADE GESTORA ",
         ""},
    };
    EXPECT_EQ(run.log().rows(), want);
    // With errors logged, the outcome is Errors even though all four files were written.
    EXPECT_EQ(r.outcome, Outcome::Errors);

    // Cover letter: 301 the accumulated revenue; 302 five rows of the month.
    std::vector<std::tuple<QString, int, QString, int, QString>> cover;
    // Each cover row is reduced to its code, order, amount with two decimals, line count and
    // observation.
    for (const OficioRow& o : run.cover().oficio)
        cover.emplace_back(o.codigo, o.ordem, o.valor.toString(2), o.linhas, o.obs);
    // 301 is 1000 + 1900 + 10 = 2910 over four lines, the repeat included. 303 is 100 + 55. 304
    // counts both 490 lines.
    const std::vector<std::tuple<QString, int, QString, int, QString>> wantCover = {
        {"301", 1, "2910.00", 4, ""},
        {"302", 2, "3000.00", 2, "Empenhado"},
        {"302", 3, "2000.00", 2, "Liquidado"},
        {"302", 4, "1500.00", 2, "Pago"},
        {"302", 5, "500.00", 2, "Suplementado"},
        {"302", 6, "200.00", 2, QStringLiteral("Dot. anulação")},
        {"303", 1, "155.00", 2, ""},
        {"304", 1, "1135.00", 4, ""},
    };
    EXPECT_EQ(cover, wantCover);

    // The month's revenue for record 401: 300 - 100 + 10, the repeated line adds nothing.
    EXPECT_EQ(run.ctx().totais.value(balance::kReceitaMes), money("210"));
    EXPECT_EQ(run.ctx().totais.value(balance::kAnexoComandos), Decimal(6));
    EXPECT_EQ(run.ctx().totais.value(balance::kAnexoLinhas), Decimal(2));

    // The status rows follow BR, BD, RX, DX, and the two with errors are those of 301 and 303.
    ASSERT_EQ(run.statusRows().size(), 4u);
    EXPECT_EQ(run.statusRows()[0].estado, FileState::ComErros);
    EXPECT_EQ(run.statusRows()[1].estado, FileState::Sucesso);
    EXPECT_EQ(run.statusRows()[2].estado, FileState::ComErros);
    EXPECT_EQ(run.statusRows()[3].estado, FileState::Sucesso);
    EXPECT_EQ(run.statusRows()[1].lineCount, 2);
    // The host records the SQL text, where each record's section is headed by a comment line
    // naming it.
    EXPECT_TRUE(
        host.sql.join("\n").contains("-- ############ 302 - BALANCETES DE DESPESAS ORÇAMENTÁRIAS (BD.BAL)"));
}

// The Câmara, as entity 2 with responsible 1 and not consolidated, sends only its allocation 22.
// It gets one BD line with G where the Prefeitura's have C, and 800 as both budget and updated
// amount, with everything else zero.
TEST(Bal, CamaraLinesCarryGAndLeaveNoRevenueTotal) {
    test::Fixture fx;
    seed(fx);
    test::RecordingHost host;
    RunParams p = monthParams(fx);
    p.responsavel = 1;
    p.consolidar = false;
    p.empresa = QStringLiteral("2");
    SimRun run(*fx.conn, host, p, records::allWriters());
    const RunResult r = run.run();
    EXPECT_EQ(r.outcome, Outcome::Success) << r.message.toStdString();
    const QString dir = fx.out() + QStringLiteral("PAAAA/");
    EXPECT_FALSE(QFile::exists(dir + "BR201503.BAL")) << "the Câmara does not send 301";
    EXPECT_EQ(
        linesOf(dir + "BD201503.BAL"),
        QStringList{"\"302\",\"057\",201500,\"01\",\"01\",\"01\",\"031\",\"0001\",\"2\",\"001\",\"0001\","
                    "\"33903000\",\"1\",\"00\",201503,\"G\",800.00," +
                    zeros(8) + ",800.00," + zeros(13) + QLatin1Char(',') + zeros(4)});
    EXPECT_FALSE(QFile::exists(dir + "RX201503.BAL")) << "no extra-budget revenue: no file";
    // The revenue total for 401 is left out altogether, not set to zero.
    EXPECT_FALSE(run.ctx().totais.contains(balance::kReceitaMes));
    ASSERT_EQ(run.statusRows().size(), 3u);
    EXPECT_EQ(run.statusRows()[2].estado, FileState::SemInformacao);
}

TEST(Bal, UnitCodeThatIsNotANumberNoLongerStopsTheRun) {
    test::Fixture fx;
    seed(fx);
    {
        // The statements as first written cast every unit's code and fail.
        db::Transaction tx = fx.conn->begin(db::TxKind::Snapshot);
        // Casting every CODTCE to an integer throws on UG01, so any statement that joins units
        // that way fails on this data.
        EXPECT_THROW(
            tx.query("SELECT TU.ORGAO FROM RECDIS R LEFT JOIN TABUNIDADE TU ON CAST(TU.CODTCE AS INTEGER) "
                     "= R.EMPRESA"),
            db::DbError);
    }
    // 303 and 304 alone: they run and write; 303, whose organ and unit are the
    // unit found by its code, reports the code it could not read (304 takes
    // them from the allocation and does not depend on the code).
    test::RecordingHost host;
    RunParams p = monthParams(fx);
    // Unchecking 301 and 302 leaves only 303 and 304 to run.
    p.desmarcados = {QStringLiteral("301"), QStringLiteral("302")};
    SimRun run(*fx.conn, host, p, records::allWriters());
    const RunResult r = run.run();
    EXPECT_EQ(r.outcome, Outcome::Errors) << r.message.toStdString();
    ASSERT_EQ(run.log().rows().size(), 1u);
    const LogRow& bad = run.log().rows()[0];
    EXPECT_EQ(bad.tipo, QStringLiteral("303 - BALANCETES DE RECEITAS EXTRA-ORÇAMENTÁRIAS"));
    EXPECT_EQ(
        bad.erro,
        QStringLiteral("O CÓDIGO DA UNIDADE GESTORA \"03.01-SECRETARIA DE SAUDE\" PRECISA SER NUMÉRICO"));
    EXPECT_EQ(bad.corrigir, QStringLiteral("CÓDIGO INVÁLIDO. VALOR DO CAMPO: \"UG01\" "));
    // Both files are complete: the two RX lines and four DX lines of the full run.
    EXPECT_EQ(linesOf(fx.out() + "PAAAA/RX201503.BAL").size(), 2);
    EXPECT_EQ(linesOf(fx.out() + "PAAAA/DX201503.BAL").size(), 4);
}

// A second unit, 05.01, also carries code 1. The extra revenue goes out once per unit, each line
// with the month's 80 and the accumulated 100, instead of doubled amounts on one line.
TEST(Bal, TwoUnitsWithTheEntityCodeDoNotDoubleTheMonthOfExtraRevenue) {
    test::Fixture fx;
    seed(fx);
    fx.exec(
        "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) VALUES ('01','05','01','OUTRA','1')");
    test::RecordingHost host;
    RunParams p = monthParams(fx);
    p.desmarcados = {QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("304")};
    SimRun run(*fx.conn, host, p, records::allWriters());
    run.run();
    EXPECT_EQ(linesOf(fx.out() + "PAAAA/RX201503.BAL"),
              (QStringList{
                  "\"303\",\"057\",201500,\"02\",\"01\",100040000,201501,\"C\",0.00,0.00,80.00,100.00",
                  "\"303\",\"057\",201500,\"02\",\"01\",100030000,201501,\"C\",0.00,0.00,0.00,55.00",
                  "\"303\",\"057\",201500,\"05\",\"01\",100040000,201501,\"C\",0.00,0.00,80.00,100.00",
                  "\"303\",\"057\",201500,\"05\",\"01\",100030000,201501,\"C\",0.00,0.00,0.00,55.00",
              }));
}

// ---- 304: the amounts from one pass over the payments, matched in memory

namespace {

// Record 304 as one statement: the month's and the accumulated payments as
// two sub-selects correlated with each line (the unit join that nothing
// reads left out). The new writer must write exactly its lines.
const QString kUmaConsulta304 = QStringLiteral(R"(
SELECT
  B.CODLO,
  E.EMPRESA, B.FICHA_EXTRA,
  B.ORGAO, B.UNIDADE,
  COALESCE(B.BALCO_TCE, B.BALCO) AS COD_TCE,
  COALESCE((
    SELECT SUM(MA.VAPAG)
    FROM VIEWVAPAG MA
      LEFT JOIN DESDIS     MB ON MB.FICHA   = MA.FICHA
      LEFT JOIN TABEMPRESA ME ON ME.EMPRESA = MB.EMPRESA
    WHERE (MB.EXTRA = 'S')
      AND (MA.DTPAG >= :DataInicial AND MA.DTPAG <= :DataFinal)
      AND (ME.EMPRESA = E.EMPRESA)
      AND (SUBSTRING(MB.CODLO FROM 1 FOR 2) = SUBSTRING(B.CODLO FROM 1 FOR 2))
      AND (SUBSTRING(MB.CODLO FROM 3 FOR 2) = SUBSTRING(B.CODLO FROM 3 FOR 2))
      AND COALESCE(MB.BALCO_TCE, MB.BALCO) = COALESCE(B.BALCO_TCE, B.BALCO)
  ), 0) AS "MES",
  COALESCE((
    SELECT SUM(MA.VAPAG)
    FROM VIEWVAPAG MA
      LEFT JOIN DESDIS     MB ON MB.FICHA   = MA.FICHA
      LEFT JOIN TABEMPRESA ME ON ME.EMPRESA = MB.EMPRESA
    WHERE (MB.EXTRA = 'S')
      AND (MA.DTPAG <= :DataFinal)
      AND (ME.EMPRESA = E.EMPRESA)
      AND (SUBSTRING(MB.CODLO FROM 1 FOR 2) = SUBSTRING(B.CODLO FROM 1 FOR 2))
      AND (SUBSTRING(MB.CODLO FROM 3 FOR 2) = SUBSTRING(B.CODLO FROM 3 FOR 2))
      AND COALESCE(MB.BALCO_TCE, MB.BALCO) = COALESCE(B.BALCO_TCE, B.BALCO)
  ), 0) AS "ACUMULADO",
  D.ANO_RESTO
FROM
  VIEWVAPAG A
  LEFT JOIN DESDIS          B ON B.FICHA      = A.FICHA
  LEFT JOIN EXTRA           X ON X.EXTRA      = B.FICHA
  LEFT JOIN TABEMPRESA      E ON E.EMPRESA    = B.EMPRESA
  LEFT JOIN DESPES D ON D.PKEMP = A.PKEMP
  LEFT JOIN TRANSFENTIDADE F ON F.TRANSFENTIDADE=D.TRANSFENTIDADE
WHERE
  (B.EXTRA = 'S')
  AND (A.DTPAG <= :DataFinal)
  AND (E.EMPRESA IN (:ListaEntidades))
GROUP BY 1,2,3,4,5, COALESCE(B.BALCO_TCE, B.BALCO), D.ANO_RESTO
ORDER BY 1,2,5)");

// The DX lines of a Prefeitura month of 2015 that the single statement gives.
QStringList linhasUmaConsulta304(db::Connection& conn, int mes, const QString& entidades) {
    RunContext ctx;
    // The first and last day of the month: the last is the first day of the next month minus one
    // day, so March ends on day 31 and December on day 31 of 2015.
    ctx.inicio = QDate(2015, mes, 1);
    ctx.fim = ctx.inicio.addMonths(1).addDays(-1);
    ctx.ListaEntidades = entidades;
    // expandSql fills :DataInicial, :DataFinal and :ListaEntidades from ctx, as the run does.
    const ExpandedSql e = expandSql(kUmaConsulta304, ctx);
    QStringList out;
    // Each result row is formatted as the writer formats its line: organ and unit padded to two
    // digits, the account converted with ANO_RESTO and reduced to digits, and MES and ACUMULADO
    // with two decimals. The 201500, 201501, C and the two zero columns are fixed.
    for (const db::Row& r : test::consulta(conn, e.sql, e.params)) {
        using namespace velm::sim;
        out << QStringList{QStringLiteral("\"304\",\"057\",201500"),
                           FormataCampo(ZeroEsquerda(2, r["ORGAO"].toString()), 2),
                           FormataCampo(ZeroEsquerda(2, r["UNIDADE"].toString()), 2),
                           SoDigitos(ConverteConta(r["COD_TCE"].toString(), QStringLiteral("CE"),
                                                   r["ANO_RESTO"].toString())),
                           QStringLiteral("201501,\"C\",0.00,0.00"),
                           FormataValor(2, r["MES"].toDecimal()),
                           FormataValor(2, r["ACUMULADO"].toDecimal())}
                   .join(QLatin1Char(','));
    }
    return out;
}

// Managing units and account codes that SQL compares in its own way: a
// trailing blank does not count, NULL equals nothing, a code of fewer than
// four characters compares its short or empty pairs, case counts; an
// allocation of an entity that is not registered, one of another entity with
// the same unit and account, payments after the month and reversals.
void seedQuirky304(test::Fixture& fx) {
    // Adds to seed's data, in its own transaction committed at the end.
    Batch b(fx);
    const char* desdis = "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, DOTAC, EXTRA, "
                         "FICHA_EXTRA, BALCO, BALCO_TCE) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
    b(desdis, {40, 1, "01", "02", "02", "0201", money("0"), "S", 8, "9", "218810104 "}); // joins 30
    // Per two-character pair, "2 3 " and "2 3" give "2 " and "3 " against "2 " and "3". Trailing
    // blanks do not count, so 41 and 42 share one key.
    b(desdis, {41, 1, "01", "05", "01", "2 3 ", money("0"), "S", 9, "218810199", N});
    b(desdis, {42, 1, "01", "05", "02", "2 3", money("0"), "S", 9, "218810199 ", N});
    b(desdis, {43, 1, "01", "05", "03", N, money("0"), "S", 9, "218810198", N});      // no unit
    b(desdis, {44, 1, "01", "05", "04", "0201", money("0"), "S", 9, N, N});           // no account
    b(desdis, {45, 9, "01", "05", "05", "0201", money("0"), "S", 9, "218810104", N}); // no entity
    b(desdis, {46, 3, "01", "05", "06", "02019999", money("0"), "S", 9, "218810104", N});
    // "0" and "0 " compare equal in the first pair, and both have an empty second pair, so 47 and
    // 48 share a key.
    b(desdis, {47, 1, "01", "06", "01", "0", money("0"), "S", 9, "218810197", N});
    b(desdis, {48, 1, "01", "06", "02", "0 ", money("0"), "S", 9, "218810197", N});
    b(desdis, {49, 1, "01", "06", "03", "ab01", money("0"), "S", 9, "218810196", N});
    // "ab01" and "AB01" differ only in case, and stay two keys.
    b(desdis, {50, 1, "01", "06", "04", "AB01", money("0"), "S", 9, "218810196", N});
    b(desdis, {51, 1, "01", "06", "05", "0201", money("0"), "N", 9, "218810104", N}); // budget
    const char* despes =
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANO_RESTO) VALUES (?,?,?,?,?,?)";
    const char* dessub = "INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VADEM) VALUES (?,?,?,?)";
    int pk = 100;
    // Each call adds an expense with the next pk from 101, for the given allocation, plus one
    // payment of valor on quando. resto fills ANO_RESTO, so 40's payment of 2012 forms its own
    // group.
    auto pago = [&](int ficha, QDate quando, const char* valor, db::Value resto = N) {
        ++pk;
        b(despes, {pk, pk, ficha, QDate(2015, 1, 2), money("1000"), resto});
        b(dessub, {pk, 1, quando, money(valor)});
    };
    pago(40, QDate(2015, 3, 20), "7");
    pago(40, QDate(2015, 2, 20), "11", 2012);
    pago(40, QDate(2015, 4, 1), "500"); // after the month
    pago(41, QDate(2015, 3, 1), "13");
    pago(42, QDate(2015, 3, 31), "17");
    pago(42, QDate(2015, 3, 15), "-5"); // a reversal
    pago(43, QDate(2015, 3, 2), "19");
    pago(44, QDate(2015, 3, 2), "23");
    pago(45, QDate(2015, 3, 2), "29");
    pago(46, QDate(2015, 3, 2), "31");
    pago(47, QDate(2015, 1, 2), "37");
    pago(48, QDate(2015, 3, 2), "41");
    pago(49, QDate(2015, 3, 2), "43");
    pago(50, QDate(2015, 3, 3), "47");
    pago(51, QDate(2015, 3, 3), "53");
}

// The DX file of month mes, zero-padded: 3 gives DX201503.BAL.
QStringList linhasDx(const QString& folder, int mes) {
    return linesOf(folder + QStringLiteral("PAAAA/DX2015%1.BAL").arg(mes, 2, 10, QLatin1Char('0')));
}

} // namespace

TEST(Bal, ExtraBudgetExpenseMatchesTheSingleStatementOnCodesSqlComparesItsOwnWay) {
    test::Fixture fx;
    seed(fx);
    seedQuirky304(fx);
    test::RecordingHost host;
    SimRun run(*fx.conn, host, monthParams(fx), records::allWriters());
    const RunResult r = run.run();
    // 301 still fails on UG01, so the outcome is Errors, and 304's lines are compared anyway.
    ASSERT_EQ(r.outcome, Outcome::Errors) << "301's unit codes: " << r.message.toStdString();
    ASSERT_EQ(run.ctx().ListaEntidades, QStringLiteral("1,3")); // the Câmara sends its own
    // The reference lines come from the single statement over the same data and the entity list
    // the run used.
    const QStringList want = linhasUmaConsulta304(*fx.conn, 3, run.ctx().ListaEntidades);
    EXPECT_EQ(linhasDx(fx.out(), 3), want);
    // The statement's own matching, checked by hand: 40 joins 30 despite the
    // blank (120 + 7 in the month, 11 before, 500 after it); 41 and 42 are
    // one key (13 + 17 - 5), 47 and 48 too (41, and 37 before); a NULL unit
    // (43) or account (44) sums nothing; the fund's 46 stays apart; case
    // counts (49, 50); 45 (no entity) and 51 (budget) make no line.
    const QString lead = QStringLiteral("\"304\",\"057\",201500,");
    const QString tail = QStringLiteral(",201501,\"C\",0.00,0.00,");
    for (const QString& line :
         {lead + "\"02\",\"01\",100070000" + tail + "127.00,138.00",
          lead + "\"02\",\"02\",218810104" + tail + "127.00,138.00",
          lead + "\"05\",\"01\",218810199" + tail + "25.00,25.00",
          lead + "\"05\",\"02\",218810199" + tail + "25.00,25.00",
          lead + "\"06\",\"02\",218810197" + tail + "41.00,78.00",
          lead + "\"05\",\"03\",218810198" + tail + "0.00,0.00", lead + "\"05\",\"04\"," + tail + "0.00,0.00",
          lead + "\"05\",\"06\",100070000" + tail + "31.00,31.00",
          lead + "\"06\",\"03\",218810196" + tail + "43.00,43.00",
          lead + "\"06\",\"04\",218810196" + tail + "47.00,47.00"})
        EXPECT_TRUE(want.contains(line)) << line.toStdString();
    // 15 is the base run's four lines plus eleven more: one group each for 40, 41, 42, 43, 44, 46,
    // 47, 48, 49 and 50, and a second for 40, whose payments carry two ANO_RESTO values.
    EXPECT_EQ(want.size(), 15) << want.join(QLatin1Char('\n')).toStdString();
}

TEST(Bal, ExtraBudgetExpenseMatchesTheSingleStatementOnTheDemo) {
    // The demo database at scales 1 and 2, for months 3 and 12. The writer's DX lines must equal
    // the single statement's on data not built for this test.
    for (const int scale : {1, 2}) {
        QTemporaryDir dir;
        hostdb::StandInOptions o;
        o.path = dir.filePath(QStringLiteral("VELM2015.FDB"));
        o.demo = true;
        o.scale = scale;
        // Each scale gets its own database file in its own temporary folder, so the four runs
        // never share data.
        hostdb::createStandIn(o);
        auto conn = db::Connection::open(test::embeddedAdmin(o.path));
        for (const int mes : {3, 12}) {
            RunParams p;
            p.diretorio = dir.filePath(QStringLiteral("out%1/").arg(mes));
            QDir().mkpath(p.diretorio);
            p.municipio = QStringLiteral("057");
            p.empresa = QStringLiteral("1");
            p.referencia = mes;
            p.tipoEnvio = 0;
            p.responsavel = 0;
            p.consolidar = true;
            p.grupos = {QStringLiteral("BAL")};
            p.programDir = dir.filePath(QStringLiteral("prog"));
            QDir().mkpath(p.programDir);
            test::RecordingHost host;
            SimRun run(*conn, host, p, records::allWriters());
            const RunResult r = run.run();
            // Success is required, since an error would leave the comparison meaningless.
            ASSERT_EQ(r.outcome, Outcome::Success) << r.message.toStdString();
            const QStringList want = linhasUmaConsulta304(*conn, mes, run.ctx().ListaEntidades);
            // An empty reference would make the comparison below pass trivially.
            EXPECT_FALSE(want.isEmpty());
            EXPECT_EQ(linhasDx(p.diretorio, mes), want) << "scale " << scale << " month " << mes;
        }
    }
}
