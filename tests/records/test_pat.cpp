// Asset records (.PAT 980-984) and the responsible persons (.CTR 999),
// through whole runs on a small fixture.
#include "support/fixture.h"
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/runsupport.h"

#include "engine/simrun.h"
#include "records/records.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

namespace {

// The Prefeitura (1) and the Câmara (2); managers of the destinations
// 01/02/01 and 01/02/02, none for 01/05/01. Asset 457 (a plot of land,
// incorporated in 2014, revalued in January, written off in February) and
// asset 461 (January) are held by 01/02/01, 458 (February) by 01/02/02, 460
// (February) by 01/05/01; 459 belongs to the Câmara.
void seed(test::Fixture& fx) {
    // The run's expected lines never include asset 459 of entity 2, so these runs export only
    // entity 1's rows.
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER) VALUES ('1', 'PREFEITURA MUNICIPAL', 2015)");
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER) VALUES (1, 'Prefeitura', 1, '01')");
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER) VALUES (2, 'Camara', 2, '02')");
    fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, DTLAN, IE, BALCO, DC, VALOR) VALUES "
            "(1,1,?,1,'2111','C',100)",
            {QDate(2015, 1, 1)});
    // A manager is matched to an asset when CODLO equals its destination's PODER, ORGAO and
    // UNIDADE joined: "010201" fits destination 1 (01/02/01). In the output, NOMEACAO "12/2013"
    // loses its slash and becomes "122013".
    const char* gest = "INSERT INTO TCMCE_GEST (CODIGO, CODLO, CPF, NOME, INGRESSO, VINCULO, NOMEACAO, TIPO) "
                       "VALUES (?,?,?,?,?,?,?,?)";
    fx.exec(gest,
            {1, "010201", "12345678901", QStringLiteral("Maria da Conceição"), "N", "E", "12/2013", "1"});
    // Jose's NOMEACAO is null, which becomes ten blanks in kJose.
    fx.exec(gest, {2, "010202", "98765432100", "Jose Lima", "C", "J", db::Value(), "2"});

    const char* des =
        "INSERT INTO PT_CADPATD (CODIGO_DES, NOME_DES, PODER_DES, ORGAO_DES, UNIDADE_DES) VALUES (?,?,?,?,?)";
    fx.exec(des, {1, "Saude", "01", "02", "01"});
    fx.exec(des, {2, "Gabinete", "01", "02", "02"});
    fx.exec(des, {3, "Obras", "01", "05", "01"});
    fx.exec(des, {4, "Camara", "02", "01", "01"});
    // Sector s*10 points to destination s, so 10 is Saude, 20 is Gabinete, 30 is Obras and 40 is
    // Camara. Each asset's current sector picks its destination, and through that its manager.
    for (int s : {1, 2, 3, 4})
        fx.exec("INSERT INTO PT_CADPATS (CODIGO_SET, NOME_SET, CODIGO_DES_SET) VALUES (?, 'Setor', ?)",
                {s * 10, s});
    fx.exec("INSERT INTO CADRUA (CODIGO, DESCRICAO) VALUES (1, 'Rua A')");
    fx.exec("INSERT INTO CADBAIRRO (CODIGO, DESCRICAO) VALUES (1, 'Centro')");
    fx.exec("INSERT INTO DESFOR (CODIF, NOME, CEPCI) VALUES (50, 'Cartorio', 'Aquiraz')");

    // Only 457 has the street, district, coordinates, registration and area that fill local457.
    // Its hyphen is dropped ("M-1234" becomes "M1234") and its area is written as "250.50". Every
    // other asset gets the blank-filled semLocal fields.
    fx.exec(
        "INSERT INTO PT_CADPAT (CODIGO_PAT, DISCR_PAT, CODIGO_TIP_PAT, VALRES_PAT, PERCENQTD_PAT, DTLAN_PAT, "
        "CODIGO_SET_ATU_PAT, EMPRESA_PAT, NEMPG_PAT, CODIGO_RUA_PAT, NUMERO_RUA_PAT, CODIGO_BAIRRO_PAT, "
        "CIDADE_PAT, UF_PAT, LATITUDE_PAT, LONGITUDE_PAT, NREGIS_PAT, CODIGO_CAR_PAT, AREATOT_PAT) "
        "VALUES (457, 'Terreno urbano', 3, 100, 10, ?, 10, 1, '2014/123', 1, '10', 1, 'Aquiraz', 'CE', "
        "'3.87', '38.39', 'M-1234', 50, 250.5)",
        {QDate(2014, 6, 1)});
    const char* pat =
        "INSERT INTO PT_CADPAT (CODIGO_PAT, DISCR_PAT, CODIGO_TIP_PAT, VALRES_PAT, PERCENQTD_PAT, "
        "DTLAN_PAT, CODIGO_SET_ATU_PAT, EMPRESA_PAT, NEMPG_PAT) VALUES (?,?,?,?,?,?,?,?,?)";
    // 458 has a null VALRES, which is written as 0.00. Its four-letter description "Mesa" is below
    // the five-character minimum and gives February's 980 error.
    fx.exec(pat, {458, "Mesa", 1, db::Value(), 5, QDate(2015, 2, 10), 20, 1, "15"});
    fx.exec(pat, {459, "Cadeira da Camara", 1, db::Value(), 5, QDate(2015, 1, 5), 40, 2, "3"});
    fx.exec(pat, {460, "Betoneira", 2, Decimal(5000, 2), 8, QDate(2015, 2, 20), 30, 1, "16"});
    // Decimal(n, 2) reads as n/100, so 3000 gives the 30.00 residual value and 300000 gives the
    // 3000.00 incorporation value in 461's lines.
    fx.exec(pat, {461, "Computador desktop", 1, Decimal(3000, 2), 5, QDate(2015, 1, 10), 10, 1, "2"});

    const char* mov =
        "INSERT INTO PT_MOVBEM (CODIGO_MOV, CODIGO_PAT_MOV, DATA_MOV, TIPO_MOV, VALOR_MOV, HISTORICO_MOV, "
        "DEPRECIACAO_MOV) VALUES (?,?,?,?,?,?,?)";
    // Type "A" movements are incorporations, and their value becomes 980's value: 500000 becomes
    // 5000.00. This one is dated 2014, yet January still carries it as part of the opening
    // inventory.
    fx.exec(mov, {1, 457, QDate(2014, 6, 1), "A", Decimal(500000, 2), db::Value(), db::Value()});
    // A revaluation ("R") is written in 982 with kind 1 and 500.00. Its history is upper-cased and
    // stripped of accents, giving "REAVALIACAO ANUAL".
    fx.exec(mov,
            {2, 457, QDate(2015, 1, 20), "R", Decimal(50000, 2), QStringLiteral("Reavaliação anual"), "N"});
    fx.exec(mov, {3, 458, QDate(2015, 2, 10), "A", Decimal(80000, 2), db::Value(), db::Value()});
    // A write-off ("B") is written in 982 with kind 2. Its two-letter history "Bx" gives the
    // February 982 error.
    fx.exec(mov, {4, 457, QDate(2015, 2, 15), "B", Decimal(550000, 2), "Bx", db::Value()});
    fx.exec(mov, {5, 459, QDate(2015, 1, 5), "A", Decimal(10000, 2), db::Value(), db::Value()});
    fx.exec(mov, {6, 460, QDate(2015, 2, 20), "A", Decimal(1200000, 2), db::Value(), db::Value()});
    fx.exec(mov, {7, 461, QDate(2015, 1, 10), "A", Decimal(300000, 2), db::Value(), db::Value()});
}

