// velm-sim as a program: exit codes, one-line failures, the JSON report.
#include "support/fixture.h"
#include "support/printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace velm;

namespace {
struct Result {
    int code = -1;
    QString out, err;
};

Result sim(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VELM_BIN_DIR "/velm-sim"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void seedMinimal(test::Fixture& fx) {
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE) VALUES (?,?,?,?,?)",
            {QStringLiteral("1"), QStringLiteral("PREFEITURA"), 2015, QStringLiteral("Cidade"),
             QStringLiteral("Prefeito")});
    fx.exec(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CGC, ENDERECO, BAIRRO, CEP, PODER) "
        "VALUES (1, 'Prefeitura Municipal', 1, 2, '11111111000111', 'Rua A', 'Centro', '62000-000', '01')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '02', '01', 'N')");
    fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, IE, BALCO) VALUES (1, 1, 1, '21')");
}
} // namespace

TEST(Cli, MissingConfigurationIsOneLineAndExitFour) {
    QTemporaryDir empty;
    const QStringList rest = {
        "--municipality",     "057", "--entity", "1", "--reference", "00", "--party", "PR", "--output",
        empty.filePath("out")};
    // A program folder without Velm.ini, and one that is not there: said as
    // such, not as a database path made from them.
    const Result r = sim(QStringList{"generate", "--program-dir", empty.path()} + rest);
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Velm.ini não encontrado em ") + empty.path()))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("VELM.FDB", Qt::CaseInsensitive)) << r.err.toStdString();

    const Result missing = sim(QStringList{"generate", "--program-dir", empty.filePath("nada")} + rest);
    EXPECT_EQ(missing.code, 4);
    EXPECT_EQ(missing.err.trimmed().count('\n'), 0) << missing.err.toStdString();
    EXPECT_TRUE(
        missing.err.contains(QStringLiteral("pasta do programa não encontrada: ") + empty.filePath("nada")))
        << missing.err.toStdString();
}

TEST(Cli, OptionsAndParameterChecksGiveTheirExitCodes) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.conn.reset();
    const QStringList base = {"generate",   "--database",        fx.path, "--output", fx.out(),
                              "--work-dir", fx.dir.filePath("w")};
    EXPECT_EQ(sim({"generate"}).code, 1) << "neither --program-dir nor --database";
    EXPECT_EQ(
        sim(base + QStringList{"--municipality", "57", "--entity", "1", "--reference", "13", "--party", "PR"})
            .code,
        1);
    const Result refused = sim(base + QStringList{"--entity", "1", "--reference", "00", "--party", "PR"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("É Necessário escolher um Código de Municipio!")));
    const Result help = sim({"generate", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("2 the run counted errors"));
}

TEST(Cli, BudgetRunWritesFilesAndJsonReport) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.conn.reset();
    const QString json = fx.dir.filePath("run.json");
    ASSERT_TRUE(QDir().mkpath(fx.out())) << fx.out().toStdString();
    ASSERT_TRUE(QFileInfo(fx.out()).isDir());
    const Result r = sim({"generate",
                          "--database",
                          fx.path,
                          "--municipality",
                          "057",
                          "--entity",
                          "1",
                          "--reference",
                          "00",
                          "--party",
                          "PR",
                          "--files",
                          "OR.BAS",
                          "--output",
                          fx.out(),
                          "--work-dir",
                          fx.dir.filePath("w"),
                          "--json",
                          json,
                          "--zip"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(report["outcome"].toString(), "success");
    EXPECT_EQ(report["message"].toString(), QStringLiteral("Arquivos Gerados Com Sucesso!"));
    const QJsonArray files = report["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["file"].toString(), "OR201501.BAS");
    EXPECT_EQ(files[0]["status"].toInt(), 1);
    EXPECT_EQ(files[0]["lines"].toInt(), 1);
    EXPECT_EQ(report["archive"].toString(), fx.out() + "PAAAA/057201501P000001.zip");
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/OR201501.BAS")) << "packed, then deleted";
    const QJsonArray stats = report["statistics"].toArray();
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0]["statements"].toInt(), 1);
    EXPECT_TRUE(report["log"].toArray().isEmpty());
}

TEST(Cli, PrintDirWritesTheDocumentsAndAFailedPrintFailsTheRun) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.exec("UPDATE TABEMPRESA SET CEP = NULL"); // one error: the organ has no postal code
    fx.conn.reset();
    QDir().mkpath(fx.out());
    const QString print = fx.dir.filePath("impressos");
    const QStringList args = {"generate",
                              "--database",
                              fx.path,
                              "--municipality",
                              "057",
                              "--entity",
                              "1",
                              "--reference",
                              "00",
                              "--party",
                              "PR",
                              "--files",
                              "OR.BAS",
                              "--output",
                              fx.out(),
                              "--work-dir",
                              fx.dir.filePath("w"),
                              "--quiet"};
    const Result r = sim(args + QStringList{"--print-dir", print});
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    for (const char* f : {"OFICIO.pdf", "ETIQUETA.pdf", "RELATORIO_ERROS.pdf"})
        EXPECT_TRUE(QFileInfo(QDir(print).filePath(f)).size() > 1000) << f;

    QFile blocker(fx.dir.filePath("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Result bad = sim(args + QStringList{"--print-dir", blocker.fileName() + "/sub"});
    EXPECT_EQ(bad.code, 4);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("não foi possível gravar"))) << bad.err.toStdString();
}
