// The managers file (GE*.BAS): its reader, which refuses what is not text
// and reads UTF-8 or Windows-1252, and its import into TCMCE_GEST, whose
// keys come from the table's sequence so that imports at the same time
// never collide, and whose failures say whose they are.
#include "core/cp1252.h"
#include "registers/gestores.h"
#include "support/fixture.h"
#include "support/limite.h"
#include "support/printers.h"
#include "support/semeia.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <ibase.h>
#include <thread>

using namespace velm;
using namespace velm::registers;

namespace {

using test::consulta;

// A line of a managers file with its name.
QByteArray linha(const QByteArray& nome) {
    // The line has sixteen items, counted from 0: the start date 20150102 is item 10 and the name
    // is item 12. The name is spliced in raw, so a case can put NUL, control or non-ASCII bytes
    // inside its quotes.
    return "101,057,2015,1,01,02,\"11111111111\",\"C\",\"J\",\"1\",20150102,201501,\"" + nome +
           "\",0,00,1\r\n";
}

// Reads under a time limit: a reader that spins fails the run.
LeituraGestores le(const QByteArray& bytes, const std::string& oque) {
    // The lambda captures the bytes by reference, which is fine because comLimite runs it before
    // returning. oque names the case if the 5-second limit is hit, so a reader that never returns
    // fails the run instead of hanging it.
    return test::comLimite(std::chrono::seconds(5), oque, [&] { return leGestores(bytes); });
}

// The database file made read-only (as a full disk or a read-only volume
// would leave it for writing).
void somenteLeitura(const QString& banco) {
    QProcess gfix;
    // This runs the external gfix tool from the PATH on the database file. The caller drops its
    // own connection before calling.
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"), banco});
    // The wait is up to 60000 ms. If gfix times out or exits nonzero, the test stops here, with
    // gfix's stderr as the message.
    ASSERT_TRUE(gfix.waitForFinished(60000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
}

} // namespace

TEST(ImportaGestores, ItensEntreAspasGuardamVirgulasEBrancos) {
    // Leading blanks before a quoted item are dropped, and a comma inside quotes stays in the
    // item. An unquoted "C D" splits at the blank into C and D. Two commas in a row give an empty
    // item, a doubled quote inside quotes gives one quote, and a trailing comma gives a trailing
    // empty item.
    EXPECT_EQ(registers::itensLinhaBas(QStringLiteral("101, \"A, B\",C D,,\"x\"\"y\",")),
              (QStringList{"101", "A, B", "C", "D", "", "x\"y", ""}));
}

TEST(ImportaGestores, ArquivoBomGravaTudoNumaTransacao) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    QTemporaryDir dir;
    // gravaTexto writes the fixture text into the temporary directory, and leArquivoGestores reads
    // it back from that path.
    const registers::LeituraGestores l =
        registers::leArquivoGestores(test::gravaTexto(dir, "GE201501.BAS", test::kArquivoGestores));
    ASSERT_FALSE(l.erro) << l.erro->mensagem().toStdString();
    ASSERT_EQ(l.gestores.size(), 3u);
    RowSet t(registers::gestorTable());
    // The whole read batch goes in through one call. inserted counts the rows the database
    // accepted.
    const registers::ApplyResult r = registers::importaGestores(*fx.conn, t, l.gestores);
    ASSERT_TRUE(r.ok) << r.refusal()->message.toStdString();
    EXPECT_EQ(r.inserted, 3);

    const db::ResultSet rs = consulta(
        *fx.conn,
        "SELECT CODIGO, CODLO, CPF, INGRESSO, VINCULO, NOMEACAO, DT_INICIO, NOME, CARGO, TIPO, NUMEXP, "
        "DT_FIM FROM TCMCE_GEST ORDER BY CODIGO");
    ASSERT_EQ(rs.size(), 3);
    // Into an empty table the first key handed out is 1.
    EXPECT_EQ(rs[0]["CODIGO"].toInt(), 1);
    EXPECT_EQ(rs[0]["CODLO"].toString(), QStringLiteral("0201"));
    EXPECT_EQ(rs[0]["CPF"].toString(), QStringLiteral("11111111111"));
    // NOMEACAO comes back left-padded with zeros to ten characters.
    EXPECT_EQ(rs[0]["NOMEACAO"].toString(), QStringLiteral("0000000001"));
    // An 8-character item is read as year, month and day: 20150102 becomes 2 January 2015.
    EXPECT_EQ(rs[0]["DT_INICIO"].toDate(), QDate(2015, 1, 2));
    EXPECT_EQ(rs[0]["NOME"].toString(), QStringLiteral("SILVA, JOÃO DA"));
    EXPECT_EQ(rs[0]["CARGO"].toString(), QStringLiteral("00"));
    EXPECT_EQ(rs[0]["TIPO"].toString(), QStringLiteral("1"));
    // Items left empty in the file are stored as NULL, not as empty strings.
    EXPECT_TRUE(rs[0]["NUMEXP"].isNull());
    EXPECT_TRUE(rs[0]["DT_FIM"].isNull());
    // No unit with the court code 9: no CODLO. A date of 1 character: none.
    EXPECT_TRUE(rs[1]["CODLO"].toString().isEmpty());
    EXPECT_TRUE(rs[1]["DT_INICIO"].isNull());
    EXPECT_EQ(rs[1]["NOME"].toString(), QStringLiteral("SOUZA, MARIA, FILHA"));
    // Codes compared as numbers ("1" and "01"); a date of 7 characters: none.
    EXPECT_EQ(rs[2]["CODLO"].toString(), QStringLiteral("0201"));
    EXPECT_TRUE(rs[2]["DT_INICIO"].isNull());
    EXPECT_EQ(rs[2]["NOME"].toString(), QStringLiteral("PEREIRA \"PAI\" JOSE"));
    // The keys the database kept are in the rows.
    EXPECT_EQ(t.value(2, QStringLiteral("CODIGO")).toInt(), 3);
}

TEST(ImportaGestores, LinhaRuimRecusaOArquivoETabelaFicaIgual) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    // This preexisting row lets the final count prove that the reader wrote nothing. The count
    // must stay 1.
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (7, 'JA CADASTRADO')");
    QTemporaryDir dir;
    struct Caso {
        QString linha2;
        int item;
    };
    // Items 0 to 15, with %1 in item 10, the start date. Item 12 holds the name.
    const QString base = QStringLiteral("101,057,2015,1,01,02,\"1\",\"C\",\"J\",\"1\",%1,0,\"N\",0,00,1");
    const Caso casos[] = {
        {base.arg(QStringLiteral("20151340")), 10},
        {base.arg(QStringLiteral("2015AB01")), 10},
        {QStringLiteral("101,057,2015,1,X1,02,\"1\",\"C\",\"J\",\"1\",0,0,\"N\",0,00,1"), 4},
        {QStringLiteral("101,057,2015,,01,02,\"1\",\"C\",\"J\",\"1\",0,0,\"N\",0,00,1"), 3},
        {QStringLiteral("101,057,2015,1,01,02,\"1\",\"C\",\"J\",\"1\",0,0,\"N\",0"), -1},
        {QStringLiteral("101,057,2015,1,01,02,\"1\",\"C\",\"J\",\"1\",0,0,\"%1\",0,00,1")
             .arg(QString(41, 'A')),
         12},
    };
    for (const Caso& c : casos) {
        const QString texto = test::kArquivoGestores.section(QStringLiteral("\r\n"), 0, 0) +
                              QStringLiteral("\r\n") + c.linha2 + QStringLiteral("\r\n");
        const registers::LeituraGestores l =
            registers::leArquivoGestores(test::gravaTexto(dir, "GE.BAS", texto));
        ASSERT_TRUE(l.erro) << c.linha2.toStdString();
        // Reading is all or nothing: one bad line leaves no managers from the good first line
        // either.
        EXPECT_TRUE(l.gestores.empty());
        EXPECT_EQ(l.erro->linha, 2) << c.linha2.toStdString();
        EXPECT_EQ(l.erro->item, c.item) << c.linha2.toStdString();
        const QString m = l.erro->mensagem();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Erro ao importar arquivo.\nLinha 2"))) << m.toStdString();
        // When the item is -1, the message is checked only for its line.
        if (c.item >= 0) {
            EXPECT_TRUE(m.contains(QStringLiteral("item %1").arg(c.item))) << m.toStdString();
        }
    }
    EXPECT_EQ(consulta(*fx.conn, "SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 1);
}

TEST(ImportaGestores, DuasImportacoesELinhasDigitadasNuncaColidem) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    // cp1252::encode turns the fixture text into Windows-1252 bytes, as a file on disk would hold
    // it.
    const registers::LeituraGestores l = registers::leGestores(cp1252::encode(test::kArquivoGestores));
    ASSERT_FALSE(l.erro);
    RowSet t(registers::gestorTable());
    ASSERT_TRUE(registers::importaGestores(*fx.conn, t, l.gestores).ok);
    // Two rows typed on the screen (CODIGO 0) in one save.
    t.open(*fx.conn, {-1});
    for (int i = 0; i < 2; ++i) {
        const int r = t.appendRow();
        // CODIGO 0 stands for a row typed on the screen, which has no key yet. The MIN check below
        // shows the database replaced it with a positive key.
        t.setValue(r, QStringLiteral("CODIGO"), db::Value(0));
        t.setValue(r, QStringLiteral("NOME"), db::Value(QStringLiteral("DIGITADO")));
    }
    ASSERT_TRUE(t.apply(*fx.conn).ok);
    ASSERT_TRUE(registers::importaGestores(*fx.conn, t, l.gestores).ok);
    const db::ResultSet rs =
        consulta(*fx.conn, "SELECT COUNT(*), COUNT(DISTINCT CODIGO), MIN(CODIGO) FROM TCMCE_GEST");
    // 3 imported, then 2 typed, then 3 imported again: 8 rows, all with distinct keys.
    EXPECT_EQ(rs[0][0].toInt(), 8);
    EXPECT_EQ(rs[0][1].toInt(), 8);
    EXPECT_GT(rs[0][2].toInt(), 0);
    // The rows in memory hold the keys the database gave them.
    QSet<qint64> chaves;
    for (int i = 0; i < t.rowCount(); ++i)
        chaves.insert(t.value(i, QStringLiteral("CODIGO")).toInt());
    // After the second import the set holds three distinct keys. None of them is 1, the first key
    // of the first import.
    EXPECT_EQ(chaves.size(), 3);
    EXPECT_FALSE(chaves.contains(1));
}

// ---------------------------------------------------------------- what is text

TEST(LeituraGestores, CaracteresQueNaoSaoTextoRecusamNomeandoALinha) {
    struct Caso {
        const char* nome;
        QByteArray bytes;
        int linha;
        const char* motivo;
    };
    const QByteArray bom = linha("ANA");
    // This is UTF-16LE with its FF FE mark: each byte of the good line is followed by a zero byte.
    QByteArray utf16("\xFF\xFE", 2);
    for (char c : bom)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // These are the same bytes without the mark. The zero after the first character makes them
    // look like text with a NUL.
    QByteArray utf16SemMarca;
    for (char c : bom)
        utf16SemMarca += QByteArray(1, c) + QByteArray(1, '\0');
    // Each case gives the 1-based line the refusal must name and a phrase the message must
    // contain. Ctrl-Z (26) before the end is a control character, unlike at the very end in the
    // next test. 0x81 and 0x9D have no Windows-1252 character and are named in hex. C3 83 decodes
    // in UTF-8 to Ã, so the file is UTF-8, and C2 85 is then U+0085, the C1 control 133.
    const Caso casos[] = {
        {"NUL in an item", bom + QByteArray("A\0\r\n", 4), 2, "caractere nulo"},
        {"NUL inside a quoted name", bom + linha(QByteArray("AN\0A", 4)), 2, "caractere nulo"},
        {"UTF-16 with its mark", utf16, 1, "UTF-16"},
        {"UTF-16 without a mark", utf16SemMarca, 1, "caractere nulo"},
        {"a control character", bom + bom + linha("A\x01NA"), 3, "caractere de controle (código 1)"},
        {"DEL", linha("A\x7FNA"), 1, "caractere de controle (código 127)"},
        {"escape", linha("\x1B[0mANA"), 1, "caractere de controle (código 27)"},
        {"Ctrl-Z before the end", linha("A\x1A") + bom, 1, "caractere de controle (código 26)"},
        {"undefined byte 0x81", linha("JO\x81O"), 1, "byte 0x81 não é um caractere Windows-1252"},
        {"undefined byte 0x9D", bom + linha("\x9D"), 2, "byte 0x9D não é um caractere Windows-1252"},
        {"a C1 control in UTF-8", linha("JO\xC3\x83O\xC2\x85"), 1, "caractere de controle (código 133)"},
    };
    for (const Caso& c : casos) {
        const LeituraGestores l = le(c.bytes, c.nome);
        ASSERT_TRUE(l.erro) << c.nome;
        EXPECT_TRUE(l.gestores.empty()) << c.nome;
        EXPECT_EQ(l.erro->linha, c.linha) << c.nome;
        const QString m = l.erro->mensagem();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << c.nome << ": " << m.toStdString();
        // The message has a fixed first line, then "Linha N: " with the line that was refused.
        EXPECT_TRUE(m.startsWith(QStringLiteral("Erro ao importar arquivo.\nLinha %1: ").arg(c.linha)))
            << m.toStdString();
    }
    // The item splitter itself never spins on a NUL.
    EXPECT_EQ(test::comLimite(std::chrono::seconds(5), "itensLinhaBas",
                              [] { return itensLinhaBas(QString::fromUtf16(u"A\0B, \0", 6)); }),
              (QStringList{"A", "B"}));
}

TEST(LeituraGestores, Utf8OuWindows1252EOFimDeArquivoDoDos) {
    struct Caso {
        const char* nome;
        QByteArray bytes;
        const char* codificacao;
        const char* nomeLido;
    };
    // The split literals keep the C of CIA out of the \xDA and \x9A escapes, since C is a hex
    // digit. Bytes that decode as UTF-8 are read as UTF-8: C3 83 gives Ã and C3 9A gives Ú.
    // Otherwise the bytes are Windows-1252, where C3 is Ã and DA is Ú. Pure ASCII is reported as
    // Windows-1252. A UTF-8 mark forces UTF-8. Ctrl-Z at the end is dropped, even twice after a
    // line with no line end, and a lone CR ends a line.
    const Caso casos[] = {
        {"Windows-1252 with accents",
         linha("JO\xC3O L\xDA"
               "CIA"),
         "Windows-1252", "JOÃO LÚCIA"},
        {"UTF-8 with accents",
         linha("JO\xC3\x83O L\xC3\x9A"
               "CIA"),
         "UTF-8", "JOÃO LÚCIA"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + linha("ANA"), "UTF-8", "ANA"},
        {"plain ASCII", linha("ANA"), "Windows-1252", "ANA"},
        {"a Ctrl-Z at the end", linha("ANA") + "\x1A", "Windows-1252", "ANA"},
        {"Ctrl-Z without the last line end", linha("ANA").chopped(2) + "\x1A\x1A", "Windows-1252", "ANA"},
        {"CR line ends", linha("ANA").replace("\r\n", "\r") + linha("BIA").replace("\r\n", "\r"),
         "Windows-1252", "ANA"},
    };
    for (const Caso& c : casos) {
        const LeituraGestores l = le(c.bytes, c.nome);
        ASSERT_FALSE(l.erro) << c.nome << ": " << l.erro->mensagem().toStdString();
        ASSERT_FALSE(l.gestores.empty()) << c.nome;
        EXPECT_EQ(l.gestores[0].nome, QString::fromUtf8(c.nomeLido)) << c.nome;
        EXPECT_EQ(l.codificacao, QString::fromLatin1(c.codificacao)) << c.nome;
        // textoCodificacao builds its label from the encoding recorded in the reading.
        EXPECT_EQ(textoCodificacao(l),
                  QStringLiteral("Codificação do arquivo: ") + QString::fromLatin1(c.codificacao));
    }
    // The cases above check only the first name. With CR line ends the reader must also find the
    // second line, BIA.
    EXPECT_EQ(
        le(linha("ANA").replace("\r\n", "\r") + linha("BIA").replace("\r\n", "\r"), "CR").gestores.size(),
        2u);
}

// ---------------------------------------------------------------- keys and failures

TEST(ImportaGestores, ImportacoesAoMesmoTempoNaoColidem) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    // This is a second connection to the same database file, so the two imports run in separate
    // transactions.
    auto outra = db::Connection::open(test::embeddedAdmin(fx.path));
    const LeituraGestores l = leGestores(cp1252::encode(test::kArquivoGestores));
    ASSERT_FALSE(l.erro);