// This is a thin wrapper over test::runParams, kept so each test names the month and record
// groups.
RunParams monthParams(const test::Fixture& fx, int month, const QSet<QString>& grupos) {
    return test::runParams(fx, month, grupos);
}

// This is the log message expected when a field is shorter than its minimum length.
const QString kMinimo = QStringLiteral("CONTEÚDO DO CAMPO ESTA MENOR QUE O TAMANHO MÍNIMO (5 CARACTER).");

// The fields of a manager: Maria (01/02/01), Jose (01/02/02), nobody (01/05/01).
const QString kMaria = "\"12345678901\",\"N\",\"E\",\"122013\"";
const QString kJose = "\"98765432100\",\"C\",\"J\",\"          \"";
// With no manager, the CPF is eleven blanks, the two one-letter fields are single blanks, and the
// appointment date is ten blanks.
const QString kNinguem = "\"           \",\" \",\" \",\"          \"";

} // namespace

// January carries every movement up to its end (the opening inventory);
// another month only the month's movements.
TEST(Pat, JanuaryAndALaterMonth) {
    test::Fixture fx;
    seed(fx);
    const QString p457 = "\"00000000000000000457\"", p458 = "\"00000000000000000458\"",
                  p460 = "\"00000000000000000460\"", p461 = "\"00000000000000000461\"";
    const QString local457 =
        "\"RUA A10 BA CENTRO CD/UF AQUIRAZ/CE CEP\",\"CENTRO\",\"3.87\",\"38.39\",\"M1234\","
        "\"  \",\"AQUIRAZ\",\"250.50\"";
    // These are the fixed-width blank fields of an asset with no location data.
    const QString semLocal = "\" BA  CD/UF / CEP\",\"" + QString(150, ' ') + "\",\"      \",\"      \",\"" +
                             QString(20, ' ') + "\",\"  \",\"" + QString(30, ' ') + "\",\"          \"";
    struct Case {
        int month;
        // The lists hold the expected lines of the files BP, BO, RB, BN and RP, that is, records
        // 980 to 984 in order.
        QStringList bp, bo, rb, bn, rp;
    };
    const std::vector<Case> cases = {
        {1,
         {"\"980\",\"057\"," + p457 + ",201406,20140601,\"TERRENO URBANO\",3,1,201500,\"02\",\"01\"," +
              kMaria + ",5000.00,100.00,5000.00,\"10\"," + local457,
          "\"980\",\"057\"," + p461 + ",201501,20150110,\"COMPUTADOR DESKTOP\",1,1,201500,\"02\",\"01\"," +
              kMaria + ",3000.00,30.00,3000.00,\"05\"," + semLocal},
         {"\"981\",\"057\"," + p457 + ",20140601,201406,201500,\"02\",\"01\"," + kMaria,
          "\"981\",\"057\"," + p461 + ",20150110,201501,201500,\"02\",\"01\"," + kMaria},
         {"\"982\",\"057\"," + p457 + ",20150120,201501,201500,\"02\",\"01\"," + kMaria +
          ",1,500.00,\"REAVALIACAO ANUAL\",100.00,5000.00,\"10\""},
         {"\"983\",\"057\"," + p457 + ",201500,\"02\",\"01\",20140601,\"2014123\",201406",
          "\"983\",\"057\"," + p461 + ",201500,\"02\",\"01\",20150110,\"2\",201501"},
         {"\"984\",\"057\"," + p457, "\"984\",\"057\"," + p461}},
        {2,
         {"\"980\",\"057\"," + p458 + ",201502,20150210,\"MESA\",1,1,201500,\"02\",\"02\"," + kJose +
              ",800.00,0.00,800.00,\"05\"," + semLocal,
          "\"980\",\"057\"," + p460 + ",201502,20150220,\"BETONEIRA\",2,1,201500,\"05\",\"01\"," + kNinguem +
              ",12000.00,50.00,12000.00,\"08\"," + semLocal},
         {"\"981\",\"057\"," + p458 + ",20150210,201502,201500,\"02\",\"02\"," + kJose,
          "\"981\",\"057\"," + p460 + ",20150220,201502,201500,\"05\",\"01\"," + kNinguem},
         {"\"982\",\"057\"," + p457 + ",20150215,201502,201500,\"02\",\"01\"," + kMaria +
          ",2,5500.00,\"BX\",100.00,5000.00,\"10\""},
         {"\"983\",\"057\"," + p458 + ",201500,\"02\",\"02\",20150210,\"15\",201502",
          "\"983\",\"057\"," + p460 + ",201500,\"05\",\"01\",20150220,\"16\",201502"},
         {"\"984\",\"057\"," + p458, "\"984\",\"057\"," + p460}},
    };
    for (const Case& c : cases) {
        test::RecordingHost host;
        SimRun run(*fx.conn, host, monthParams(fx, c.month, {"PAT"}), records::allWriters());
        const RunResult r = run.run();
        // The month is zero-padded, so month 1 gives "201501.PAT" and the files read are
        // BP201501.PAT and so on.
        const QString ym = QStringLiteral("2015%1.PAT").arg(c.month, 2, 10, QLatin1Char('0'));
        const QString dir = fx.out() + "PAAAA/";
        EXPECT_EQ(test::readLines(dir + "BP" + ym), c.bp) << c.month;
        EXPECT_EQ(test::readLines(dir + "BO" + ym), c.bo) << c.month;
        EXPECT_EQ(test::readLines(dir + "RB" + ym), c.rb) << c.month;
        EXPECT_EQ(test::readLines(dir + "BN" + ym), c.bn) << c.month;
        EXPECT_EQ(test::readLines(dir + "RP" + ym), c.rp) << c.month;

        // Index 4 is 984. It issues no statement of its own because it reuses the rows 980 already
        // read in the same run.
        ASSERT_EQ(r.files.size(), 5u);
        EXPECT_EQ(r.files[4].statements, 0) << "984 is written from the rows 980 read";
        {
            // 984 alone runs 980's statement itself: the same lines.
            RunParams alone = monthParams(fx, c.month, {"PAT"});
            // When the other four records are unchecked, 984 has no rows to reuse. It must then
            // run the query itself (one statement) and still produce the same lines, which
            // overwrite the RP file just checked.
            alone.desmarcados = {"980", "981", "982", "983"};
            test::RecordingHost h;
            SimRun only984(*fx.conn, h, alone, records::allWriters());
            const RunResult r984 = only984.run();
            ASSERT_EQ(r984.files.size(), 1u);
            EXPECT_EQ(r984.files[0].statements, 1);
            EXPECT_EQ(test::readLines(dir + "RP" + ym), c.rp) << c.month;
        }
        if (c.month == 1) {
            EXPECT_EQ(r.outcome, Outcome::Success);
            EXPECT_TRUE(run.log().rows().empty());
            // Two rows of one unit: the query and one manager lookup.
            EXPECT_EQ(r.files[0].statements, 2);
            EXPECT_EQ(r.files[1].statements, 1) << "the unit's manager is known for the rest of the run";
            continue;
        }
        // In February, 458 (01/02/02) and 460 (01/05/01) are in different units, so each costs a
        // lookup, even 460, whose lookup finds no manager.
        EXPECT_EQ(r.files[0].statements, 3) << "the query and one lookup for each of two units";
        // The first number is the field's position in the line. The description is the 6th field
        // of 980. In 982, the history is the 15th field, because kMaria counts as fields 9 to 12.
        // Each log row carries the line as written, so a line with an error is still exported.
        const std::vector<LogRow> want = {
            {6, "ERRO", QStringLiteral("980 - BENS INCORPORADOS AO PATRIMÔNIO DO MUNICÍPIO"),
             QStringLiteral("DESCRIÇÃO DO BEM"), kMinimo,
             QStringLiteral("CAMPO COM TAMANHO INVÁLIDO. VALOR DO CAMPO: \"Mesa\" "), "", c.bp[0]},
            {15, "ERRO", QStringLiteral("982 - REAVALIAÇÕES E BAIXAS DE BENS DO MUNICÍPIO"),
             QStringLiteral("DESCRIÇÃO DO MOTIVO DA REAVALIAÇÃO OU BAIXA DO BEM"), kMinimo,
             QStringLiteral("CAMPO COM TAMANHO INVÁLIDO. VALOR DO CAMPO: \"Bx\" "), "", c.rb[0]},
        };
        // These two short-text errors make February's outcome Errors, while January ends in
        // Success.
        EXPECT_EQ(run.log().rows(), want);
        EXPECT_EQ(r.outcome, Outcome::Errors);
    }
}

