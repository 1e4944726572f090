// Basic-information records (.BAS 101-109) and the manager lookup, through
// whole runs on a small fixture.
#include "support/fixture.h"
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/runsupport.h"

#include "engine/simrun.h"
#include "records/gestor.h"
#include "records/records.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

namespace {

// Takes the list by value and returns it sorted, so tests can compare file lines without depending
// on the order the writer emits them.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// The twelve placeholders bind in column order: unit code, CODLO, CPF, name, ingresso, vínculo,
// nomeação, expedient number, start, end, CARGO, TIPO. In this fixture the managers with TIPO "1"
// are the ones that reach the 109 file.
const char* kGest = "INSERT INTO TCMCE_GEST (CODIGO, CODLO, CPF, NOME, INGRESSO, VINCULO, NOMEACAO, NUMEXP, "
                    "DT_INICIO, DT_FIM, CARGO, TIPO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";

// Registers one unit and its budget slot; lei and dtLei default to null values, and codtce may be
// passed null or non-numeric to provoke the court-code errors.
void addUnit(test::Fixture& fx, const char* poder, const char* orgao, const char* unidade,
             const QString& nome, const char* codlo, const db::Value& codtce, int empresa, int ficha,
             const db::Value& lei = {}, const db::Value& dtLei = {}) {
    // CODLO is the key TCMCE_GEST rows use to reach the unit; CODTCE becomes the fourth field of
    // the 101, 108 and 109 lines (7 for Secretaria de Saúde, 12 for Gabinete do Prefeito).
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE, LEI_NUMERO, DT_LEI) "
            "VALUES (?,?,?,?,?,?,?,?)",
            {poder, orgao, unidade, nome, codlo, codtce, lei, dtLei});
    // Ties the unit to an entity through a DESDIS row, so the two secretariat units belong to
    // entity 1 and the Câmara unit to entity 2.
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (?,?,?,?,?,'N')",
            {ficha, empresa, poder, orgao, unidade});
}

// Prefeitura (1) with two units, Câmara (2) with one, a fund (3) without
// units; a manager for each unit, only two of them authorising officers.
void seed(test::Fixture& fx, bool managers = true) {
    // The client name reappears in the 104 file as the last row, upper-cased and without accents:
    // "PREFEITURA MUNICIPAL DE SAO BENTO".
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE) VALUES (?,?,?,?,?)",
            {"11.111.111/0001-11", QStringLiteral("PREFEITURA MUNICIPAL DE SÃO BENTO"), 2015,
             QStringLiteral("São Bento"), QStringLiteral("José da Silva")});
    // Three entities: the Prefeitura and the fund share power "01", the Câmara has "02"; the fund
    // gets no unit from addUnit.
    const char* emp =
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, ADM, PODER) VALUES (?,?,?,?,?,?)";
    fx.exec(emp, {1, QStringLiteral("Prefeitura"), 1, 2, "D", "01"});
    fx.exec(emp, {2, QStringLiteral("Câmara Municipal"), 2, 1, "D", "02"});
    fx.exec(emp, {3, QStringLiteral("Fundo Municipal de Saúde"), 5, 3, "I", "01"});
    fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, DTLAN, IE, BALCO, DC, VALOR) VALUES "
            "(1,1,?,1,'2111','C',100)",
            {QDate(2015, 1, 1)});
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('01', 'Executivo', '1')");
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('02', 'Legislativo', '2')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '02', 'Secretarias', '2')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('02', '01', 'Câmara', '1')");
    // The law number and date feed the 108 line as "007/2010"; a unit without them, like the
    // Gabinete, is written as "000/0000".
    addUnit(fx, "01", "02", "01", QStringLiteral("Secretaria de Saúde"), "010201", "7", 1, 1, 7,
            QDate(2010, 5, 3));
    addUnit(fx, "01", "02", "02", QStringLiteral("Gabinete do Prefeito"), "010202", "12", 1, 2);
    addUnit(fx, "02", "01", "01", QStringLiteral("Câmara Municipal"), "020101", "3", 2, 3, 12,
            QDate(2009, 1, 1));
    // With managers false, TCMCE_GEST stays empty, which the required-files test relies on.
    if (!managers) return;
    // The CPF is stored with punctuation; the 101 and 109 lines carry only its digits
    // ("12345678901"), while the lookup in the last test returns the stored text unchanged.
    fx.exec(kGest, {1, "010201", "123.456.789-01", QStringLiteral("Maria da Conceição"), "N", "E", "12/2013",
                    "45/2013", QDate(2013, 1, 2), db::Value(), "1", "1"});
    // No appointment record, no start date, a four-letter name, not an officer.
    fx.exec(kGest, {2, "010202", "98765432100", "Jo Li", "C", "J", db::Value(), db::Value(), db::Value(),
                    db::Value(), "2", "2"});
    // The only manager of the Câmara unit; it is absent from the monthly 101 and 109 output of the
    // first test.
    fx.exec(kGest, {3, "020101", "11122233344", QStringLiteral("Antônio Vereador"), "E", "L", "1/2013",
                    "1/2013", QDate(2013, 1, 1), QDate(2016, 12, 31), "3", "1"});
}

