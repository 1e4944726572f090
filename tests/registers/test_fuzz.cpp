// The readers of files that come from outside (managers files GE*.BAS,
// court code tables in their text form, payroll files .CPF), fed thousands of deterministic
// mutations of good files: each one ends, within its time limit, in an
// accepted file or a refusal naming why, and a refused file changes neither
// the database nor the table file.
#include "core/cp1252.h"
#include "registers/comparafolha.h"
#include "registers/courttables.h"
#include "registers/folha.h"
#include "registers/gestores.h"
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/folha.h"
#include "support/limite.h"
#include "support/semeia.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace velm;
using namespace velm::registers;

namespace {

// Mutations of a good file: bits flipped, bytes put in, taken out or
// repeated, the file cut; the bytes put in favour those that readers of
// text trip on.
class Mutador {
  public:
    // A fixed seed makes every run produce the same mutations, so the index in a failure message
    // is enough to reproduce the case.
    explicit Mutador(unsigned semente) : gen_(semente) {}

    // Applies 1 to 4 random edits. The position p lies in [0, n) and is 0 for an empty array, so
    // the cases that need a byte check that n > 0.
    QByteArray muta(QByteArray b) {
        const int vezes = 1 + int(gen_() % 4);
        for (int v = 0; v < vezes; ++v) {
            const qsizetype n = b.size();
            const qsizetype p = n > 0 ? qsizetype(gen_() % quint64(n)) : 0;
            // The nine cases: flip one bit, overwrite a byte with a special byte, insert a special
            // byte, insert any byte, remove 1 to 8 bytes, copy a slice of 1 to 40 bytes from
            // elsewhere, truncate at p, insert a run of 1 to 300 copies of one special byte, or
            // append a special byte.
            switch (gen_() % 9) {
            case 0:
                if (n > 0) b[p] = char(b[p] ^ char(1u << (gen_() % 8)));
                break;
            case 1:
                if (n > 0) b[p] = especial();
                break;
            case 2:
                b.insert(p, especial());
                break;
            case 3:
                b.insert(p, char(gen_() % 256));
                break;
            case 4:
                if (n > 0) b.remove(p, 1 + qsizetype(gen_() % 8));
                break;
            case 5:
                if (n > 0) b.insert(p, b.mid(qsizetype(gen_() % quint64(n)), 1 + qsizetype(gen_() % 40)));
                break;
            case 6:
                b.truncate(p);
                break;
            case 7:
                b.insert(p, QByteArray(1 + int(gen_() % 300), especial()));
                break;
            default:
                b.append(especial());
                break;
            }
        }
        return b;
    }

  private:
    // Picks one byte from a fixed set, with each entry equally likely.
    char especial() {
        static const char bytes[] = {'\0',   '\x1A', '\r',   '\n',   '"',    ',',    ' ',
                                     '\t',   '\x81', '\x9D', '\xC3', '\x83', '\xFF', '\xFE',
                                     '\x7F', '\x80', '\xEF', '\xBB', '\xBF', '0'};
        return bytes[gen_() % sizeof bytes];
    }
    std::mt19937_64 gen_;
};

// Each test runs 2500 mutations. Reading is allowed 5 seconds per input, and a database import 60
// seconds.
constexpr int kMutacoes = 2500;
constexpr auto kLimiteLeitura = std::chrono::seconds(5);
constexpr auto kLimiteBanco = std::chrono::seconds(60);

} // namespace

