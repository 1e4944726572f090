// velm-sim import-payroll, compare-payroll and demo-payroll: their exit
// codes, a refused month that leaves every staging table as it was, the
// comparison's scope, and their options in the README's synopsis.
#include "core/cp1252.h"
#include "core/decimal.h"
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/folha.h"
#include "support/velmsim.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velm;

namespace {

// Every staging row, in one text.
QString retrato(const QString& banco) {
    // Reads the nine staging tables SIM951 to SIM959, each ordered by its first five columns so
    // two snapshots of the same data compare equal; every value ends with '|'.
    auto c = db::Connection::open(test::embeddedAdmin(banco));
    QString out;
    for (int r = 951; r <= 959; ++r)
        for (const db::Row& row :
             test::consulta(*c, QStringLiteral("SELECT * FROM SIM%1 ORDER BY 1, 2, 3, 4, 5").arg(r)))
            for (const db::Value& v : row.values())
                out += v.toString() + QLatin1Char('|');
    return out;
}

qint64 conta(const QString& banco, const QString& sql) {
    auto c = db::Connection::open(test::embeddedAdmin(banco));
    // Returns the first column of the first row, so sql must yield at least one row, as COUNT and
    // SUM do.
    return test::consulta(*c, sql)[0][0].toInt();
}

} // namespace

TEST(CliFolha, ImportaOuRecusaOMesInteiro) {
    test::Fixture fx;
    fx.conn.reset();
    QTemporaryDir dir;
    const QString bom = dir.filePath("bom");
    // A full month of nine good files, one per staging table.
    test::gravaArquivosFolha(bom, test::arquivosFolhaBons());
    // Each run adds its own --folder, and some a second --month.
    const QStringList base = {"import-payroll", "--database", fx.path, "--year", "2015", "--month", "03"};

    test::SimSaida s = test::rodaSim(base + QStringList{"--folder", bom});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    // Tab-separated: table number, file name built from year and month, target table, and rows
    // read with the encoding used.
    EXPECT_TRUE(s.out.contains(QStringLiteral("958\tFP201503.CPF\tSIM958\t1 Registros (Windows-1252)")))
        << s.out.toStdString();
    EXPECT_TRUE(s.out.trimmed().endsWith(QStringLiteral("Fim da Importação do(s) Arquivo(s)!")));
    const QString importado = retrato(fx.path);
    // 201503 is the year and month given.
    EXPECT_EQ(conta(fx.path, "SELECT COUNT(*) FROM SIM951 WHERE DTREFEDOCU = '201503'"), 1);

    // A malformed file: refused whole, named with its line and item, every
    // table unchanged.
    auto arquivos = test::arquivosFolhaBons("201503", "7.00");
    // A second line with only three items and month 00, in the file bound for SIM959.
    arquivos["AF201503.CPF"] += "\"959\",\"057\",\"201500\"\r\n";
    const QString ruim = dir.filePath("ruim");
    test::gravaArquivosFolha(ruim, arquivos);
    s = test::rodaSim(base + QStringList{"--folder", ruim});
    EXPECT_EQ(s.code, 1) << s.err.toStdString();
    EXPECT_TRUE(
        s.err.contains(QStringLiteral("Erro ao importar arquivo. SIM959 Arquivo AF201503.CPF, linha 2")))
        << s.err.toStdString();
    // The eight good files of the month are not written either.
    EXPECT_EQ(retrato(fx.path), importado);

    // A month without files: each reported, nothing touched; keep existing.
    s = test::rodaSim(base + QStringList{"--folder", dir.filePath("ruim"), "--month", "04"});
    EXPECT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.count(QStringLiteral("arquivo não encontrado")), 9) << s.out.toStdString();
    const QString outro = dir.filePath("outro");
    // Total 8.00, so replacing the month would show in the snapshot.
    test::gravaArquivosFolha(outro, test::arquivosFolhaBons("201503", "8.00"));
    s = test::rodaSim(base + QStringList{"--folder", outro, "--keep-existing"});
    EXPECT_EQ(s.code, 0);
    // Each of the nine tables already holds the month and is skipped.
    EXPECT_EQ(s.out.count(QStringLiteral("já importado; mantido")), 9) << s.out.toStdString();
    EXPECT_EQ(retrato(fx.path), importado);

    // Options and failures.
    struct Caso {
        QStringList args;
        int code;
    };
    // Exit 1 for missing or bad options and a missing folder; 4 when the database or the program
    // folder cannot be opened.
    const Caso casos[] = {
        {{"import-payroll", "--database", fx.path, "--year", "2015", "--folder", bom}, 1}, // no month
        {base + QStringList{"--folder", bom, "--month", "13"}, 1},
        {base + QStringList{"--folder", dir.filePath("nada")}, 1},
        {{"import-payroll", "--year", "2015", "--month", "03", "--folder", bom}, 1},
        {{"import-payroll", "--database", fx.path, "--month", "03", "--folder", bom}, 1}, // no year
        {{"import-payroll", "--database", dir.filePath("nada.fdb"), "--year", "2015", "--month", "03",
          "--folder", bom},
         4},
        {{"import-payroll", "--program-dir", dir.filePath("nada"), "--month", "03", "--folder", bom}, 4},
    };
    for (const Caso& c : casos) {
        const test::SimSaida r = test::rodaSim(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
    }
}