// A run of the given month with only the BAS group ticked; month 0 writes files named for January,
// as the 104 test shows with UO201501.
RunParams monthParams(const test::Fixture& fx, int month) {
    return test::runParams(fx, month, {"BAS"});
}

// Only these codes of the ticked groups.
QSet<QString> allBut(const QStringList& keep) {
    // Collects every listed BAS code not in keep, to be used as the unticked set. Example:
    // allBut({"101", "109"}) gives {103, 104, 106, 107, 108}, so only 101 and 109 run.
    QSet<QString> out;
    for (const char* c : {"101", "103", "104", "106", "107", "108", "109"})
        if (!keep.contains(QLatin1String(c))) out << QLatin1String(c);
    return out;
}

// Expected message for a manager name below the minimum length, logged here for "Jo Li".
const QString kMinimo = QStringLiteral("CONTEÚDO DO CAMPO ESTA MENOR QUE O TAMANHO MÍNIMO (5 CARACTER).");

} // namespace

TEST(Bas, ManagersAndOfficersOfAMonthlyRun) {
    test::Fixture fx;
    seed(fx);
    test::RecordingHost host;
    RunParams p = monthParams(fx, 3);
    // Only 101 and 109 are left ticked, so the run writes just GE and OD files.
    p.desmarcados = allBut({"101", "109"});
    SimRun run(*fx.conn, host, p, records::allWriters());
    const RunResult r = run.run();

    // The Câmara is not in a monthly consolidated run; ordered by the court
    // code as text ("12" before "7").
    const QStringList ge = {
        "\"101\",\"057\",201500,12,\"02\",\"02\",\"98765432100\",\"C\",\"J\",\"          \",0,00,\"JO LI\",0,"
        "\"02\",0",
        "\"101\",\"057\",201500,7,\"02\",\"01\",\"12345678901\",\"N\",\"E\",\"45/2013\",20130102,201301,"
        "\"MARIA DA CONCEICAO\",0,\"01\",1",
    };
    // Jo Li's line shows how empty values are written: the missing expedient as ten spaces, the
    // missing start date as 0 and its month as 00.
    EXPECT_EQ(test::readLines(fx.out() + "PAAAA/GE201503.BAS"), ge);
    // Only Maria appears: Jo Li is not an officer and the Câmara is left out of the monthly
    // consolidated run.
    EXPECT_EQ(test::readLines(fx.out() + "PAAAA/OD201503.BAS"),
              QStringList{"\"109\",\"057\",201500,7,\"02\",\"01\",20130102,\"12345678901\",\"N\",\"E\","
                          "\"45/2013\",20130102,201301,\"MARIA DA CONCEICAO\",0,\"01\""});

    const QString tipo = "101 - GESTORES";
    // In the 101 lines, the first value of each log row equals the 1-based position of the flagged
    // field: 10 is the blank expedient, 13 the name; each row carries the whole offending line as
    // its last value.
    const std::vector<LogRow> want = {
        {10, "ERRO", tipo, QStringLiteral("NOMEAÇÃO OU POSSE"),
         QStringLiteral("O NUMERO DO EXPEDIENTE DE NOMEAÇÃO OU POSSE DO CPF 98765432100 NÃO FOI INFORMADO"),
         "CAMPO VAZIO", "INFORME NO MENU CADASTRO > GESTORES E ORDENADORES", ge[0]},
        {13, "ERRO", tipo, "NOME DO GESTOR", kMinimo,
         QStringLiteral("CAMPO COM TAMANHO INVÁLIDO. VALOR DO CAMPO: \"Jo Li\" "), "", ge[0]},
    };
    EXPECT_EQ(run.log().rows(), want);
    // Logged errors without a cancel give the Errors outcome rather than Cancelled.
    EXPECT_EQ(r.outcome, Outcome::Errors);
    // The cover letter lists one entry per written code in run order, with 101 counting its two
    // lines.
    ASSERT_EQ(run.cover().oficio.size(), 2u);
    EXPECT_EQ(run.cover().oficio[0].codigo, "101");
    EXPECT_EQ(run.cover().oficio[0].linhas, 2);
    EXPECT_EQ(run.cover().oficio[1].codigo, "109");
}