TEST(Fuzz, ArquivoDeGestores) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    const QString bom = QStringLiteral("101,057,2015,1,01,02,\"11111111111\",\"C\",\"J\",\"0000000001\","
                                       "20150102,201501,\"SILVA, JOÃO DA\",0,00,1\r\n"
                                       "101,057,2015,9,01,02,\"22222222222\",\"N\",\"E\",\"0000000002\",0,00,"
                                       "\"SOUZA, MARIA, FILHA\",0,03,0\r\n"
                                       "\r\n"
                                       "101,057,2015,1,1,2,\"33333333333\",\"C\",\"J\",\"\",2015010,201501,"
                                       "\"PEREIRA \"\"PAI\"\" JOSE\",0,56,1\r\n");
    const QByteArray bases[] = {cp1252::encode(bom), "\xEF\xBB\xBF" + bom.toUtf8()};
    Mutador m(20150101);
    // Accepted and refused inputs must each exceed one twentieth of the runs, so the mutations
    // test both paths. pelaBase counts the database rounds.
    int aceitos = 0, recusados = 0, pelaBase = 0;
    for (int i = 0; i < kMutacoes; ++i) {
        // Even indices mutate the Windows-1252 copy and odd indices the UTF-8 copy.
        const QByteArray entrada = m.muta(bases[i % 2]);
        // The message carries the input's bytes in hex, so any failing case can be replayed
        // exactly.
        const std::string oque =
            "managers file mutation " + std::to_string(i) + ": " + entrada.toHex().toStdString();
        const LeituraGestores l = test::comLimite(kLimiteLeitura, oque, [&] { return leGestores(entrada); });
        if (l.erro) {
            ++recusados;
            EXPECT_TRUE(l.gestores.empty()) << oque;
            EXPECT_TRUE(l.erro->mensagem().startsWith(QStringLiteral("Erro ao importar arquivo.\nLinha ")))
                << oque;
        } else {
            ++aceitos;
            EXPECT_TRUE(l.codificacao == QLatin1String("UTF-8") ||
                        l.codificacao == QLatin1String("Windows-1252"));
        }
        // Now and then the whole import, as the screen and the command line
        // run it: the database takes every manager read or nothing.
        if (i % 20 != 0) continue;
        ++pelaBase;
        // Counts the managers before the import, so the count afterwards can be compared against
        // it.
        const qint64 antes = fx.conn->begin().first("SELECT COUNT(*) FROM TCMCE_GEST")[0].toInt();
        qint64 gravados = 0;
        if (!l.erro) {
            const ApplyResult r = test::comLimite(kLimiteBanco, oque, [&] {
                RowSet t(gestorTable());
                return importaGestores(*fx.conn, t, l.gestores);
            });
            if (r.ok)
                gravados = r.inserted;
            else
                EXPECT_FALSE(mensagemImportacaoRecusada(r, l.gestores).isEmpty()) << oque;
            // A successful import must insert every manager read, and a refused one must insert
            // none and explain why.
            EXPECT_EQ(gravados, r.ok ? qint64(l.gestores.size()) : 0) << oque;
        }
        // The count afterwards must differ from the count before by exactly the number inserted:
        // all of the managers or none.
        EXPECT_EQ(fx.conn->begin().first("SELECT COUNT(*) FROM TCMCE_GEST")[0].toInt(), antes + gravados)
            << oque;
    }
    EXPECT_GT(aceitos, kMutacoes / 20);
    EXPECT_GT(recusados, kMutacoes / 20);
    EXPECT_GT(pelaBase, 0);
}

