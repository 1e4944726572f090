// The submission checker: the demo municipality's submissions pass, and each
// copy of the month with one fault gives exactly the row that reports it.
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/tempdb.h"

#include "checker/checker.h"
#include "checker/runcheck.h"
#include "core/catalogue.h"
#include "core/cp1252.h"
#include "core/encoders.h"
#include "core/recordgroups.h"
#include "engine/archive.h"
#include "engine/simrun.h"
#include "hostdb/standin.h"
#include "records/conferencias.h"
#include "records/records.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace velm {
// gtest calls PrintTo to show LogRow values in failed comparisons. It prints seq, then the six
// text fields, separated by " | ".
inline void PrintTo(const LogRow& r, std::ostream* os) {
    *os << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
               .arg(r.seq)
               .arg(r.status, r.tipo, r.id, r.erro, r.corrigir, r.solucao)
               .toStdString();
}
} // namespace velm

using namespace velm;
using namespace velm::engine;
using namespace Qt::Literals::StringLiterals;

namespace {

// Same text as PrintTo, as a std::string for the messages streamed after assertions.
std::string texto(const LogRow& r) {
    return QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
        .arg(r.seq)
        .arg(r.status, r.tipo, r.id, r.erro, r.corrigir, r.solucao)
        .toStdString();
}

// The demo municipality's budget and March, generated once for the tests.
struct Demo {
    // Every generated file lives under this temporary directory. For the static Demo it is removed
    // only at program exit.
    QTemporaryDir dir;
    QString orcamento, mensal; // their PAAAA folders
    RunResult resultadoOrcamento, resultadoMensal;

    Demo() {
        hostdb::StandInOptions o;
        o.path = dir.filePath(u"VELM2015.FDB"_s);
        o.demo = true;
        hostdb::createStandIn(o);
        auto conn = db::Connection::open(test::embeddedAdmin(o.path));
        resultadoOrcamento = gera(*conn, u"orcamento"_s, 0);
        resultadoMensal = gera(*conn, u"mensal"_s, 3);
        orcamento = dir.filePath(u"orcamento/PAAAA"_s);
        mensal = dir.filePath(u"mensal/PAAAA"_s);
    }

    // Group choice compares two bools. For referencia 0 only ORC, BAS and CPF among the groups on
    // screen are taken. For any other month every group on screen except those three is taken.
    RunResult gera(db::Connection& conn, const QString& nome, int referencia) {
        RunParams p;
        p.diretorio = dir.filePath(nome) + u"/"_s;
        QDir().mkpath(p.diretorio);
        p.municipio = u"057"_s;
        p.empresa = u"1"_s;
        p.referencia = referencia;
        p.responsavel = 0;
        p.consolidar = true;
        p.programDir = dir.filePath(u"prog"_s);
        QDir().mkpath(p.programDir);
        for (const QString& g : sim::groupExtensionsOnScreen())
            if ((referencia == 0) == (g == "ORC"_L1 || g == "BAS"_L1 || g == "CPF"_L1)) p.grupos.insert(g);
        test::RecordingHost host;
        SimRun run(conn, host, p, records::allWriters());
        return run.run();
    }
};

// The static local builds the demo once, on first call, and every test shares it. Tests that
// change files must work on a Copia.
const Demo& demo() {
    static const Demo d;
    return d;
}

// Takes the folder's files in name order whose upper-cased suffix is one of the checker's SIM
// extensions. Other files in the folder are left out.
QStringList arquivosSim(const QString& pasta) {
    QStringList out;
    for (const QString& n : QDir(pasta).entryList(QDir::Files, QDir::Name))
        if (checker::simExtensions().contains(QFileInfo(n).suffix().toUpper())) out << n;
    return out;
}

// The file of a prefix in a folder ("TR" -> "TR201503.DCR").
QString arquivoDe(const QString& pasta, const QString& prefixo) {
    // The pattern is the prefix, six characters and any extension. An empty name comes back unless
    // exactly one file matches, so the callers' ASSERT_FALSE catches both none and several.
    const QStringList n = QDir(pasta).entryList({prefixo + u"??????.*"_s}, QDir::Files);
    return n.size() == 1 ? n[0] : QString();
}

} // namespace

TEST(Checker, DemoSubmissionsAreClean) {
    const Demo& d = demo();
    ASSERT_EQ(d.resultadoOrcamento.outcome, Outcome::Success) << d.resultadoOrcamento.message.toStdString();
    ASSERT_EQ(d.resultadoMensal.outcome, Outcome::Success) << d.resultadoMensal.message.toStdString();
    // Both folders must have no unreadable path and no findings. Each finding is added as a
    // failure with its raw line for diagnosis.
    for (const QString& pasta : {d.orcamento, d.mensal}) {
        const checker::Report r = checker::checkPath(pasta);
        EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(u"; "_s).toStdString();
        for (const checker::Finding& f : r.findings)
            ADD_FAILURE() << f.file.toStdString() << ": " << texto(f.row) << "\n"
                          << f.row.linha.toStdString();
        const QStringList arquivos = arquivosSim(pasta);
        // There must be one summary per SIM file, each with a record code and at least one line.
        // More than five files guards against a generation that wrote almost nothing.
        EXPECT_EQ(int(r.files.size()), arquivos.size()) << pasta.toStdString();
        EXPECT_GT(arquivos.size(), 5) << pasta.toStdString();
        for (const checker::FileSummary& f : r.files) {
            EXPECT_FALSE(f.code.isEmpty()) << f.name.toStdString();
            EXPECT_GT(f.lines, 0) << f.name.toStdString();
        }
    }
    // The month's archive holds the same files, and they pass as well.
    const QString zip = d.dir.filePath(u"mensal.zip"_s);
    // The archive is built from the month's own SIM files. Checking the .zip path must then give a
    // clean report with one summary per archived file.
    QStringList caminhos;
    for (const QString& n : arquivosSim(d.mensal))
        caminhos << QDir(d.mensal).filePath(n);
    ASSERT_TRUE(writeVerifiedZip(zip, d.mensal, caminhos).ok);
    const checker::Report r = checker::checkPath(zip);
    EXPECT_TRUE(r.clean()) << r.errors() << " " << r.unreadable.join(u"; "_s).toStdString();
    EXPECT_EQ(int(r.files.size()), caminhos.size());
    EXPECT_EQ(r.findings.size(), 0u);
}

