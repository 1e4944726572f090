// The court code tables: saved tables, the fixed-width text export and the
// import that replaces a table only after reading its file whole.
#include "registers/courttables.h"
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/printers.h"

#include "core/cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::registers;

namespace {
// Reads a whole file through the shared test helper, so that a check can compare a table file's
// bytes before and after an import.
QByteArray le(const QString& path) {
    return test::leArquivo(path);
}
// Writes the bytes and fails the test if the write fails; an ASSERT inside a void helper returns
// only from the helper, so the calling test goes on to its next line.
void grava(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(test::gravaArquivo(path, bytes));
}
} // namespace

// Each list has a fixed XML file name, and the text path keeps the folder while swapping the
// extension for .TXT. The name lookup ignores case, so "extra_orc" finds ExtraOrc, and an unknown
// name gives an empty optional rather than a default list.
TEST(TabelasTCE, NomesDosArquivos) {
    EXPECT_EQ(arquivoTabela(ListaTCE::ExtraOrc), "TCMCE_EXTRA_ORC.XML");
    EXPECT_EQ(arquivoTabela(ListaTCE::FonteRecurso), "TCMCE_FONTE_RECURSO.XML");
    EXPECT_EQ(caminhoTexto("/d/ARQ2015/TCMCE_FONTE_RECURSO.XML"), "/d/ARQ2015/TCMCE_FONTE_RECURSO.TXT");
    EXPECT_EQ(listaPorNome("extra_orc"), ListaTCE::ExtraOrc);
    EXPECT_FALSE(listaPorNome("OUTRA").has_value());
}

TEST(TabelasTCE, ExportaEImportaSemPerda) {
    QTemporaryDir dir;
    const QString xml = caminhoTabela(dir.path(), ListaTCE::FonteRecurso);
    bool criado = false;
    // The temporary folder is new, so garanteTabela has to create the file and reports that
    // through criado; the file it creates loads as a table with no rows.
    ASSERT_TRUE(garanteTabela(xml, &criado));
    EXPECT_TRUE(criado);
    TabelaTCE vazia;
    ASSERT_TRUE(vazia.carrega(xml));
    EXPECT_TRUE(vazia.linhas.empty());

    TabelaTCE t;
    // The rows are saved out of code order (B, A, E) so that the export can be seen putting them
    // in code order.
    t.linhas = {{"B", QStringLiteral("CONVÊNIOS ESTADUAIS PARA A SAÚDE")},
                {"A", QStringLiteral("CONVÊNIOS ESTADUAIS PARA EDUCAÇÃO")},
                {"E", QStringLiteral("OUTROS CONVÊNIOS ESTADUAS")}};
    ASSERT_TRUE(t.grava(xml));

    TabelaTCE lida;
    ASSERT_TRUE(lida.carrega(xml));
    // An empty search string selects every row. The resource-source list takes no host codes, so
    // the last argument is empty.
    const std::vector<CodigoTCE> linhas =
        linhasExportacao(ListaTCE::FonteRecurso, lida, lida.pesquisa(""), {});
    const QString txt = caminhoTexto(xml);
    ASSERT_TRUE(gravaTexto(txt, linhas));

    // Windows-1252, CR LF, 270 characters a line, in code order.
    const QByteArray bytes = le(txt);
    // Splitting at LF gives four pieces for three lines: the last piece is the empty text after
    // the final LF. Each line is 271 bytes, which is its 270 characters plus the CR.
    const QList<QByteArray> l = bytes.split('\n');
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].size(), 271);
    // The code A is padded to 20 columns and the description follows at column 21. Each accented
    // letter takes a single byte.
    EXPECT_TRUE(l[0].startsWith("A                   CONV\xCANIOS ESTADUAIS PARA EDUCA\xC7\xC3O    "));
    EXPECT_TRUE(l[2].startsWith("E  "));

    // Import into a table that held something else: replaced whole.
    TabelaTCE outra;
    outra.linhas = {{"Z", "ANTIGA"}};
    ASSERT_TRUE(outra.grava(xml));
    QString erro;
    int n = 0;
    // Before this import the table file held only the row "Z". Afterwards n counts the three rows
    // read, and the file holds those rows only.
    ASSERT_EQ(importaTexto(txt, xml, &erro, &n), ResultadoImportacao::Concluida) << erro.toStdString();
    EXPECT_EQ(n, 3);
    TabelaTCE reimportada;
    ASSERT_TRUE(reimportada.carrega(xml));
    std::vector<CodigoTCE> esperado;
    // The expected rows are rebuilt in the order that the export used. Equality therefore also
    // shows that the import keeps the rows in file order.
    for (int i : lida.pesquisa(""))
        esperado.push_back(lida.linhas[i]);
    EXPECT_EQ(reimportada.linhas, esperado);
    // The search reads the description without regard to case.
    ASSERT_EQ(reimportada.pesquisa(QStringLiteral("saúde")).size(), 1u);
}

