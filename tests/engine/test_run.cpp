// Run driver and writer protocol, through whole runs on a small fixture.
#include "support/fixture.h"
#include "support/printers.h"
#include "support/recordinghost.h"

#include "core/catalogue.h"
#include "core/folderlock.h"
#include "core/interrupt.h"
#include "engine/archive.h"
#include "engine/recordlayout.h"
#include "engine/simrun.h"
#include "records/records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

using namespace velm;
using namespace velm::engine;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; the tests that must tell them apart check QFile::exists separately.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prefeitura (1) with two organs, Câmara (2), a fund (3) missing its postal
// code and with a short name, and an entity not exported (99).
void seed(test::Fixture& fx, bool openingEntry = true) {
    // The host row. The tests expect its name as the first cover entity, under the code "AA", and
    // its name comes out with accents intact.
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE, TCECE_REC) VALUES (?,?,?,?,?,?)",
            {QStringLiteral("11.111.111/0001-11"), QStringLiteral("PREFEITURA MUNICIPAL DE SÃO BENTO"), 2015,
             QStringLiteral("São Bento"), QStringLiteral("José da Silva"), QStringLiteral("0201")});
    // Thirteen columns and thirteen placeholders: every exec below passes its values in this
    // column order, with db::Value() binding a SQL null.
    const char* emp =
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CODMUNTCE, CGC, ENDERECO, BAIRRO, CEP, "
        "FONE, FAX, EMAIL_EMPRESA, PODER) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // Entity 1 passes the consolidated Prefeitura check in the tests. In the organs file its phone
    // is written with digits only, padded with a leading zero to eleven places, and its CNPJ loses
    // its punctuation.
    fx.exec(emp, {1, QStringLiteral("Secretaria de Saúde"), 1, 2, 57, QStringLiteral("11.111.111/0001-11"),
                  QStringLiteral("Rua A"), QStringLiteral("Centro"), QStringLiteral("62000-000"),
                  QStringLiteral("(85) 3333-4444"), db::Value(), db::Value(), QStringLiteral("01")});
    // Entity 2 has a null BAIRRO, so the whole address expression is null. Its organs line carries
    // 255 blanks and draws two log errors: the field is empty, and it is too short. The monthly
    // consolidated list leaves this entity out.
    fx.exec(emp, {2, QStringLiteral("Câmara Municipal"), 2, 1, 57, QStringLiteral("22.222.222/0001-22"),
                  QStringLiteral("Praça B"), db::Value(), QStringLiteral("62000-001"), db::Value(),
                  db::Value(), QStringLiteral("camara@sb.ce.gov.br"), QStringLiteral("02")});
    // Entity 3 has a null CGC and a null CEP, written as 14 and 8 blanks. Its three-letter name is
    // below the five-character minimum, which gives three log errors for its line. In the expected
    // lines, the second code of each organ matches TIPO_TCE (2, 1, 3), not the entity number.
    fx.exec(emp,
            {3, QStringLiteral("FMS"), 5, 3, 57, db::Value(), QStringLiteral("Rua C"), QStringLiteral("Sul"),
             db::Value(), db::Value(), db::Value(), db::Value(), QStringLiteral("01")});
    // Entity 9 appears in the budget run's entity filter but not in the monthly consolidated list,
    // which keeps only 1 and 3.
    fx.exec(emp, {9, QStringLiteral("Consórcio"), 99, 9, 57, db::Value(), db::Value(), db::Value(),
                  db::Value(), db::Value(), db::Value(), db::Value(), QStringLiteral("01")});
    // Fichas map to entity, organ and unit. The organs file gets one line per organ seen: 01 for
    // entity 2, 02 and 03 for entity 1, and 05 for entity 3. Organ 04 is absent from the expected
    // output.
    const char* dis = "INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, EXTRA) VALUES (?,?,?,?,?)";
    fx.exec(dis, {1, 1, QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("N")});
    fx.exec(dis, {2, 1, QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("N")});
    fx.exec(dis, {3, 1, QStringLiteral("03"), QStringLiteral("01"), QStringLiteral("N")});
    // The only row with EXTRA = 'S'. Its organ 04 gets no line in the organs file.
    fx.exec(dis, {4, 1, QStringLiteral("04"), QStringLiteral("01"), QStringLiteral("S")});
    fx.exec(dis, {5, 2, QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("N")});
    fx.exec(dis, {6, 3, QStringLiteral("05"), QStringLiteral("01"), QStringLiteral("N")});
    // The opening entry. Without a row here, the run is refused with the opening-entry message;
    // the "no opening entry" case removes it with a DELETE rather than through this flag.
    if (openingEntry)
        fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, DTLAN, IE, BALCO, DC, VALOR) VALUES (?,?,?,?,?,?,?)",
                {1, 1, QDate(2015, 1, 1), 1, QStringLiteral("2111"), QStringLiteral("C"), Decimal(100, 0)});
}