namespace {

// A copy of the demo month's folder to corrupt.
class Copia {
  public:
    // Copies each file of the origin, flat, into a fresh temporary directory. Each case corrupts
    // its own copy and the shared demo is never touched.
    explicit Copia(const QString& origem) {
        for (const QString& n : QDir(origem).entryList(QDir::Files))
            QFile::copy(QDir(origem).filePath(n), dir_.filePath(n));
    }
    QString pasta() const { return dir_.path(); }
    QString caminho(const QString& nome) const { return dir_.filePath(nome); }
    // Splits on LF, drops the empty piece after a final LF and strips one trailing CR.
    // "A\r\nB\r\n" gives {"A","B"}, and so does "A\nB\n".
    std::vector<QByteArray> linhas(const QString& nome) const {
        QList<QByteArray> l = test::leArquivo(caminho(nome)).split('\n');
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        std::vector<QByteArray> out;
        for (QByteArray& x : l)
            out.push_back(x.endsWith('\r') ? x.chopped(1) : x);
        return out;
    }
    // Puts `fim` after every line, CR LF unless told otherwise; the LF-only case passes "\n". A
    // failed write marks the test failed but only returns from this function.
    void grava(const QString& nome, const std::vector<QByteArray>& linhas, const QByteArray& fim = "\r\n") {
        QByteArray b;
        for (const QByteArray& l : linhas)
            b += l + fim;
        ASSERT_TRUE(test::gravaArquivo(caminho(nome), b));
    }
    // Changes field `coluna` (1 first) of line `linha` (1 first); returns the new line.
    QByteArray trocaCampo(const QString& nome, int linha, int coluna, const QByteArray& valor) {
        std::vector<QByteArray> l = linhas(nome);
        QList<QByteArray> campos = l[size_t(linha - 1)].split(',');
        campos[coluna - 1] = valor;
        l[size_t(linha - 1)] = campos.join(',');
        grava(nome, l);
        return l[size_t(linha - 1)];
    }

  private:
    QTemporaryDir dir_;
};

// Field numbers start at 1, so field 1 is the record code, like the checker's seq.
QByteArray campo(const QByteArray& linha, int coluna) {
    return linha.split(',').at(coluna - 1);
}

// Every expected row has status kErro and an empty solucao. The corrupted-copy test reads an empty
// solucao as "not compared".
LogRow linhaDoLog(int seq, const QString& tipo, const QString& id, const QString& erro,
                  const QString& corrigir, const QString& linha = {}) {
    LogRow r;
    r.seq = seq;
    r.status = kErro;
    r.tipo = tipo;
    r.id = id;
    r.erro = erro;
    r.corrigir = corrigir;
    r.linha = linha;
    return r;
}

// The tipo texts the log uses for records 401 and 403.
const QString k401 = u"401 - TALÕES DE RECEITAS ORÇAMENTÁRIAS"_s;
const QString k403 = u"403 - TALÕES DE RECEITAS EXTRA-ORÇAMENTÁRIAS"_s;

// The sum of a money field over a file's lines.
Decimal soma(const std::vector<QByteArray>& linhas, int coluna) {
    // Each parse result is dereferenced, so every line must hold an amount in that field.
    Decimal t;
    for (const QByteArray& l : linhas)
        t += *Decimal::fromString(QString::fromLatin1(campo(l, coluna)));
    return t;
}

} // namespace