// The code is the first 20 columns, trimmed, and the description is the next 250 columns, trimmed.
// Anything past column 270 is dropped. Blank lines count toward totalLinhas but give no row.
TEST(TabelasTCE, LinhaLongaCortaADescricaoEm250) {
    QByteArray linha = "100002004           ";
    linha += QByteArray(250, 'D');
    linha += "EXCESSO ALEM DOS 270";
    // The input has three lines: an empty one, one of three blanks, and the long one. That gives
    // totalLinhas 3 and a single row.
    LeituraTexto r = leTexto("\r\n   \r\n" + linha + "\r\n");
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.totalLinhas, 3);
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].codigo, "100002004");
    EXPECT_EQ(r.linhas[0].descricao, QString(250, QLatin1Char('D')));

    // A code that fills its 20 characters ends where the description starts.
    r = leTexto("12345678901234567890Restos a Pagar 2004   ");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.linhas[0].codigo, "12345678901234567890");
    EXPECT_EQ(r.linhas[0].descricao, "Restos a Pagar 2004");

    // An export cuts a long description to its width.
    EXPECT_EQ(linhaTexto({"1", QString(300, QLatin1Char('x'))}).size(), 270);
}

// Whatever the cause of a refusal, the table file stays the same byte for byte. The error names
// the 1-based line.
TEST(TabelasTCE, ArquivoMalFormadoNaoTocaATabela) {
    QTemporaryDir dir;
    const QString xml = caminhoTabela(dir.path(), ListaTCE::ExtraOrc);
    TabelaTCE t;
    t.linhas = {{"100000101", "EXECUTIVO"}};
    ASSERT_TRUE(t.grava(xml));
    const QByteArray antes = le(xml);
    const QString txt = dir.filePath("entrada.txt");

    // Line 3 has no code.
    grava(txt, "100002004           Restos a Pagar 2004\r\n"
               "199999999           Repasse do Duodecimo da Camara\r\n"
               "                    Sem codigo\r\n");
    QString erro;
    EXPECT_EQ(importaTexto(txt, xml, &erro), ResultadoImportacao::Recusada);
    EXPECT_TRUE(erro.contains("Linha 3")) << erro.toStdString();
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao fazer a Importação."))) << erro.toStdString();
    EXPECT_EQ(le(xml), antes);

    // A NUL byte on line 2: not a text file.
    const char comNulo[] = "100002004           Restos a Pagar 2004\r\n1999\0\0\0\r\n";
    // Subtracting 1 from sizeof drops the literal's terminating NUL but keeps the embedded ones. A
    // QByteArray built from a plain char pointer would stop at the first NUL.
    grava(txt, QByteArray(comNulo, sizeof comNulo - 1));
    EXPECT_EQ(importaTexto(txt, xml, &erro), ResultadoImportacao::Recusada);
    EXPECT_TRUE(erro.contains("Linha 2")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("nulo")) << erro.toStdString();
    EXPECT_EQ(le(xml), antes);

    // A byte that Windows-1252 does not define.
    grava(txt, "100002004           Restos \x81 Pagar\r\n");
    EXPECT_EQ(importaTexto(txt, xml, &erro), ResultadoImportacao::Recusada);
    EXPECT_TRUE(erro.contains("Linha 1")) << erro.toStdString();
    EXPECT_EQ(le(xml), antes);

    // Missing text file; missing table file.
    EXPECT_EQ(importaTexto(dir.filePath("nao.txt"), xml, &erro), ResultadoImportacao::Recusada);
    EXPECT_EQ(erro, QStringLiteral("Arquivo TXT não foi encontrado na pasta Escolhida. Verifique!"));
    grava(txt, "1 X\r\n");
    // The table file has to exist already. The import does not create it, unlike garanteTabela.
    EXPECT_EQ(importaTexto(txt, dir.filePath("falta.XML"), &erro), ResultadoImportacao::Recusada);
    EXPECT_TRUE(erro.contains(QStringLiteral("não foi encontrado na pasta Padrão do Banco de Dados")));

    // Only blank lines: an empty table, and the import is done.
    grava(txt, "\r\n      \r\n");
    int n = -1;
    // A file of blank lines alone is accepted. It empties the table, and the count comes back as 0
    // rather than staying at -1.
    EXPECT_EQ(importaTexto(txt, xml, &erro, &n), ResultadoImportacao::Concluida);
    EXPECT_EQ(n, 0);
    TabelaTCE vazia;
    ASSERT_TRUE(vazia.carrega(xml));
    EXPECT_TRUE(vazia.linhas.empty());
}