TEST(Bas, ManagerWithoutCourtUnitCodeCancelsTheRunAfter101) {
    test::Fixture fx;
    seed(fx);
    // A unit with a null court code, and next one with the non-numeric code "X9", each given a
    // manager, so both failure kinds reach 101.
    addUnit(fx, "01", "02", "03", "Unidade Nova", "010203", db::Value(), 1, 4);
    addUnit(fx, "01", "02", "04", "Unidade Errada", "010204", "X9", 1, 5);
    fx.exec(kGest, {4, "010203", "22222222222", "Pedro Alves", "N", "E", "2/2015", "2/2015",
                    QDate(2015, 1, 5), db::Value(), "1", "1"});
    fx.exec(kGest, {5, "010204", "33333333333", "Paulo Souza", "N", "E", "3/2015", "3/2015",
                    QDate(2015, 2, 1), db::Value(), "1", "1"});

    test::RecordingHost host;
    RunParams p = monthParams(fx, 3);
    SimRun run(*fx.conn, host, p, records::allWriters());
    const RunResult r = run.run();

    const QStringList lines = test::readLines(fx.out() + "PAAAA/GE201503.BAS");
    // Two lines come from the seed and two from the new managers.
    ASSERT_EQ(lines.size(), 4);
    // Ordered by the court code: the unit without one comes first.
    const QString semCodigo = lines[0], naoNumerico = lines[3];
    EXPECT_EQ(semCodigo,
              "\"101\",\"057\",201500,,\"02\",\"03\",\"22222222222\",\"N\",\"E\",\"2/2015\",20150105,"
              "201501,\"PEDRO ALVES\",0,\"01\",1");
    EXPECT_EQ(naoNumerico,
              "\"101\",\"057\",201500,,\"02\",\"04\",\"33333333333\",\"N\",\"E\",\"3/2015\",20150201,"
              "201502,\"PAULO SOUZA\",0,\"01\",1");
    const QString tipo = "101 - GESTORES";
    const QString id = QStringLiteral("CÓDIGO DA UNIDADE GESTORA");
    const QString erro = QStringLiteral("O CÓDIGO DA UNIDADE GESTORA PRECISA SER PARAMETRIZADO");
    const QString menu = "INFORME NO MENU RELACIONAMENTOS > UNIDADE GESTORA ";
    const std::vector<LogRow> ug = {
        {4, "ERRO", tipo, id, erro, "CAMPO VAZIO", menu, semCodigo},
        {4, "ERRO", tipo, id, erro, QStringLiteral("CAMPO NÃO NUMÉRICO. VALOR DO CAMPO: \"X9\" "), menu,
         naoNumerico},
    };
    // Only the court-code rows are compared; Jo Li's errors from the seed are logged too.
    std::vector<LogRow> got;
    for (const LogRow& l : run.log().rows())
        if (l.seq == 4) got.push_back(l);
    EXPECT_EQ(got, ug);

    // 101 is finished and listed; the run ends there.
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
    EXPECT_EQ(host.messages.back().text, QStringLiteral("Operação Cancelada. Verifique os Erros ocorridos."));
    EXPECT_EQ(host.messages.back().icon, Icon::Error);
    EXPECT_TRUE(host.logShown);
    ASSERT_EQ(run.statusRows().size(), 1u);
    EXPECT_EQ(run.statusRows()[0].arquivo, "GE201503.BAS");
    EXPECT_EQ(run.statusRows()[0].estado, FileState::ComErros);
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/CB201503.BAS"));

    // 109 reports the same codes but never cancels.
    test::RecordingHost host2;
    // Reuses the same parameters with only 109 ticked.
    p.desmarcados = allBut({"109"});
    SimRun officers(*fx.conn, host2, p, records::allWriters());
    EXPECT_EQ(officers.run().outcome, Outcome::Errors);
    const QStringList od = test::readLines(fx.out() + "PAAAA/OD201503.BAS");
    // Maria, Pedro and Paulo are all officers; with the same text ordering, the null-code line is
    // first and the "X9" line last.
    ASSERT_EQ(od.size(), 3);
    EXPECT_TRUE(od[0].startsWith("\"109\",\"057\",201500,,\"02\",\"03\",")) << od[0].toStdString();
    EXPECT_TRUE(od[2].startsWith("\"109\",\"057\",201500,,\"02\",\"04\",")) << od[2].toStdString();
    const std::vector<LogRow> ug109 = {
        {4, "ERRO", "109 - ORDENADORES DE DESPESAS", id, erro, "CAMPO VAZIO", menu, od[0]},
        {4, "ERRO", "109 - ORDENADORES DE DESPESAS", id, erro,
         QStringLiteral("CAMPO NÃO NUMÉRICO. VALOR DO CAMPO: \"X9\" "), menu, od[2]},
    };
    EXPECT_EQ(officers.log().rows(), ug109);
    // The same court-code errors in 109 leave the cancel flag unset.
    EXPECT_FALSE(officers.ctx().Cancelado);
}