TEST(Fuzz, TabelaDoTribunalEmTexto) {
    QTemporaryDir dir;
    const QString xml = caminhoTabela(dir.path(), ListaTCE::ExtraOrc);
    TabelaTCE t;
    t.linhas = {{"100000101", QStringLiteral("EXECUTIVO")}};
    ASSERT_TRUE(t.grava(xml));
    const QString txt = dir.filePath(QStringLiteral("entrada.txt"));
    const QByteArray bom = cp1252::encode(
        QStringLiteral("100002004           Restos a Pagar 2004\r\n"
                       "199999999           Repasse do Duodécimo da Câmara\r\n"
                       "\r\n"
                       "200030000           Contribuição Previdenciária - Regime Próprio\r\n"));
    Mutador m(20150201);
    int aceitos = 0, recusados = 0;
    for (int i = 0; i < kMutacoes; ++i) {
        const QByteArray entrada = m.muta(bom);
        const std::string oque =
            "court table mutation " + std::to_string(i) + ": " + entrada.toHex().toStdString();
        const LeituraTexto lido = test::comLimite(kLimiteLeitura, oque, [&] { return leTexto(entrada); });
        if (lido.ok)
            ++aceitos;
        else {
            ++recusados;
            EXPECT_TRUE(lido.erro.startsWith(QStringLiteral("Linha ")))
                << oque << ": " << lido.erro.toStdString();
            EXPECT_TRUE(lido.linhas.empty()) << oque;
        }
        // Now and then the whole import, as the screen and the command line
        // run it: the table file replaced by what was read, or left as it was.
        if (i % 10 != 0) continue;
        {
            // Every tenth input is written to the text file and imported, so the import can be
            // checked against the in-memory read.
            QFile f(txt);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(entrada);
        }
        const QByteArray antes = test::leArquivo(xml);
        QString erro;
        int linhas = -1;
        const ResultadoImportacao r =
            test::comLimite(kLimiteLeitura, oque, [&] { return importaTexto(txt, xml, &erro, &linhas); });
        // The import must succeed exactly when leTexto accepted the same bytes. On success the
        // table holds exactly the rows that leTexto read.
        EXPECT_EQ(r == ResultadoImportacao::Concluida, lido.ok) << oque << ": " << erro.toStdString();
        if (r == ResultadoImportacao::Concluida) {
            TabelaTCE lida;
            ASSERT_TRUE(lida.carrega(xml)) << oque;
            EXPECT_EQ(lida.linhas, lido.linhas) << oque;
        } else {
            // On refusal the table file stays the same byte for byte.
            EXPECT_EQ(test::leArquivo(xml), antes) << oque;
        }
    }
    EXPECT_GT(aceitos, kMutacoes / 20);
    EXPECT_GT(recusados, kMutacoes / 20);
}