// Each copy has one fault, and the check reports it in exactly one row.
TEST(Checker, EachCorruptedCopyGivesItsRow) {
    // tr and tx are the month's 401 and 403 files; the cases expect the k401 and k403 labels on
    // them.
    const Demo& d = demo();
    const QString tr = arquivoDe(d.mensal, u"TR"_s);
    const QString tx = arquivoDe(d.mensal, u"TX"_s);
    ASSERT_FALSE(tr.isEmpty());
    ASSERT_FALSE(tx.isEmpty());
    // A line's id is the file name, " LINHA " and its 1-based number, e.g. "TR201503.DCR LINHA 1".
    auto id = [](const QString& arquivo, int linha) {
        return arquivo + u" LINHA "_s + QString::number(linha);
    };
    // Expected line texts go through cp1252::decode, the encoding the UTF-8 case's message names
    // for SIM files.
    auto decode = [](const QByteArray& b) { return cp1252::decode(b); };

    // Each case gets a fresh copy and returns the one row it expects. The lambdas reach tr, tx, id
    // and decode by reference.
    struct Caso {
        const char* nome;
        std::function<LogRow(Copia&)> corrompe; // corrupts the copy, answers the row expected
    };
    const std::vector<Caso> casos = {
        {"a text wider than its field",
         [&](Copia& c) {
             // With its quotes the value is 258 bytes. left(256) keeps the opening quote and 255
             // A's.
             const QByteArray valor = '"' + QByteArray(256, 'A') + '"';
             const QByteArray l = c.trocaCampo(tr, 1, 13, valor);
             // CORRIGIR is cut to its 256 characters, as the log's dataset cuts it.
             return linhaDoLog(13, k401, id(tr, 1), u"TEXTO COM 256 CARACTERES, MAIS QUE OS 255 DO CAMPO."_s,
                               QString::fromLatin1(valor.left(256)), decode(l));
         }},
        {"a date that does not exist",
         [&](Copia& c) {
             // 30 February does not exist; the field is otherwise a well-formed date.
             const QByteArray l = c.trocaCampo(tr, 1, 10, "20160230");
             return linhaDoLog(10, k401, id(tr, 1), u"DATA INEXISTENTE."_s, u"20160230"_s, decode(l));
         }},
        {"a missing field",
         [&](Copia& c) {
             std::vector<QByteArray> l = c.linhas(tr);
             QList<QByteArray> campos = l[0].split(',');
             const int n = int(campos.size());
             campos.removeLast();
             l[0] = campos.join(',');
             c.grava(tr, l);
             return linhaDoLog(0, k401, id(tr, 1),
                               u"A LINHA TEM %1 CAMPOS; O REGISTRO 401 TEM %2."_s.arg(n - 1).arg(n),
                               u"%1 CAMPOS"_s.arg(n - 1), decode(l[0]));
         }},
        {"LF line ends",
         [&](Copia& c) {
             const std::vector<QByteArray> l = c.linhas(tr);
             c.grava(tr, l, "\n");
             return linhaDoLog(0, k401, id(tr, 1), u"%1 DE %1 LINHAS NÃO TERMINAM EM CR LF."_s.arg(l.size()),
                               u"LINHA 1 TERMINA EM LF, SEM CR"_s, decode(l[0]));
         }},
        {"a UTF-8 accent",
         [&](Copia& c) {
             // É in UTF-8 is two bytes. corrigir is those bytes as Windows-1252 decodes them, so
             // the row shows what the court would read.
             const QByteArray valor = "\"CAF" + QStringLiteral(u"É").toUtf8() + '"';
             const QByteArray l = c.trocaCampo(tr, 1, 13, valor);
             return linhaDoLog(13, k401, id(tr, 1),
                               u"TEXTO GRAVADO EM UTF-8 (\"É\"): OS ARQUIVOS DO SIM SÃO WINDOWS-1252."_s,
                               decode(valor), decode(l));
         }},
        {"a line of another record type",
         [&](Copia& c) {
             // The first 403 line is appended to the 401 file. The row points at that new last
             // line with seq 1, the record-code field, and corrigir "403".
             std::vector<QByteArray> l = c.linhas(tr);
             const QByteArray outra = c.linhas(tx)[0];
             l.push_back(outra);
             c.grava(tr, l);
             return linhaDoLog(1, k401, id(tr, int(l.size())),
                               u"LINHA DO REGISTRO 403 NO ARQUIVO DO REGISTRO 401."_s, u"\"403\""_s,
                               decode(outra));
         }},
        {"a municipality that differs from the other files",
         [&](Copia& c) {
             std::vector<QByteArray> l = c.linhas(tx);
             for (QByteArray& x : l) {
                 QList<QByteArray> campos = x.split(',');
                 campos[1] = "\"058\"";
                 x = campos.join(',');
             }
             c.grava(tx, l);
             const QString quantas = l.size() > 1 ? u" EM %1 LINHAS."_s.arg(l.size()) : u"."_s;
             return linhaDoLog(2, k403, id(tx, 1),
                               u"CÓDIGO DO MUNICÍPIO DIFERENTE DO DA REMESSA (\"057\")"_s + quantas,
                               u"\"058\""_s, decode(l[0]));
         }},
        {"a 401 total different from 301's",
         [&](Copia& c) {
             const std::vector<QByteArray> l = c.linhas(tr);
             const Decimal total = soma(l, records::kCampoValor401);
             const Decimal primeiro = *Decimal::fromString(QString::fromLatin1(campo(l[0], 12)));
             c.trocaCampo(tr, 1, 12, (primeiro + Decimal(1)).toString(2).toLatin1());
             const records::Divergencia div = *records::conferenciaReceitaMes(total + Decimal(1), total);
             LogRow r = linhaDoLog(10, k401, u"VALOR DA RECEITA"_s, div.erro, div.valorCampo);
             r.solucao = div.solucao;
             return r;
         }},
        {"a comma inside a quoted text",
         [&](Copia& c) {
             // The comma inside quotes counts as a forbidden character, not as a field separator.
             const QByteArray l = c.trocaCampo(tr, 1, 13, "\"A,B\"");
             return linhaDoLog(13, k401, id(tr, 1), u"CARACTER NÃO PERMITIDO (,) NO TEXTO."_s, u"\"A,B\""_s,
                               decode(l));
         }},
        {"an empty line",
         [&](Copia& c) {
             // Appending an empty line writes a bare CR LF at the end. The row points at it and
             // carries no line text.
             std::vector<QByteArray> l = c.linhas(tr);
             l.push_back(QByteArray());
             c.grava(tr, l);
             return linhaDoLog(0, k401, id(tr, int(l.size())), u"LINHA VAZIA."_s, u"LINHA VAZIA"_s);
         }},
        {"a byte Windows-1252 leaves undefined",
         [&](Copia& c) {
             // The message names 0x81 as a byte without a character. corrigir is the quoted value
             // as decode renders it.
             const QByteArray valor = "\"A\x81\"";
             const QByteArray l = c.trocaCampo(tr, 1, 13, valor);
             return linhaDoLog(13, k401, id(tr, 1), u"BYTE 0x81 SEM CARACTER NO WINDOWS-1252."_s,
                               decode(valor), decode(l));
         }},
        {"a tab in a text",
         [&](Copia& c) {
             // The tab is reported as control character 0x09 in the text field.
             const QByteArray l = c.trocaCampo(tr, 1, 13, "\"A\tB\"");
             return linhaDoLog(13, k401, id(tr, 1), u"CARACTER DE CONTROLE 0x09 NO CAMPO."_s, u"\"A\tB\""_s,
                               decode(l));
         }},
        {"a code shorter than its field",
         [&](Copia& c) {
             // Field 4 gets a one-character code where the layout wants two.
             const QByteArray l = c.trocaCampo(tr, 1, 4, "\"2\"");
             return linhaDoLog(4, k401, id(tr, 1), u"CÓDIGO COM 1 CARACTERES; O CAMPO TEM 2."_s, u"\"2\""_s,
                               decode(l));
         }},
        {"an amount with one decimal",
         [&](Copia& c) {
             const QByteArray valor = campo(c.linhas(tr)[0], 12).chopped(1);
             const QByteArray l = c.trocaCampo(tr, 1, 12, valor);
             return linhaDoLog(12, k401, id(tr, 1), u"VALOR FORA DO FORMATO DO CAMPO."_s,
                               QString::fromLatin1(valor), decode(l));
         }},
        {"lower-case letters in a text",
         [&](Copia& c) {
             // "Receita" has lower-case letters, which text fields refuse.
             const QByteArray l = c.trocaCampo(tr, 1, 13, "\"Receita\"");
             return linhaDoLog(13, k401, id(tr, 1), u"TEXTO COM LETRAS MINÚSCULAS."_s, u"\"Receita\""_s,
                               decode(l));
         }},
        {"a file name outside the catalogue",
         [&](Copia& c) {
             // Only the two-letter prefix changes, e.g. XX201503.DCR. The row has that name as
             // tipo, id and corrigir.
             const QString nome = u"XX"_s + tr.mid(2);
             EXPECT_TRUE(QFile::rename(c.caminho(tr), c.caminho(nome)));
             return linhaDoLog(0, nome, nome, u"ARQUIVO FORA DO CATÁLOGO DO SIM (XX.DCR)."_s, nome);
         }},
    };
    // For each case: a fresh copy, its corruption, a check of the copy's folder, and then exactly
    // one finding equal to the expected row.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Copia c(d.mensal);
        const LogRow esperado = caso.corrompe(c);
        const checker::Report r = checker::checkPath(c.pasta());
        EXPECT_TRUE(r.unreadable.isEmpty());
        // If the count is wrong, the lambda prints every finding so the extra or missing row can
        // be seen.
        ASSERT_EQ(r.findings.size(), 1u) << [&] {
            std::string s;
            for (const checker::Finding& f : r.findings)
                s += texto(f.row) + "\n";
            return s;
        }();
        LogRow achado = r.findings[0].row;
        // Each finding must carry a solution text. When the case expects none, the found one is
        // cleared so only the other fields are compared.
        EXPECT_FALSE(achado.solucao.isEmpty()) << texto(achado);
        if (esperado.solucao.isEmpty()) achado.solucao.clear();
        EXPECT_EQ(achado, esperado) << texto(achado) << "\n" << texto(esperado);
        EXPECT_EQ(r.errors(), 1);
    }
}

