// Budget records (.ORC): whole budget runs on a small fixture, checked line by
// line and log row by log row.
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

// fileLines reads the file as Latin-1, drops one trailing CRLF and splits on CRLF, so "A\r\nB\r\n"
// gives {"A","B"}. An unopenable or empty file gives an empty list, so the two cases look alike to
// callers.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromLatin1(f.readAll());
    if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    return text.isEmpty() ? QStringList{} : text.split(QStringLiteral("\r\n"));
}

// blanks(n) gives n spaces, the form an empty text field takes in a written line.
QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// Client, opening entry and two entities: the Prefeitura (1) and the Câmara (2).
void seedEntities(test::Fixture& fx) {
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE, TCECE_REC) VALUES (?,?,?,?,?,?)",
            {"11.111.111/0001-11", QStringLiteral("PREFEITURA MUNICIPAL DE SÃO BENTO"), 2015,
             QStringLiteral("São Bento"), QStringLiteral("José da Silva"), "0201"});
    const char* emp =
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CODMUNTCE, PODER) VALUES (?,?,?,?,?,?)";
    // Entities 1 and 2 are the only ones seeded. Entity 7, which the budget rows below also use,
    // is absent from TABEMPRESA.
    fx.exec(emp, {1, "Prefeitura", 1, 2, 57, "01"});
    fx.exec(emp, {2, QStringLiteral("Câmara Municipal"), 2, 1, 57, "02"});
    fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, DTLAN, IE, BALCO, DC, VALOR) VALUES (?,?,?,?,?,?,?)",
            {1, 1, QDate(2015, 1, 1), 1, "2111", "C", Decimal(100, 0)});
}