TEST(Bas, RequiredFilesWithoutRowsStayEmptyWithAnError) {
    struct Case {
        const char* code;
        QString file, tipo, solucao;
    };
    const std::vector<Case> cases = {
        {"101", "GE201503.BAS", "101 - GESTORES",
         "VERIFIQUE O CADASTRO DOS GESTORES PARA ESTA ENTIDADE NO MENU \"CADASTRO > GESTORES E ORDENADORES\" "
         "DESTE SISTEMA."},
        {"109", "OD201503.BAS", "109 - ORDENADORES DE DESPESAS",
         "VERIFIQUE O CADASTRO DOS ORDENADORES PARA ESTA ENTIDADE NO MENU \"CADASTRO > GESTORES E "
         "ORDENADORES\" "
         "DESTE SISTEMA."},
    };
    test::Fixture fx;
    // No managers are seeded, so 101 and 109 find no rows.
    seed(fx, false);
    for (const Case& c : cases) {
        test::RecordingHost host;
        RunParams p = monthParams(fx, 3);
        // Each case ticks only its own code, giving exactly one status row.
        p.desmarcados = allBut({c.code});
        SimRun run(*fx.conn, host, p, records::allWriters());
        EXPECT_EQ(run.run().outcome, Outcome::Errors) << c.code;
        const QString path = fx.out() + "PAAAA/" + c.file;
        ASSERT_TRUE(QFile::exists(path)) << c.code;
        // A required file without rows is still created, with size zero, and logged as an error at
        // position 0 with an empty line.
        EXPECT_EQ(QFileInfo(path).size(), 0) << c.code;
        ASSERT_EQ(run.statusRows().size(), 1u);
        EXPECT_EQ(run.statusRows()[0].estado, FileState::ComErros) << c.code;
        const std::vector<LogRow> want = {
            {0, "ERRO", c.tipo, QStringLiteral("ARQUIVO OBRIGATÓRIO"),
             QStringLiteral("ARQUIVO OBRIGATÓRIO E NÃO ESTA PRESENTE NESTA GERAÇÃO."), "SEM REGISTRO",
             c.solucao, ""}};
        EXPECT_EQ(run.log().rows(), want) << c.code;
        // An empty file adds no entry to the cover letter.
        EXPECT_TRUE(run.cover().oficio.empty()) << c.code;
    }
}

TEST(Bas, BudgetUnitsIncludeTheClientRow) {
    test::Fixture fx;
    seed(fx);
    // A second budget slot for the Secretaria de Saúde unit; the expected output still has one
    // line for it, so duplicate slots do not repeat a unit.
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (9, 1, '01', '02', "
            "'01', 'N')");
    test::RecordingHost host;
    // Month 0 writes UO201501 and, with no manager rows involved, ends in Success.
    RunParams p = monthParams(fx, 0);
    p.desmarcados = allBut({"104"});
    SimRun run(*fx.conn, host, p, records::allWriters());
    EXPECT_EQ(run.run().outcome, Outcome::Success);
    EXPECT_EQ(
        test::readLines(fx.out() + "PAAAA/UO201501.BAS"),
        (QStringList{
            "\"104\",\"057\",201500,\"01\",\"01\",\"01\",\"CAMARA MUNICIPAL\",\"D\"",
            "\"104\",\"057\",201500,\"02\",\"01\",\"02\",\"SECRETARIA DE SAUDE\",\"D\"",
            "\"104\",\"057\",201500,\"02\",\"02\",\"02\",\"GABINETE DO PREFEITO\",\"D\"",
            "\"104\",\"057\",201500,\"AA\",\"AA\",\"00\",\"PREFEITURA MUNICIPAL DE SAO BENTO\",\"D\""}));
}

