// Payroll: the payroll types register written back by its key, the reader
// and the import of a month's payroll files (checked whole first, then the
// month replaced in one transaction), the comparison of the payroll
// liquidations with a payroll file and the copy of that file.
#include "core/cp1252.h"
#include "registers/comparafolha.h"
#include "registers/folha.h"
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/folha.h"
#include "support/printers.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::registers;

namespace {

using test::consulta;

// Counts one staging table's rows for a reference month written as YYYYMM, for example "201503".
// The table name is pasted into the SQL, while the month is passed as a bound parameter.
qint64 linhas(db::Connection& c, const QString& tabela, const QString& anoMes) {
    return consulta(
               c, QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE DTREFEDOCU = ?"),
               {anoMes})[0][0]
        .toInt();
}

// Every staging table's rows, in one text, to see that nothing changed.
QString retrato(db::Connection& c) {
    // Joins every value of every staging table into one text. Ordering by the first six columns
    // makes the text independent of the order in which the database returns rows, so two snapshots
    // are equal only when no row was added, removed or changed.
    QString out;
    for (const ArquivoFolha& a : arquivosFolha())
        for (const db::Row& r :
             consulta(c, a.tabela.selectSql + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5, 6")))
            for (const db::Value& v : r.values())
                out += v.toString() + QLatin1Char('|');
    return out;
}

// Finds a payroll file type by its record code, such as "951" or "958", and throws out_of_range
// when no type matches.
const ArquivoFolha& tipo(const QString& registro) {
    for (const ArquivoFolha& a : arquivosFolha())
        if (a.registro == registro) return a;
    throw std::out_of_range("record");
}

} // namespace

// ---------------------------------------------------------------- items of a line

TEST(ItensFolha, AspasBrancosEPrimeiraVirgula) {
    // aspasAbertas is the 0-based index of the item whose quote never closes, or -1 when every
    // quote closes. In the last case the second item is open, so it is 1.
    struct Caso {
        const char* linha;
        QStringList itens;
        int aspasAbertas = -1;
    };
    // Worked cases: inside quotes only the first comma goes, so "A, B, C" becomes "A B, C". A
    // doubled quote inside quotes becomes one quote. An empty quoted item, or a trailing comma,
    // gives an empty item. Quoted "1,234.56" becomes "1234.56".
    const Caso casos[] = {
        // Quoted items keep blanks and commas, but lose their first comma.
        {"\"951\",\"JOÃO DA SILVA, O SAURO\",\"A, B, C\"", {"951", "JOÃO DA SILVA O SAURO", "A B, C"}},
        // Outside quotes a blank ends an item; items are trimmed.
        {"958, 057 ,1 2", {"958", "057", "1", "2"}},
        {"\"  A  \",,\"\"", {"A", "", ""}},
        {"A,", {"A", ""}},
        {"\"x\"\"y\",z", {"x\"y", "z"}},
        {"1234.56,\"1,234.56\"", {"1234.56", "1234.56"}},
        {"\"951\",\"aberto, sem fim", {"951", "aberto sem fim"}, 1},
    };
    for (const Caso& c : casos) {
        const ItensFolha i = itensLinhaFolha(QString::fromUtf8(c.linha));
        EXPECT_EQ(i.itens, c.itens) << c.linha;
        EXPECT_EQ(i.aspasAbertas, c.aspasAbertas) << c.linha;
    }
}

// ---------------------------------------------------------------- reading a file

TEST(LeituraFolha, ArquivoBomEmWindows1252OuUtf8) {
    // The same good file is given in Windows-1252 with CR LF and a blank line, and in UTF-8 with a
    // leading mark and LF. Both encodings must yield the same two rows.
    const auto bons = test::itensFolhaBons();
    const QString linha = test::linhaFolha(bons.at("AP"));
    for (const QByteArray& bytes :
         {cp1252::encode(linha + "\r\n\r\n" + linha), "\xEF\xBB\xBF" + (linha + "\n" + linha).toUtf8()}) {
        std::optional<ErroArquivoFolha> erro;
        // Items 31 and 34 of a 951 line hold the name and the address. The name loses its quoted
        // comma, and the address keeps its second one.
        const ArquivoFolhaLido l = leConteudoFolha(tipo("951"), bytes, "201503", &erro);
        ASSERT_FALSE(erro) << erro->mensagem().toStdString();
        ASSERT_EQ(l.linhas.size(), 2u); // the blank line skipped
        EXPECT_EQ(l.linhas[0][31], QStringLiteral("JOÃO DA SILVA O SAURO"));
        EXPECT_EQ(l.linhas[0][34], QStringLiteral("RUA DAS FLORES 123, CENTRO"));
    }
}

TEST(LeituraFolha, LinhaRuimRecusaOArquivoDizendoLinhaEItem) {
    const QStringList bom = test::itensFolhaBons().at("FP");
    // Builds a copy of the good line with one item replaced.
    auto com = [&](int item, const QString& valor) {
        QStringList i = bom;
        i[item] = valor;
        return test::linhaFolha(i);
    };
    struct Caso {
        QString segunda; // the second line of the file
        int item;
        const char* motivo;
    };
    // Worked cases: 16 items against the 17 expected give item -1. Chopping the last character
    // removes the closing quote of item 16. Item 0 must equal the file's record, item 8 the month
    // being imported, and item 9 must fit its 20-character column. A control character, or a
    // character the database cannot store, reports item -1.
    const Caso casos[] = {
        {test::linhaFolha(bom.mid(0, 16)), -1, "a linha tem 16 itens; o registro 958 tem 17."},
        {test::linhaFolha(bom + QStringList{"x"}), -1, "a linha tem 18 itens"},
        {test::linhaFolha(bom).chopped(1), 16, "aspas"},
        {com(0, "959"), 0, "não é o deste arquivo"},
        {com(8, "201502"), 8, "não é a do mês importado"},
        {com(9, QString(21, QLatin1Char('9'))), 9, "tem mais de 20 caracteres (TTPROVORCA)"},
        {com(4, "01\x01"), -1, "caractere de controle"},
        {com(4, QStringLiteral("01✓")), -1, "não pode ser gravado no banco"},
    };
    for (const Caso& c : casos) {
        std::optional<ErroArquivoFolha> erro;
        const QByteArray bytes = (test::linhaFolha(bom) + "\r\n" + c.segunda + "\r\n").toUtf8();
        const ArquivoFolhaLido l = leConteudoFolha(tipo("958"), bytes, "201503", &erro);
        ASSERT_TRUE(erro) << c.segunda.toStdString();
        EXPECT_TRUE(l.linhas.empty());
        EXPECT_EQ(erro->linha, 2) << c.motivo;
        EXPECT_EQ(erro->item, c.item) << c.motivo;
        // The message names the staging table and a file name that the reader builds from the type
        // and the month, here FP201503.CPF.
        EXPECT_TRUE(erro->mensagem().startsWith(QStringLiteral("Erro ao importar arquivo. SIM958\nArquivo "
                                                               "FP201503.CPF, linha 2")))
            << erro->mensagem().toStdString();
        EXPECT_TRUE(erro->motivo.contains(QString::fromUtf8(c.motivo))) << erro->motivo.toStdString();
    }
}

// ---------------------------------------------------------------- the import

TEST(ImportaFolha, SubstituiOMesNumaTransacaoEPulaArquivoAusente) {
    test::Fixture fx;
    QTemporaryDir dir;
    // An older import of March (two payrolls) and one of February.
    for (const QString& mes : {QStringLiteral("201503"), QStringLiteral("201502")}) {
        // Each month is imported with its FP file doubled, so SIM958 holds two rows for March
        // before the second import.
        auto arquivos = test::arquivosFolhaBons(mes);
        auto& fp = arquivos["FP" + mes + ".CPF"];
        fp += fp;
        test::gravaArquivosFolha(dir.filePath(mes), arquivos);
        // The false argument of importaFolha is the keep-existing flag. The next test shows that
        // true leaves alone any table that already has the month.
        const LeituraFolha l = leArquivosFolha(dir.filePath(mes), 2015, mes.right(2).toInt());
        ASSERT_FALSE(l.erro);
        ASSERT_TRUE(importaFolha(*fx.conn, l, false).ok);
    }
    EXPECT_EQ(linhas(*fx.conn, "SIM958", "201503"), 2);

    // March again, without its grants file.
    auto arquivos = test::arquivosFolhaBons("201503", "1234.56");
    arquivos.erase("CR201503.CPF");
    test::gravaArquivosFolha(dir.filePath("novo"), arquivos);
    const LeituraFolha l = leArquivosFolha(dir.filePath("novo"), 2015, 3);
    ASSERT_FALSE(l.erro);
    // Index 5 in file order is the grants file CR. A missing file is marked as not present rather
    // than refused.
    ASSERT_FALSE(l.arquivos[5].presente);
    const ImportacaoFolha r = importaFolha(*fx.conn, l, false);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // SIM958 at index 7 is replaced: March's two older rows are deleted and the one new row is
    // inserted, while February's rows stay.
    EXPECT_EQ(r.situacao[5], SituacaoFolha::Ausente);
    EXPECT_EQ(r.situacao[7], SituacaoFolha::Importado);
    EXPECT_EQ(r.registros[7], 1);
    EXPECT_EQ(linhas(*fx.conn, "SIM958", "201503"), 1);
    EXPECT_EQ(
        consulta(*fx.conn, "SELECT TTPROVORCA FROM SIM958 WHERE DTREFEDOCU = '201503'")[0][0].toString(),
        QStringLiteral("1234.56"));
    EXPECT_EQ(linhas(*fx.conn, "SIM956", "201503"), 1) << "a missing file leaves its table as it was";
    EXPECT_EQ(linhas(*fx.conn, "SIM958", "201502"), 2) << "other months stay";
    // Items as the file has them, quoted commas and all.
    EXPECT_EQ(consulta(*fx.conn,
                       "SELECT NOMEAGENTE, ENDEREAGEN, DTREFEDOCU FROM SIM951 WHERE DTREFEDOCU = '201503'")
                  .rows[0]
                  .values(),
              (std::vector<db::Value>{"JOÃO DA SILVA O SAURO", "RUA DAS FLORES 123, CENTRO", "201503"}));
}

// The first import brings in FP alone, so only SIM958 has March. The second import, with every
// file and keep set to true, preserves SIM958 with its first value of 1000.00 and imports SIM959
// at index 8.
TEST(ImportaFolha, ManterExistentesDeixaAsTabelasQueJaTemOMes) {
    test::Fixture fx;
    QTemporaryDir dir;
    auto arquivos = test::arquivosFolhaBons();
    test::gravaArquivosFolha(dir.filePath("a"), {{"FP201503.CPF", arquivos["FP201503.CPF"]}});
    ASSERT_TRUE(importaFolha(*fx.conn, leArquivosFolha(dir.filePath("a"), 2015, 3), false).ok);
    test::gravaArquivosFolha(dir.filePath("b"), test::arquivosFolhaBons("201503", "9.99"));
    const ImportacaoFolha r = importaFolha(*fx.conn, leArquivosFolha(dir.filePath("b"), 2015, 3), true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.situacao[7], SituacaoFolha::Preservado);
    EXPECT_EQ(r.situacao[8], SituacaoFolha::Importado);
    EXPECT_EQ(consulta(*fx.conn, "SELECT TTPROVORCA FROM SIM958")[0][0].toString(),
              QStringLiteral("1000.00"));
    EXPECT_EQ(linhas(*fx.conn, "SIM959", "201503"), 1);
}

TEST(ImportaFolha, ArquivoRuimNaoMudaNenhumaTabela) {
    test::Fixture fx;
    QTemporaryDir dir;
    test::gravaArquivosFolha(dir.filePath("a"), test::arquivosFolhaBons());
    ASSERT_TRUE(importaFolha(*fx.conn, leArquivosFolha(dir.filePath("a"), 2015, 3), false).ok);
    // Snapshot of all staging tables, taken after one good import. Both refusals below must leave
    // it unchanged.
    const QString antes = retrato(*fx.conn);

    // A bad line in the sixth file: the files before it were good.
    auto arquivos = test::arquivosFolhaBons("201503", "5.00");
    arquivos["CR201503.CPF"] += "\"956\",\"057\"\r\n";
    test::gravaArquivosFolha(dir.filePath("b"), arquivos);
    const LeituraFolha l = leArquivosFolha(dir.filePath("b"), 2015, 3);
    ASSERT_TRUE(l.erro);
    EXPECT_EQ(l.erro->arquivo, QStringLiteral("CR201503.CPF"));
    EXPECT_EQ(l.erro->linha, 2);
    EXPECT_EQ(retrato(*fx.conn), antes);

    // The database refusing the eighth table's row: everything rolled back.
    fx.exec("ALTER TABLE SIM958 ADD CONSTRAINT CK_TESTE CHECK (TTPROVORCA <> '5.00')");
    test::gravaArquivosFolha(dir.filePath("c"), test::arquivosFolhaBons("201503", "5.00"));
    const ImportacaoFolha r = importaFolha(*fx.conn, leArquivosFolha(dir.filePath("c"), 2015, 3), false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("CK_TESTE"))) << r.erro.toStdString();
    EXPECT_EQ(retrato(*fx.conn), antes);
}

// ---------------------------------------------------------------- payroll types

TEST(TiposFolha, AdicionarProcuraPelaChaveEMudaOTipoDeFolha) {
    test::Fixture fx;
    RowSet t(folhaTable());
    // The category is given with blanks and stored with underscores. The key is the category and
    // the type, so a second add with the same key rewrites TIPO_FOLHA.
    EXPECT_TRUE(adicionaTipoFolha(*fx.conn, t, "3.1.90.11.  ", "F", "AN").ok);
    // The same category and type with another kind: the kind changes, no
    // second row (the key is category and type).
    const ApplyResult r = adicionaTipoFolha(*fx.conn, t, "3.1.90.11.  ", "F", "AC");
    // refusal() is checked before it is dereferenced, since it is empty when r succeeds.
    EXPECT_TRUE(r.ok) << (r.refusal() ? r.refusal()->message.toStdString() : "");
    EXPECT_TRUE(adicionaTipoFolha(*fx.conn, t, "3.1.90.11.  ", "D", "AN").ok);
    const db::ResultSet rs =
        consulta(*fx.conn, "SELECT CATEC, TIPO, TIPO_FOLHA FROM TCMCE_FOLHA ORDER BY TIPO");
    ASSERT_EQ(rs.size(), 2);
    EXPECT_EQ(rs[0].values(), (std::vector<db::Value>{"3.1.90.11.__", "D", "AN"}));
    EXPECT_EQ(rs[1].values(), (std::vector<db::Value>{"3.1.90.11.__", "F", "AC"}));
    EXPECT_EQ(t.rowCount(), 2);

    // A refusal of the database comes back, and nothing is saved.
    fx.exec("ALTER TABLE TCMCE_FOLHA ADD CONSTRAINT CK_TESTE CHECK (TIPO_FOLHA <> 'PD')");
    // The database refuses the row, and both the RowSet and the table keep their two rows.
    const ApplyResult recusa = adicionaTipoFolha(*fx.conn, t, "3.1.90.04.01", "F", "PD");
    EXPECT_FALSE(recusa.ok);
    ASSERT_TRUE(recusa.refusal());
    EXPECT_TRUE(recusa.refusal()->message.contains(QStringLiteral("CK_TESTE")));
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(consulta(*fx.conn, "SELECT COUNT(*) FROM TCMCE_FOLHA")[0][0].toInt(), 2);

    // Deletes row 0 of the RowSet, which also removes that row from TCMCE_FOLHA.
    ASSERT_TRUE(excluiTipoFolha(*fx.conn, t, 0).ok);
    EXPECT_EQ(consulta(*fx.conn, "SELECT COUNT(*) FROM TCMCE_FOLHA")[0][0].toInt(), 1);
}

TEST(TiposFolha, CategoriaComLugaresVaziosEPesquisaComValoresLigados) {
    // categoriaPadrao turns the blanks of the mask into underscores, and categoriaMascarada turns
    // them back. categoriaInformada is false when only dots and blanks are present.
    EXPECT_EQ(categoriaPadrao("3.3.90.14.  "), QStringLiteral("3.3.90.14.__"));
    EXPECT_EQ(categoriaMascarada("3.3.90.14.__"), QStringLiteral("3.3.90.14.  "));
    EXPECT_FALSE(categoriaInformada(" . .  .  .  "));
    EXPECT_TRUE(categoriaInformada("3. .  .  .  "));

    test::Fixture fx;
    fx.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.14.01', 'DIÁRIAS D''ÁGUA 100%')");
    fx.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.14.02', 'DIÁRIAS CIVIL')");
    fx.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.1.90.11.01', 'VENCIMENTOS')");
    struct Caso {
        const char *codigo, *nome;
        int achados;
    };
    // Worked cases: an all-blank code applies no filter and finds 3. "3.3.90.  .  " finds both
    // 14.xx rows. In "3. .90.14.02" a blank matches any digit, giving 1. A name with a quote is
    // bound as a parameter and finds 1. An underscore in the name matches only an underscore, so
    // it finds none.
    const Caso casos[] = {{" . .  .  .  ", "", 3},     {"3.3.90.  .  ", "", 2},
                          {"3. .90.14.02", "", 1},     {"3.3.90.  .  ", "D'ÁGUA", 1},
                          {" . .  .  .  ", "100%", 1}, {" . .  .  .  ", "_", 0}};
    for (const Caso& c : casos) {
        db::Params p;
        const QString sql = categoriasSql(QString::fromUtf8(c.codigo), QString::fromUtf8(c.nome), &p);
        EXPECT_EQ(consulta(*fx.conn, sql, p).size(), c.achados) << c.codigo << " " << c.nome;
    }
}

// ---------------------------------------------------------------- comparison

TEST(ComparaFolha, LiquidacoesDaSubmissaoDoArquivo) {
    test::Fixture fx;
    test::semeiaLiquidacoesFolha(fx);
    struct Caso {
        const char* municipio;
        const char* responsavel;
        const char* empresa;
        bool consolidar;
        int mes;
        const char* total;
    };
    const Caso casos[] = {
        {"057", "PR", "", true, 3, "1600.00"},  // 1000 + 200 (exact category, AC) + 400 (the fund)
        {"057", "PR", "", false, 3, "1200.00"}, // the Prefeitura's own
        {"057", "CA", "", true, 3, "300.00"},   {"057", "UG", "3", true, 3, "400.00"},
        {"057", "PR", "", true, 1, "22.00"},  // January from its second day
        {"058", "PR", "", true, 3, "500.00"}, // the bodies of 058
    };
    // confereEscopo returns empty text for a scope it accepts. The query is then built with bound
    // parameters, and the total is compared at two decimals.
    for (const Caso& c : casos) {
        EscopoFolha e;
        e.municipio = c.municipio;
        e.responsavel = c.responsavel;
        e.empresa = c.empresa;
        e.consolidar = c.consolidar;
        ASSERT_TRUE(confereEscopo(e).isEmpty());
        RowSet liq(liquidacoesFolhaTable());
        db::Params p;
        liq.openSql(*fx.conn, liquidacoesFolhaSql(periodoComparacao(2015, c.mes), e, &p), p);
        EXPECT_EQ(totalLiquidacoesFolha(liq).toString(2), QString::fromLatin1(c.total))
            << c.municipio << " " << c.responsavel << " " << c.consolidar << " " << c.mes;
    }
    // The comparison period ends on the last day of its month; 2015 is not a leap year, so
    // February ends on the 28th.
    EXPECT_EQ(periodoComparacao(2015, 2).fim, QDate(2015, 2, 28));
}

TEST(ComparaFolha, ArquivoLidoComPontoDecimalEmQualquerLocale) {
    // The Brazilian locale writes decimals with a comma, so reading 1234.5678 under it shows that
    // the reader does not use the default locale. The C locale is restored before any ASSERT, so a
    // failure cannot leave it set for later tests.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList fp = test::itensFolhaBons().at("FP");
    QStringList outro = fp;
    outro[9] = "1,234.5678"; // its first comma goes: 1234.5678
    const QByteArray bytes = cp1252::encode(test::linhaFolha(fp) + "\r\n" + test::linhaFolha(outro) + "\r\n");
    const LeituraComparacao l = leComparacao(bytes);
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(l.ok) << l.mensagem().toStdString();
    ASSERT_EQ(l.linhas.size(), 2u);
    // The good line carries 1000.00, so the total is 1000 + 1234.5678 = 2234.5678.
    EXPECT_EQ(l.total.toString(4), QStringLiteral("2234.5678"));
    // The ref is MM/YYYY from the month item 201503, and the date comes from item 7.
    EXPECT_EQ(l.linhas[0].ref, QStringLiteral("03/2015"));
    EXPECT_EQ(l.linhas[0].data, QDate(2015, 3, 31));
    EXPECT_EQ(l.linhas[0].tipo, QStringLiteral("AN"));
    // 2234.57 does not match 2234.5678, so the values are compared to all four decimals, not
    // rounded to cents.
    EXPECT_TRUE(valoresConferem(Decimal::fromString(QStringLiteral("2234.5678")).value(), l.total));
    EXPECT_FALSE(valoresConferem(Decimal::fromString(QStringLiteral("2234.57")).value(), l.total));

    struct Caso {
        int item;
        QString valor;
    };
    for (const Caso& c : {Caso{9, "12,50x"}, Caso{9, "1.234.56"}, Caso{5, "2015"}, Caso{5, "201513"},
                          Caso{7, "20150230"}, Caso{7, "31/03/2015"}}) {
        QStringList i = fp;
        i[c.item] = c.valor;
        const LeituraComparacao r =
            leComparacao(cp1252::encode(test::linhaFolha(fp) + "\n" + test::linhaFolha(i)));
        EXPECT_FALSE(r.ok) << c.valor.toStdString();
        EXPECT_EQ(r.linha, 2);
        EXPECT_EQ(r.item, c.item) << c.valor.toStdString();
        EXPECT_TRUE(r.linhas.empty());
    }
    // One line with too few items is refused. An empty file is accepted with a total of zero.
    EXPECT_FALSE(leComparacao("\"958\",\"057\",\"1\"").ok);
    EXPECT_TRUE(leComparacao("").ok); // no line: total zero
}

TEST(CopiaFolha, CopiaOuDizPorQueNao) {
    QTemporaryDir dir;
    const QString origem = dir.filePath("FP201503.CPF");
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("novo\r\n");
    }
    QString erro;
    EXPECT_EQ(copiaArquivoFolha(dir.filePath("nada.CPF"), dir.filePath("x"), &erro),
              ResultadoCopia::OrigemNaoEncontrada);

