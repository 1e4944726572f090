// Small text and file helpers of the registers.
#include "core/textohelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velm::sim;

// TiraEspacosEsquerda drops leading blanks and tabs only. Maiusculas upper-cases plain ASCII
// letters and leaves ç, ã and é as they are. NumeroComZeros drops non-digits and keeps the
// rightmost n digits, padding with zeros on the left ("a123" gives "23", empty gives "000").
// CompletaEspacos pads on the right with blanks or cuts to the length.
TEST(TextoHelpers, EspacosMaiusculasZerosECompletaEspacos) {
    EXPECT_EQ(TiraEspacosEsquerda(QStringLiteral(" \t A B ")), QStringLiteral("A B "));
    EXPECT_EQ(Maiusculas(QStringLiteral("ação é x1")), QStringLiteral("AçãO é X1"));
    EXPECT_EQ(NumeroComZeros(QStringLiteral("1.2"), 2), QStringLiteral("12"));
    EXPECT_EQ(NumeroComZeros(QStringLiteral("7"), 2), QStringLiteral("07"));
    EXPECT_EQ(NumeroComZeros(QStringLiteral("a123"), 2), QStringLiteral("23"));
    EXPECT_EQ(NumeroComZeros(QString(), 3), QStringLiteral("000"));
    EXPECT_EQ(CompletaEspacos(QStringLiteral("AB"), 4), QStringLiteral("AB  "));
    EXPECT_EQ(CompletaEspacos(QStringLiteral("ABCDE"), 3), QStringLiteral("ABC"));
}

// ContaLinhas counts a last line without a newline ("a\nb" is 2), gives 0 for an empty file and -1
// for a missing one. ApagaArquivos deletes files matching a wildcard and returns how many it
// removed; the folder GE_PASTA.BAS matches the pattern but is left in place.
TEST(TextoHelpers, ContaLinhasEApagaArquivos) {
    QTemporaryDir dir;
    auto grava = [&](const char* nome, const QByteArray& conteudo) {
        QFile f(dir.filePath(QString::fromLatin1(nome)));
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
    };
    grava("GE201501.BAS", "a\r\nb\r\nc\r\n");
    grava("GE201502.BAS", "a\nb");
    grava("OR201501.BAS", "");
    QDir(dir.path()).mkdir(QStringLiteral("GE_PASTA.BAS"));
    EXPECT_EQ(ContaLinhas(dir.filePath("GE201501.BAS")), 3);
    EXPECT_EQ(ContaLinhas(dir.filePath("GE201502.BAS")), 2);
    EXPECT_EQ(ContaLinhas(dir.filePath("OR201501.BAS")), 0);
    EXPECT_EQ(ContaLinhas(dir.filePath("NADA.BAS")), -1);
    EXPECT_EQ(ApagaArquivos(dir.filePath("GE*.BAS")), 2);
    EXPECT_FALSE(QFile::exists(dir.filePath("GE201501.BAS")));
    EXPECT_TRUE(QFile::exists(dir.filePath("OR201501.BAS")));
    EXPECT_TRUE(QDir(dir.filePath("GE_PASTA.BAS")).exists());
}
