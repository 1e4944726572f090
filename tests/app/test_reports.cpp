// The printed documents are checked the way a reader sees them: each one is
// written as a PDF and read back with poppler's pdftotext and pdfinfo.
#include "reports/reports.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace velm;
using namespace velm::reports;
using namespace Qt::StringLiterals;

namespace {

// Starts the program and waits up to 30 seconds for it. A timeout or a non-zero exit code records
// a non-fatal test failure, with the program's standard error, and returns an empty string. The
// caller then carries on, and its own checks fail on the missing text instead of the test stopping
// here. Standard output is decoded as UTF-8.
QString run(const QString& program, const QStringList& args) {
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << proc.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// Filled by read() from two tools: pdftotext gives the text and pdfinfo gives the page count and
// size. Because the two come from different sources, tests compare pages.size() with pageCount to
// confirm that splitting on form feeds found every page.
struct Pdf {
    QStringList pages; // text of each page, blanks collapsed
    QString text;      // all pages
    int pageCount = 0; // as pdfinfo reports it
    // True only when pdfinfo's reported width exceeds its height. A square page, or a size line
    // that fails to match (both values read as 0), leaves it false.
    bool landscape = false;
};

// The text laid out as on the page: one string per printed line, so that
// what stands side by side shares a line.
QStringList layoutLines(const QString& path) {
    // With -layout, pdftotext keeps the horizontal arrangement of the page, so a label and the
    // amount printed beside it land on the same output line. The final "-" sends the text to
    // standard output.
    const QString raw =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Blank lines are dropped and the rest are simplified, so the wide gaps between columns shrink
    // to single spaces while the order on the line is kept.
    QStringList lines;
    for (const QString& l : raw.split(QChar(u'\n')))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    return lines;
}

// Returns the first line that contains the text, or an empty string when none does. A following
// contains() check on an absent label therefore fails rather than crashing.
QString lineWith(const QStringList& lines, const QString& text) {
    for (const QString& l : lines)
        if (l.contains(text)) return l;
    return {};
}

Pdf read(const QString& path) {
    Pdf pdf;
    const QString raw = run(QStringLiteral("pdftotext"),
                            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so the split leaves a piece after the last feed.
    // Dropping it only when it is blank makes pages.size() equal the page count.
    QStringList pages = raw.split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    for (const QString& page : pages)
        pdf.pages << page.simplified();
    // Pages are joined with a single space, so a phrase checked against the whole document matches
    // as one run of text even across a page break.
    pdf.text = pdf.pages.join(QChar(u' '));

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // If pdfinfo printed no "Pages:" line, captured(1) is empty and the count reads as 0. Any
    // page-count assertion then fails.
    pdf.pageCount = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    pdf.landscape = size.captured(1).toDouble() > size.captured(2).toDouble();
    return pdf;
}

// Builds one cover-letter row with the code fixed at "101". The amount literal is parsed with
// Decimal::fromString and the result is dereferenced directly, so every literal passed in here is
// expected to parse.
OficioRow oficioRow(const QString& tipo, const QString& arquivo, const QString& descricao, int ordem,
                    int linhas, const char* valor, const QString& obs) {
    OficioRow r;
    r.codigo = QStringLiteral("101");
    r.tipo = tipo;
    r.arquivo = arquivo;
    r.descricao = descricao;
    r.ordem = ordem;
    r.linhas = linhas;
    r.valor = *Decimal::fromString(QString::fromLatin1(valor));
    r.obs = obs;
    return r;
}

// The one client used by the tests. Its city "Iguatu" appears in the printed date line, and the
// error report checks its CNPJ and the year "2026" on every page.
ClienteInfo cliente() {
    return {QStringLiteral("PREFEITURA MUNICIPAL DE IGUATU"), QString(), QStringLiteral("07.000.000/0001-00"),
            QStringLiteral("Iguatu"), QStringLiteral("2026")};
}

// Each test gets a fresh temporary directory that is removed with the fixture. file() builds the
// output paths inside it, so tests never share or leave files.
class Reports : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

TEST_F(Reports, CoverLetterShowsFilesTotalsAndEntities) {
    CoverData cover;
    // Four rows in two groups. ORDEM 1 with a non-zero total, ORDEM 1 with zero, ORDEM 2 with
    // zero, and ORDEM 3 with a negative amount cover the cases the assertions below tell apart.
    // Line counts print zero-padded to six digits, so 12 becomes "000012".
    cover.oficio = {
        oficioRow(u"BAS"_s, u"GE202612.BAS"_s, u"GESTORES"_s, 1, 12, "1234.56", u"TOTAL DOS GESTORES"_s),
        oficioRow(u"BAS"_s, u"UG202612.BAS"_s, u"UNIDADES GESTORAS"_s, 1, 3, "0", u"OBSERVACAO OCULTA"_s),
        oficioRow(u"ORC"_s, u"DO202612.ORC"_s, u"DOTACOES"_s, 2, 7, "0", u"SEM MOVIMENTO NO MES"_s),
        oficioRow(u"ORC"_s, u"DO202612.ORC"_s, u"DOTACOES"_s, 3, 0, "-1234.56", u"ANULACOES DO MES"_s),
    };
    // Two entities sharing one batch value. Both must be listed in the entity section after the
    // file table.
    cover.entidades = {{u"000001"_s, u"PREFEITURA MUNICIPAL DE IGUATU"_s, u"0572026"_s},
                       {u"000002"_s, u"FUNDO MUNICIPAL DE SAUDE"_s, u"0572026"_s}};

    QString error;
    // The 12 December 2026 date must print in Portuguese as "Iguatu, 12 de dezembro de 2026".
    // Amounts use a dot for thousands and a comma for decimals, so 1234.56 prints as "1.234,56".
    ASSERT_TRUE(writeOficioPdf(file(u"oficio.pdf"_s), cover, cliente(), QDate(2026, 12, 12), &error))
        << error.toStdString();
    const Pdf pdf = read(file(u"oficio.pdf"_s));

    EXPECT_EQ(pdf.pageCount, 1);
    EXPECT_FALSE(pdf.landscape);
    for (const QString& expected :
         {u"1ª. VIA"_s, u"Ofício nº. ______/ _____"_s, u"Iguatu, 12 de dezembro de 2026"_s,
          u"Página 1 de 1"_s, u"SENHOR PRESIDENTE,"_s, u"art. 42"_s, u"ORIGINAL e BACKUP"_s,
          u"DOCUMENTAÇÃO MENSAL"_s, u"Arquivos por Grupo"_s, u"Nº lin."_s, u"Nome Arquivo"_s,
          u"Descrição do Arquivo"_s, u"Somatório"_s, u"000012"_s, u"GE202612.BAS"_s, u"GESTORES"_s,
          u"1.234,56"_s, u"TOTAL DOS GESTORES"_s, u"000003"_s,
          // ORDEM 2: the remark shows even with a zero total
          u"0,00"_s, u"SEM MOVIMENTO NO MES"_s,
          // ORDEM above 2: a detail line under its file
          u"-1.234,56"_s, u"ANULACOES DO MES"_s,
          u"Unidades Administrativas Munícipais Representadas na Documentação Descriminada Anteriormente:"_s,
          u"FUNDO MUNICIPAL DE SAUDE"_s, u"Valor do Lote: 0572026"_s,
          u"Finalmente, atesto a legitimidade, veracidade e tempestividade das informações dos arquivos "
          u"digitais, constantes nos disquetes aqui relacionados."_s,
          u"Cordialmente,"_s, u"Assessoria Contábil"_s, u"Assessoria de informática"_s, u"Prefeito"_s,
          u"Exmo. Sr."_s, u"Tribunal de Contas dos Municípios do Estado do Ceará"_s})
        EXPECT_TRUE(pdf.text.contains(expected)) << expected.toStdString();
    // ORDEM 1 with a zero total: no value and no remark.
    EXPECT_FALSE(pdf.text.contains(u"OBSERVACAO OCULTA"_s));
}

TEST_F(Reports, LongCoverLetterRunsOverPagesWithoutLosingFiles) {
    CoverData cover;
    const QStringList grupos = {u"BAS"_s, u"ORC"_s, u"DCD"_s, u"LCO"_s};
    // Eighty rows, twenty per group: i / 20 gives index 0 (BAS) for 0–19 up to 3 (LCO) for 60–79.
    // Names come out as A000.BAS through A079.LCO, since arg(i, 3, 10, '0') pads to three digits.
    // Each name is unique, which the count check below relies on.
    for (int i = 0; i < 80; ++i) {
        const QString tipo = grupos[i / 20];
        cover.oficio.push_back(oficioRow(tipo, u"A%1.%2"_s.arg(i, 3, 10, QChar(u'0')).arg(tipo),
                                         u"REGISTRO NUMERO %1"_s.arg(i), 1, i + 1, "10.00", u"OBS"_s));
    }
    ASSERT_TRUE(writeOficioPdf(file(u"longo.pdf"_s), cover, cliente(), QDate(2026, 3, 5)));
    const Pdf pdf = read(file(u"longo.pdf"_s));

    ASSERT_GE(pdf.pageCount, 2);
    ASSERT_EQ(pdf.pages.size(), pdf.pageCount);
    for (int n = 1; n <= pdf.pageCount; ++n) {
        const QString& page = pdf.pages[n - 1];
        EXPECT_TRUE(page.contains(u"Página %1 de %2"_s.arg(n).arg(pdf.pageCount))) << n;
        EXPECT_TRUE(page.contains(u"Iguatu, 5 de março de 2026"_s)) << n;
        // The column titles head every page that carries files, and no other.
        const bool temArquivos = page.contains(QRegularExpression(u"A\\d{3}\\.[A-Z]{3}"_s));
        EXPECT_EQ(page.contains(u"Nome Arquivo"_s), temArquivos) << n;
        // The letter opens once: the following pages continue the table.
        EXPECT_EQ(page.contains(u"SENHOR PRESIDENTE,"_s), n == 1) << n;
        EXPECT_EQ(page.contains(u"art. 42"_s), n == 1) << n;
    }
    // Each file name must appear exactly once across all pages, so no row is dropped or printed
    // twice at a page break.
    for (const OficioRow& r : cover.oficio)
        EXPECT_EQ(pdf.text.count(r.arquivo), 1) << r.arquivo.toStdString();
    EXPECT_TRUE(pdf.pages.last().contains(u"Cordialmente,"_s));
}

TEST_F(Reports, EachAmountStandsBesideItsLabel) {
    // The expense balance: five amounts, the first one the file's summary row.
    CoverData cover;
    // The receipts file has one ORDEM 1 row with a remark. The expense file has ORDEM 2 to 6, each
    // with its own remark. The last row has ORDEM 1 and an empty remark, which is the case where
    // the amount belongs on the file's own line.
    cover.oficio = {
        oficioRow(u"BAL"_s, u"BR202612.BAL"_s, u"BALANCETES DE RECEITAS"_s, 1, 300, "1234567.89",
                  u"Arrecadado"_s),
        oficioRow(u"BAL"_s, u"BD202612.BAL"_s, u"BALANCETES DE DESPESAS"_s, 2, 2568, "987654.32",
                  u"Empenhado"_s),
        oficioRow(u"BAL"_s, u"BD202612.BAL"_s, u"BALANCETES DE DESPESAS"_s, 3, 2568, "887654.32",
                  u"Liquidado"_s),
        oficioRow(u"BAL"_s, u"BD202612.BAL"_s, u"BALANCETES DE DESPESAS"_s, 4, 2568, "787654.32", u"Pago"_s),
        oficioRow(u"BAL"_s, u"BD202612.BAL"_s, u"BALANCETES DE DESPESAS"_s, 5, 2568, "1000",
                  u"Suplementado"_s),
        oficioRow(u"BAL"_s, u"BD202612.BAL"_s, u"BALANCETES DE DESPESAS"_s, 6, 2568, "0", u"Dot. anulação"_s),
        oficioRow(u"BAS"_s, u"GE202612.BAS"_s, u"GESTORES"_s, 1, 12, "55.10", QString()),
    };
    // A long city name: the date must still fit on its line.
    ClienteInfo c = cliente();
    // A longer city name lengthens the date line. The check below wants the whole date, year
    // included, on one printed line.
    c.cidade = u"Deputado Irapuan Pinheiro"_s;
    ASSERT_TRUE(writeOficioPdf(file(u"valores.pdf"_s), cover, c, QDate(2026, 12, 12)));
    const QStringList lines = layoutLines(file(u"valores.pdf"_s));

    const std::pair<QString, QString> pares[] = {
        {u"Arrecadado"_s, u"1.234.567,89"_s}, {u"Empenhado"_s, u"987.654,32"_s},
        {u"Liquidado"_s, u"887.654,32"_s},    {u"Pago"_s, u"787.654,32"_s},
        {u"Suplementado"_s, u"1.000,00"_s},   {u"Dot. anulação"_s, u"0,00"_s},
        {u"GE202612.BAS"_s, u"55,10"_s}, // no remark: the amount on the file's line
    };
    // Each amount must share its printed line with its label, as pdftotext -layout reads it, not
    // merely appear somewhere on the page.
    for (const auto& [rotulo, valor] : pares)
        EXPECT_TRUE(lineWith(lines, rotulo).contains(valor))
            << rotulo.toStdString() << ": " << lineWith(lines, rotulo).toStdString();
    // When rows carry remarks, the amounts sit on the remark lines. The expense file's line must
    // not also show the first amount, and the receipts file's line must not show its own amount.
    EXPECT_FALSE(lineWith(lines, u"BD202612.BAL"_s).contains(u"987.654,32"_s))
        << "the file's line is no total of its own";
    EXPECT_FALSE(lineWith(lines, u"BR202612.BAL"_s).contains(u"1.234.567,89"_s));
    EXPECT_TRUE(lineWith(lines, u"Deputado Irapuan Pinheiro, 12 de dezembro de"_s).contains(u"2026"_s))
        << "the date on one line";
}

TEST_F(Reports, LabelsCarryTheDiscDataTwice) {
    EtiquetaRow e;
    e.lista = u"GE.BAS   UG.BAS   DO.ORC"_s;
    e.municipio = u"Município de Iguatu"_s;
    e.entidade = u"PREFEITURA MUNICIPAL DE IGUATU"_s;
    e.disco = u"Dezembro/2026       Disco ORIGINAL 1/1"_s;
    e.backup = u"Dezembro/2026       Disco BACKUP 1/1"_s;
    e.prefeito = u"Ass.: JOSE DA SILVA"_s;
    ASSERT_TRUE(writeEtiquetaPdf(file(u"etiqueta.pdf"_s), e));
    const Pdf pdf = read(file(u"etiqueta.pdf"_s));

    EXPECT_EQ(pdf.pageCount, 1);
    EXPECT_FALSE(pdf.landscape);
    for (const QString& expected :
         {u"ETIQUETAS A SEREM COLADAS NOS DISCOS"_s, u"- responsável deve assinar nos locais indicados"_s,
          u"- recortar as etiquetas abaixo, nas bordas das linhas"_s,
          u"- colar nos discos gerados, se for o caso"_s, u"Disco ORIGINAL 1/1"_s, u"Disco BACKUP 1/1"_s})
        EXPECT_TRUE(pdf.text.contains(expected)) << expected.toStdString();
    // These pieces are counted exactly twice, one copy per printed label. The ORIGINAL and BACKUP
    // disc lines differ, so they are only checked for presence above.
    for (const QString& twice : {u"arquivos contidos no disco"_s, u"DO.ORC"_s, u"Município de Iguatu"_s,
                                 u"PREFEITURA MUNICIPAL DE IGUATU"_s, u"Ass.: JOSE DA SILVA"_s})
        EXPECT_EQ(pdf.text.count(twice), 2) << twice.toStdString();

    // A run that left no label row prints nothing.
    QString error;
    // With no label row, the call returns false, sets the error to kSemEtiqueta and creates no
    // file.
    EXPECT_FALSE(writeEtiquetaPdf(file(u"vazia.pdf"_s), std::nullopt, &error));
    EXPECT_EQ(error, kSemEtiqueta);
    EXPECT_FALSE(QFile::exists(file(u"vazia.pdf"_s)));
}

TEST_F(Reports, ErrorReportIsLandscapeGroupedAndPaginated) {
    // One solution text about 330 characters long. The 120 X's form a single unbroken word. The
    // marker at its end must still be printed, so wrapping may not cut it off.
    const QString longa = u"INFORME O CODIGO CORRETO NO CADASTRO DE GESTORES "_s.repeated(4) +
                          u"X"_s.repeated(120) + u" FIM_DA_SOLUCAO"_s;
    std::vector<LogRow> rows;
    for (int i = 0; i < 30; ++i) {
        LogRow r;
        r.seq = i + 1;
        r.status = kErro;
        // Files interleave: each file still gets one group, each ID one heading.
        r.tipo = i % 3 == 2 ? u"103 - UNIDADES GESTORAS"_s : u"101 - GESTORES"_s;
        r.id = u"ID-%1"_s.arg(i / 6);
        r.erro = u"ERRO NUMERO %1"_s.arg(i);
        r.solucao = i == 29 ? longa : u"SOLUCAO %1"_s.arg(i);
        r.corrigir = u"VALOR %1"_s.arg(i);
        rows.push_back(r);
    }
    ClienteInfo c = cliente();
    // An address of blanks only must print as "Não Informado", which the per-page header check
    // below expects.
    c.endereco = u"   "_s;
    ASSERT_TRUE(writeRelatorioErrosPdf(file(u"erros.pdf"_s), rows, c));
    const Pdf pdf = read(file(u"erros.pdf"_s));

    EXPECT_TRUE(pdf.landscape);
    ASSERT_GE(pdf.pageCount, 2);
    ASSERT_EQ(pdf.pages.size(), pdf.pageCount);
    for (int n = 1; n <= pdf.pageCount; ++n) {
        const QString& page = pdf.pages[n - 1];
        EXPECT_TRUE(page.contains(u"RELATORIO DE ERROS - EXPORTAÇÃO SIM"_s)) << n;
        EXPECT_TRUE(page.contains(u"Exercício: 2026"_s)) << n;
        EXPECT_TRUE(page.contains(u"Endereço: Não Informado - CNPJ: 07.000.000/0001-00"_s)) << n;
        EXPECT_TRUE(page.contains(u"Página %1 de %2"_s.arg(n).arg(pdf.pageCount))) << n;
    }
    // Two "Tipo:" headings, one per file, with the first file named once even though its rows were
    // interleaved with the other's.
    EXPECT_EQ(pdf.text.count(u"Tipo:"_s), 2);
    EXPECT_EQ(pdf.text.count(u"101 - GESTORES"_s), 1);
    EXPECT_EQ(pdf.text.count(u"Erro:"_s), 30);
    for (const LogRow& r : rows) {
        // The trailing space keeps the count exact. Without it, "ERRO NUMERO 1" would also match
        // inside "ERRO NUMERO 10" to "ERRO NUMERO 19", giving 11 instead of 1.
        EXPECT_EQ(pdf.text.count(r.erro + u" "_s), 1) << r.erro.toStdString();
        EXPECT_TRUE(pdf.text.contains(r.corrigir)) << r.corrigir.toStdString();
    }
    for (const QString& label : {u"Solução:"_s, u"Campo:"_s, u"Valor do Campo:"_s, u"ID:"_s})
        EXPECT_TRUE(pdf.text.contains(label)) << label.toStdString();
    // A long text wraps rather than running off the page.
    EXPECT_TRUE(pdf.text.contains(u"FIM_DA_SOLUCAO"_s));
}

TEST_F(Reports, UnwritableDestinationFailsWithoutLeavingAFile) {
    // The subdirectory is never created inside the temporary directory, so writing the file there
    // has to fail.
    const QString path = file(u"nao-existe/relatorio.pdf"_s);
    QString error;
    EXPECT_FALSE(writeRelatorioErrosPdf(path, {}, cliente(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    error.clear();
    // An empty cover is enough here; the failure comes from the path alone.
    EXPECT_FALSE(writeOficioPdf(path, CoverData{}, cliente(), QDate(2026, 1, 1), &error));
    EXPECT_FALSE(error.isEmpty());
    // The temporary directory must stay completely empty: neither writer may have left a partial
    // file or created the missing folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