TEST(CliFolha, ProgramDirDaOAnoEOMunicipioDaGeracao) {
    QTemporaryDir dir;
    const QString programa = dir.filePath("programa");
    // Creates the program folder for 2015, whose database lies at the path below.
    ASSERT_EQ(test::rodaSim({"init-program-dir", "--program-dir", programa, "--year", "2015"}).code, 0);
    const QString banco = programa + "/dados/ARQ2015/VELM2015.FDB";
    // The year of the file names from Velm.ini.
    const QString pasta = dir.filePath("folha");
    test::gravaArquivosFolha(pasta, test::arquivosFolhaBons("201503", "1600.00"));
    // No --year, and the month as 3 unpadded, still finds the FP201503 files.
    test::SimSaida s =
        test::rodaSim({"import-payroll", "--program-dir", programa, "--month", "3", "--folder", pasta});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_EQ(conta(banco, "SELECT COUNT(*) FROM SIM958"), 1);

    // The comparison's municipality and party: as the generation screen saved them.
    const QString fp = pasta + "/FP201503.CPF";
    s = test::rodaSim({"compare-payroll", "--program-dir", programa, "--month", "03", fp});
    // Without --municipality and with nothing saved, the exit is 1 and the message names the
    // option.
    EXPECT_EQ(s.code, 1) << "no municipality saved: " << s.out.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("--municipality"))) << s.err.toStdString();
    // Saves the values the generation screen would, with CRLF line ends; the heading checked below
    // comes from them.
    ASSERT_TRUE(test::gravaArquivo(programa + "/dados/ARQ2015/TCMCEPARAM.ini",
                                   "[TCMCE]\r\nUNIDADE=057\r\nRESPONSAVELENVIO=1\r\n"));
    s = test::rodaSim({"compare-payroll", "--program-dir", programa, "--month", "03", fp});
    EXPECT_EQ(s.code, 2) << s.err.toStdString(); // no liquidation in this database
    EXPECT_TRUE(s.out.startsWith(QStringLiteral("Município 057 - Câmara Municipal\n")))
        << s.out.toStdString();
}