// The folder, the file and the archive, and what cannot be read.
TEST(Checker, PathsAndWhatCannotBeRead) {
    const Demo& d = demo();
    const QString tr = arquivoDe(d.mensal, u"TR"_s);
    // One file alone: the checks of its own lines (no other file to agree with).
    const checker::Report um = checker::checkPath(QDir(d.mensal).filePath(tr));
    EXPECT_TRUE(um.clean());
    ASSERT_EQ(um.files.size(), 1u);
    EXPECT_EQ(um.files[0].code, u"401"_s);

    QTemporaryDir dir;
    // A path that does not exist ends up in unreadable, not in findings.
    EXPECT_FALSE(checker::checkPath(dir.filePath(u"nada"_s)).unreadable.isEmpty());
    // A folder without SIM files, and an archive that is not one.
    EXPECT_FALSE(checker::checkPath(dir.path()).unreadable.isEmpty());
    // The folder above a run's PAAAA points to it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"PAAAA"_s));
    // An empty PAAAA below the folder gives one message. It ends by pointing at that PAAAA in
    // native separators.
    const QStringList acima = checker::checkPath(dir.path()).unreadable;
    ASSERT_EQ(acima.size(), 1);
    EXPECT_TRUE(acima[0].endsWith(u"os arquivos de uma geração ficam em "_s +
                                  QDir::toNativeSeparators(dir.filePath(u"PAAAA"_s))))
        << acima[0].toStdString();
    // A .zip that holds plain text is one unreadable entry with no file summaries.
    ASSERT_TRUE(test::gravaArquivo(dir.filePath(u"lote.zip"_s), "não é um zip"));
    const checker::Report zip = checker::checkPath(dir.filePath(u"lote.zip"_s));
    EXPECT_EQ(zip.unreadable.size(), 1);
    EXPECT_TRUE(zip.files.empty());

    // A folder with the files of two months: each month its own submission,
    // so the other month's files are not "of another period".
    Copia c(d.mensal);
    // From "TR201503.DCR", left(6) "TR2015" + "04" + mid(8) ".DCR" gives "TR201504.DCR", an April
    // copy.
    const QString outro = tr.left(6) + u"04"_s + tr.mid(8);
    ASSERT_TRUE(QFile::copy(c.caminho(tr), c.caminho(outro)));
    const checker::Report dois = checker::checkPath(c.pasta());
    EXPECT_TRUE(dois.clean()) << dois.errors();
    // Only the month asked for.
    const checker::Report marco = checker::checkFolder(c.pasta(), tr.mid(2, 6));
    EXPECT_EQ(marco.files.size(), arquivosSim(d.mensal).size());
    // In one archive the files of another month are out of place.
    const QString lote = dir.filePath(u"misto.zip"_s);
    // An archive with March's 401, the April copy and the BR file. Its one finding must name the
    // April file as of another period.
    ASSERT_TRUE(writeVerifiedZip(lote, c.pasta(),
                                 {c.caminho(tr), c.caminho(outro), c.caminho(arquivoDe(c.pasta(), u"BR"_s))})
                    .ok);
    const checker::Report misto = checker::checkPath(lote);
    ASSERT_EQ(misto.findings.size(), 1u);
    EXPECT_EQ(misto.findings[0].row.id, outro);
    EXPECT_TRUE(misto.findings[0].row.erro.startsWith(u"ARQUIVO DE OUTRO PERÍODO"_s))
        << texto(misto.findings[0].row);
}