TEST(Bas, BankAccountsOfJanuaryAndOfALaterMonth) {
    test::Fixture fx;
    seed(fx);
    const char* con =
        "INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, DTLAN, SALDOINICIAL, TIPO, BALCO, "
        "RECUR, ORGAO_TCE, UNIDADE_TCE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
    // Builds midnight timestamps in 2015; the account's entry date is what selects it in later
    // months.
    auto at = [](int m, int d) { return QDateTime(QDate(2015, m, d), QTime(0, 0)); };
    // Fields are padded in the output: bank "001" becomes "0001", agency "1234-5" becomes
    // "012345", account "12345-6" becomes "0000123456", and balance 1500.5 becomes 1500.50.
    fx.exec(con, {"1", 1, "001", "1234-5", "12345-6", at(1, 1), 1500.5, "SA", "111101",
                  QStringLiteral("Conta Movimento"), "02", "01"});
    // No órgão or unit code, so the line carries "00","00" and the run logs errors at positions 5
    // and 6.
    fx.exec(con, {"2", 1, "104", "0001", "998877", at(3, 10), 200.0, "ED", "312101",
                  QStringLiteral("Aplicação"), db::Value(), db::Value()});
    fx.exec(con, {"3", 3, "237", "77", "5", at(3, 31), 10.0, "PR", "111102", "FMS", "05", "01"});
    fx.exec(con, {"4", 1, "001", "1", "6", at(3, 2), 30.25, "XX", "111103", "Outros", "02", "01"});
    // The cash account and the zero-balance account below appear in no expected list.
    fx.exec(con, {"5", 1, "000", "", "CAIXA", at(3, 2), 50.0, "ED", "111100", "Caixa", "02", "01"}); // cash
    fx.exec(con,
            {"6", 1, "001", "1", "7", at(3, 2), 0.0, "ED", "111104", "Zerada", "02", "01"}); // no balance
    // The Câmara's account (entity 2) appears in no expected list either.
    fx.exec(con,
            {"7", 2, "001", "1", "8", at(3, 2), 9.0, "ED", "111105", QStringLiteral("Câmara"), "01", "01"});

    const QString c1 =
        "\"106\",\"057\",201500,\"02\",\"01\",\"0001\",\"012345\",\"0000123456\",%1,20150101,1500.50,1,"
        "\"10\",\"CONTA MOVIMENTO\"";
    const QString c2 =
        "\"106\",\"057\",201500,\"00\",\"00\",\"0104\",\"000001\",\"0000998877\",%1,20150310,200.00,2,"
        "\"\",\"\"";
    const QString c3 =
        "\"106\",\"057\",201500,\"05\",\"01\",\"0237\",\"000077\",\"0000000005\",%1,20150331,10.00,1,"
        "\"09\",\"FMS\"";
    const QString c4 =
        "\"106\",\"057\",201500,\"02\",\"01\",\"0001\",\"000001\",\"0000000006\",%1,20150302,30.25,1,"
        "\"00\",\"OUTROS\"";
    struct Case {
        int month;
        QStringList lines;
    };
    // January lists every eligible account whatever its entry date; a later month lists only
    // accounts entered in that month; February has none.
    const std::vector<Case> cases = {
        {1, {c1.arg("201501"), c2.arg("201501"), c3.arg("201501"), c4.arg("201501")}}, // every account
        {3, {c2.arg("201503"), c3.arg("201503"), c4.arg("201503")}},                   // entered in March
        {2, {}},
    };
    for (const Case& c : cases) {
        test::RecordingHost host;
        RunParams p = monthParams(fx, c.month);
        p.desmarcados = allBut({"106"});
        SimRun run(*fx.conn, host, p, records::allWriters());
        run.run();
        const QString path =
            fx.out() + QStringLiteral("PAAAA/CB2015%1.BAS").arg(c.month, 2, 10, QLatin1Char('0'));
        if (c.lines.isEmpty()) {
            // With no account, no file is written and the status is SemInformacao instead of an
            // empty file.
            EXPECT_FALSE(QFile::exists(path)) << "no account: no file";
            EXPECT_EQ(run.statusRows().at(0).estado, FileState::SemInformacao);
            continue;
        }
        const QStringList got = test::readLines(path);
        EXPECT_EQ(sorted(got), sorted(c.lines)) << c.month;
        // Picks the line of account 2 (bank "0104"), the one missing its órgão and unit codes,
        // which both log rows point at.
        const QString semCodigo = got.filter("\"0104\"").value(0);
        const QString tipo = QStringLiteral("106 - CONTAS BANCÁRIAS DO MUNICÍPIO");
        const QString menu = "INFORME NO MENU RELACIONAMENTOS > CONTA BANCARIA";
        const std::vector<LogRow> want = {
            {5, "ERRO", tipo, QStringLiteral("CÓDIGO DO ORGÃO"),
             QStringLiteral("O CÓDIGO DO ORGÃO PRECISA SER PARAMETRIZADO"), "CAMPO VAZIO", menu, semCodigo},
            {6, "ERRO", tipo, QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA"),
             QStringLiteral("O CÓDIGO DA UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO"), "CAMPO VAZIO",
             menu, semCodigo},
        };
        EXPECT_EQ(run.log().rows(), want) << c.month;
    }
}

