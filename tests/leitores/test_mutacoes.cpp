// The readers of files that come from outside the run: the INI files of the
// host and of the module, and the saved datasets (the error log, the cover
// documents, the court code tables). Each is fed a few thousand deterministic
// mutations of a good file and must accept or refuse every one, within a time
// limit per input, keeping its promises either way.
#include "core/coverdata.h"
#include "core/cp1252.h"
#include "core/datapacket.h"
#include "core/errorlog.h"
#include "core/ini.h"
#include "registers/courttables.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace velm;

namespace {

// Inputs per reader. The INI test takes all 2500, while each XML base takes half, so the
// saved-data test reads 3 × 1250 inputs and the court-table test 2 × 1250.
constexpr int kMutacoes = 2500;
// Each Mutador seeds its generator with this value, so mutation n of a given base is the same
// bytes on every run. Vigia prints it with the reader and n, so a hang can be replayed.
constexpr std::uint32_t kSemente = 20150331;
// Far above what any of these files takes (well under a millisecond), far
// below a hang.
constexpr auto kLimitePorEntrada = std::chrono::seconds(3);

// Ends the test program when one input takes longer than the limit: a reader
// that spins would otherwise hang the suite.
class Vigia {
  public:
    // thread_ is declared after the atomics, so they are already initialised when roda starts
    // reading them.
    Vigia() : thread_([this] { roda(); }) {}
    // The watcher checks fim_ after each 50 ms sleep, so join waits about that long at most.
    ~Vigia() {
        fim_ = true;
        thread_.join();
    }
    // The name and the index are stored before the start time. With the atomics' default ordering,
    // a watcher that sees the new start also sees them. The pointer itself is kept, so the name
    // must outlive the watch, as the string literals and the bases arrays here do.
    void comeca(const char* leitor, int n) {
        leitor_ = leitor;
        n_ = n;
        inicio_ = agora();
    }
    // Zero means nothing is being timed, and roda skips the check while it holds.
    void termina() { inicio_ = 0; }