// The budget of the two entities, plus 50.00 appropriated to an entity (7)
// that the host no longer lists. Appropriations total 500.00.
void seedBudget(test::Fixture& fx) {
    seedEntities(fx);
    fx.exec("INSERT INTO PARAMORC (LEI, PERCE, DTLEI, DTPUBLICACAO) VALUES (?,?,?,?)",
            {"12/2014", Decimal(1000, 2), QDate(2014, 12, 15), QDate(2014, 12, 20)});

    // Resource groups: type 1 with court code 1; type 2 without a court code.
    fx.exec("INSERT INTO FONGRUPOTIPO (FONTIPO, DESCRICAO) VALUES (1, 'Tesouro')");
    fx.exec("INSERT INTO FONGRUPOTIPO (FONTIPO, DESCRICAO) VALUES (2, 'Outras')");
    fx.exec(
        "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES ('001', '1', 'Recursos "
        "Ordinarios', 1)");
    fx.exec("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES ('002', '', "
            "'Convenios', 2)");
    fx.exec("INSERT INTO FONCODIGO (FONCODIGO, DESCRICAO) VALUES ('0010000', 'Tesouro')");

    // The Prefeitura's revenue unit (court code 01); the Câmara has none.
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) VALUES ('01', '02', '01', "
            "'Secretaria de "
            "Financas', '01')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) VALUES ('01', '03', '01', "
            "'Secretaria de "
            "Educacao', NULL)");
    // Units not yet related, or mistyped: they match no entity.
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) VALUES ('01', '04', '01', 'Fundo', "
            "'')");
    fx.exec(
        "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) VALUES ('01', '05', '01', 'Instituto', "
        "'2A')");

    fx.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?,?)",
            {"1112.02.00.00", "Imposto sobre a Propriedade Predial e Territorial Urbana"});
    fx.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?,?)", {"1722.01.01.00", "Cota"});
    const char* rec =
        "INSERT INTO RECORC (FICHA, EMPRESA, CODRE, FONGRUPO, FONCODIGO, TOTOR) VALUES (?,?,?,?,?,?)";
    fx.exec(rec, {1, 1, "1112.02.00.00", "001", "0010000", Decimal(100000, 2)});
    fx.exec(rec, {2, 1, "1112.02.00.00", "001", "0010000", Decimal(23456, 2)});
    fx.exec(rec, {3, 2, "1722.01.01.00", "002", db::Value(), Decimal(1000, 2)});
    // Revenue ficha 4 belongs to entity 7, which TABEMPRESA does not list.
    fx.exec(rec, {4, 7, "1722.01.01.00", "001", db::Value(), Decimal(999, 0)}); // entity not listed

    fx.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES (?,?)",
            {"3.3.90.39.00", QStringLiteral("Outros Serviços de Terceiros Pessoa Jurídica")});
    fx.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES (?,?)",
            {"4.4.90.51.00", QStringLiteral("Obras e Instalações")});
    fx.exec("INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR) VALUES (?,?,?)",
            {"2001", QStringLiteral("Manutenção da Secretaria de Saúde"), db::Value()});
    fx.exec("INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR) VALUES (?,?,?)",
            {"1002", QStringLiteral("Construção de Escolas"),
             QStringLiteral("Escolas construídas no exercício")});
    fx.exec("INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR) VALUES (?,?,?)",
            {"2003", QStringLiteral("Manutenção da Câmara"),
             QStringLiteral("Funcionamento da Câmara Municipal")});

    const char* orc =
        "INSERT INTO DESORC (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
        "ACAO, ESFERA, CATEC, FONGRUPO, FONCODIGO, DOTAC) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // Two appropriations of one classification, summed on every line.
    fx.exec(orc, {1, 1, "02", "01", "10", "301", "0012", "2001", "0005", 20, "3.3.90.39.00", "001", "0010000",
                  Decimal(10000, 2)});
    fx.exec(orc, {2, 1, "02", "01", "10", "301", "0012", "2001", "0005", 20, "3.3.90.39.00", "001", "0010000",
                  Decimal(5000, 2)});
    // An element without a name, a source without a court code.
    fx.exec(orc, {3, 1, "02", "02", "10", "301", "0012", "2001", "0005", 20, "3.1.90.11.00", "002",
                  db::Value(), Decimal(10050, 2)});
    // Fiscal sphere, a short action code, no resource group at all.
    fx.exec(orc, {4, 1, "03", "01", "04", "122", "0001", "1002", "12", 30, "4.4.90.51.00", db::Value(),
                  db::Value(), Decimal(9950, 2)});
    fx.exec(orc, {5, 2, "01", "01", "01", "031", "0002", "2003", "0001", 10, "3.3.90.39.00", "001",
                  db::Value(), Decimal(10000, 2)});
    fx.exec(orc, {6, 7, "09", "01", "01", "031", "0002", "2003", "0001", 10, "3.3.90.39.00", "001",
                  db::Value(), Decimal(5000, 2)});

    fx.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES (?,?)",
            {"0012", QStringLiteral("Atenção Básica à Saúde")});
    fx.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES (?,?)", {"0001", "Adm"});
    fx.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES (?,?)",
            {"0002", QStringLiteral("Ação Legislativa")});
    fx.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES (?,?)", {"0050", "Sem Dotacao"});
    const char* dis =
        "INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, PROGRAMA, EXTRA) VALUES (?,?,?,?,?,?)";
    fx.exec(dis, {1, 1, "02", "01", "0012", "N"});
    fx.exec(dis, {2, 1, "02", "02", "0012", "N"});
    fx.exec(dis, {3, 1, "03", "01", "0001", "N"});
    fx.exec(dis, {4, 2, "01", "01", "0002", "N"});
}

// A consolidated Prefeitura run for the budget reference, budget group only.
RunParams budgetParams(const test::Fixture& fx) {
    // budgetParams sets reference 0, tipoEnvio 0, batch 1 and a fixed date for the run. It also
    // creates the output and program folders, since the run writes into them.
    RunParams p;
    p.diretorio = fx.out();
    QDir().mkpath(fx.out());
    p.municipio = "057";
    p.empresa = "1";
    p.referencia = 0;
    p.tipoEnvio = 0;
    p.responsavel = 0;
    p.consolidar = true;
    p.grupos = {"ORC"};
    p.programDir = fx.dir.filePath("prog");
    QDir().mkpath(p.programDir);
    p.lote = 1;
    p.hoje = QDate(2015, 2, 10);
    return p;
}