TEST(Bas, ExtraBudgetAccounts) {
    test::Fixture fx;
    seed(fx);
    const char* ext =
        "INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, BALCO_TCE, DESCRICAO, SALDO_INICIAL) VALUES (?,?,?,?,?,?)";
    // Decimal(1000, 2) is 10.00, written as "10.00" in the XC line.
    fx.exec(ext, {10, 1, "218810", "218810111", QStringLiteral("INSS Retido"), Decimal(1000, 2)});
    // A null court account leaves an empty field in the line and logs the BALCO with its
    // description.
    fx.exec(ext, {11, 1, "218811", db::Value(), QStringLiteral("ISS Retido"), Decimal(0, 0)});
    // Account 12 gets only a DESDIS row below, not a RECDIS row, and is absent from the expected
    // file.
    fx.exec(ext, {12, 1, "218812", "218812000", QStringLiteral("Só despesa"), Decimal(0, 0)});
    for (int f : {10, 11, 12})
        fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (?, 1, 'S', ?)",
                {100 + f, f});
    for (int f : {10, 11})
        fx.exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (?, 1, 'S', ?)",
                {100 + f, f});

    test::RecordingHost host;
    RunParams p = monthParams(fx, 3);
    p.desmarcados = allBut({"107"});
    SimRun run(*fx.conn, host, p, records::allWriters());
    run.run();
    const QStringList want = {"\"107\",\"057\",201500,100030000,201503,\"INSS RETIDO\",10.00",
                              "\"107\",\"057\",201500,,201503,\"ISS RETIDO\",0.00"};
    EXPECT_EQ(sorted(test::readLines(fx.out() + "PAAAA/XC201503.BAS")), sorted(want));
    const std::vector<LogRow> log = {
        {8, "ERRO", QStringLiteral("107 - CONTAS EXTRA-ORÇAMENTÁRIAS"), "BALCO: 218811-ISS Retido",
         QStringLiteral("A CONTA NÃO FOI PARAMETRIZADA."), "CAMPO VAZIO",
         QStringLiteral("PARAMETRIZE PELO MENU RELACIONAMENTOS > EXTRA ORÇAMENTARIA"), want[1]}};
    EXPECT_EQ(run.log().rows(), log);
}