TEST(CliFolha, ComparaOsTotaisDaFolha) {
    test::Fixture fx;
    test::semeiaLiquidacoesFolha(fx);
    fx.conn.reset();
    QTemporaryDir dir;
    // Each total gets a folder of its own so earlier files survive; returns that month's FP file.
    auto fp = [&](const char* total) {
        const QString pasta = dir.filePath(QString::fromLatin1(total));
        test::gravaArquivosFolha(pasta, test::arquivosFolhaBons("201503", QString::fromLatin1(total)));
        return pasta + "/FP201503.CPF";
    };
    const QStringList base = {"compare-payroll", "--database", fx.path,          "--year", "2015",
                              "--month",         "03",         "--municipality", "057"};
    // 1600.00 matches the consolidated Prefeitura's payroll liquidations in the seeded data, so
    // the exit is 0.
    test::SimSaida s = test::rodaSim(base + QStringList{fp("1600.00")});
    EXPECT_EQ(s.code, 0) << s.err.toStdString();
    // Amounts are printed with '.' for thousands and ',' for cents.
    EXPECT_EQ(s.out, QStringLiteral("Município 057 - Prefeitura (consolidado)\n"
                                    "Liquidações identificadas como folha de pagamento: 3\n"
                                    "Total das Liquidação para Folha: 1.600,00\n"
                                    "Linhas do arquivo da folha: 1\n"
                                    "Total do Arquivo da Folha: 1.600,00\n"
                                    "Os Valores Conferem\n"));
    // One cent short gives 2, the mismatch code.
    s = test::rodaSim(base + QStringList{fp("1599.99")});
    EXPECT_EQ(s.code, 2);
    EXPECT_TRUE(s.out.contains(
        QStringLiteral("Valores não Conferem - Analise com Atenção para Localizar as Diferênças")));
    // Other scopes have their own totals: the Câmara 300.00, entity 3 of UG 400.00, the Prefeitura
    // without consolidation 1200.00.
    EXPECT_EQ(test::rodaSim(base + QStringList{"--party", "CA", fp("300.00")}).code, 0);
    EXPECT_EQ(test::rodaSim(base + QStringList{"--party", "UG", "--entity", "3", fp("400.00")}).code, 0);
    EXPECT_EQ(test::rodaSim(base + QStringList{"--no-consolidate", fp("1200.00")}).code, 0);

    // A file that cannot be read: refused, naming the line and the item.
    const QString ruim = dir.filePath("FP201503.CPF");
    ASSERT_TRUE(test::gravaArquivo(
        ruim, cp1252::encode(test::linhaFolha(test::itensFolhaBons().at("FP"))
                                 .replace(QStringLiteral("1000.00"), QStringLiteral("1.000.00")))));
    s = test::rodaSim(base + QStringList{ruim});
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Linha 1, item 9"))) << s.err.toStdString();

    struct Caso {
        QStringList args;
        int code;
    };
    // No municipality given or saved, a two-digit municipality, an unknown party, UG without
    // --entity, a missing file and two files all exit with 1; only the database that cannot be
    // opened gives 4.
    const Caso casos[] = {
        {{"compare-payroll", "--database", fx.path, "--year", "2015", "--month", "03", fp("1.00")}, 1},
        {base + QStringList{"--municipality", "57", fp("1.00")}, 1},
        {base + QStringList{"--party", "XX", fp("1.00")}, 1},
        {base + QStringList{"--party", "UG", fp("1.00")}, 1}, // UG without an entity
        {base + QStringList{dir.filePath("nada.CPF")}, 1},
        {base + QStringList{fp("1.00"), fp("2.00")}, 1},
        {{"compare-payroll", "--database", dir.filePath("nada.fdb"), "--year", "2015", "--month", "03",
          "--municipality", "057", fp("1.00")},
         4},
    };
    for (const Caso& c : casos) {
        const test::SimSaida r = test::rodaSim(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
    }
}

TEST(CliFolha, ArquivosDeDemonstracaoSaoOsMesmosACadaVez) {
    test::Fixture fx;
    test::semeiaLiquidacoesFolha(fx);
    fx.conn.reset();
    QTemporaryDir dir;
    QMap<QString, QByteArray> antes;
    // Two runs into separate folders; the first only sets antes, the second must match it file for
    // file and byte for byte.
    for (const char* pasta : {"a", "b"}) {
        const test::SimSaida s =
            test::rodaSim({"demo-payroll", "--database", fx.path, "--year", "2015", "--month", "03",
                           "--folder", dir.filePath(QString::fromLatin1(pasta))});
        ASSERT_EQ(s.code, 0) << s.err.toStdString();
        QMap<QString, QByteArray> arquivos;
        for (QDirIterator it(dir.filePath(QString::fromLatin1(pasta)), QDir::Files); it.hasNext();) {
            const QString f = it.next();
            arquivos.insert(QFileInfo(f).fileName(), test::leArquivo(f));
        }
        EXPECT_EQ(arquivos.size(), 9);
        if (!antes.isEmpty()) {
            EXPECT_EQ(arquivos, antes);
        }
        antes = arquivos;
    }
    // The payrolls and their agents' items add up to the liquidations with a
    // payroll kind of the consolidated Prefeitura's entities (1, 3, 4):
    // 1000 + 50 + 200 + 70 + 400 + 500 (the extra-budget 80 and the
    // Câmara's 300 left out).
    const test::SimSaida s = test::rodaSim({"import-payroll", "--database", fx.path, "--year", "2015",
                                            "--month", "03", "--folder", dir.filePath("a")});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    // The column is cast to NUMERIC(15,2) before summing and the sum is scaled by 100 into BIGINT,
    // so 2,220.00 is checked as 222000 cents.
    EXPECT_EQ(
        conta(fx.path, "SELECT CAST(SUM(CAST(TTPROVORCA AS NUMERIC(15,2))) * 100 AS BIGINT) FROM SIM958"),
        222000);
    // The agents' items in SIM959 add up to the same 2,220.00.
    EXPECT_EQ(
        conta(fx.path, "SELECT CAST(SUM(CAST(VLITEMREMU AS NUMERIC(15,2))) * 100 AS BIGINT) FROM SIM959"),
        222000);
    EXPECT_EQ(
        test::rodaSim({"demo-payroll", "--database", fx.path, "--month", "03", "--folder", dir.path()}).code,
        1)
        << "no year";
}

// The demo municipality: its own payroll files of a month agree with its
// payroll liquidations; a payroll changed by one cent does not.
TEST(CliFolha, DemonstracaoConfereEFolhaMudadaNao) {
    QTemporaryDir dir;
    const QString banco = dir.filePath("demo.fdb");
    // A 2015 database with the demo municipality's data.
    ASSERT_EQ(test::rodaSim({"init-db", "--database", banco, "--year", "2015", "--demo"}).code, 0);
    const QString pasta = dir.filePath("folha");
    test::SimSaida s = test::rodaSim(
        {"demo-payroll", "--database", banco, "--year", "2015", "--month", "03", "--folder", pasta});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    const QStringList compara = {"compare-payroll", "--database", banco, "--year", "2015", "--month", "03",
                                 "--municipality",  "057"};
    const QString fp = pasta + "/FP201503.CPF";
    s = test::rodaSim(compara + QStringList{fp});
    EXPECT_EQ(s.code, 0) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.out.endsWith(QStringLiteral("Os Valores Conferem\n"))) << s.out.toStdString();

    // One payroll's total a cent more.
    QStringList linhas = QString::fromLatin1(test::leArquivo(fp)).split(QStringLiteral("\r\n"));
    QStringList itens = linhas[0].split(QLatin1Char(','));
    ASSERT_GE(itens.size(), 10);
    // itens[9], the tenth field, is the total that error messages call item 9; toString(2) keeps
    // two decimals, so for example 1000.00 becomes 1000.01.
    itens[9] = (Decimal::fromString(itens[9]).value() + Decimal::fromString(QStringLiteral("0.01")).value())
                   .toString(2);
    linhas[0] = itens.join(QLatin1Char(','));
    // Written outside the demo folder, so the generated FP file stays as it was.
    const QString mudado = dir.filePath("FP201503.CPF");
    ASSERT_TRUE(test::gravaArquivo(mudado, linhas.join(QStringLiteral("\r\n")).toLatin1()));
    s = test::rodaSim(compara + QStringList{mudado});
    EXPECT_EQ(s.code, 2) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.out.endsWith(
        QStringLiteral("Valores não Conferem - Analise com Atenção para Localizar as Diferênças\n")))
        << s.out.toStdString();
}