    // One import has written its rows and not committed them yet...
    RowSet a(gestorTable());
    // preparaImportacao fills a without writing. The rows go out only through write inside the
    // transaction opened next, which keeps them uncommitted.
    preparaImportacao(*fx.conn, a, l.gestores);
    db::Transaction tx = fx.conn->begin();
    ApplyResult ra = a.write(tx);
    ASSERT_TRUE(ra.ok);
    // ... when another one runs through another connection.
    std::promise<ApplyResult> resultado;
    std::future<ApplyResult> b = resultado.get_future();
    std::thread segunda([&] {
        RowSet t(gestorTable());
        resultado.set_value(importaGestores(*outra, t, l.gestores));
    });
    // The second import gets up to 20 s while the first transaction is still open. If it waited on
    // the first one's keys, it would not be ready in time.
    const bool semEsperar = b.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // This commits whether or not the second import finished. That lets a blocked second import go
    // on, so the thread can be joined.
    tx.commit();
    // a takes in the write's result only once the rows are committed.
    a.accept(ra);
    segunda.join();
    EXPECT_TRUE(semEsperar) << "the second import waited on the keys of the first";
    const ApplyResult rb = b.get();
    EXPECT_TRUE(rb.ok) << (rb.refusal() ? rb.refusal()->message.toStdString() : std::string());
    const db::ResultSet rs = consulta(*fx.conn, "SELECT COUNT(*), COUNT(DISTINCT CODIGO) FROM TCMCE_GEST");
    // Each import adds the 3 rows of the fixture: 6 rows, 6 distinct keys.
    EXPECT_EQ(rs[0][0].toInt(), 6);
    EXPECT_EQ(rs[0][1].toInt(), 6);

