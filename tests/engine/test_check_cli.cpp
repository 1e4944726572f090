// velm-sim check as a program, and generate's --check: exit codes, the
// report's rows, and a run whose files the check refuses.
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/printers.h"
#include "support/velmsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace velm;

namespace {

// Text that is not a JSON object parses to an empty object, so every lookup on it reads as null
// and the expectation fails instead of the test crashing.
QJsonObject json(const QString& path) {
    return QJsonDocument::fromJson(test::leArquivo(path)).object();
}

// A budget host whose only organ has the code given.
void semeia(test::Fixture& fx, const QString& orgao) {
    // The organ code is bound only into the DESDIS row below. The other tables get the same fixed
    // rows in both tests, so the organ code is the one thing the two tests vary.
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE) VALUES (?,?,?,?,?)",
            {QStringLiteral("1"), QStringLiteral("PREFEITURA"), 2015, QStringLiteral("Cidade"),
             QStringLiteral("Prefeito")});
    fx.exec(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CGC, ENDERECO, BAIRRO, CEP, PODER) "
        "VALUES (1, 'Prefeitura Municipal', 1, 2, '11111111000111', 'Rua A', 'Centro', '62000-000', '01')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, ?, '01', 'N')",
            {orgao});
    fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, IE, BALCO) VALUES (1, 1, 1, '21')");
    // Drops the fixture's own connection once the rows are in, before velm-sim is run as a
    // separate program against the same database file.
    fx.conn.reset();
}

// Both tests share this generate command, which asks for OR.BAS alone and writes into the
// fixture's folders. Options in mais go last, so a test adds --json, --check or --zip without
// restating the rest.
QStringList geracao(const test::Fixture& fx, const QStringList& mais) {
    return QStringList{"generate",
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
                       "--quiet"} +
           mais;
}

} // namespace

TEST(CheckCli, ExitCodesAndReport) {
    test::Fixture fx;
    semeia(fx, QStringLiteral("02"));
    // The output folder must exist before generating. The run writes into its PAAAA subfolder,
    // which the checks below read.
    ASSERT_TRUE(QDir().mkpath(fx.out()));
    const test::SimSaida g = test::rodaSim(geracao(fx, {}));
    ASSERT_EQ(g.code, 0) << g.err.toStdString();
    const QString pasta = fx.out() + QStringLiteral("PAAAA");
    const QString relatorio = fx.dir.filePath("check.json");

    // Here check is given the whole folder, and later a single file. The clean row shows the file,
    // its record type and the tab-separated counts 1, 0 and 0.
    const test::SimSaida limpo = test::rodaSim({"check", pasta, "--json", relatorio});
    EXPECT_EQ(limpo.code, 0) << limpo.out.toStdString() << limpo.err.toStdString();
    EXPECT_TRUE(limpo.out.contains(QStringLiteral("OR201501.BAS\t103-ÓRGÃOS\t1\t0\t0")))
        << limpo.out.toStdString();
    EXPECT_EQ(json(relatorio)["outcome"].toString(), "clean");
    EXPECT_EQ(json(relatorio)["files"].toArray().size(), 1);

    // LF line ends: errors found, the row in the report.
    const QString or1 = pasta + QStringLiteral("/OR201501.BAS");
    // Turning CRLF into LF in the one-line file breaks the line-end rule. The report path is
    // reused, so this check overwrites the clean report.
    QByteArray bytes = test::leArquivo(or1);
    ASSERT_TRUE(test::gravaArquivo(or1, bytes.replace("\r\n", "\n")));
    const test::SimSaida erros = test::rodaSim({"check", or1, "--json", relatorio});
    // Exit code 2 is the errors outcome, the same code generate gives in the next test when its
    // check finds an error.
    EXPECT_EQ(erros.code, 2) << erros.out.toStdString();
    const QJsonObject r = json(relatorio);
    EXPECT_EQ(r["outcome"].toString(), "errors");
    EXPECT_EQ(r["errors"].toInt(), 1);
    const QJsonArray log = r["log"].toArray();
    ASSERT_EQ(log.size(), 1);
    const QJsonObject row = log[0].toObject();
    // The line-end row carries SEQ 0, whereas the field error in the next test carries SEQ 4.
    EXPECT_EQ(row["SEQ"].toInt(), 0);
    EXPECT_EQ(row["STATUS"].toString(), "ERRO");
    EXPECT_EQ(row["TIPO"].toString(), QStringLiteral("103 - ÓRGÃOS"));
    EXPECT_EQ(row["ID"].toString(), "OR201501.BAS LINHA 1");
    EXPECT_EQ(row["ERRO"].toString(), QStringLiteral("1 DE 1 LINHAS NÃO TERMINAM EM CR LF."));
    // The remaining columns only have to be filled; their wording is not pinned here.
    for (const char* key : {"CORRIGIR", "SOLUCAO", "LINHA"})
        EXPECT_FALSE(row[key].toString().isEmpty()) << key;

    // Not readable, and bad options.
    EXPECT_EQ(test::rodaSim({"check", fx.dir.filePath("nada"), "--json", relatorio}).code, 4);
    EXPECT_EQ(json(relatorio)["outcome"].toString(), "unreadable");
    EXPECT_EQ(test::rodaSim({"check"}).code, 1);
    EXPECT_EQ(test::rodaSim({"check", pasta, "--json", ""}).code, 1);
}

// generate --check: a one-character organ code (the comma of "2," dropped by
// the encoder) passes the writers but not the check; the run ends with
// errors and packs nothing.
TEST(CheckCli, GenerateCheckReportsLikeARecordError) {
    test::Fixture fx;
    semeia(fx, QStringLiteral("2,"));
    ASSERT_TRUE(QDir().mkpath(fx.out()));
    const QString relatorio = fx.dir.filePath("run.json");
    // Without --check the same data gives exit 0, so only the check catches the short code.
    const test::SimSaida sem = test::rodaSim(geracao(fx, {"--json", relatorio}));
    EXPECT_EQ(sem.code, 0) << sem.err.toStdString();

    // Although --zip is asked for, a run with errors packs nothing: archive is null and the file
    // stays loose in PAAAA.
    const test::SimSaida com = test::rodaSim(geracao(fx, {"--check", "--zip", "--json", relatorio}));
    EXPECT_EQ(com.code, 2) << com.err.toStdString() << com.out.toStdString();
    const QJsonObject r = json(relatorio);
    EXPECT_EQ(r["outcome"].toString(), "errors");
    EXPECT_TRUE(r["archive"].isNull());
    const QJsonArray log = r["log"].toArray();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].toObject()["TIPO"].toString(), QStringLiteral("103 - ÓRGÃOS"));
    EXPECT_EQ(log[0].toObject()["SEQ"].toInt(), 4);
    EXPECT_EQ(log[0].toObject()["ERRO"].toString(),
              QStringLiteral("CÓDIGO COM 1 CARACTERES; O CAMPO TEM 2."));
    // Status 0 here, against the status 1 of a file generated with success in the CLI tests.
    EXPECT_EQ(r["files"].toArray()[0].toObject()["status"].toInt(), 0);
    EXPECT_TRUE(QFileInfo::exists(fx.out() + QStringLiteral("PAAAA/OR201501.BAS")));
}