TEST(Bas, ManagingUnitsOfThePrefeituraAndOfTheCamara) {
    test::Fixture fx;
    seed(fx);
    struct Case {
        int responsavel;
        const char* empresa;
        bool consolidar;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {0,
         "1",
         true,
         {"\"108\",\"057\",201500,12,\"02\",\"02\",20150101,201501,\"GABINETE DO "
          "PREFEITO\",20150101,\"000/0000\"",
          "\"108\",\"057\",201500,7,\"02\",\"01\",20150101,201501,\"SECRETARIA DE "
          "SAUDE\",20150101,\"007/2010\""}},
        // The Câmara writes 99 as its managing unit.
        {1,
         "2",
         false,
         {"\"108\",\"057\",201500,99,\"01\",\"01\",20150101,201501,\"CAMARA "
          "MUNICIPAL\",20150101,\"012/2009\""}},
    };
    for (const Case& c : cases) {
        test::RecordingHost host;
        RunParams p = monthParams(fx, 3);
        // responsavel, empresa and consolidar select whose managing units are written: the
        // consolidated Prefeitura run lists its two units, the Câmara run its single unit.
        p.responsavel = c.responsavel;
        p.empresa = c.empresa;
        p.consolidar = c.consolidar;
        p.desmarcados = allBut({"108"});
        SimRun run(*fx.conn, host, p, records::allWriters());
        EXPECT_EQ(run.run().outcome, Outcome::Success) << c.responsavel;
        // Each law is written as a three-digit number and its year, e.g. law 12 of 2009 as
        // "012/2009".
        EXPECT_EQ(test::readLines(fx.out() + "PAAAA/UG201503.BAS"), c.lines) << c.responsavel;
    }
}

// The lookup answers from the run's cache: the same fields as the register's
// own statement, one statement per unit however many rows ask.
TEST(Bas, CarregaGestorAnswersOncePerUnit) {
    test::Fixture fx;
    seed(fx);
    // A second manager of the same unit: the first registered one answers.
    fx.exec(kGest, {9, "010201", "55555555555", "Outro Gestor", "C", "J", "9/2015", "9/2015",
                    QDate(2015, 1, 1), db::Value(), "1", "2"});
    struct Answer {
        QString cpf, nome, ingresso, vinculo, nomeacao;
        bool operator==(const Answer&) const = default;
    };
    std::vector<Answer> cached, direct;
    qint64 statements = -1;
    // Three distinct units are asked, one of them (999999) with no manager; repeats must not cost
    // another statement, missing units included.
    const QStringList asks = {"010201", "010202", "010201", "999999", "010201", "999999", "010202"};

    WriterSet set;
    // Replaces the 101 writer, so the lookup is exercised inside a real run with its cache.
    set["101"] = [&](SimRun& run) {
        // A manager left by an earlier call is replaced, or cleared.
        run.ctx().GestorCPF = "stale";
        // Counts statements only around the cached lookups; the direct queries after them are not
        // counted.
        const qint64 before = fx.conn->statementCount();
        for (const QString& codlo : asks) {
            records::CarregaGestor(run, codlo);
            const RunContext& c = run.ctx();
            cached.push_back(
                {c.GestorCPF, c.GestorNome, c.GestorIngresso, c.GestorVinculo, c.GestorNomeacao});
        }
        statements = fx.conn->statementCount() - before;
        for (const QString& codlo : asks) {
            // The direct query takes the first row returned, so with two managers on 010201 the
            // cached answer must match that same row.
            const db::ResultSet rs = run.consulta("SELECT * FROM TCMCE_GEST WHERE CODLO = ?", {codlo});
            if (rs.empty()) {
                direct.push_back({});
                continue;
            }
            const db::Row& g = rs[0];
            direct.push_back({g["CPF"].toString(), g["NOME"].toString(), g["INGRESSO"].toString(),
                              g["VINCULO"].toString(), g["NOMEACAO"].toString()});
        }
    };
    test::RecordingHost host;
    RunParams p = monthParams(fx, 3);
    SimRun run(*fx.conn, host, p, set);
    run.run();

    // Three statements, one per distinct unit, including the unit that has no manager.
    EXPECT_EQ(statements, 3) << "one statement per unit";
    ASSERT_EQ(cached.size(), size_t(asks.size()));
    EXPECT_EQ(cached, direct);
    EXPECT_EQ(cached[0].cpf, "123.456.789-01");
    EXPECT_EQ(cached[0].nome, QStringLiteral("Maria da Conceição"));
    EXPECT_EQ(cached[0].nomeacao, "12/2013");
    // Jo Li's null nomeação reads back as an empty string in both the cached and direct answers.
    EXPECT_EQ(cached[1].nomeacao, "") << "a null column reads as empty";
    EXPECT_EQ(cached[3], Answer{}) << "no manager: the five texts are cleared";
}