    // A key taken meanwhile by someone else is a conflict, not a line's fault.
    ApplyResult conflito;
    conflito.ok = false;
    // This is a refusal built by hand for row 0, an insert. Its kind comes from failureKind
    // applied to a Firebird unique-key violation (-803, isc_unique_key_violation).
    conflito.refusals.push_back({0, RowState::Inserted,
                                 failureKind(db::DbError("violation of PRIMARY or UNIQUE KEY constraint",
                                                         -803, isc_unique_key_violation)),
                                 "violation of PRIMARY or UNIQUE KEY constraint \"PK_TCMCE_GEST\"", -803,
                                 isc_unique_key_violation});
    // The message must call this a clash with another write and must not blame a line of the file.
    const QString m = mensagemImportacaoRecusada(conflito, l.gestores);
    EXPECT_TRUE(m.contains(QStringLiteral("conflito com outra gravação"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("linha"))) << m.toStdString();
}

TEST(ImportaGestores, ReimportacaoNaoVarreATabelaACadaLinha) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    const int n = 300;
    QByteArray arquivo;
    for (int i = 1; i <= n; ++i)
        arquivo += linha("GESTOR " + QByteArray::number(i));
    const LeituraGestores l = leGestores(arquivo);
    ASSERT_FALSE(l.erro);
    RowSet t(gestorTable());
    ASSERT_TRUE(importaGestores(*fx.conn, t, l.gestores).ok);
    // Rows read one after another by this connection (the monitoring tables).
    auto leituras = [&] {
        return consulta(
                   *fx.conn,
                   "SELECT R.MON$RECORD_SEQ_READS FROM MON$ATTACHMENTS A JOIN MON$RECORD_STATS R "
                   "ON R.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")[0][0]
            .toInt();
    };
    // The count is taken after the first import, so only the second import's reads are measured.
    const qint64 antes = leituras();
    // Every line number is a key already taken.
    ASSERT_TRUE(importaGestores(*fx.conn, t, l.gestores).ok);
    // With n = 300 the bound is 6000 reads. Scanning about 300 to 600 rows for each of the 300
    // lines would be tens of thousands.
    EXPECT_LT(leituras() - antes, 20 * n) << "the table is not read again for each line";
    const db::ResultSet rs =
        consulta(*fx.conn, "SELECT COUNT(*), COUNT(DISTINCT CODIGO), MIN(CODIGO) FROM TCMCE_GEST");
    // Both imports went through: 600 rows, all with distinct keys.
    EXPECT_EQ(rs[0][0].toInt(), 2 * n);
    EXPECT_EQ(rs[0][1].toInt(), 2 * n);
    EXPECT_EQ(rs[0][2].toInt(), 1) << "into the empty table the keys were the line numbers";
}

