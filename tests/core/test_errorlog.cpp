/*
 * Tests ErrorLog by logging rows through escreveErro and verificaTamanhoMinimo against a
 * RunContext from fileContext, then checking the rows, the counter label, the file labels and the
 * filter. The tests show that a warning is stored but not counted and leaves the file's status
 * alone. An error sets StatusArquivo to ComErros, raises totalErros and sends the new counter text
 * through onLabel. Each row takes its tipo from the file's code and title and its linha from the
 * context's last line.
 */
#include "support/printers.h"

#include "core/errorlog.h"
#include "core/runcontext.h"

#include <gtest/gtest.h>

using namespace velm;

namespace {
// Builds the context of file 103 with status Sucesso, so a test can see whether a call changed it;
// UltimaLinha is what an error row copies into its linha field.
RunContext fileContext() {
    RunContext ctx;
    ctx.CodigoArquivo = QStringLiteral("103");
    ctx.TituloArquivo = QStringLiteral("ÓRGÃOS");
    ctx.UltimaLinha = QStringLiteral("\"103\",\"057\"");
    ctx.StatusArquivo = FileState::Sucesso;
    return ctx;
}
} // namespace

TEST(ErrorLog, WarningThenErrorAndTheCounterLabel) {
    ErrorLog log;
    log.reset();
    RunContext ctx = fileContext();
    QStringList labels;
    // Collects every label the log announces; after the second error the last one must equal
    // errorLabel.
    log.onLabel = [&](const QString& l) { labels << l; };
    log.escreveErro(ctx, 4, QStringLiteral("ID A"), QStringLiteral("aviso"), QStringLiteral("V"),
                    QStringLiteral("S"), Severity::Advertencia);
    EXPECT_EQ(log.errorLabel(), QStringLiteral("...")) << "warnings are not counted";
    EXPECT_EQ(ctx.StatusArquivo, FileState::Sucesso) << "a warning leaves the file as it was";
    // No severity is passed here, so the row is logged as an error, status "ERRO".
    log.escreveErro(ctx, 5, QStringLiteral("ID B"), QStringLiteral("erro"), QStringLiteral("V"),
                    QStringLiteral("S"));
    ASSERT_EQ(log.rows().size(), 2u);
    EXPECT_EQ(log.rows()[0].status, QStringLiteral("ADVERTENCIA"));
    EXPECT_EQ(log.rows()[1].status, QStringLiteral("ERRO"));
    EXPECT_EQ(log.rows()[1].tipo, QStringLiteral("103 - ÓRGÃOS"));
    EXPECT_EQ(log.rows()[1].linha, ctx.UltimaLinha);
    EXPECT_EQ(ctx.StatusArquivo, FileState::ComErros) << "an error marks the file";
    // The label is singular for one error and plural from two on, as checked after the third row.
    EXPECT_EQ(log.errorLabel(), QStringLiteral("1 Erro Encontrado."));
    log.escreveErro(ctx, 6, QStringLiteral("ID C"), QStringLiteral("erro"), QStringLiteral("V"),
                    QStringLiteral("S"));
    EXPECT_EQ(log.errorLabel(), QStringLiteral("2 Erros Encontrados."));
    EXPECT_EQ(log.totalErros(), 2);
    // One warning and two errors of the same file still give a single file label.
    EXPECT_EQ(log.fileLabels(), QStringList{QStringLiteral("103 - ÓRGÃOS")}) << "one label per file";
    EXPECT_EQ(labels.last(), QStringLiteral("2 Erros Encontrados."));

    // filtered returns row indices in log order, chosen by kind and file label: "Advertências"
    // picks row 0, "Erros" with an empty file picks rows 1 and 2, both kinds for file 103 picks
    // all three, and a file with no rows gives none.
    EXPECT_EQ(log.filtered(QStringLiteral("Advertências"), QStringLiteral("TODOS")), std::vector<int>{0});
    EXPECT_EQ(log.filtered(QStringLiteral("Erros"), QString()), (std::vector<int>{1, 2}));
    EXPECT_EQ(log.filtered(QStringLiteral("Erros e Advertências"), QStringLiteral("103 - ÓRGÃOS")).size(),
              3u);
    EXPECT_TRUE(log.filtered(QString(), QStringLiteral("104 - UNIDADES ORÇAMENTÁRIAS")).empty());
}

// The minimum is five non-blank characters: blanks only and a null value fail with the plain
// message, "AB CD" has four and fails with the value quoted and a trailing blank, "ABCDE" and " A
// B C D E " both have five and pass.
TEST(ErrorLog, MinimumLengthCountsCharactersOtherThanBlanks) {
    struct Case {
        QString value;
        bool reported;
        QString shown;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("     "), true, QStringLiteral("CAMPO COM TAMANHO INVÁLIDO")},
        {QString(), true, QStringLiteral("CAMPO COM TAMANHO INVÁLIDO")},
        {QStringLiteral("AB CD"), true,
         QStringLiteral("CAMPO COM TAMANHO INVÁLIDO. VALOR DO CAMPO: \"AB CD\" ")},
        {QStringLiteral("ABCDE"), false, QString()},
        {QStringLiteral(" A B C D E "), false, QString()},
    };
    for (const Case& c : cases) {
        ErrorLog log;
        RunContext ctx = fileContext();
        // The sequence number 6 passed here is expected back in the row's seq.
        log.verificaTamanhoMinimo(ctx, 6, QStringLiteral("NOME"), c.value, QString());
        ASSERT_EQ(log.rows().size(), c.reported ? 1u : 0u) << c.value.toStdString();
        EXPECT_EQ(ctx.StatusArquivo, c.reported ? FileState::ComErros : FileState::Sucesso);
        if (!c.reported) continue;
        EXPECT_EQ(log.rows()[0].corrigir, c.shown);
        EXPECT_EQ(log.rows()[0].erro,
                  QStringLiteral("CONTEÚDO DO CAMPO ESTA MENOR QUE O TAMANHO MÍNIMO (5 CARACTER)."));
        EXPECT_EQ(log.rows()[0].seq, 6);
    }
}

// The 100- and 300-character texts are cut: id to 60 characters, erro, corrigir and solucao to 256
// each.
TEST(ErrorLog, LongTextsAreCutToTheirFieldSizes) {
    ErrorLog log;
    RunContext ctx = fileContext();
    log.escreveErro(ctx, 1, QString(100, QLatin1Char('I')), QString(300, QLatin1Char('E')),
                    QString(300, QLatin1Char('V')), QString(300, QLatin1Char('S')));
    const LogRow& r = log.rows()[0];
    EXPECT_EQ(r.id.size(), 60);
    EXPECT_EQ(r.erro.size(), 256);
    EXPECT_EQ(r.corrigir.size(), 256);
    EXPECT_EQ(r.solucao.size(), 256);
}