  private:
    // Milliseconds of the steady clock, so changes to the wall clock can neither trigger a timeout
    // nor hide one.
    static std::int64_t agora() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Polls every 50 ms, so a hang is caught between 3 and about 3.05 seconds after comeca. The
    // process ends through _Exit, which runs no destructors or exit handlers, so it never waits on
    // the reader still spinning in the main thread.
    void roda() {
        const auto limite = std::chrono::duration_cast<std::chrono::milliseconds>(kLimitePorEntrada).count();
        while (!fim_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // inicio_ is read once, so the zero check and the subtraction use the same value even
            // if termina runs between them.
            const std::int64_t inicio = inicio_;
            if (inicio != 0 && agora() - inicio > limite) {
                std::fprintf(stderr, "%s: mutation %d (seed %u) still running after %lld s\n", leitor_.load(),
                             n_.load(), kSemente, static_cast<long long>(limite / 1000));
                // Flushed by hand because _Exit need not flush open streams.
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }
    std::atomic<bool> fim_{false};
    std::atomic<std::int64_t> inicio_{0};
    std::atomic<const char*> leitor_{""};
    std::atomic<int> n_{0};
    std::thread thread_;
};

// Mutations of the kinds that break parsers: bytes changed, inserted,
// removed, repeated and cut, and tokens of the file's own syntax put
// anywhere.
class Mutador {
  public:
    // Each input starts again from base_, so mutations never pile up from one input to the next.
    // Only the generator's state carries over.
    Mutador(QByteArray base, QList<QByteArray> fichas) : base_(std::move(base)), fichas_(std::move(fichas)) {}

    // ate(4) gives 0 to 3, so each input gets 1 to 4 mutations, applied one after another to the
    // same copy.
    QByteArray proxima() {
        QByteArray b = base_;
        const int vezes = 1 + int(ate(4));
        for (int i = 0; i < vezes; ++i)
            muta(b);
        return b;
    }

  private:
    // ate gives 0 to n-1, and gives 0 when n is 0 rather than dividing by zero. posicao gives 0 to
    // size inclusive, so an insertion can land after the last byte.
    std::uint32_t ate(std::uint32_t n) { return n == 0 ? 0 : gerador_() % n; }
    qsizetype posicao(const QByteArray& b) { return qsizetype(ate(std::uint32_t(b.size() + 1))); }

    void muta(QByteArray& b) {
        // 24 entries: control bytes, the line ends, the syntax characters of INI and XML, and
        // bytes above 0x7f.
        static const char especiais[] = {'\0',   '\r',   '\n',   '\t',   ' ',    '=',    '[',    ']',
                                         ';',    '<',    '>',    '/',    '"',    '\'',   '&',    '#',
                                         '\x1a', '\x7f', '\x81', '\xa0', '\xc3', '\xe9', '\xef', '\xff'};
        switch (ate(9)) {
        case 0: // one bit
            // A draw equal to the size is folded back by the modulo: with 10 bytes, a draw of 10
            // hits byte 0. An empty array has no byte to change and is left alone.
            if (!b.isEmpty()) b[posicao(b) % b.size()] ^= char(1u << ate(8));
            break;
        case 1: // any byte
            if (!b.isEmpty()) b[posicao(b) % b.size()] = char(ate(256));
            break;
        case 2: // a byte that means something
            b.insert(posicao(b), especiais[ate(sizeof especiais)]);
            break;
        case 3: // a token of the syntax
            // Relies on a non-empty token list, since with none ate(0) gives 0 and the index would
            // fall outside it. Both lists here are non-empty.
            b.insert(posicao(b), fichas_[qsizetype(ate(std::uint32_t(fichas_.size())))]);
            break;
        case 4: { // a stretch removed
            const qsizetype p = posicao(b);
            // Removes 1 to 64 bytes. Near the end, fewer are removed; at the end position, none
            // are.
            b.remove(p, qsizetype(ate(64)) + 1);
            break;
        }
        case 5: { // a stretch repeated
            const qsizetype p = posicao(b);
            // Copies up to 128 bytes from one position and inserts them 1 to 8 times at a second,
            // independent position, so the input grows by up to 1024 bytes. At the end position
            // the copy is empty and nothing changes.
            const QByteArray trecho = b.mid(p, qsizetype(ate(128)) + 1);
            b.insert(posicao(b), trecho.repeated(1 + int(ate(8))));
            break;
        }
        case 6: // cut short
            // May cut the input to zero bytes. Any later mutations of the same input then run on
            // an empty array.
            b.truncate(posicao(b));
            break;
        case 7: { // a line moved
            // The moved line runs from a newline up to the next one (not included), or to the end.
            // It is reinserted at a position drawn in the shortened array. If there is no newline
            // after the drawn position, nothing changes.
            const qsizetype p = b.indexOf('\n', posicao(b));
            if (p < 0) break;
            const qsizetype q = b.indexOf('\n', p + 1);
            const QByteArray linha = b.mid(p, q < 0 ? -1 : q - p);
            b.remove(p, linha.size());
            b.insert(posicao(b), linha);
            break;
        }
        default: { // a character's bytes in the other encoding
            // Searches for a 0xc3 byte at or after a random position and re-encodes it and the
            // next byte as Windows-1252, leaving characters of both encodings in one file. If none
            // is found, or it is the last byte, a fixed UTF-8 pair is inserted instead.
            const qsizetype p = b.indexOf(QByteArray("\xc3"), posicao(b));
            if (p >= 0 && p + 1 < b.size())
                b.replace(p, 2, cp1252::encode(QString::fromUtf8(b.mid(p, 2))));
            else
                b.insert(posicao(b), "\xc3\xa7\xc3\xa3");
            break;
        }
        }
    }

    QByteArray base_;
    QList<QByteArray> fichas_;
    // Seeded here, so every Mutador starts from the same generator state.
    std::mt19937 gerador_{kSemente};
};

// The ASSERTs inside return only from this helper. The calling test then goes on with whatever the
// file holds.
void grava(const QString& path, const QByteArray& bytes) {
    // A new file each time: truncating one just written makes the file system
    // wait for its blocks to reach the disk.
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives an empty array, not a failure.
QByteArray le(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tokens of the saved XML format: pieces of markup, character and entity references, a DOCTYPE
// declaring nested entities, byte-order marks, encoding declarations, an empty attribute name,
// negative and very large widths, and the format's own element names.
const QList<QByteArray> kFichasXml = {
    "<",
    ">",
    "/>",
    "</ROW>",
    "<ROW ",
    "<FIELD attrname=\"X\" fieldtype=\"string\"/>",
    "=\"",
    "\"",
    "&amp;",
    "&",
    "&#0;",
    "&#x1;",
    "&#xD800;",
    "&#1114112;",
    "&lt;",
    "<![CDATA[",
    "]]>",
    "<!-- ",
    " -->",
    "<?xml ?>",
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
    "<?xml version=\"1.0\" encoding=\"nada\"?>",
    "<!DOCTYPE DATAPACKET [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>",
    "&a;",
    "&b;",
    "\xef\xbb\xbf",
    "\xff\xfe",
    "attrname=\"\"",
    "WIDTH=\"-1\"",
    "WIDTH=\"99999999999\"",
    "ROWDATA",
    "METADATA",
    "DATAPACKET"};

// INI tokens: brackets and section headers, separators, comment characters, each line ending on
// its own, byte-order marks, two NUL bytes, and a fragment that opens a section already present
// and sets a key again.
const QList<QByteArray> kFichasIni = {"[",
                                      "]",
                                      "[VELM]",
                                      "[CONEXAO]",
                                      "=",
                                      "==",
                                      ";",
                                      "#",
                                      "\r\n",
                                      "\n",
                                      "\r",
                                      "ano=",
                                      " = ",
                                      "$",
                                      "$FF",
                                      "\xff\xfe",
                                      "\xef\xbb\xbf",
                                      QByteArray(2, '\0'),
                                      "[]",
                                      "=[x]",
                                      "2015\r\n[VELM]\r\nano=9999"};

} // namespace

TEST(Mutacoes, ArquivoIni) {
    // The good file is Windows-1252 with CRLF endings. It has a comment line, an empty value,
    // backslash paths, a non-ASCII value and [VELM] twice with different ano values, so duplicates
    // are present in every input.
    const QByteArray bom = cp1252::encode(
        QStringLiteral("; configuração do VELM\r\n[VELM]\r\nano=2015\r\nTERMINAL_SERVICES=N\r\nServidor=\r\n"
                       "Caminho_Base_Dados=C:\\VELM_8\\dados\\\r\nSO_Servidor=WINDOWS\r\n\r\n[TCMCE]"
                       "\r\nDIRETORIO=C:\\Saída\\\r\n"
                       "MUNICIPIO=057\r\nREFERENCIA=3\r\nCheckORC=0\r\nCheckBAS=1\r\nBLOCO_NOTAS=C:"
                       "\\Windows\\notepad.exe\r\n"
                       "[CONEXAO]\r\nUser_Name=KRDVELM8\r\nTimeout=60\r\n[VELM]\r\nano=1999\r\n"));
    Mutador mutador(bom, kFichasIni);
    Vigia vigia;
    for (int n = 0; n < kMutacoes; ++n) {
        const QByteArray entrada = mutador.proxima();
        // The timed span covers the parse, every lookup, the write, serialisation and the second
        // parse.
        vigia.comeca("IniFile", n);
        IniFile ini;
        ini.parse(entrada);
        // Every lookup answers; what is written back reads back the same.
        for (const char* secao : {"VELM", "TCMCE", "CONEXAO", ""}) {
            for (const QString& chave : ini.keys(QLatin1String(secao)))
                ini.readString(QLatin1String(secao), chave);
            // The results are discarded: the loop only checks that each lookup returns, with -1
            // and false as the defaults.
            ini.readInteger(QLatin1String(secao), QStringLiteral("ano"), -1);
            ini.readBool(QLatin1String(secao), QStringLiteral("CheckBAS"), false);
        }
        // Writing must work on any parsed input. One round of serialise and parse must then reach
        // a fixed point: the same bytes, and the written value read back.
        ini.writeString(QStringLiteral("TCMCE"), QStringLiteral("MUNICIPIO"), QStringLiteral("058"));
        const QByteArray escrito = ini.serialise();
        IniFile relido;
        relido.parse(escrito);
        // Stopped before the checks, so a failing ASSERT, which returns from the test, leaves
        // nothing timed, and Vigia's destructor then joins the watcher.
        vigia.termina();
        ASSERT_EQ(relido.serialise(), escrito) << "mutation " << n;
        ASSERT_EQ(relido.readString(QStringLiteral("TCMCE"), QStringLiteral("MUNICIPIO")),
                  QStringLiteral("058"))
            << "mutation " << n;
    }
}

TEST(Mutacoes, DadosSalvosEmXml) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("DADOS.XML"));

    // Good files as the program writes them: the error log and the cover data.
    ErrorLog log;
    // The rows hold quotes, an ampersand, angle brackets, non-ASCII text and a row of empty
    // strings, so the good files already carry escapes.
    log.setRows({{3, kErro, QStringLiteral("101 - Gestores"), QStringLiteral("GE201503.BAS"),
                  QStringLiteral("Nome inválido \"curto\""), QStringLiteral("JOÃO & <CIA>"),
                  QStringLiteral("Corrija o cadastro"), QStringLiteral("101,\"057\",\"JOÃO\"")},
                 {0, kAdvertencia, QStringLiteral("302 - Balancete"), QStringLiteral("BD201503.BAL"),
                  QStringLiteral("Sem movimento"), QString(), QString(), QString()}});
    ASSERT_TRUE(log.save(caminho));
    const QByteArray bomLog = le(caminho);
    CoverData capa;
    capa.oficio = {{QStringLiteral("302"), 2, QStringLiteral("BAL"), QStringLiteral("BD201503.BAL"),
                    QStringLiteral("Balancete da Despesa"), 2568, Decimal(123456789, 2),
                    QStringLiteral("Empenhado")}};
    capa.entidades = {
        {QStringLiteral("01"), QStringLiteral("Prefeitura Municipal de São João"), QStringLiteral("77")}};
    capa.etiqueta = EtiquetaRow{QStringLiteral("   GE.BAS   BD.BAL"),
                                QStringLiteral("Município de São João"),
                                QStringLiteral("PREFEITURA"),
                                QStringLiteral("Março/2015 Disco ORIGINAL 1/1"),
                                QStringLiteral("Março/2015 Disco BACKUP 1/1"),
                                QStringLiteral("Ass.: Fulano")};
    // All three files are saved to the same path, and each is read back before the next save
    // replaces it.
    ASSERT_TRUE(capa.saveOficio(caminho));
    const QByteArray bomOficio = le(caminho);
    ASSERT_TRUE(capa.saveEtiqueta(caminho));
    const QByteArray bomEtiqueta = le(caminho);

    Vigia vigia;
    int aceitos = 0;
    const std::pair<const char*, QByteArray> bases[] = {
        {"LOG_ERROS.XML", bomLog}, {"DOC_OFICIO.XML", bomOficio}, {"DOC_ETIQUETA.XML", bomEtiqueta}};
    for (const auto& [nome, base] : bases) {
        Mutador mutador(base, kFichasXml);
        // 1250 inputs per base. Each is fed to all five loaders, and every one must reach the same
        // verdict as DataPacket.
        for (int n = 0; n < kMutacoes / 2; ++n) {
            grava(caminho, mutador.proxima());
            vigia.comeca(nome, n);
            QString erro;
            DataPacket p;
            const bool aceito = p.load(caminho, &erro);
            // One placeholder row, so a refusal can be seen to leave the vector as it was.
            std::vector<LogRow> linhas{LogRow{}};
            const bool logAceito = ErrorLog::load(caminho, &linhas, &erro);
            // antes keeps the starting sizes, and c is the copy that the three loaders change.
            CoverData antes = capa;
            CoverData c = capa;
            const bool oficio = c.loadOficio(caminho);
            const bool entidades = c.loadEntidades(caminho);
            const bool etiqueta = c.loadEtiqueta(caminho);
            vigia.termina();

            // erro is shared by the two loaders that take it, so a refusal must leave some message
            // in it.
            ASSERT_TRUE(aceito || !erro.isEmpty())
                << nome << " mutation " << n << ": refused without a reason";
            ASSERT_EQ(logAceito, aceito) << nome << " mutation " << n;
            ASSERT_EQ(oficio, aceito);
            ASSERT_EQ(entidades, aceito);
            ASSERT_EQ(etiqueta, aceito);
            if (aceito) {
                ++aceitos;
                // An accepted packet is rectangular: each row has one value per field.
                for (const QStringList& r : p.rows)
                    ASSERT_EQ(r.size(), qsizetype(p.fields.size()));
                ASSERT_EQ(linhas.size(), p.rows.size());
            } else {
                // A refused file leaves what was loaded before.
                ASSERT_EQ(linhas.size(), 1u);
                ASSERT_EQ(c.oficio.size(), antes.oficio.size());
                ASSERT_EQ(c.entidades.size(), antes.entidades.size());
                ASSERT_EQ(c.etiqueta.has_value(), antes.etiqueta.has_value());
            }
        }
    }
    EXPECT_GT(aceitos, 0) << "the mutations never left a readable file: they test only the refusals";
}

TEST(Mutacoes, TabelaDeCodigosDoTribunal) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("TCMCE_FONTE_RECURSO.XML"));
    registers::TabelaTCE tabela;
    tabela.linhas = {{QStringLiteral("001"), QStringLiteral("Recursos Ordinários")},
                     {QStringLiteral("002"), QStringLiteral("Educação – FUNDEB 60%")},
                     {QStringLiteral("003"), QStringLiteral("Saúde & Assistência <ASPS>")}};
    // Saved by the program itself, with its own encoding declaration.
    ASSERT_TRUE(tabela.grava(caminho));
    const QByteArray utf8 = le(caminho);
    // The same table from another program: Windows-1252, no encoding declared.
    QByteArray windows = cp1252::encode(QString::fromUtf8(utf8));
    // Only the declaration changes; the rest is the same text in the other encoding.
    windows.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>");