    // The month's folder is made; an older copy is replaced.
    const QString destino = destinoCopiaFolha(dir.filePath("saida"), 3, origem);
    EXPECT_EQ(destino, dir.filePath("saida/03/FP201503.CPF"));
    QDir().mkpath(dir.filePath("saida"));
    EXPECT_EQ(copiaArquivoFolha(origem, destino, &erro), ResultadoCopia::Copiado) << erro.toStdString();
    EXPECT_EQ(test::leArquivo(destino), QByteArray("novo\r\n"));

    // A folder that cannot be made two levels down, and a destination that
    // cannot be written: told, and an older file of that name stays.
    EXPECT_EQ(copiaArquivoFolha(origem, dir.filePath("a/b/FP201503.CPF"), &erro), ResultadoCopia::Falhou);
    EXPECT_TRUE(erro.contains(QStringLiteral("pasta"))) << erro.toStdString();
    // Makes the month folder read-only, so that the copy cannot write its file there.
    QFile::setPermissions(dir.filePath("saida/03"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("outro\r\n");
    }
    // This probe succeeds only when permissions are not enforced, for instance when running as
    // root. The check is skipped then.
    if (!QFile(dir.filePath("saida/03/teste")).open(QIODevice::WriteOnly)) { // not as root
        EXPECT_EQ(copiaArquivoFolha(origem, destino, &erro), ResultadoCopia::Falhou);
        EXPECT_FALSE(erro.isEmpty());
        // The failed copy leaves the earlier copy's content unchanged.
        EXPECT_EQ(test::leArquivo(destino), QByteArray("novo\r\n"));
    }
    // Write permission is given back, so the temporary folder can be removed.
    QFile::setPermissions(dir.filePath("saida/03"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // With no base folder there is no destination, and copying to an empty path fails.
    EXPECT_EQ(destinoCopiaFolha(QString(), 3, origem), QString());
    EXPECT_EQ(copiaArquivoFolha(origem, QString(), &erro), ResultadoCopia::Falhou);
}