namespace {

// Linear search by record code. An unknown code throws logic_error, which fails the test.
const RecordLayout& layout(const QString& code) {
    for (const RecordLayout* l : records::allLayouts())
        if (l->code == code) return *l;
    throw std::logic_error("no layout");
}

// Names and values keep their order. The row owns a new column list made from the names.
db::Row fila(const std::vector<std::pair<QString, db::Value>>& valores) {
    QStringList nomes;
    std::vector<db::Value> v;
    for (const auto& [n, x] : valores) {
        nomes << n;
        v.push_back(x);
    }
    return db::Row(std::make_shared<db::Columns>(nomes), v);
}

// A fixed context: municipality 057, exercise 2015, March 2015 as reference, a named manager and
// CPF.
RunContext contexto() {
    RunContext c;
    c.Municipio = u"057"_s;
    c.Exercicio = u"2015"_s;
    c.AnoMesInicial = u"201501"_s;
    c.AnoMesReferencia = u"201503"_s;
    c.LetraResponsavel = u"C"_s;
    c.GestorNome = u"MARIA DA SILVA"_s;
    c.GestorCPF = u"12345678909"_s;
    return c;
}

// Like campo, but on a built QString line: field 1 is the record code.
QString campoDe(const QString& linha, int coluna) {
    return linha.split(u',').at(coluna - 1);
}

// A 612 row where only TIPO and the amount VADEM vary. The amount's parse is dereferenced, so
// `valor` must be a valid decimal.
db::Row linha612(const char* tipo, const char* valor) {
    return fila({{u"ORGAO"_s, "02"},
                 {u"UNIDADE"_s, "01"},
                 {u"DATAE"_s, QDate(2015, 3, 2)},
                 {u"NEMPG"_s, "123"},
                 {u"DTLIQ"_s, QDate(2015, 3, 5)},
                 {u"ANO"_s, 2015},
                 {u"MES"_s, 3},
                 {u"NUMSUB"_s, "1"},
                 {u"VADEM"_s, *Decimal::fromString(QString::fromLatin1(valor))},
                 {u"TIPO"_s, tipo}});
}

// Each line is encoded to Windows-1252 and ends in CR LF, the form the checker reads.
QByteArray arquivo(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas)
        b += cp1252::encode(l) + "\r\n";
    return b;
}

} // namespace