    Vigia vigia;
    int aceitos = 0;
    const std::pair<const char*, QByteArray> bases[] = {{"tabela UTF-8", utf8},
                                                        {"tabela Windows-1252", windows}};
    for (const auto& [nome, base] : bases) {
        Mutador mutador(base, kFichasXml);
        for (int n = 0; n < kMutacoes / 2; ++n) {
            grava(caminho, mutador.proxima());
            // A fresh copy of the saved rows for each input, so a refusal can be checked to leave
            // them unchanged.
            registers::TabelaTCE t = tabela;
            QString erro;
            vigia.comeca(nome, n);
            // The write and the copy stay outside the watch; only carrega is timed.
            const bool aceito = t.carrega(caminho, &erro);
            vigia.termina();
            if (aceito) {
                ++aceitos;
            } else {
                ASSERT_FALSE(erro.isEmpty()) << nome << " mutation " << n;
                ASSERT_EQ(t.linhas, tabela.linhas)
                    << nome << " mutation " << n << ": a refused file changed the table";
            }
        }
    }
    EXPECT_GT(aceitos, 0);
}

// With no declaration, the Windows-1252 bytes must come back as the same accented text, neither
// refused nor misread.
TEST(TabelaTCE, ArquivoWindows1252SemDeclaracaoDeCodificacao) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("TCMCE_EXTRA_ORC.XML"));
    const QString texto = QStringLiteral(
        "<?xml version=\"1.0\"?>\r\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"250\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW CODIGO=\"1101\" DESCRICAO=\"Consignações – Previdência Própria\"/>"
        "<ROW CODIGO=\"1102\" DESCRICAO=\"Depósitos de Diversas Origens\"/></ROWDATA></DATAPACKET>\r\n");
    grava(caminho, cp1252::encode(texto));
    registers::TabelaTCE t;
    QString erro;
    ASSERT_TRUE(t.carrega(caminho, &erro)) << erro.toStdString();
    ASSERT_EQ(t.linhas.size(), 2u);
    EXPECT_EQ(t.linhas[0].descricao, QStringLiteral("Consignações – Previdência Própria"));
    EXPECT_EQ(t.linhas[1].descricao, QStringLiteral("Depósitos de Diversas Origens"));
}

// Well-formed XML with a ROW element but another root must be refused, with a message naming
// DATAPACKET, rather than read as an empty packet.
TEST(DataPacket, OutroDocumentoXmlNaoEhUmPacoteVazio) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("LOG_ERROS.XML"));
    grava(caminho, "<?xml version=\"1.0\"?><html><body><ROW SEQ=\"1\"/></body></html>");
    DataPacket p;
    QString erro;
    EXPECT_FALSE(p.load(caminho, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("DATAPACKET"))) << erro.toStdString();
}