// Parameters that pass every check of ParameterChecksRefuseInOrder. Each case there changes one or
// two fields from this baseline. Reference 0 is the budget reference, and grupos limits the run to
// BAS files.
RunParams budgetParams(const test::Fixture& fx) {
    RunParams p;
    p.diretorio = fx.out();
    // The run writes into a PAAAA subfolder of this directory; the tests read every produced file
    // from there.
    QDir().mkpath(fx.out());
    p.municipio = QStringLiteral("057");
    p.empresa = QStringLiteral("1");
    p.referencia = 0;
    p.tipoEnvio = 0;
    p.responsavel = 0;
    p.consolidar = true;
    p.grupos = {QStringLiteral("BAS")};
    // The run saves its log and cover datasets in this folder; later checks reload them from it by
    // kLogErros and kDocEntidade.
    p.programDir = fx.dir.filePath("prog");
    QDir().mkpath(p.programDir);
    // The cover's entities carry this lote back as the text "4242".
    p.lote = 4242;
    // The status rows print this date as the file date, in day/month/year form.
    p.hoje = QDate(2015, 2, 10);
    return p;
}

// A null e-mail is written as this fixed width of 50 blanks in the organs file.
const QString kBlank50 = QString(50, QLatin1Char(' '));

} // namespace

TEST(Run, BudgetRunWritesOrgansFileStatusAndLogExactly) {
    test::Fixture fx;
    seed(fx);
    test::RecordingHost host;
    RunParams p = budgetParams(fx);
    // Unticking record 104 leaves the organs file as the only output, hence exactly one status row
    // below.
    p.desmarcados = {QStringLiteral("104")};
    SimRun run(*fx.conn, host, p, records::allWriters());
    const RunResult r = run.run();

    const QString path = fx.out() + "PAAAA/OR201501.BAS";
    const QByteArray b50 = kBlank50.toLatin1();
    const QList<QByteArray> lines = {
        // The Câmara has no district: the address expression of the query is null.
        "\"103\",\"057\",201500,\"01\",\"01\",\"CAMARA MUNICIPAL\",\"22222222000122\",\"" +
            QByteArray(255, ' ') + "\",\"62000001\",\"00000000000\",\"00000000000\",\"CAMARA@SB.CE.GOV.BR\"",
        "\"103\",\"057\",201500,\"02\",\"02\",\"SECRETARIA DE SAUDE\",\"11111111000111\",\"RUA A CENTRO\","
        "\"62000000\",\"08533334444\",\"00000000000\",\"" +
            b50 + "\"",
        "\"103\",\"057\",201500,\"03\",\"02\",\"SECRETARIA DE SAUDE\",\"11111111000111\",\"RUA A CENTRO\","
        "\"62000000\",\"08533334444\",\"00000000000\",\"" +
            b50 + "\"",
        "\"103\",\"057\",201500,\"05\",\"03\",\"FMS\",\"              \",\"RUA C SUL\",\"        "
        "\",\"00000000000\","
        "\"00000000000\",\"" +
            b50 + "\""};
    // Every line, the last one included, ends in CRLF, so the byte comparison also checks the line
    // endings.
    QByteArray expected;
    for (const QByteArray& l : lines)
        expected += l + "\r\n";
    EXPECT_EQ(readAll(path), expected);

    ASSERT_EQ(run.statusRows().size(), 1u);
    const StatusRow& s = run.statusRows()[0];
    EXPECT_EQ(s.arquivo, "OR201501.BAS");
    EXPECT_EQ(s.descricao, "103-ÓRGÃOS");
    // For a file with errors, the linhas text shows "1", while lineCount keeps the four lines
    // actually written.
    EXPECT_EQ(s.linhas, "1") << "a file with errors shows one line";
    EXPECT_EQ(s.lineCount, 4);
    EXPECT_EQ(s.data, "10/02/2015");
    EXPECT_EQ(s.estado, FileState::ComErros);
    // The size text comes from the file's byte count, so any change to the lines above changes it
    // too.
    EXPECT_EQ(s.tamanho, formatKb(expected.size()));

    const QString tipo = "103 - ÓRGÃOS";
    const QString menu = "INFORME NO MENU CADASTROS > DADOS DOS ORGÃOS (OR.BAS - 103)";
    const QString minimo = "CONTEÚDO DO CAMPO ESTA MENOR QUE O TAMANHO MÍNIMO (5 CARACTER).";
    const QString l1 = QString::fromLatin1(lines[0]), l4 = QString::fromLatin1(lines[3]);
    // Each row holds the field position (8 address, 7 CNPJ, 9 CEP, 6 name), status, type, field
    // label, error, correction, menu and the offending line. Within a line, empty-field errors
    // come before length errors: for FMS, 7 and 9 come before 6. The comparison is exact, down to
    // each label's spelling and the trailing space after the FMS value.
    const std::vector<LogRow> want = {
        {8, "ERRO", tipo, "ENDEREÇO DO ORGÃO",
         "O ENDEREÇO DO ORGÃO \"01-Câmara Municipal\" PRECISA SER INFORMADO", "CAMPO VAZIO", menu, l1},
        {8, "ERRO", tipo, "ENDERECO DO ORGÃO", minimo, "CAMPO COM TAMANHO INVÁLIDO", "", l1},
        {7, "ERRO", tipo, "NUMERO CNPJ DO ORGÃO", "O CNPJ DO ORGÃO \"05-FMS\" PRECISA SER INFORMADO",
         "CAMPO VAZIO", menu, l4},
        {9, "ERRO", tipo, "CEP DO ORGÃO", "O CEP DO ORGÃO \"05-FMS\" PRECISA SER INFORMADO", "CAMPO VAZIO",
         menu, l4},
        {6, "ERRO", tipo, "NOME DO ORGÃO", minimo, "CAMPO COM TAMANHO INVÁLIDO. VALOR DO CAMPO: \"FMS\" ", "",
         l4},
    };
    EXPECT_EQ(run.log().rows(), want);
    // The label counts all five rows above.
    EXPECT_EQ(run.log().errorLabel(), "5 Erros Encontrados.");
    EXPECT_EQ(r.outcome, Outcome::Errors);
    EXPECT_EQ(host.texts().last(), msg::ComErro);
    EXPECT_TRUE(host.logShown);
    EXPECT_EQ(r.nomeLote, "057201501P000001");
    // The first SQL the host records holds the entity filter. A budget run includes entity 9,
    // which the monthly consolidated run leaves out.
    EXPECT_TRUE(host.sql.first().contains("(E.EMPRESA IN (1,2,3,9))")) << "budget run: every entity";
    // The saved datasets of the run.
    std::vector<LogRow> saved;
    // The saved log must reload equal to the rows held in memory, so the order and every text
    // survive the round trip.
    ASSERT_TRUE(ErrorLog::load(QDir(p.programDir).filePath(kLogErros), &saved));
    EXPECT_EQ(saved, want);
    CoverData cover;
    // Five cover entities: the host row first, under "AA", then one per TABEMPRESA row, the first
    // of them coded "01".
    ASSERT_TRUE(cover.loadEntidades(QDir(p.programDir).filePath(kDocEntidade)));
    ASSERT_EQ(cover.entidades.size(), 5u);
    EXPECT_EQ(cover.entidades[0].codigo, "AA");
    EXPECT_EQ(cover.entidades[0].nome, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO BENTO"))
        << cover.entidades[0].nome.toUtf8().toHex().toStdString();
    EXPECT_EQ(cover.entidades[1].codigo, "01");
    EXPECT_EQ(cover.entidades[0].lote, "4242");
}

// The message expected is the first check that fails, so the cases prove the order of the checks.
// The first case breaks both municipality and entity, yet gets only the municipality message.
TEST(Run, ParameterChecksRefuseInOrder) {
    struct Case {
        const char* name;
        std::function<void(RunParams&, test::Fixture&)> change;
        QString message;
        Focus focus;
    };
    const std::vector<Case> cases = {
        {"no municipality, no entity",
         [](RunParams& p, test::Fixture&) {
             // A municipality of "0" counts as none chosen.
             p.municipio = "0";
             p.empresa = "";
         },
         "É Necessário escolher um Código de Municipio!", Focus::Municipio},
        {"entity zero", [](RunParams& p, test::Fixture&) { p.empresa = "00"; },
         "É Necessário escolher um Código de Entidade!", Focus::Empresa},
        {"no reference", [](RunParams& p, test::Fixture&) { p.referencia = -1; },
         "Escolha o Mês de Referência !", Focus::Referencia},
        {"no party", [](RunParams& p, test::Fixture&) { p.responsavel = -1; },
         "Escolha o Responsavel pelo Envio!", Focus::Responsavel},
        {"bad year", [](RunParams& p, test::Fixture&) { p.exercicio = "15"; },
         "O Exercício (15) não é Válido!", Focus::None},
        {"consolidated Câmara", [](RunParams& p, test::Fixture&) { p.responsavel = 1; },
         "Consolidar somente se for Tipo \"PREFEITURA\".\nProcesso Cancelado!", Focus::Responsavel},
        {"Câmara not the host's Câmara",
         [](RunParams& p, test::Fixture&) {
             // With the Câmara as responsible party, entity 2 is still refused with the Câmara
             // type message.
             p.responsavel = 1;
             p.consolidar = false;
             p.empresa = "02";
         },
         "A Entidade Selecionada não é do Tipo \"CÂMARA\" como especificado.\nCorrija antes de Continuar!",
         Focus::None},
        {"Prefeitura entity is not the Prefeitura",
         [](RunParams& p, test::Fixture&) {
             // Entity 3 has TIPO 5, and a Prefeitura run refuses it.
             p.consolidar = false;
             p.empresa = "3";
         },
         "A Entidade Selecionada não é do Tipo \"PREFEITURA\" como especificado.\nCorrija antes de "
         "Continuar!",
         Focus::None},
        {"managing unit that is the Câmara",
         [](RunParams& p, test::Fixture&) {
             // The managing-unit party refuses entity 2.
             p.responsavel = 2;
             p.consolidar = false;
             p.empresa = "2";
         },
         "A Entidade Selecionada não é do Tipo \"UNIDADES GESTORAS\" como especificado.\nCorrija antes de "
         "Continuar!",
         Focus::None},
        {"no directory", [](RunParams& p, test::Fixture&) { p.diretorio = ""; }, msg::SemDiretorio,
         Focus::Diretorio},
        {"blank directory", [](RunParams& p, test::Fixture&) { p.diretorio = "   "; }, msg::SemDiretorio,
         Focus::Diretorio},
        {"consolidated Prefeitura run for an entity that is not the Prefeitura",
         [](RunParams& p, test::Fixture&) { p.empresa = "3"; },
         "A Entidade Selecionada não é do Tipo \"PREFEITURA\" como especificado.\nCorrija antes de "
         "Continuar!",
         Focus::None},
        {"consolidated Prefeitura run for an entity that does not exist",
         [](RunParams& p, test::Fixture&) { p.empresa = "99999999"; },
         "A Entidade Selecionada não é do Tipo \"PREFEITURA\" como especificado.\nCorrija antes de "
         "Continuar!",
         Focus::None},
        {"managing unit code no entity can have",
         [](RunParams& p, test::Fixture&) {
             p.responsavel = 2;
             p.consolidar = false;
             // A twenty-digit code, beyond what any entity row holds, is still refused with the
             // type message rather than ending the run otherwise.
             p.empresa = "99999999999999999999";
         },
         "A Entidade Selecionada não é do Tipo \"UNIDADES GESTORAS\" como especificado.\nCorrija antes de "
         "Continuar!",
         Focus::None},
        {"no opening entry", [](RunParams&, test::Fixture& fx) { fx.exec("DELETE FROM CONDIA_TCE"); },
         "Lançamento de Abertura do Balanço Patrimonial no Módulo Diário Razão não foi Efetuado!\nIsto pode "
         "Interferir na Analise de Alguns Arquivos como:\n          \"CONTAS EXTRA-ORÇAMENTÁRIAS\"",
         Focus::None},
    };
    // One fixture serves every case; each case gets fresh parameters, a fresh host and a fresh
    // run.
    test::Fixture fx;
    seed(fx);
    for (const Case& c : cases) {
        test::Fixture* f = &fx;
        std::unique_ptr<test::Fixture> own;
        // This case deletes the opening entry, so it gets its own fixture; the shared one keeps
        // its entry for the other cases.
        if (QString(c.name) == "no opening entry") {
            own = std::make_unique<test::Fixture>();
            seed(*own);
            f = own.get();
        }
        RunParams p = budgetParams(*f);
        c.change(p, *f);
        test::RecordingHost host;
        SimRun run(*f->conn, host, p, records::allWriters());
        const RunResult r = run.run();
        EXPECT_EQ(r.outcome, Outcome::Refused) << c.name;
        ASSERT_FALSE(host.messages.empty()) << c.name;
        EXPECT_EQ(host.messages.front().text, c.message) << c.name;
        // Focus is checked only when a case names one; cases with Focus::None do not require the
        // focus list to be empty.
        if (c.focus != Focus::None) {
            ASSERT_FALSE(host.focuses.empty()) << c.name;
            EXPECT_EQ(host.focuses.front(), c.focus) << c.name;
        }
        // A refused run writes no status row and no file.
        EXPECT_TRUE(run.statusRows().empty()) << c.name;
        EXPECT_FALSE(QFile::exists(f->out() + "PAAAA/OR201501.BAS")) << c.name;
    }
}

TEST(Run, CatalogueDecidesWhatIsProduced) {
    test::Fixture fx;
    seed(fx);
    { // Monthly type with the budget reference: every budget file is skipped silently.
        test::RecordingHost host;
        RunParams p = budgetParams(fx);
        // With the monthly type and the budget reference, the catalogue skips every file of the
        // three groups without an error, so the run ends with NothingToExport.
        p.tipoEnvio = 2; // "M - Mensal"
        p.grupos = {QStringLiteral("BAS"), QStringLiteral("ORC"), QStringLiteral("CPF")};
        SimRun run(*fx.conn, host, p, records::allWriters());
        const RunResult r = run.run();
        EXPECT_EQ(r.outcome, Outcome::NothingToExport);
        EXPECT_EQ(host.texts().last(), msg::Nenhum);
        EXPECT_TRUE(run.statusRows().empty());

        // Asked to pack nothing: no archive, and no failure.
        p.zipar = true;
        test::RecordingHost zipping;
        SimRun packing(*fx.conn, zipping, p, records::allWriters());
        packing.setArchiver(makeArchiver());
        const RunResult z = packing.run();
        EXPECT_EQ(z.outcome, Outcome::NothingToExport) << z.message.toStdString();
        EXPECT_EQ(z.message, msg::Nenhum);
        EXPECT_EQ(zipping.texts(), QStringList{msg::Nenhum});
        EXPECT_TRUE(z.archivePath.isEmpty());
    }
    { // A Câmara run never produces the organs file.
        test::RecordingHost host;
        RunParams p = budgetParams(fx);
        // With the Câmara party on entity 2, the catalogue leaves out the organs file.
        p.responsavel = 1;
        p.consolidar = false;
        p.empresa = "2";
        SimRun run(*fx.conn, host, p, records::allWriters());
        run.run();
        EXPECT_TRUE(run.statusRows().empty());
        EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/OR201501.BAS"));
    }
}

// The catalogue comes from p.catalogo. A missing row 103 ends the run with a message naming that
// code, while a malformed row gives the generic message. Both end as Cancelled with a Warning and
// set ctx().Cancelado.
TEST(Run, BrokenCatalogueEndsTheRun) {
    test::Fixture fx;
    seed(fx);
    struct Case {
        QString replace, message;
    };
    const std::vector<Case> cases = {
        {"",
         "Erro de Parametrização dos Arquivos. (Código \"103\") Contate o Suporte.\nOperação Cancelada!!"},
        {"1030|OR.BAS  |PR|--|--|O|-|-|A|ÓRGÃOS",
         "Erro de Parametrização dos Arquivos. Contate o Suporte.\nOperação Cancelada!!"},
    };
    for (const Case& c : cases) {
        // A copy of the catalogue lines. Only the first line starting with "103" is removed or
        // replaced.
        QStringList texts = sim::catalogueText();
        for (int i = 0; i < texts.size(); ++i)
            if (texts[i].startsWith("103")) {
                if (c.replace.isEmpty())
                    texts.removeAt(i);
                else
                    texts[i] = c.replace;
                break;
            }
        test::RecordingHost host;
        RunParams p = budgetParams(fx);
        p.catalogo = texts;
        SimRun run(*fx.conn, host, p, records::allWriters());
        const RunResult r = run.run();
        EXPECT_EQ(r.outcome, Outcome::Cancelled);
        EXPECT_EQ(host.messages.front().text, c.message);
        EXPECT_EQ(host.messages.front().icon, Icon::Warning);
        EXPECT_TRUE(run.ctx().Cancelado);
    }
}

namespace {
// Two tiny writers over CADCLI, to follow the protocol without real records.
WriterSet twoWriters() {
    // For 103 (the OR file) and 104 (the UO file), each writer selects CLNT1 and cuts it to 10
    // characters. The host name thus becomes "PREFEITURA", and the line
    // "\"103\",\"PREFEITURA\"\r\n" is 20 bytes, the figure later tests check.
    WriterSet set;
    for (const char* code : {"103", "104"}) {
        auto layout = std::make_shared<RecordLayout>();
        layout->code = code;
        layout->sql = "SELECT CLNT1 FROM CADCLI";
        layout->fields = {fld::record(code), fld::text("CLNT1", 10)};
        // The lambda holds the shared layout, so the layout outlives this loop and the WriterSet.
        set[code] = [layout](SimRun& run) { runRecord(run, *layout); };
    }
    return set;
}
} // namespace

TEST(Run, CancelTakesEffectAtTheEndOfTheFile) {
    test::Fixture fx;
    seed(fx);
    test::RecordingHost host;
    // The host reports a cancel once one file has finished. The run checks it only between files,
    // so the OR file stays and the UO file is never started.
    host.cancelWhen = [&] { return host.filesFinished >= 1; };
    SimRun run(*fx.conn, host, budgetParams(fx), twoWriters());
    const RunResult r = run.run();
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
    EXPECT_EQ(host.messages.back().text, msg::Cancelada);
    EXPECT_EQ(host.messages.back().icon, Icon::Error);
    EXPECT_TRUE(host.logShown);
    EXPECT_EQ(readAll(fx.out() + "PAAAA/OR201501.BAS"), "\"103\",\"PREFEITURA\"\r\n")
        << "the finished file stays";
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/UO201501.BAS")) << "the next file is not started";
    ASSERT_EQ(run.statusRows().size(), 1u);

    // A new run starts clean: the cancel of the last run does not leak.
    test::RecordingHost host2;
    // The cancel of the earlier run does not carry over: the same fixture and folder give Success
    // with both status rows.
    SimRun again(*fx.conn, host2, budgetParams(fx), twoWriters());
    EXPECT_EQ(again.run().outcome, Outcome::Success);
    EXPECT_EQ(host2.texts().last(), msg::Sucesso);
    EXPECT_EQ(again.statusRows().size(), 2u);
}

TEST(Run, MonthlyConsolidatedRunListsEntitiesButCamaraAndExcluded) {
    test::Fixture fx;
    seed(fx);
    test::RecordingHost host;
    RunParams p = budgetParams(fx);
    p.referencia = 3;
    // An empty WriterSet writes nothing; the run is used here only for the context and cover it
    // computes.
    SimRun run(*fx.conn, host, p, WriterSet{});
    run.run();
    // Monthly consolidated runs keep entities 1 and 3, dropping the Câmara (2) and entity 9.
    EXPECT_EQ(run.ctx().ListaEntidades, "1,3");
    // The start and end of the reference month, quoted in day.month.year form for use in SQL text.
    EXPECT_EQ(run.ctx().DataInicial, "'01.03.2015'");
    EXPECT_EQ(run.ctx().DataFinal, "'31.03.2015'");
    EXPECT_EQ(run.ctx().AnoMesReferencia, "201503");
    EXPECT_EQ(run.cover().entidades.front().codigo, "AA");
    // Three cover entities: the host row "AA" plus entities 1 and 3.
    EXPECT_EQ(run.cover().entidades.size(), 3u);
}

namespace {
// Returns an empty list when the archive cannot be opened. zip_discard closes it without writing
// anything, and the names are sorted so the comparison does not depend on the order inside the
// archive.
QStringList zipEntries(const QString& path) {
    QStringList out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        out << QString::fromUtf8(zip_get_name(z, i, 0));
    zip_discard(z);
    out.sort();
    return out;
}
} // namespace

TEST(Run, ArchiveHoldsThisRunsFilesAndThenTheyAreDeleted) {
    test::Fixture fx;
    seed(fx);
    RunParams p = budgetParams(fx);
    p.zipar = true;
    const QString pasta = fx.out() + "PAAAA/";
    QDir().mkpath(pasta + "anexos");
    // Files made beforehand: one from another reference with the same prefix, one of another
    // reference, a document, a file in a subfolder and an unrelated text file. The expectations
    // show which of them are packed and which are deleted.
    for (const char* f : {"OR201412.BAS", "GE201503.BAS", "LEIAME.DOC", "anexos/NOTAS.ORC", "outro.txt"}) {
        QFile file(pasta + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x\r\n");
    }
    test::RecordingHost host;
    SimRun run(*fx.conn, host, p, twoWriters());
    run.setArchiver(makeArchiver());
    const RunResult r = run.run();
    ASSERT_EQ(r.outcome, Outcome::Success);
    // The archive takes the batch name plus ".zip".
    const QString zipPath = pasta + "057201501P000001.zip";
    EXPECT_EQ(r.archivePath, zipPath);
    // The archive takes this run's two SIM files, LEIAME.DOC and the subfolder file. It does not
    // take the other references' files or outro.txt.
    EXPECT_EQ(zipEntries(zipPath),
              (QStringList{"LEIAME.DOC", "OR201501.BAS", "UO201501.BAS", "anexos/NOTAS.ORC"}));
    // Only this run's SIM files are deleted after packing; LEIAME.DOC is packed but kept.
    EXPECT_FALSE(QFile::exists(pasta + "OR201501.BAS"));
    EXPECT_FALSE(QFile::exists(pasta + "UO201501.BAS"));
    EXPECT_TRUE(QFile::exists(pasta + "OR201412.BAS"))
        << "another reference's file is neither packed nor deleted";
    EXPECT_TRUE(QFile::exists(pasta + "GE201503.BAS"));
    EXPECT_TRUE(QFile::exists(pasta + "LEIAME.DOC"));

    // Refused replacement: the old archive and the new SIM files stay.
    const QByteArray before = readAll(zipPath);
    test::RecordingHost no;
    // The host answers no to the replacement question. The question must be asked exactly once,
    // with the archive's full path.
    no.answer = false;
    SimRun again(*fx.conn, no, p, twoWriters());
    again.setArchiver(makeArchiver());
    again.run();
    EXPECT_EQ(no.questions, QStringList{"Substituir Arquivo Existente: " + zipPath + "?"});
    // Refusing leaves the old archive byte for byte, keeps the newly written SIM files and ends
    // with NaoZipou.
    EXPECT_EQ(readAll(zipPath), before);
    EXPECT_TRUE(QFile::exists(pasta + "OR201501.BAS"));
    EXPECT_EQ(no.texts().last(), msg::NaoZipou);

    // An archive that cannot be written: a clear message, files kept, the run failed.
    QFile::remove(zipPath);
    // A non-empty directory takes up a path next to the archive name, so writing the archive
    // fails. The run must report it, keep the SIM files and leave no archive.
    QDir().mkpath(zipPath + ".part/x");
    test::RecordingHost broken;
    SimRun third(*fx.conn, broken, p, twoWriters());
    third.setArchiver(makeArchiver());
    const RunResult r3 = third.run();
    EXPECT_EQ(r3.outcome, Outcome::Failed);
    EXPECT_TRUE(r3.message.startsWith("Não foi possível criar o arquivo compactado"))
        << r3.message.toStdString();
    EXPECT_TRUE(QFile::exists(pasta + "OR201501.BAS"));
    EXPECT_FALSE(QFile::exists(zipPath));
}

TEST(Run, StatusRowsForEmptyAndFilledFiles) {
    test::Fixture fx;
    seed(fx);
    WriterSet set = twoWriters();
    auto empty = std::make_shared<RecordLayout>();
    empty->code = "104";
    // WHERE 1 = 0 gives no rows. The file is then marked SemInformacao with "-" lines, and its
    // file is deleted.
    empty->sql = "SELECT CLNT1 FROM CADCLI WHERE 1 = 0";
    empty->fields = {fld::record("104")};
    set["104"] = [empty](SimRun& run) { runRecord(run, *empty); };
    test::RecordingHost host;
    SimRun run(*fx.conn, host, budgetParams(fx), set);
    EXPECT_EQ(run.run().outcome, Outcome::Success);
    ASSERT_EQ(run.statusRows().size(), 2u);
    const StatusRow& filled = run.statusRows()[0];
    EXPECT_EQ(filled.estado, FileState::Sucesso);
    EXPECT_EQ(filled.linhas, "1");
    // The 20 bytes of the OR line make 0.0195 Kb, shown with two decimals and a comma as "0,02
    // Kb".
    EXPECT_EQ(filled.tamanho, "0,02 Kb");
    const StatusRow& none = run.statusRows()[1];
    EXPECT_EQ(none.estado, FileState::SemInformacao);
    EXPECT_EQ(none.linhas, "-");
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/UO201501.BAS")) << "a file without information is deleted";
    EXPECT_EQ(formatKb(2048), "2,00 Kb");
    // Sizes use a dot for thousands and a comma for decimals: 1536 × 1024 bytes is 1536 Kb.
    EXPECT_EQ(formatKb(1536 * 1024), "1.536,00 Kb");
}

TEST(Run, FilesWithoutAWriterAreCountedInTheEndMessage) {
    test::Fixture fx;
    seed(fx);
    WriterSet set = twoWriters();
    // Code 104 stays in the catalogue but has no writer. It becomes a NaoGerado row, counted in
    // notProduced, and a sentence is added to the end message.
    set.erase("104");
    test::RecordingHost host;
    SimRun run(*fx.conn, host, budgetParams(fx), set);
    const RunResult r = run.run();
    EXPECT_EQ(r.outcome, Outcome::Success);
    EXPECT_EQ(r.notProduced, 1);
    EXPECT_EQ(r.message,
              msg::Sucesso + "\n1 arquivo não foi gerado por este módulo (veja a lista de arquivos).");
    EXPECT_EQ(host.texts().last(), r.message);
    ASSERT_EQ(run.statusRows().size(), 2u);
    const StatusRow& row = run.statusRows()[1];
    EXPECT_EQ(row.arquivo, "UO201501.BAS");
    EXPECT_EQ(row.estado, FileState::NaoGerado);
    EXPECT_EQ(row.linhas, "-");
    EXPECT_EQ(row.caminho, QStringLiteral("Não gerado por este módulo"));
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/UO201501.BAS"));
    // The count sentence takes the plural form for more than one file.
    EXPECT_EQ(msg::naoGerados(56),
              QStringLiteral("56 arquivos não foram gerados por este módulo (veja a lista de "
                             "arquivos)."));
}

TEST(Run, OutputFolderIsLockedForTheWholeRun) {
    test::Fixture fx;
    seed(fx);
    const QString pasta = fx.out() + "PAAAA/";
    QDir().mkpath(pasta);
    {
        // A separate lock on the output folder stands for another generation. The run must refuse
        // with PastaEmUso plus the native path and move the focus to the directory.
        FolderLock other; // another generation writing there
        bool busy = false;
        QString error;
        ASSERT_TRUE(other.tryLock(pasta, &busy, &error)) << error.toStdString();
        test::RecordingHost host;
        SimRun run(*fx.conn, host, budgetParams(fx), twoWriters());
        const RunResult r = run.run();
        EXPECT_EQ(r.outcome, Outcome::Refused);
        EXPECT_EQ(r.message, msg::PastaEmUso + " (" + QDir::toNativeSeparators(pasta) + ")");
        ASSERT_FALSE(host.focuses.empty());
        EXPECT_EQ(host.focuses.front(), Focus::Diretorio);
        EXPECT_FALSE(QFile::exists(pasta + "OR201501.BAS"));
    }
    // Released (the lock file stays, as after a crash): the folder is free,
    // and the run holds it until its end.
    test::RecordingHost host;
    bool heldDuringRun = false;
    host.duringRun = [&] {
        FolderLock probe;
        bool busy = false;
        QString error;
        // Held means the probe's lock failed and reported busy, so a failure of another kind does
        // not count.
        heldDuringRun = !probe.tryLock(pasta, &busy, &error) && busy;
    };
    SimRun run(*fx.conn, host, budgetParams(fx), twoWriters());
    EXPECT_EQ(run.run().outcome, Outcome::Success);
    EXPECT_TRUE(heldDuringRun);
    FolderLock after;
    bool busy = false;
    QString error;
    // After the run ends, a new lock on the folder succeeds.
    EXPECT_TRUE(after.tryLock(pasta, &busy, &error)) << "released at the end of the run";
}

TEST(Run, ArchiveRefusesAFileChangedAfterItWasWritten) {
    test::Fixture fx;
    seed(fx);
    RunParams p = budgetParams(fx);
    p.zipar = true;
    const QString pasta = fx.out() + "PAAAA/";
    WriterSet set = twoWriters();
    // The original 104 writer is copied before the entry is replaced, so the wrapper calls it and
    // not itself.
    WriterFn second = set["104"];
    // Something else writes into the first file while the run goes on.
    set["104"] = [second, pasta](SimRun& run) {
        QFile f(pasta + "OR201501.BAS");
        if (f.open(QIODevice::Append)) f.write("\"103\",\"OUTRA\"\r\n");
        f.close();
        second(run);
    };
    test::RecordingHost host;
    SimRun run(*fx.conn, host, p, set);
    run.setArchiver(makeArchiver());
    const RunResult r = run.run();
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_TRUE(r.message.contains("OR201501.BAS foi alterado ou removido")) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(pasta + "057201501P000001.zip"));
    EXPECT_TRUE(QFile::exists(pasta + "UO201501.BAS")) << "nothing is deleted without the archive";

    // Removed after it was written: the same.
    set["104"] = [second, pasta](SimRun& run) {
        QFile::remove(pasta + "OR201501.BAS");
        second(run);
    };
    test::RecordingHost host2;
    SimRun again(*fx.conn, host2, p, set);
    again.setArchiver(makeArchiver());
    const RunResult r2 = again.run();
    EXPECT_EQ(r2.outcome, Outcome::Failed);
    EXPECT_TRUE(r2.message.contains("OR201501.BAS foi alterado ou removido")) << r2.message.toStdString();
    EXPECT_FALSE(QFile::exists(pasta + "057201501P000001.zip"));

    // Untouched: the files go in, and what was recorded of them is theirs.
    test::RecordingHost host3;
    SimRun third(*fx.conn, host3, p, twoWriters());
    third.setArchiver(makeArchiver());
    const RunResult r3 = third.run();
    ASSERT_EQ(r3.outcome, Outcome::Success);
    // Each produced file is recorded with its line count, byte count and SHA-256. For the OR file
    // these are 1 line, 20 bytes and the hash of that exact line.
    ASSERT_EQ(r3.files.size(), 2u);
    EXPECT_EQ(r3.files[0].file, "OR201501.BAS");
    EXPECT_EQ(r3.files[0].lines, 1);
    EXPECT_EQ(r3.files[0].bytes, 20);
    EXPECT_EQ(
        r3.files[0].sha256,
        QString::fromLatin1(
            QCryptographicHash::hash("\"103\",\"PREFEITURA\"\r\n", QCryptographicHash::Sha256).toHex()));
}

namespace {
// Record 104 over many rows (the engine's type names, some 200 bytes a line),
// asking `onRow` before each.
WriterSet manyRowsWriters(std::function<void(int)> onRow) {
    // Replaces only writer 104 of twoWriters, so the OR file stays small while the UO file grows
    // large.
    WriterSet set = twoWriters();
    auto layout = std::make_shared<RecordLayout>();
    layout->code = "104";
    // Each row of the database's system table of type names is padded with dots to 200 characters,
    // giving lines of about 200 bytes.
    layout->sql = "SELECT RPAD(TRIM(RDB$TYPE_NAME), 200, '.') AS NOME FROM RDB$TYPES "
                  "ORDER BY RDB$FIELD_NAME, RDB$TYPE";
    layout->fields = {fld::record("104"), fld::text("NOME", 200)};
    // The counter is shared through a pointer, so every copy of the lambda counts the same rows.
    // onRow receives 1 for the first row.
    auto n = std::make_shared<int>(0);
    layout->beforeRow = [onRow, n](SimRun&, const db::Row&) { onRow(++*n); };
    set["104"] = [layout](SimRun& run) { runRecord(run, *layout); };
    return set;
}
} // namespace

TEST(Run, StopRequestBetweenRowsRemovesTheFileBeingWritten) {
    test::Fixture fx;
    seed(fx);
    test::RecordingHost host;
    SimRun run(*fx.conn, host, budgetParams(fx), manyRowsWriters([](int row) {
        // A stop request before the third row ends the run as Cancelled. The unfinished UO file is
        // removed and shown as NaoGerado, while the finished OR file stays.
        if (row == 3) interrupt::request(SIGTERM);
    }));
    const RunResult r = run.run();
    // Cleared right after the run, so the request cannot reach later runs or tests.
    interrupt::clear();
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
    EXPECT_EQ(r.message, msg::Cancelada);
    EXPECT_EQ(host.messages.back().text, msg::Cancelada);
    EXPECT_TRUE(run.ctx().Cancelado);
    EXPECT_EQ(readAll(fx.out() + "PAAAA/OR201501.BAS"), "\"103\",\"PREFEITURA\"\r\n")
        << "the finished file stays";
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/UO201501.BAS")) << "the unfinished file is removed";
    ASSERT_EQ(run.statusRows().size(), 2u);
    EXPECT_EQ(run.statusRows()[1].estado, FileState::NaoGerado);
    EXPECT_EQ(run.statusRows()[1].linhas, "-");

    // A request before the run: nothing is written.
    interrupt::request(SIGINT);
    test::RecordingHost early;
    SimRun none(*fx.conn, early, budgetParams(fx), twoWriters());
    // Removing the OR file first lets the exists check below prove that this run wrote nothing.
    QFile::remove(fx.out() + "PAAAA/OR201501.BAS");
    EXPECT_EQ(none.run().outcome, Outcome::Cancelled);
    interrupt::clear();
    EXPECT_TRUE(none.statusRows().empty());
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/OR201501.BAS"));
}

TEST(Run, WriteFailureRemovesTheFileBeingWritten) {
    // The process's file size limit stands in for a full disk: the write
    // fails as it would there. The database is served by the test server,
    // so the limit touches only this process's own files.
    const QString server = test::testServer();
    // Without a server, the database file would be written by this process and fall under the
    // limit too, so the test is skipped.
    if (server.isEmpty()) GTEST_SKIP() << "no loopback server (./velm test starts one)";
    test::Fixture fx;
    seed(fx);
    // The fixture's connection is dropped. The new one goes through the server, so database writes
    // happen in the server's process.
    fx.conn.reset();
    db::ConnectionParams cp; // the module's user, as the programs connect
    cp.database = server + QLatin1Char(':') + fx.path;
    std::unique_ptr<db::Connection> conn = db::Connection::open(cp);
    RunParams p = budgetParams(fx);
    const QString pasta = fx.out() + "PAAAA/";

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // 16 KiB holds the 20-byte OR file but not the type-name file of about 200 bytes a line.
    small.rlim_cur = 16 * 1024; // below the 200-column type-name file, above the small ones
    // SIGXFSZ is ignored so that going past the limit makes the write fail instead of ending the
    // process. The handler is restored after the run.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    test::RecordingHost host;
    SimRun run(*conn, host, p, manyRowsWriters([](int) {}));
    const RunResult r = run.run();
    // The limit and the handler are put back before any check, so later tests run without them.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_TRUE(r.message.startsWith("Erro ao gravar o arquivo " + pasta + "UO201501.BAS"))
        << r.message.toStdString();
    // After the write failure, no file is left under the final name, and the error message names
    // that file.
    EXPECT_FALSE(QFile::exists(pasta + "UO201501.BAS")) << "no partial file under the final name";
    EXPECT_EQ(readAll(pasta + "OR201501.BAS"), "\"103\",\"PREFEITURA\"\r\n") << "the finished file stays";
    ASSERT_EQ(run.statusRows().size(), 2u);
    EXPECT_EQ(run.statusRows()[1].estado, FileState::NaoGerado);
}