// The totals are read from the fields the layouts write them to.
TEST(Checker, TotalsAreReadWhereTheWritersWriteThem) {
    // The kCampo constants are where the checker reads totals. Building real lines with the
    // layouts shows they point at the written fields.
    const RunContext c = contexto();
    const QString l301 = buildLine(layout(u"301"_s),
                                   fila({{u"ORGAO"_s, "02"},
                                         {u"UNIDADE"_s, "01"},
                                         {u"CODRE"_s, "1112"},
                                         {u"GRUPOFONTE"_s, "1"},
                                         {u"ESPECFONTE"_s, "01"},
                                         {u"ORCADA_INICIAL"_s, Decimal(555)},
                                         {u"MES"_s, *Decimal::fromString(u"123.45")},
                                         {u"ATUAL"_s, Decimal(999)}}),
                                   c);
    // The initial (555) and current (999) amounts differ from the month's 123.45, so a wrong index
    // shows.
    EXPECT_EQ(campoDe(l301, records::kCampoReceitaMes301), u"123.45"_s) << l301.toStdString();
    const QString l401 = buildLine(layout(u"401"_s),
                                   fila({{u"ORGAO"_s, "02"},
                                         {u"UNIDADE"_s, "01"},
                                         {u"CODRE"_s, "1112"},
                                         {u"GRUPOFONTE"_s, "1"},
                                         {u"ESPECFONTE"_s, "01"},
                                         {u"NLANC"_s, "10"},
                                         {u"DTLAN"_s, QDate(2015, 3, 2)},
                                         {u"VAREC"_s, *Decimal::fromString(u"77.7")},
                                         {u"HISTO"_s, "RECEITA"},
                                         {u"INSMF"_s, ""},
                                         {u"NOME"_s, ""},
                                         {u"BANCO"_s, "1"},
                                         {u"AGENCIA"_s, "1"},
                                         {u"CONTAC"_s, "1"},
                                         {u"BALCO"_s, "1111"},
                                         {u"CHEQUE"_s, ""},
                                         {u"DTREC"_s, QDate(2015, 3, 2)}}),
                                   c);
    // 77.7 is written with two decimals, "77.70".
    EXPECT_EQ(campoDe(l401, records::kCampoValor401), u"77.70"_s) << l401.toStdString();
    const QString l612 = buildLine(layout(u"612"_s), linha612("AN", "12.34"), c);
    EXPECT_EQ(campoDe(l612, records::kCampoTipoFolha612), u"\"AN\""_s) << l612.toStdString();
    EXPECT_EQ(campoDe(l612, records::kCampoValorFolha612), u"12.34"_s) << l612.toStdString();
}

// 958's payroll totals against 612's, per type and in all, where both files
// are there.
TEST(Checker, PayrollTotalsOf958AgreeWith612) {
    const RunContext c = contexto();
    // Three 612 lines: AN 100.00, AC 50.00 and type "00" 30.00.
    const QByteArray lq = arquivo({buildLine(layout(u"612"_s), linha612("AN", "100.00"), c),
                                   buildLine(layout(u"612"_s), linha612("AC", "50.00"), c),
                                   buildLine(layout(u"612"_s), linha612("00", "30.00"), c)});
    // Two 958 lines, AN 100.00 and AC with the given amount, in the tenth field.
    auto fp = [](const char* ac) {
        auto l = [](const char* tipo, const char* valor) {
            return u"\"958\",\"057\",201500,\"02\",\"01\",201503,\"%1\",20150331,201503,%2,0.00,0.00,0.00,0."
                   u"00,"
                   u"0.00,0.00,0.00"_s.arg(QLatin1String(tipo), QLatin1String(valor));
        };
        return arquivo({l("AN", "100.00"), l("AC", ac)});
    };
    // Only error rows count; anything else the check may report is left out.
    auto divergencias = [](const checker::Report& r) {
        std::vector<LogRow> out;
        for (const checker::Finding& f : r.findings)
            if (f.row.status == kErro) out.push_back(f.row);
        return out;
    };
    EXPECT_TRUE(
        divergencias(checker::checkSubmission({{u"LQ201503.DCD"_s, lq}, {u"FP201503.CPF"_s, fp("50.00")}}))
            .empty());

    // With AC at 40.00 two rows come back. One is AC's 40 against 50, a difference of 10; the
    // other is the whole 140 against 150. conferenciaFolha builds the expected ones from the same
    // totals, in the same order.
    const std::vector<LogRow> rows =
        divergencias(checker::checkSubmission({{u"LQ201503.DCD"_s, lq}, {u"FP201503.CPF"_s, fp("40.00")}}));
    records::TotaisFolha soma958, totais612;
    soma958.todos = Decimal(140);
    soma958.porTipo = {{u"AN"_s, Decimal(100)}, {u"AC"_s, Decimal(40)}};
    totais612.todos = Decimal(150);
    totais612.porTipo = {{u"AN"_s, Decimal(100)}, {u"AC"_s, Decimal(50)}};
    const std::vector<records::Divergencia> esperadas = records::conferenciaFolha(soma958, totais612);
    ASSERT_EQ(esperadas.size(), 2u);
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].tipo, u"958 - FOLHAS DE PAGAMENTOS"_s);
        EXPECT_EQ(rows[i].seq, 10);
        EXPECT_EQ(rows[i].id, esperadas[i].id);
        EXPECT_EQ(rows[i].corrigir, esperadas[i].valorCampo);
    }
    EXPECT_EQ(rows[0].id, u"SOMA DOS ITENS REMUNERATÓRIOS DO TIPO \"AC\""_s);
    // Amounts here use a decimal comma, e.g. "40,00".
    EXPECT_EQ(rows[0].corrigir,
              u"VALOR REG. 958: \"40,00\" - VALOR REG. 612: \"50,00\" = Diferença: \"10,00\""_s);
    EXPECT_EQ(rows[1].id, u"VALOR TOTAL DOS ITENS REMUNERATÓRIOS"_s);
}

namespace {
// The host of test_cli's budget run, its organ code "2," (the comma is
// dropped by the field encoder, leaving a one-character code).
void semeia(test::Fixture& fx, const char* orgao) {
    // Just enough host rows for a budget run: the client, company 1, one DESDIS organ with the
    // given ORGAO and one CONDIA_TCE entry.
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE) VALUES (?,?,?,?,?)",
            {u"1"_s, u"PREFEITURA"_s, 2015, u"Cidade"_s, u"Prefeito"_s});
    fx.exec(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CGC, ENDERECO, BAIRRO, CEP, PODER) "
        "VALUES (1, 'Prefeitura Municipal', 1, 2, '11111111000111', 'Rua A', 'Centro', '62000-000', '01')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, ?, '01', 'N')",
            {QString::fromLatin1(orgao)});
    fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, IE, BALCO) VALUES (1, 1, 1, '21')");
}
} // namespace