TEST(Pat, MovingTheAssetChangesItsManager) {
    test::Fixture fx;
    seed(fx);
    // Moving 461 to sector 20 puts it in destination 01/02/02.
    fx.exec("UPDATE PT_CADPAT SET CODIGO_SET_ATU_PAT = 20 WHERE CODIGO_PAT = 461");
    test::RecordingHost host;
    RunParams p = monthParams(fx, 1, {"PAT"});
    // Only 981 stays checked. It must still find the manager of the asset's new unit without
    // relying on 980 having run.
    p.desmarcados = {"980", "982", "983", "984"};
    SimRun run(*fx.conn, host, p, records::allWriters());
    run.run();
    // The second line follows 457's. It now shows unit "02","02" and Jose in place of Maria.
    EXPECT_EQ(test::readLines(fx.out() + "PAAAA/BO201501.PAT").value(1),
              "\"981\",\"057\",\"00000000000000000461\",20150110,201501,201500,\"02\",\"02\"," + kJose);
}

TEST(Pat, ResponsiblePersons) {
    test::Fixture fx;
    seed(fx);
    const char* resp =
        "INSERT INTO TCMCE_RESP (CODIGO, GESTOR_CPF, GESTOR_NOME, GESTOR_CARGO, CONT_CPF, CONT_NOME, "
        "CONT_CRC, EMP_CNPJ, EMP_NOME, INF_CPF, INF_NOME, INF_CNPJ, INF_EMPRESA) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // The punctuation of CPFs and CNPJs is stripped. CRC "012345" is zero-filled to "00000012345".
    // Names are upper-cased without accents.
    fx.exec(resp, {1, "123.456.789-01", QStringLiteral("José da Silva"), "01", "222.333.444-55",
                   QStringLiteral("Ana Contábil"), "012345", "12.345.678/0001-90", "Contabilidade Ltda",
                   "333.444.555-66", "Carlos Souza", "98.765.432/0001-10", QStringLiteral("Informática SA")});
    // Null CPF and CNPJ fields become blanks of width 11 and 14. A null CRC becomes eleven zeros.
    fx.exec(resp, {2, "1", "Ana", "02", db::Value(), "Bia Reis", db::Value(), db::Value(), "Firma X",
                   db::Value(), "Caio Lins", db::Value(), "TI Sistemas"});

    test::RecordingHost host;
    SimRun run(*fx.conn, host, monthParams(fx, 3, {"CTR"}), records::allWriters());
    run.run();
    QStringList want = {
        "\"999\",\"12345678901\",\"JOSE DA SILVA\",\"01\",\"22233344455\",\"00000012345\",\"ANA CONTABIL\","
        "\"12345678000190\",\"CONTABILIDADE LTDA\",\"33344455566\",\"CARLOS SOUZA\",\"98765432000110\","
        "\"INFORMATICA SA\"",
        "\"999\",\"1\",\"ANA\",\"02\",\"           \",\"00000000000\",\"BIA REIS\",\"              "
        "\",\"FIRMA X\","
        "\"           \",\"CAIO LINS\",\"              \",\"TI SISTEMAS\"",
    };
    QStringList got = test::readLines(fx.out() + "PAAAA/RC201503.CTR");
    // Both lists are sorted, so the check does not depend on the order in which rows are written.
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    const QString tipo = QStringLiteral("999 - RESPONSÁVEIS PELA GERAÇÃO E ENVIO DE CONTAS MENSAIS");
    // "Ana", the 3rd field of the second row, is shorter than five characters. That row is still
    // written and quoted in the log.
    const std::vector<LogRow> log = {
        {3, "ERRO", tipo, QStringLiteral("NOME DO GERSTOR RESPONSÁVEL PELA REMESSA"), kMinimo,
         QStringLiteral("CAMPO COM TAMANHO INVÁLIDO. VALOR DO CAMPO: \"Ana\" "), "",
         want.filter("\"ANA\"").value(0)},
    };
    EXPECT_EQ(run.log().rows(), log);

    // No responsible persons: no file, no error.
    fx.exec("DELETE FROM TCMCE_RESP");
    test::RecordingHost host2;
    SimRun empty(*fx.conn, host2, monthParams(fx, 3, {"CTR"}), records::allWriters());
    // With no rows, the run reports NothingToExport rather than an error. It writes no file and
    // marks the file's status as SemInformacao.
    EXPECT_EQ(empty.run().outcome, Outcome::NothingToExport);
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/RC201503.CTR"));
    EXPECT_EQ(empty.statusRows().at(0).estado, FileState::SemInformacao);
}