// The expected log texts are compared whole against the log rows, so accents and punctuation must
// match exactly.
const QString kMinimo = QStringLiteral("CONTEÚDO DO CAMPO ESTA MENOR QUE O TAMANHO MÍNIMO (5 CARACTER).");
const QString kParametros = QStringLiteral("INFORME NO MODULO \"ORÇAMENTO\"> PARÂMETROS> ORÇAMENTÁRIO");
const QString kTipo200 = QStringLiteral("200 - DADOS DO ORÇAMENTO");
const QString kTipo201 = QStringLiteral("201 - ORÇAMENTO DE RECEITAS POR CATEG. ECONÔMICA");
const QString kTipo202 = QStringLiteral("202 - ORÇAMENTO DE DESPESAS POR CATEG. ECONÔMICA");
const QString kTipo204 = QStringLiteral("204 - ELEMENTOS DE DESPESAS POR PROJETOS E ATIVIDADES");
const QString kTipo205 = QStringLiteral("205 - PROGRAMAS DE GOVERNO");

} // namespace

// The whole budget run of a small fixture, line by line and log row by log
// row, is the golden case orc-budget-run.

TEST(Orc, BudgetActLineAndChecks) {
    // Each case sets PARAMORC's percentage and dates, and gives the expected line with the columns
    // that must be reported, in order.
    struct Case {
        const char* name;
        db::Value perce, dtlei, dtpublic;
        QString line;
        std::vector<int> columns; // columns reported, in order
    };
    // head is shared by every case: the header fields, the law number and the 500.00 appropriation
    // total.
    const QString head = R"("200","057",201500,"12/2014",500.00,)";
    // The supplement is the total times the percentage: 10.00% gives 550.00, and 12.34% gives 500
    // × 0.1234 = 61.70, so 561.70. The law date is written twice, at columns 8 and 9. A stored
    // zero percentage is reported like a missing one.
    const std::vector<Case> cases = {
        {"all filled",
         Decimal(1000, 2),
         QDate(2014, 12, 15),
         QDate(2014, 12, 20),
         head + "10.00,550.00,20141215,20141215,20141220",
         {}},
        {"exact supplement",
         Decimal(1234, 2),
         QDate(2014, 12, 15),
         QDate(2014, 12, 20),
         head + "12.34,561.70,20141215,20141215,20141220",
         {}},
        {"nothing filled", db::Value(), db::Value(), db::Value(), head + "0.00,500.00,0,0,0", {6, 8, 10}},
        {"percentage stored as zero",
         Decimal(0, 2),
         QDate(2014, 12, 15),
         db::Value(),
         head + "0.00,500.00,20141215,20141215,0",
         {6, 10}},
    };
    test::Fixture fx;
    seedBudget(fx);
    for (const Case& c : cases) {
        // The UPDATE has no WHERE clause, so it changes the one seeded PARAMORC row for each case.
        fx.exec("UPDATE PARAMORC SET PERCE = ?, DTLEI = ?, DTPUBLICACAO = ?", {c.perce, c.dtlei, c.dtpublic});
        test::RecordingHost host;
        RunParams p = budgetParams(fx);
        // With 201 to 205 unchecked, only DO201501.ORC is written, which is why exactly one status
        // row is expected.
        p.desmarcados = {"201", "202", "203", "204", "205"};
        SimRun run(*fx.conn, host, p, records::allWriters());
        run.run();
        EXPECT_EQ(fileLines(fx.out() + "PAAAA/DO201501.ORC"), QStringList{c.line}) << c.name;
        // Each expected report carries its column number, the 200 record type, the field, the
        // message, the value found ("0.00" or "CAMPO VAZIO"), where to fill it in, and the whole
        // line.
        const std::map<int, LogRow> reports = {
            {6,
             {6, "ERRO", kTipo200, "VALOR DO PERCENTUAL",
              QStringLiteral("VALOR DO PERCENTUAL DE SUPLEMENTAÇÃO NÃO INFORMADO"), "0.00", kParametros,
              c.line}},
            {8,
             {8, "ERRO", kTipo200, "DATA DA LEI", QStringLiteral("DATA DA LEI NÃO PREENCHIDA"), "CAMPO VAZIO",
              kParametros, c.line}},
            {10,
             {10, "ERRO", kTipo200, QStringLiteral("DATA DA PUBLICAÇÃO"),
              QStringLiteral("DATA DA PUBLICAÇÃO NÃO PREENCHIDA"), "CAMPO VAZIO", kParametros, c.line}},
        };
        std::vector<LogRow> want;
        for (int col : c.columns)
            want.push_back(reports.at(col));
        EXPECT_EQ(run.log().rows(), want) << c.name;
        ASSERT_EQ(run.statusRows().size(), 1u) << c.name;
        // Any report marks the file ComErros; a case with no reports must succeed.
        EXPECT_EQ(run.statusRows()[0].estado, c.columns.empty() ? FileState::Sucesso : FileState::ComErros)
            << c.name;
    }
}