TEST(CliFolha, SinopseDoReadmeTemCadaOpcao) {
    QFile f(QStringLiteral(VELM_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One entry per README line.
    const QStringList readme = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Captures a long option at the start of an indented help line, with or without a one-letter
    // short form before it.
    static const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z][a-z-]*)"),
                                           QRegularExpression::MultilineOption);
    for (const char* command : {"import-payroll", "compare-payroll", "demo-payroll"}) {
        QString text;
        bool in = false;
        for (const QString& line : readme) {
            // A synopsis line starts a block only for this command, and the trailing space keeps a
            // longer command name out; lines indented eight spaces continue the block, and any
            // other line ends it.
            if (line.startsWith(QStringLiteral("    velm-sim ")))
                in = line.startsWith(QStringLiteral("    velm-sim ") + QLatin1String(command) +
                                     QLatin1Char(' '));
            else if (!line.startsWith(QStringLiteral("        ")))
                in = false;
            if (in) text += line + QLatin1Char('\n');
        }
        ASSERT_FALSE(text.isEmpty()) << "no synopsis of " << command << " in the README";
        const test::SimSaida h = test::rodaSim({command, "--help"});
        ASSERT_EQ(h.code, 0) << command;
        EXPECT_TRUE(h.out.startsWith(QStringLiteral("Usage: velm-sim ") + QLatin1String(command)));
        // Every long option in the command's help must appear in its synopsis.
        for (auto it = option.globalMatch(h.out); it.hasNext();) {
            const QString name = it.next().captured(1);
            // Help options are left out of the synopses.
            if (name == QLatin1String("--help") || name == QLatin1String("--help-all")) continue;
            // The escaped name must not be followed by a letter or hyphen, so an option is not
            // found as the start of a longer one.
            EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("(?![a-z-])"))
                            .match(text)
                            .hasMatch())
                << command << " " << name.toStdString() << " is missing from:\n"
                << text.toStdString();
        }
    }
}