// With the check, a file the writers wrote without complaint but the court
// would refuse ends the run with errors, in its record's log, before any
// archive is made.
TEST(Checker, TheRunsCheckReportsLikeARecordError) {
    // "02" must pass. "2," must end the run with the check's one error.
    for (const char* orgao : {"2,", "02"}) {
        SCOPED_TRACE(orgao);
        test::Fixture fx;
        semeia(fx, orgao);
        RunParams p;
        p.diretorio = fx.out();
        QDir().mkpath(p.diretorio);
        p.municipio = u"057"_s;
        p.empresa = u"1"_s;
        p.referencia = 0;
        p.responsavel = 0;
        // Only group BAS and catalogue row 103 stay selected, so the run writes only the organs
        // file.
        p.grupos = {u"BAS"_s};
        for (const sim::CatalogueRow& row : sim::catalogueRows())
            if (row.codigo != "103"_L1) p.desmarcados.insert(row.codigo);
        p.zipar = true;
        p.programDir = fx.dir.filePath(u"prog"_s);
        QDir().mkpath(p.programDir);
        test::RecordingHost host;
        SimRun run(*fx.conn, host, p, records::allWriters());
        // Archiving is on and the check is installed. With an error, the result must have no
        // archive path.
        run.setArchiver(makeArchiver());
        run.setFileCheck(checker::verificacaoDaGeracao());
        const RunResult r = run.run();
        ASSERT_EQ(run.statusRows().size(), 1u);
        const StatusRow& status = run.statusRows()[0];
        // The "02" run must succeed, with an archive and an empty log. The rest of the loop body
        // is for "2,".
        if (QByteArray(orgao) == "02") {
            EXPECT_EQ(r.outcome, Outcome::Success) << r.message.toStdString();
            EXPECT_FALSE(r.archivePath.isEmpty());
            EXPECT_TRUE(run.log().rows().empty());
            continue;
        }
        EXPECT_EQ(r.outcome, Outcome::Errors) << r.message.toStdString();
        EXPECT_TRUE(r.archivePath.isEmpty());
        EXPECT_EQ(status.estado, FileState::ComErros);
        // The row's linha is the written file's first line, up to its first CR LF, read as
        // Latin-1.
        const QString linha = QString::fromLatin1(test::leArquivo(p.diretorio + u"PAAAA/"_s + status.arquivo))
                                  .section(u"\r\n"_s, 0, 0);
        ASSERT_EQ(run.log().rows().size(), 1u);
        LogRow achado = run.log().rows()[0];
        LogRow esperado = linhaDoLog(4, u"103 - ÓRGÃOS"_s, status.arquivo + u" LINHA 1"_s,
                                     u"CÓDIGO COM 1 CARACTERES; O CAMPO TEM 2."_s, u"\"2\""_s, linha);
        // solucao is copied from the found row, so it is not compared.
        esperado.solucao = achado.solucao;
        EXPECT_EQ(achado, esperado) << texto(achado);
        EXPECT_EQ(run.log().totalErros(), 1);
    }
}

// 401 against 301 is reconciled by 401's writer as well: with the check, the
// run's log has the writer's row once, not a second one from the check.
TEST(Checker, TheRunsCheckDoesNotRepeatAWritersReconciliation) {
    // Each script runs in its own transaction, committed before the next, in the order listed.
    const QString golden = QStringLiteral(VELM_SOURCE_DIR "/tests/golden/");
    test::Fixture fx;
    for (const QString& script : {golden + u"common/entities.sql"_s, golden + u"common/revenue.sql"_s,
                                  golden + u"cases/dcr-401-total-differs-from-301/fixture.sql"_s}) {
        db::Transaction tx = fx.conn->begin();
        for (const QString& stmt : db::splitSqlScript(QString::fromUtf8(test::leArquivo(script))))
            tx.execute(stmt);
        tx.commit();
    }
    RunParams p;
    p.diretorio = fx.out();
    QDir().mkpath(p.diretorio);
    p.municipio = u"057"_s;
    p.empresa = u"1"_s;
    p.referencia = 3;
    p.responsavel = 0;
    p.consolidar = true;
    // Only 301 and 401 stay selected for March, so 401's writer reconciles them and finds the
    // fixture's difference.
    p.grupos = {u"BAL"_s, u"DCR"_s};
    for (const sim::CatalogueRow& row : sim::catalogueRows())
        if (row.codigo != "301"_L1 && row.codigo != "401"_L1) p.desmarcados.insert(row.codigo);
    p.programDir = fx.dir.filePath(u"prog"_s);
    QDir().mkpath(p.programDir);
    test::RecordingHost host;
    SimRun run(*fx.conn, host, p, records::allWriters());
    run.setFileCheck(checker::verificacaoDaGeracao());
    const RunResult r = run.run();
    EXPECT_EQ(r.outcome, Outcome::Errors);
    // Only the writer's "VALOR DA RECEITA" row, and an error total of 1. A second row from the
    // check would fail both.
    ASSERT_EQ(run.log().rows().size(), 1u) << [&] {
        std::string s;
        for (const LogRow& l : run.log().rows())
            s += texto(l) + "\n";
        return s;
    }();
    EXPECT_EQ(run.log().rows()[0].id, u"VALOR DA RECEITA"_s);
    EXPECT_EQ(run.log().totalErros(), 1);
}