TEST(ImportaGestores, BancoSomenteLeituraEhFalhaDoBancoNaoDaLinha) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    // The fixture's connection is closed before gfix changes the file's mode. A new connection is
    // opened afterwards.
    fx.conn.reset();
    somenteLeitura(fx.path);
    auto c = db::Connection::open(test::embeddedAdmin(fx.path));
    const LeituraGestores l = leGestores(cp1252::encode(test::kArquivoGestores));
    RowSet t(gestorTable());
    const ApplyResult r = importaGestores(*c, t, l.gestores);
    ASSERT_FALSE(r.ok);
    // A write refused by a read-only database counts as a Database failure, not as bad data in a
    // row.
    EXPECT_EQ(r.refusal()->kind, FailureKind::Database) << r.refusal()->message.toStdString();
    const QString m = mensagemImportacaoRecusada(r, l.gestores);
    // The message blames the database, not the file. The count below shows nothing was written.
    EXPECT_TRUE(m.startsWith(QStringLiteral("Nada foi gravado: falha do banco de dados, não do arquivo")))
        << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("linha"))) << m.toStdString();
    EXPECT_EQ(consulta(*c, "SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 0);
    // A full disk is the same kind of failure (Firebird's I/O error).
    EXPECT_EQ(failureKind(db::DbError("I/O error during \"write\" operation ... No space left on device",
                                      -902, isc_io_error)),
              FailureKind::Database);
}

TEST(ImportaGestores, ChavesDeAntesDoGeradorNaoColidem) {
    test::Fixture fx;
    test::semeiaUnidades(fx);
    // Rows kept from before the sequence: their keys are ahead of it.
    for (int k : {1, 2, 3})
        fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (?, 'ANTIGO')", {k});
    // The sequence now lags behind keys 1 to 3 that already exist.
    fx.conn->executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_TCMCE_GEST_CODIGO RESTART WITH 0"));
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (0, 'DIGITADO')");
    // A typed row with CODIGO 0 gets 4, not 1: the keys already taken are skipped.
    EXPECT_EQ(consulta(*fx.conn, "SELECT CODIGO FROM TCMCE_GEST WHERE NOME = 'DIGITADO'")[0][0].toInt(), 4);
    // A key posted explicitly moves the sequence past it.
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (10, 'EXPLICITO')");
    // After the explicit key 10, the import's first key must be 11. The total is 3 old rows, 1
    // typed, 1 explicit and 3 imported, which is 8.
    const LeituraGestores l = leGestores(cp1252::encode(test::kArquivoGestores));
    RowSet t(gestorTable());
    ASSERT_TRUE(importaGestores(*fx.conn, t, l.gestores).ok);
    EXPECT_EQ(consulta(*fx.conn, "SELECT MIN(CODIGO) FROM TCMCE_GEST WHERE NOME LIKE 'SILVA%'")[0][0].toInt(),
              11);
    const db::ResultSet rs = consulta(*fx.conn, "SELECT COUNT(*), COUNT(DISTINCT CODIGO) FROM TCMCE_GEST");
    EXPECT_EQ(rs[0][0].toInt(), 8);
    EXPECT_EQ(rs[0][1].toInt(), 8);
}
