/*
 * Checks the record-type catalogue of the sim namespace: the fixed texts from catalogueText, the
 * split of one text at bars into a CatalogueRow by parseCatalogueRow, the lookup of a text by its
 * leading characters in findCatalogueText, and the verdict checkCatalogue builds from lookup,
 * parsing and the party and type columns. Further tests pin the title spelling used by
 * tickListEntry, the sets of codes each submission produces, the cancel message for a broken
 * catalogue, and the file names built from a row and a year-month. Damaged catalogues are fed
 * through the optional explicit text list that findCatalogueText and checkCatalogue accept.
 */
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <string>

namespace sim = velm::sim;
using namespace Qt::StringLiterals;
using sim::CatalogueCheck;

// Texts are compared as UTF-8 so that a failure shows them readably.
#define EXPECT_TEXT(actual, expected)                                                                        \
    EXPECT_EQ(QString(actual).toStdString(), QString(expected).toStdString())

namespace {

// Maps each CatalogueCheck to its enumerator name so that EXPECT_STREQ failures print a readable
// verdict; "?" comes back only for a value outside the five listed.
const char* name(CatalogueCheck c) {
    switch (c) {
    case CatalogueCheck::Produced:
        return "Produced";
    case CatalogueCheck::NotForParty:
        return "NotForParty";
    case CatalogueCheck::NotForType:
        return "NotForType";
    case CatalogueCheck::Unknown:
        return "Unknown";
    case CatalogueCheck::Inconsistent:
        return "Inconsistent";
    }
    return "?";
}

// Expected message for a row that is found but malformed or carries another code; unlike the
// Unknown message it names no code in parentheses.
const QString kInconsistentMessage =
    u"Erro de Parametrização dos Arquivos. Contate o Suporte.\nOperação Cancelada!!"_s;

// Walks every catalogue text and checks that it parses into a complete row whose marker columns
// hold either their own letters or the dash placeholder of the same width.
TEST(Catalogue, EveryRowIsWellFormed) {
    const QStringList& texts = sim::catalogueText();
    // Adding or removing a record type must update this count and the totals in
    // WhichFilesEachSubmissionProduces.
    ASSERT_EQ(texts.size(), 79);
    // A code is three digits; a file column is two capitals, a dot and three capitals, as in
    // "GE.BAS".
    const QRegularExpression code(u"^[0-9]{3}$"_s), file(u"^[A-Z]{2}\\.[A-Z]{3}$"_s);
    QString previous;
    for (const QString& t : texts) {
        const sim::CatalogueRow r = sim::parseCatalogueRow(t);
        // Attaches the raw text to every failure inside this iteration.
        SCOPED_TRACE(t.toStdString());
        EXPECT_TRUE(r.complete);
        EXPECT_TRUE(code.match(r.codigo).hasMatch());
        // The code must be the first three characters, which is what lets findCatalogueText find a
        // row by the start of its text.
        EXPECT_TEXT(r.codigo, t.left(3));
        // QString comparison is lexical; with fixed three-digit codes it matches numeric order.
        EXPECT_GT(r.codigo, previous); // ascending, hence unique
        previous = r.codigo;
        EXPECT_TRUE(file.match(r.arquivo).hasMatch());
        EXPECT_TEXT(r.pr, "PR"); // the Prefeitura submits every record type
        EXPECT_TRUE(r.ca == u"CA" || r.ca == u"--");
        EXPECT_TRUE(r.ug == u"UG" || r.ug == u"--");
        EXPECT_TRUE(r.o == u"O" || r.o == u"-");
        EXPECT_TRUE(r.m == u"M" || r.m == u"-");
        EXPECT_TRUE(r.e == u"E" || r.e == u"-");
        EXPECT_TRUE(r.a == u"A" || r.a == u"-");
        EXPECT_FALSE(r.titulo.isEmpty());
        EXPECT_FALSE(r.titulo.endsWith(u' '));
        // Looking up the parsed code must give back this very text, so no earlier text may start
        // with the same code.
        EXPECT_TEXT(sim::findCatalogueText(r.codigo).value_or(QString()), t);
    }
}

TEST(Catalogue, TitlesKeepTheirExactSpelling) {
    // The file tick list is matched against these texts, blanks included.
    const struct {
        const char* code;
        QString entry;
    } cases[] = {
        {"101", u"GE.BAS 101-GESTORES"_s},
        {"103", u"OR.BAS 103-ÓRGÃOS"_s},
        {"404", u"AX.DCR 404-ANULAÇÕES DE TALÕES DE RECEITAS  EXTRA-ORÇAMENTÁRIAS"_s},
        {"956", u"CR.CPF 956-CONCESSÃO DE ITENS REMUNERATÓRIOS A AGENTES. PÚBLICOS"_s},
        {"957", u"SR.CPF 957-SUSPENSÃO DE ITENS REMUNERATÓRIOS A AGENTES. PÚBLICOS"_s},
        {"984", u"RP.PAT 984-CONTAS REDUTORAS DOS BENS INCORPORADOS AO PATRIMÔNIO DO MUNICÍPIO"_s},
        {"999", u"RC.CTR 999-RESPONSÁVEIS PELA GERAÇÃO E ENVIO DE CONTAS MENSAIS"_s},
    };
    // Each code is found, parsed and rendered by tickListEntry; the expected entries keep the file
    // column, a blank, the code, a hyphen and the title with its doubled blanks and stray dots
    // untouched.
    for (const auto& c : cases) {
        const auto text = sim::findCatalogueText(QString::fromLatin1(c.code));
        ASSERT_TRUE(text.has_value()) << c.code;
        EXPECT_TEXT(sim::tickListEntry(sim::parseCatalogueRow(*text)), c.entry);
    }
    // The list ends with code 999.
    EXPECT_TEXT(sim::catalogueText().last().left(3), "999");
}

// The cases show that all blanks and tabs inside the code, file and party columns are removed (" 1
// 0 1" gives "101"), while the title keeps its leading and inner blanks and loses only trailing
// whitespace. Nine columns leave the title empty and mark the row incomplete; eleven keep the
// title but are also incomplete.
TEST(Catalogue, ParsingSplitsAtBarsOnly) {
    const struct {
        QString text;
        QString codigo, arquivo, ca, titulo;
        bool complete;
    } cases[] = {
        {u"101 |GE.BAS  |PR|CA|--|O|-|E|A|GESTORES"_s, u"101"_s, u"GE.BAS"_s, u"CA"_s, u"GESTORES"_s, true},
        {u" 1 0 1|G E.BAS|PR| C A |--|O|-|E|A| DOS  GESTORES \t "_s, u"101"_s, u"GE.BAS"_s, u"CA"_s,
         u" DOS  GESTORES"_s, true},
        {u"101 |GE.BAS|PR|CA|--|O|-|E|GESTORES"_s, u"101"_s, u"GE.BAS"_s, u"CA"_s, u""_s, false},
        {u"101|GE.BAS|PR|CA|--|O|-|E|A|GESTORES|X"_s, u"101"_s, u"GE.BAS"_s, u"CA"_s, u"GESTORES"_s, false},
        {u""_s, u""_s, u""_s, u""_s, u""_s, false},
    };
    for (const auto& c : cases) {
        const sim::CatalogueRow r = sim::parseCatalogueRow(c.text);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_TEXT(r.codigo, c.codigo);
        EXPECT_TEXT(r.arquivo, c.arquivo);
        EXPECT_TEXT(r.ca, c.ca);
        EXPECT_TEXT(r.titulo, c.titulo);
        EXPECT_EQ(r.complete, c.complete);
    }
}

// The first text that starts with the given characters wins, so "10" finds the 101 row and "100"
// finds nothing; an explicit empty list replaces the catalogue and finds nothing.
TEST(Catalogue, LookupIsByTheStartOfTheText) {
    EXPECT_TEXT(sim::findCatalogueText(u"101"_s)->left(3), "101");
    EXPECT_TEXT(sim::findCatalogueText(u"10"_s)->left(3), "101"); // a prefix finds the first row
    EXPECT_FALSE(sim::findCatalogueText(u"100"_s).has_value());
    EXPECT_FALSE(sim::findCatalogueText(u"101"_s, QStringList()).has_value());
}

// A verdict is Produced only when the row allows both the party and the submission type, with type
// X producing every file of the party. Whole choice texts such as "CA - Câmara Municipal" are
// accepted by their leading code, an empty party yields NotForParty, an empty type NotForType, and
// lowercase "pr" is not accepted as PR.
TEST(Catalogue, GatingByPartyAndType) {
    const struct {
        const char* code;
        QString party, type;
        CatalogueCheck expected;
    } cases[] = {
        {"101", u"PR"_s, u"O"_s, CatalogueCheck::Produced},
        {"101", u"PR"_s, u"M"_s, CatalogueCheck::NotForType}, // monthly skips the managers
        {"101", u"PR"_s, u"X"_s, CatalogueCheck::Produced},   // standard: every file of the party
        {"101", u"CA"_s, u"E"_s, CatalogueCheck::Produced},
        {"101", u"UG"_s, u"X"_s, CatalogueCheck::NotForParty},
        {"103", u"PR"_s, u"A"_s, CatalogueCheck::Produced},
        {"103", u"PR"_s, u"E"_s, CatalogueCheck::NotForType},
        {"301", u"CA"_s, u"M"_s, CatalogueCheck::NotForParty},
        {"301", u"UG"_s, u"M"_s, CatalogueCheck::Produced},
        {"402", u"UG"_s, u"E"_s, CatalogueCheck::Produced},
        {"402", u"UG"_s, u"M"_s, CatalogueCheck::NotForType},
        {"999", u"CA - Câmara Municipal"_s, u"M - Mensal"_s, CatalogueCheck::Produced}, // whole choice texts
        {"999", u"UG - Unidades Gestoras"_s, u"X - Padrão"_s, CatalogueCheck::Produced},
        {"965", u"CA - Câmara Municipal"_s, u"X - Padrão"_s, CatalogueCheck::NotForParty},
        {"101", u""_s, u"X"_s, CatalogueCheck::NotForParty}, // no choice matches nothing
        {"101", u"PR"_s, u""_s, CatalogueCheck::NotForType},
        {"101", u"pr"_s, u"O"_s, CatalogueCheck::NotForParty},
        {"888", u"PR"_s, u"X"_s, CatalogueCheck::Unknown},
    };
    for (const auto& c : cases) {
        const auto d = sim::checkCatalogue(QString::fromLatin1(c.code), c.party, c.type);
        EXPECT_STREQ(name(d.check), name(c.expected))
            << c.code << " " << c.party.toStdString() << " " << c.type.toStdString();
        EXPECT_EQ(d.produced(), c.expected == CatalogueCheck::Produced);
        // Every verdict but Unknown carries the matched row and no message.
        if (c.expected != CatalogueCheck::Unknown) {
            EXPECT_TEXT(d.row.codigo, c.code);
            EXPECT_TRUE(d.message.isEmpty());
        }
    }
}

// Collects, in catalogue order, the codes of every row that checkCatalogue marks Produced for the
// given party and type.
QStringList producedCodes(const QString& party, const QString& type) {
    QStringList codes;
    for (const sim::CatalogueRow& r : sim::catalogueRows())
        if (sim::checkCatalogue(r.codigo, party, type).produced()) codes << r.codigo;
    return codes;
}

TEST(Catalogue, WhichFilesEachSubmissionProduces) {
    // The Câmara never sends the bodies nor the budget units.
    for (const QString& type : {u"O"_s, u"M"_s, u"E"_s, u"A"_s, u"X"_s}) {
        const QStringList codes = producedCodes(u"CA"_s, type);
        EXPECT_FALSE(codes.contains(u"103"_s)) << type.toStdString();
        EXPECT_FALSE(codes.contains(u"104"_s)) << type.toStdString();
    }
    // With type X, PR produces all 79 files, CA 54 and UG 56; these totals follow the CA and UG
    // columns of the catalogue texts.
    EXPECT_EQ(producedCodes(u"PR"_s, u"X"_s).size(), 79);
    EXPECT_EQ(producedCodes(u"CA"_s, u"X"_s).size(), 54);
    EXPECT_EQ(producedCodes(u"UG"_s, u"X"_s).size(), 56);
    // Monthly and opening submissions are pinned as exact code lists in catalogue order; UG on an
    // opening produces only 106 and 956.
    EXPECT_TEXT(producedCodes(u"PR"_s, u"M"_s).join(u','),
                u"301,302,303,304,401,403,601,602,603,604,605,609,612,613,614,903,958,959,967,999"_s);
    EXPECT_TEXT(producedCodes(u"PR"_s, u"O"_s).join(u','),
                u"101,103,104,106,107,108,109,200,201,202,203,204,205,951,956"_s);
    EXPECT_TEXT(producedCodes(u"UG"_s, u"O"_s).join(u','), u"106,956"_s);
}

// Unknown means no text starts with the code; Inconsistent means one does but its parsed code
// differs or a column is missing. Both cancel the run, produce nothing and carry a message, and
// the Unknown message quotes the code.
TEST(Catalogue, BrokenCatalogueCancelsTheRun) {
    const struct {
        const char* code;
        QStringList texts;
        CatalogueCheck expected;
        QString message;
    } cases[] = {
        {"101",
         {u"103 |OR.BAS  |PR|--|--|O|-|-|A|ÓRGÃOS"_s},
         CatalogueCheck::Unknown,
         u"Erro de Parametrização dos Arquivos. (Código \"101\") Contate o Suporte.\nOperação Cancelada!!"_s},
        {"101",
         {},
         CatalogueCheck::Unknown,
         u"Erro de Parametrização dos Arquivos. (Código \"101\") Contate o Suporte.\nOperação Cancelada!!"_s},
        // found by its start, but column 1 is another code
        {"101",
         {u"1011|GE.BAS  |PR|CA|--|O|-|E|A|GESTORES"_s},
         CatalogueCheck::Inconsistent,
         kInconsistentMessage},
        {"10",
         {u"101 |GE.BAS  |PR|CA|--|O|-|E|A|GESTORES"_s},
         CatalogueCheck::Inconsistent,
         kInconsistentMessage},
        // a column missing
        {"101",
         {u"101 |GE.BAS  |PR|CA|--|O|-|E|GESTORES"_s},
         CatalogueCheck::Inconsistent,
         kInconsistentMessage},
    };
    for (const auto& c : cases) {
        // PR with type X would produce any valid row, so the verdict depends only on the supplied
        // texts.
        const auto d = sim::checkCatalogue(QString::fromLatin1(c.code), u"PR"_s, u"X"_s, c.texts);
        EXPECT_STREQ(name(d.check), name(c.expected)) << c.code;
        EXPECT_TRUE(d.cancelsRun());
        EXPECT_FALSE(d.produced());
        EXPECT_TEXT(d.message, c.message);
    }
}

// simFileName joins the two letters before the dot, the given year-month and the extension after
// it; groupExtension returns that extension alone.
TEST(Catalogue, FileNames) {
    const struct {
        const char* code;
        const char* yyyymm;
        const char* name;
        const char* group;
    } cases[] = {
        {"101", "201503", "GE201503.BAS", "BAS"},
        {"103", "201501", "OR201501.BAS", "BAS"}, // the budget reference uses month 01
        {"601", "201512", "NE201512.DCD", "DCD"},
        {"999", "201502", "RC201502.CTR", "CTR"},
    };
    for (const auto& c : cases) {
        // The dereference requires every code in the table to exist in the catalogue.
        const sim::CatalogueRow r =
            sim::parseCatalogueRow(*sim::findCatalogueText(QString::fromLatin1(c.code)));
        EXPECT_TEXT(sim::simFileName(r, QString::fromLatin1(c.yyyymm)), c.name);
        EXPECT_TEXT(sim::groupExtension(r), c.group);
    }
}

} // namespace
