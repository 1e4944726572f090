// velm-sim import-managers: a managers file into TCMCE_GEST, checked as a
// whole before anything is written.
#include "core/cp1252.h"
#include "support/fixture.h"
#include "support/velmsim.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace velm;

namespace {

using Saida = test::SimSaida;

Saida velmSim(const QStringList& args) {
    return test::rodaSim(args);
}

// The text goes through cp1252::encode, so names such as SILVA, JOÃO reach velm-sim as single-byte
// text; the path is returned for the command line.
QString arquivo(const QTemporaryDir& dir, const char* nome, const QString& texto) {
    const QString caminho = dir.filePath(QString::fromLatin1(nome));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(cp1252::encode(texto));
    return caminho;
}

// Opens a new admin connection on each call, after velm-sim has exited; returns the row count and,
// when nomes is given, appends NOME|CODLO for each manager in CODIGO order.
int gestores(const QString& banco, QStringList* nomes = nullptr) {
    auto c = db::Connection::open(test::embeddedAdmin(banco));
    db::Transaction tx = c->begin();
    const db::ResultSet rs = tx.query(QStringLiteral("SELECT NOME, CODLO FROM TCMCE_GEST ORDER BY CODIGO"));
    // The rows are already held in rs, so they are read after the commit.
    tx.commit();
    if (nomes)
        for (const db::Row& r : rs)
            *nomes << r[0].toString() + QLatin1Char('|') + r[1].toString();
    return rs.size();
}

// Comma-separated items with quoted texts, ending in CRLF; the quoted name holds a comma that must
// not split the item.
const QString kLinha1 = QStringLiteral("101,057,2015,1,01,02,\"11111111111\",\"C\",\"J\",\"0000000001\","
                                       "20150102,201501,\"SILVA, JOÃO\",0,00,1\r\n");
// Differs from kLinha1 in its key items and has 0 and 00 where kLinha1 has its two dates.
const QString kLinha2 = QStringLiteral(
    "101,057,2015,7,01,02,\"22222222222\",\"N\",\"E\",\"0000000002\",0,00,\"SOUZA, ANA\",0,03,0\r\n");

} // namespace

TEST(CliImportManagers, ImportaVerificaESaiComOCodigoCerto) {
    test::Fixture fx;
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('01', 'EXECUTIVO', '1')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '02', 'GABINETE', '2')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('01', '02', '01', 'GABINETE DO PREFEITO', '0201', '01')");
    fx.conn.reset();
    QTemporaryDir dir;

    // A bad line refuses the file: line and item named, nothing written.
    const QString ruim = arquivo(
        dir, "GE201502.BAS",
        kLinha1 + kLinha1 + QString(kLinha2).replace(QStringLiteral("2015,7,"), QStringLiteral("2015,7A,")));
    const QString ruim2 =
        arquivo(dir, "GE201503.BAS",
                kLinha1 + QString(kLinha1).replace(QStringLiteral("20150102"), QStringLiteral("20150231")));
    Saida s = velmSim({"import-managers", "--database", fx.path, ruim2});
    EXPECT_EQ(s.code, 1) << s.err.toStdString();
    // The expected item numbers, 3 for the fourth field and 10 for the eleventh, count the first
    // field as item 0.
    EXPECT_TRUE(s.err.contains(QStringLiteral("Linha 2, item 10"))) << s.err.toStdString();
    EXPECT_EQ(s.err.trimmed().count(QLatin1Char('\n')), 0) << "one line on stderr";
    EXPECT_EQ(gestores(fx.path), 0);
    s = velmSim({"import-managers", "--database", fx.path, ruim});
    EXPECT_EQ(s.code, 1) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Linha 3, item 3"))) << s.err.toStdString();
    EXPECT_EQ(gestores(fx.path), 0);

    // Options.
    EXPECT_EQ(velmSim({"import-managers", kLinha1}).code, 1) << "neither --program-dir nor --database";
    EXPECT_EQ(velmSim({"import-managers", "--database", fx.path, dir.filePath("NADA.BAS")}).code, 1);
    // A database that cannot be opened gives 4, as at the end of the test; 1 here shows the bad
    // file is found first.
    EXPECT_EQ(velmSim({"import-managers", "--database", dir.filePath("nada.fdb"), ruim2}).code, 1)
        << "the file is checked before the database is opened";

    // A good file, twice: every manager gets a key of its own.
    const QString bom = arquivo(dir, "GE201501.BAS", kLinha1 + kLinha2);
    s = velmSim({"import-managers", "--database", fx.path, bom});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.startsWith(QStringLiteral("O Arquivo foi Importado com Sucesso!")))
        << s.out.toStdString();
    QStringList nomes;
    EXPECT_EQ(gestores(fx.path, &nomes), 2);
    // The first manager's unit resolves to the CODLO seeded in TABUNIDADE; the second gets none.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("SILVA, JOÃO|0201"), QStringLiteral("SOUZA, ANA|")}));
    ASSERT_EQ(velmSim({"import-managers", "--database", fx.path, bom}).code, 0);
    // Importing the same file again adds two more rows instead of replacing the first two.
    EXPECT_EQ(gestores(fx.path), 4);

    // The database cannot be opened: exit 4.
    s = velmSim({"import-managers", "--database", dir.filePath("nada.fdb"), bom});
    EXPECT_EQ(s.code, 4) << s.err.toStdString();
}

TEST(CliImportManagers, ArquivoQueNaoEhTextoEhRecusadoECodificacaoEhDita) {
    test::Fixture fx;
    fx.conn.reset();
    QTemporaryDir dir;
    // Writes the bytes as given, with no encoding, unlike arquivo.
    auto grava = [&](const char* nome, const QByteArray& bytes) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    };
    // A NUL byte, and a UTF-16 file: refused at once, the line named.
    Saida s = velmSim({"import-managers", "--database", fx.path, grava("nul.bas", QByteArray("A\0\r\n", 4))});
    EXPECT_EQ(s.code, 1) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Linha 1: caractere nulo"))) << s.err.toStdString();
    // Little-endian UTF-16: the FF FE mark, then each Latin-1 byte of kLinha1 followed by a zero
    // byte.
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : kLinha1.toLatin1())
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    s = velmSim({"import-managers", "--database", fx.path, grava("utf16.bas", utf16)});
    EXPECT_EQ(s.code, 1) << s.err.toStdString();
    EXPECT_EQ(gestores(fx.path), 0);

    // UTF-8 text is read as UTF-8, and the output says so.
    s = velmSim({"import-managers", "--database", fx.path, grava("GE201501.BAS", kLinha1.toUtf8() + "\x1A")});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Codificação do arquivo: UTF-8"))) << s.out.toStdString();
    QStringList nomes;
    ASSERT_EQ(gestores(fx.path, &nomes), 1);
    // JOÃO read back intact shows the UTF-8 bytes were decoded as UTF-8.
    EXPECT_TRUE(nomes[0].startsWith(QStringLiteral("SILVA, JOÃO|"))) << nomes[0].toStdString();
}