// The regression runs' SIM files, every record they cover written as the
// layouts say: the check finds nothing in them that their run did not
// report itself (such as 401's total against 301's). Warnings (an empty
// file) are not counted. The .CPF lines copy the imported payroll as
// stored, so two cases' odd staging values reach the file; the check is
// what finds them.
TEST(Checker, RegressionRunsFilesPassButForWhatTheirRunReported) {
    // The findings allowed beyond the logged ones, each by case folder, file and exact message.
    // All of them must turn up.
    struct Esperada {
        const char* caso;
        const char* arquivo;
        const char* erro;
    };
    const std::vector<Esperada> esperadas = {
        // TTPROVORCA stored as "12,50": its comma splits the field.
        {"cpf-958-differs-from-612", "FP201503.CPF", "A LINHA TEM 18 CAMPOS; O REGISTRO 958 TEM 17."},
        // CDTCMCE stored as "57": equal as a number, not as the code.
        {"cpf-municipality-code-not-a-number", "AP201503.CPF",
         "CÓDIGO DO MUNICÍPIO DIFERENTE DO DA REMESSA (\"057\")."},
    };
    std::vector<Esperada> achadas;
    const QDir casos(QStringLiteral(VELM_SOURCE_DIR "/tests/golden/cases"));
    int verificados = 0;
    // Case folders in name order. A folder whose expected output has no SIM files is skipped.
    for (const QString& caso : casos.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        SCOPED_TRACE(caso.toStdString());
        const QString pasta = casos.filePath(caso + u"/expected"_s);
        if (arquivosSim(pasta).isEmpty()) continue;
        std::vector<LogRow> reportadas;
        const QString log = QString::fromUtf8(test::leArquivo(pasta + u"/log.txt"_s));
        // log.txt is tab-separated: seq, status, tipo, id, erro, corrigir. Lines with fewer than
        // six fields are skipped.
        for (const QString& l : log.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList c = l.split(u'\t');
            if (c.size() < 6) continue;
            reportadas.push_back(linhaDoLog(c[0].toInt(), c[2], c[3], c[4], c[5]));
            reportadas.back().status = c[1];
        }
        const checker::Report r = checker::checkPath(pasta);
        EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(u"; "_s).toStdString();
        // Each error finding must be an allowed one or equal a logged row. solucao and linha are
        // cleared first, since log.txt rows have neither.
        for (const checker::Finding& f : r.findings) {
            if (f.row.status != kErro) continue;
            const auto esperada = std::find_if(esperadas.begin(), esperadas.end(), [&](const Esperada& e) {
                return caso == QLatin1String(e.caso) && f.file == QLatin1String(e.arquivo) &&
                       f.row.erro == QString::fromUtf8(e.erro);
            });
            if (esperada != esperadas.end()) {
                achadas.push_back(*esperada);
                continue;
            }
            LogRow semTextoNemLinha = f.row;
            semTextoNemLinha.solucao.clear();
            semTextoNemLinha.linha.clear();
            EXPECT_NE(std::find(reportadas.begin(), reportadas.end(), semTextoNemLinha), reportadas.end())
                << f.file.toStdString() << ": " << texto(f.row) << "\n"
                << f.row.linha.toStdString();
        }
        verificados += int(r.files.size());
    }
    // More than 50 files overall keeps a loop that skipped everything from passing.
    EXPECT_GT(verificados, 50);
    EXPECT_EQ(achadas.size(), esperadas.size());
}

// The exercise is the year of the file names: a month whose every line
// carries another exercise is found in each of its files, though the files
// agree with one another.
TEST(Checker, ExerciseOfEveryFileIsTheYearOfTheirNames) {
    const Demo& d = demo();
    Copia c(d.mensal);
    // The pattern anchors two quoted three-digit fields and then 201500. The replacement keeps the
    // capture, so "\"612\",\"057\",201500," becomes "\"612\",\"057\",201400,".
    static const QRegularExpression exercicio(u"^(\"\\d{3}\",\"\\d{3}\"),201500,"_s);
    QStringList mudados;
    for (const QString& nome : arquivosSim(c.pasta())) {
        std::vector<QByteArray> l = c.linhas(nome);
        bool mudou = false;
        for (QByteArray& x : l) {
            QString t = QString::fromLatin1(x);
            if (!exercicio.match(t).hasMatch()) continue;
            x = t.replace(exercicio, u"\\1,201400,"_s).toLatin1();
            mudou = true;
        }
        // Only files with a changed line are rewritten and listed, and more than five must change.
        if (!mudou) continue;
        c.grava(nome, l);
        mudados << nome;
    }
    ASSERT_GT(mudados.size(), 5);
    const checker::Report r = checker::checkPath(c.pasta());
    QStringList achados;
    // Each finding must be on the exercise field (seq 3) with 201400 to correct. The file is added
    // once per finding, so equal sorted lists mean exactly one finding per changed file.
    for (const checker::Finding& f : r.findings) {
        EXPECT_EQ(f.row.seq, 3) << texto(f.row);
        EXPECT_TRUE(f.row.erro.startsWith(u"EXERCÍCIO DIFERENTE DO DA REMESSA (201500)"_s)) << texto(f.row);
        EXPECT_EQ(f.row.corrigir, u"201400"_s);
        achados << f.file;
    }
    achados.sort();
    mudados.sort();
    EXPECT_EQ(achados, mudados);
}