// The payroll files of a month (.CPF): each file read alone, and now and
// then the whole month read from its folder and imported, as the screen and
// the command line import it: the month's rows are the accepted files'
// lines, or, after a refusal, every staging table is as it was.
TEST(Fuzz, ArquivosDaFolha) {
    test::Fixture fx;
    QTemporaryDir dir;
    const std::map<QString, QByteArray> bons = test::arquivosFolhaBons();
    const std::vector<ArquivoFolha>& tipos = arquivosFolha();
    // Unlike the helper in the payroll tests, this snapshot orders by five columns.
    auto retrato = [&] {
        QString out;
        for (const ArquivoFolha& a : tipos)
            for (const db::Row& r :
                 test::consulta(*fx.conn, a.tabela.selectSql + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5")))
                for (const db::Value& v : r.values())
                    out += v.toString() + QLatin1Char('|');
        return out;
    };
    Mutador m(20150331);
    int aceitos = 0, recusados = 0, importados = 0;
    for (int i = 0; i < kMutacoes; ++i) {
        // The file types are cycled by index, so every type is mutated.
        const ArquivoFolha& tipo = tipos[size_t(i) % tipos.size()];
        const QString nome = nomeArquivoFolha(tipo, 2015, 3);
        QByteArray base = bons.at(nome);
        base += base; // two lines, so that a mutation can leave a good line beside a bad one
        const QByteArray entrada = m.muta(base);
        const std::string oque = "payroll file " + nome.toStdString() + " mutation " + std::to_string(i) +
                                 ": " + entrada.toHex().toStdString();
        std::optional<ErroArquivoFolha> erro;
        const ArquivoFolhaLido lido = test::comLimite(
            kLimiteLeitura, oque, [&] { return leConteudoFolha(tipo, entrada, "201503", &erro); });
        if (erro) {
            ++recusados;
            EXPECT_TRUE(lido.linhas.empty()) << oque;
            EXPECT_TRUE(erro->mensagem().startsWith(QStringLiteral("Erro ao importar arquivo. ") +
                                                    tipo.tabela.table + QStringLiteral("\nArquivo ") + nome))
                << oque;
        } else {
            ++aceitos;
            for (const QStringList& l : lido.linhas) {
                // Every accepted line has the type's item count, its record code in item 0, and
                // every item within its column's width.
                ASSERT_EQ(l.size(), tipo.itens()) << oque;
                EXPECT_EQ(l[0], tipo.registro) << oque;
                for (int k = 0; k < l.size(); ++k)
                    EXPECT_LE(l[k].size(), tipo.tabela.columns[size_t(k)].width) << oque;
            }
        }
        if (i % 20 != 0) continue;
        // The whole month: the mutated file among the good ones.
        std::map<QString, QByteArray> mes = bons;
        mes[nome] = entrada;
        // The month's folder holds the good files with this mutated one in place of its good copy.
        test::gravaArquivosFolha(dir.path(), mes);
        const QString antes = retrato();
        const LeituraFolha leitura =
            test::comLimite(kLimiteLeitura, oque, [&] { return leArquivosFolha(dir.path(), 2015, 3); });
        // The other files are good, so the folder read must refuse exactly when the single-file
        // read refused.
        EXPECT_EQ(leitura.erro.has_value(), erro.has_value()) << oque;
        if (leitura.erro) {
            EXPECT_EQ(retrato(), antes) << oque;
            continue;
        }
        const ImportacaoFolha r =
            test::comLimite(kLimiteBanco, oque, [&] { return importaFolha(*fx.conn, leitura, false); });
        // A clean read must import. Every import here is for March 2015, so each table's total
        // count equals the lines of its file only if the month's older rows were replaced.
        ASSERT_TRUE(r.ok) << oque << ": " << r.erro.toStdString();
        ++importados;
        for (size_t k = 0; k < tipos.size(); ++k)
            EXPECT_EQ(test::consulta(*fx.conn,
                                     QStringLiteral("SELECT COUNT(*) FROM ") + tipos[k].tabela.table)[0][0]
                          .toInt(),
                      qint64(leitura.arquivos[k].linhas.size()))
                << oque;
    }
    EXPECT_GT(aceitos, kMutacoes / 20);
    EXPECT_GT(recusados, kMutacoes / 20);
    EXPECT_GT(importados, 0);
}

// The payroll file of the comparison (FP*.CPF): accepted with its total,
// or refused naming the line, with nothing read.
TEST(Fuzz, ArquivoDaComparacaoDaFolha) {
    QTemporaryDir dir;
    const QStringList fp = test::itensFolhaBons().at("FP");
    QStringList outro = fp;
    outro[9] = "1,234.5678"; // its first comma goes
    // Three lines, one of them with a quoted comma in its value, as in the comparison test.
    const QByteArray bom = cp1252::encode(test::linhaFolha(fp) + "\r\n" + test::linhaFolha(outro) + "\r\n" +
                                          test::linhaFolha(fp) + "\r\n");
    Mutador m(20150401);
    int aceitos = 0, recusados = 0;
    for (int i = 0; i < kMutacoes; ++i) {
        const QByteArray entrada = m.muta(bom);
        const std::string oque =
            "comparison file mutation " + std::to_string(i) + ": " + entrada.toHex().toStdString();
        const LeituraComparacao l =
            test::comLimite(kLimiteLeitura, oque, [&] { return leComparacao(entrada); });
        if (l.ok) {
            ++aceitos;
            // An accepted file's total must equal the sum of its lines. Each line must have a
            // valid date and a 7-character ref such as "03/2015".
            Decimal soma;
            for (const LinhaComparacao& c : l.linhas) {
                soma += c.valor;
                EXPECT_TRUE(c.data.isValid()) << oque;
                EXPECT_EQ(c.ref.size(), 7) << oque;
            }
            EXPECT_EQ(soma, l.total) << oque;
        } else {
            ++recusados;
            EXPECT_TRUE(l.linhas.empty()) << oque;
            EXPECT_TRUE(l.total.isZero()) << oque;
            EXPECT_TRUE(l.mensagem().startsWith(QStringLiteral("Linha ")))
                << oque << ": " << l.mensagem().toStdString();
        }
        // Every fiftieth input goes through a file, and the result must agree with the in-memory
        // read.
        if (i % 50 != 0) continue;
        const QString caminho = dir.filePath(QStringLiteral("FP201503.CPF"));
        // The previous file is removed first, so nothing of it remains under the new bytes.
        QFile::remove(caminho);
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(entrada);
        }
        const LeituraComparacao d =
            test::comLimite(kLimiteLeitura, oque, [&] { return leArquivoComparacao(caminho); });
        EXPECT_EQ(d.ok, l.ok) << oque;
        EXPECT_EQ(d.total, l.total) << oque;
    }
    EXPECT_GT(aceitos, kMutacoes / 20);
    EXPECT_GT(recusados, kMutacoes / 20);
}