TEST(Orc, EmptyBudgetWritesOnlyTheActWithItsThreeErrors) {
    test::Fixture fx;
    seedEntities(fx);
    test::RecordingHost host;
    SimRun run(*fx.conn, host, budgetParams(fx), records::allWriters());
    run.run();
    const QString pasta = fx.out() + "PAAAA/";
    // The act is one aggregate row even over empty tables.
    const QString line = R"("200","057",201500,")" + blanks(10) + R"(",0.00,0.00,0.00,0,0,0)";
    EXPECT_EQ(fileLines(pasta + "DO201501.ORC"), QStringList{line});
    std::vector<int> columns;
    for (const LogRow& l : run.log().rows())
        columns.push_back(l.seq);
    EXPECT_EQ(columns, (std::vector<int>{6, 8, 10}));
    // No rows: no file, no report, no cover-letter row (none of them is required).
    ASSERT_EQ(run.statusRows().size(), 6u);
    for (size_t i = 1; i < 6; ++i) {
        const StatusRow& s = run.statusRows()[i];
        EXPECT_EQ(s.estado, FileState::SemInformacao) << s.arquivo.toStdString();
        EXPECT_EQ(s.linhas, "-");
        EXPECT_FALSE(QFile::exists(pasta + s.arquivo)) << s.arquivo.toStdString();
    }
    // Only the act yields a cover-letter row.
    EXPECT_EQ(run.cover().oficio.size(), 1u);
}

TEST(Orc, MonthlyTypeProducesNothing) {
    test::Fixture fx;
    seedBudget(fx);
    test::RecordingHost host;
    RunParams p = budgetParams(fx);
    // With the monthly type, the run stops before any statement is sent. It shows the
    // nothing-to-export message and leaves no status, log or file behind.
    p.tipoEnvio = 2; // "M - Mensal": no budget file admits it
    SimRun run(*fx.conn, host, p, records::allWriters());
    const RunResult r = run.run();
    EXPECT_EQ(r.outcome, Outcome::NothingToExport);
    EXPECT_EQ(host.texts().last(), "Nenhum Arquivo para Ser Exportado....!");
    EXPECT_TRUE(run.statusRows().empty());
    EXPECT_TRUE(run.log().rows().empty());
    // host.sql stays empty, which shows the host recorded no statement at all.
    EXPECT_TRUE(host.sql.isEmpty());
    EXPECT_TRUE(QDir(fx.out() + "PAAAA").entryList(QDir::Files).isEmpty());
}
