// velm-sim court-table: the court code tables exported and imported from the
// command line.
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/printers.h"
#include "support/velmsim.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velm;

namespace {
using Saida = test::SimSaida;

// The folder is handed to rodaSim; the import below expects the table file to appear in this same
// folder, which is the program folder when only --database is given.
Saida simEm(const QString& pasta, const QStringList& args) {
    return test::rodaSim(args, pasta);
}

QByteArray le(const QString& path) {
    return test::leArquivo(path);
}
// On failure ASSERT_TRUE returns from grava alone, so the calling test carries on.
void grava(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(test::gravaArquivo(path, bytes));
}
} // namespace

TEST(CliTabelaTCE, ImportaExportaERecusaArquivoMalFormado) {
    QTemporaryDir dir;
    const QString entrada = dir.filePath("fontes.txt");
    // Each record is a code column of 20 characters, the letter and its padding, then the
    // description; the bytes outside ASCII must come back unchanged on export.
    QByteArray texto = "A                   CONV\xCANIOS ESTADUAIS PARA EDUCA\xC7\xC3O\r\n"
                       "\r\n"
                       "B                   ";
    // 255 description characters, more than the 250 the export keeps.
    texto += QByteArray(255, 'S') + "\r\n";
    grava(entrada, texto);

    // With --database alone the program folder is the current folder; a
    // missing table file is created before the import.
    const QStringList base = {"court-table", "--table", "FONTE_RECURSO", "--database",
                              dir.filePath("nada.fdb")};
    // The subcommand goes right after court-table, before the shared options and the input file.
    Saida r = simEm(dir.path(), QStringList{base[0], "import"} + base.mid(1) + QStringList{entrada});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString tabela = dir.filePath("TCMCE_FONTE_RECURSO.XML");
    ASSERT_TRUE(QFile::exists(tabela));

    const QString saida = dir.filePath("saida.txt");
    r = simEm(dir.path(), QStringList{base[0], "export"} + base.mid(1) + QStringList{saida});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QByteArray esperado = "A                   CONV\xCANIOS ESTADUAIS PARA EDUCA\xC7\xC3O";
    // Exported records are padded with spaces to 270 characters, and the blank input line gives no
    // record.
    esperado = esperado.leftJustified(270, ' ') + "\r\n";
    // 20 + 255 = 275 characters in, cut to 20 + 250 = 270 out.
    esperado += "B                   " + QByteArray(250, 'S') + "\r\n";
    EXPECT_EQ(le(saida), esperado);

    // Line 2 is not text: refused, named, and the table stays as it was.
    const QByteArray antes = le(tabela);
    const char ruim[] = "C                   OUTRA\r\nD    \0\0\0\r\n";
    grava(entrada, QByteArray(ruim, sizeof ruim - 1));
    r = simEm(dir.path(), QStringList{base[0], "import"} + base.mid(1) + QStringList{entrada});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Linha 2")) << r.err.toStdString();
    EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    EXPECT_EQ(le(tabela), antes);

    // An unknown table name is refused even with a database option.
    EXPECT_EQ(
        simEm(dir.path(), {"court-table", "import", "--table", "OUTRA", "--database", "x", entrada}).code, 1);
    // EXTRA_ORC given neither --database nor --program-dir is refused.
    EXPECT_EQ(simEm(dir.path(), {"court-table", "import", "--table", "EXTRA_ORC", entrada}).code, 1);
}

TEST(CliTabelaTCE, ExportacaoExtraLeOsCodigosDoBanco) {
    test::Fixture fx;
    fx.exec(
        "INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, BALCO_TCE, DESCRICAO) VALUES (1, 1, '21101', '100000102', "
        "'ISS RETIDO')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (101, 1, 'S', 1)");
    fx.exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (101, 1, 'S', 1)");
    // The fixture's connection is released before velm-sim opens the same database file.
    fx.conn.reset();
    const QString saida = fx.dir.filePath("extra.txt");
    const Saida r =
        simEm(fx.dir.path(), {"court-table", "export", "--table", "EXTRA_ORC", "--database", fx.path, saida});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Both DESDIS and RECDIS point at EXTRA 1, yet one record comes out, its code taken from
    // BALCO_TCE.
    EXPECT_EQ(le(saida), QByteArray("100000102           ISS RETIDO").leftJustified(270, ' ') + "\r\n");
    // The export also leaves the table file in the folder.
    EXPECT_TRUE(QFile::exists(fx.dir.filePath("TCMCE_EXTRA_ORC.XML")));
}