// Of the four accounts, account 3 has an empty court code and account 4 has no distribution rows,
// so only accounts 1 and 2 are read from the host. Account 1 has two DESDIS rows but still yields
// one code.
TEST(TabelasTCE, ExportacaoExtraAcrescentaOsCodigosDoHost) {
    test::Fixture fx;
    const char* ext = "INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, BALCO_TCE, DESCRICAO) VALUES (?,?,?,?,?)";
    fx.exec(ext, {1, 1, "21101", "100000101", "INSS"});
    fx.exec(ext, {2, 1, "21102", "100000102", QStringLiteral("ISS RETIDO")});
    fx.exec(ext, {3, 1, "21103", "", "SEM CODIGO"});
    fx.exec(ext, {4, 1, "21104", "100000104", "SEM FICHAS"});
    for (int f = 1; f <= 3; ++f) {
        fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (?, 1, 'S', ?)",
                {100 + f, f});
        fx.exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (?, 1, 'S', ?)",
                {100 + f, f});
    }
    // A second pair for account 1: still one line.
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (201, 1, 'S', 1)");
    db::Transaction tx = fx.conn->begin();
    // The host codes are read inside a transaction, which is committed once the read is done.
    const std::vector<CodigoTCE> host = codigosExtraHost(tx);
    tx.commit();
    ASSERT_EQ(host.size(), 2u);
    EXPECT_EQ(host[0], (CodigoTCE{"100000101", "INSS"}));

    TabelaTCE t;
    t.linhas = {{"100000101", "CONSIGNACOES"}, {"200000101", "LEGISLATIVO"}};
    // The table has 100000101 and 200000101, and the host has 100000101 and 100000102. The host
    // code that the table already holds adds no line, and 100000102 is appended as the third line.
    const auto extra = linhasExportacao(ListaTCE::ExtraOrc, t, t.pesquisa(""), host);
    ASSERT_EQ(extra.size(), 3u);
    EXPECT_EQ(extra[2], (CodigoTCE{"100000102", "ISS RETIDO"}));
    // The resource-source export writes the table's rows only.
    EXPECT_EQ(linhasExportacao(ListaTCE::FonteRecurso, t, t.pesquisa(""), host).size(), 2u);
}

// CR LF, a lone LF, a lone CR and a trailing Ctrl-Z must all read as the same two rows. ASCII-only
// text reports Windows-1252. Text with multi-byte UTF-8 sequences and no leading mark reports
// UTF-8.
TEST(TabelasTCE, FinsDeLinhaDeOutrosProgramasECodificacao) {
    const QByteArray a = "100002004           Restos a Pagar 2004";
    const QByteArray b = "199999999           Repasse do Duodecimo";
    struct Caso {
        const char* nome;
        QByteArray bytes;
        const char* codificacao;
    };
    const Caso casos[] = {
        {"CR LF", a + "\r\n" + b + "\r\n", "Windows-1252"},
        {"LF", a + "\n" + b, "Windows-1252"},
        {"CR alone", a + "\r" + b + "\r", "Windows-1252"},
        {"a final Ctrl-Z", a + "\r\n" + b + "\r\n\x1A", "Windows-1252"},
        {"Ctrl-Z after a line without its end", a + "\r" + b + "\x1A", "Windows-1252"},
        {"UTF-8 without the mark", a + "\r\n" + b + " \xC3\xA0 C\xC3\xA2mara\r\n", "UTF-8"},
    };
    for (const Caso& c : casos) {
        const LeituraTexto r = leTexto(c.bytes);
        ASSERT_TRUE(r.ok) << c.nome << ": " << r.erro.toStdString();
        ASSERT_EQ(r.linhas.size(), 2u) << c.nome;
        EXPECT_EQ(r.linhas[1].codigo, QStringLiteral("199999999")) << c.nome;
        EXPECT_TRUE(r.linhas[1].descricao.startsWith(QStringLiteral("Repasse do Duodecimo"))) << c.nome;
        EXPECT_EQ(r.codificacao, QString::fromLatin1(c.codificacao)) << c.nome;
    }
    // These are the same bytes as the UTF-8 case but without the final line end. They still decode
    // as UTF-8 to the accented description, so the detection does not depend on how the last line
    // ends.
    EXPECT_EQ(leTexto(a + "\r\n" + b + " \xC3\xA0 C\xC3\xA2mara").linhas[1].descricao,
              QStringLiteral("Repasse do Duodecimo à Câmara"));
    // Only the byte is written in capitals.
    EXPECT_EQ(leTexto(a + "\x81\r\n").erro,
              QStringLiteral(
                  "Linha 1: byte 0x81 não é um caractere Windows-1252; o arquivo não é um arquivo texto."));
}
