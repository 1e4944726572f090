/*
 * Tests the sim encoders that shape text, numbers and dates for output fields, and the
 * Windows-1252 codec they rely on. FormataCampo and LimpaTexto are each checked twice: on worked
 * cases and against a lambda that applies their building blocks (TiraAcento, upperAscii,
 * trimBlank, CaracterValido and blank replacement) one after another over many short character
 * combinations, so a one-pass rewrite must match the step-by-step definition. Other tests fix
 * padding, digit filtering, rounding, dates, masks, check digits and account mapping through
 * input-to-output tables.
 */
#include "core/cp1252.h"
#include "core/encoders.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <string>

// Texts are compared as UTF-8 so that a failure shows them readably.
#define EXPECT_TEXT(actual, expected)                                                                        \
    EXPECT_EQ(QString(actual).toStdString(), QString(expected).toStdString())

using velm::Decimal;
namespace sim = velm::sim;
using namespace Qt::StringLiterals;

namespace {

// Dereferences without checking, so every literal passed here must be valid decimal text.
Decimal dec(const char* text) {
    return *Decimal::fromString(QString::fromLatin1(text));
}

// FormataCampo returns its field enclosed in double quotes, so expectations are wrapped the same
// way.
QString quoted(const QString& s) {
    return u'"' + s + u'"';
}

// The cases show accents stripped, only ASCII uppercased, disallowed characters dropped, the text
// trimmed and then cut to width; a result with nothing left becomes width blanks, and a shorter
// result is never padded.
TEST(Encoders, FormataCampo) {
    const struct {
        QString text;
        int width;
        QString expected; // without the enclosing quotes
    } cases[] = {
        {u"Secretaria de Saúde"_s, 10, u"SECRETARIA"_s},
        {u"Secretaria de Saúde"_s, 80, u"SECRETARIA DE SAUDE"_s},
        {u""_s, 3, u"   "_s},
        {u"    "_s, 5, u"     "_s},
        {u",;:ºª"_s, 4, u"    "_s},          // only dropped characters: blanks, not ""
        {u"60.000-000"_s, 8, u"60.00000"_s}, // the dot stays, the hyphen goes
        {u"A-B"_s, 10, u"AB"_s},
        {u"Rua A, Centro"_s, 255, u"RUA A CENTRO"_s},
        {u"ABCDEFGHIJ"_s, 4, u"ABCD"_s}, // cut, never wrapped
        {u"ab"_s, 5, u"AB"_s},           // never padded
        {u"A\r\nB"_s, 10, u"A B"_s},     // CR becomes a blank, LF is dropped
        {u"A\nB"_s, 10, u"AB"_s},
        {u"\tABC\t"_s, 10, u"ABC"_s},
        {u"O'Neil \"X\""_s, 20, u"O NEIL  X"_s},
        {u"C:\\dir/sub"_s, 20, u"C DIR/SUB"_s}, // backslash to blank, slash stays
        {u"ação nº 5ª"_s, 20, u"ACAO N 5"_s},
        {u"  çedilha  "_s, 20, u"CEDILHA"_s},
        {u"straße ŸŒ"_s, 20, u"STRAE "_s}, // no Unicode case mapping; unknown letters dropped
        {u"ª A"_s, 5, u" A"_s},            // trimmed before the ordinal sign is dropped
        {u"a@b_c(1)$%&"_s, 20, u"A@B_C(1)$%&"_s},
        {u"A  #"_s, 10, u"A  "_s}, // the blanks before a dropped last character stay
        {u"#  A"_s, 1, u" "_s},    // and count towards the width
        {u"A B"_s, 0, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(sim::FormataCampo(c.text, c.width), quoted(c.expected)) << c.text.toStdString();
}

// FormataCampo works in one pass; it must give what its steps give one after
// the other, on every short text of characters that each step treats apart.
TEST(Encoders, FormataCampoIsItsStepsInOnePass) {
    // One character of each kind the steps treat apart: letter, blank, dropped sign, CR, LF,
    // hyphen, quote, backslash, slash, accented letter, a character beyond Latin-1, ordinal sign
    // and tab.
    const QString alphabet = u"a #\r\n-'\\/é€ª\t"_s;
    // Quotes, backslash and CR become blanks and hyphens go before the accent, case, trim and
    // filter steps; a result that Vazio finds empty is replaced by width blanks.
    auto steps = [](const QString& text, int width) {
        QString s = text;
        for (QChar& c : s)
            if (QStringView(u"'\"\\\r").contains(c)) c = u' ';
        s.remove(u'-');
        s = sim::CaracterValido(sim::TiraAcento(sim::trimBlank(sim::upperAscii(sim::TiraAcento(s)))));
        if (sim::Vazio(s)) return u'"' + sim::Espacos(width) + u'"';
        return u'"' + s.left(width) + u'"';
    };
    // Each round appends every one-character extension of the texts of the previous length, giving
    // all 1 + 13 + 169 + 2197 + 28561 texts of up to four characters.
    std::vector<QString> texts = {QString()};
    for (int length = 1; length <= 4; ++length) {
        std::vector<QString> longer;
        for (const QString& t : texts)
            if (t.size() == length - 1)
                for (const QChar c : alphabet)
                    longer.push_back(t + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    // Widths 0 to 3 cover cutting, exact fit and blank fill; ASSERT stops at the first mismatch so
    // that one fault does not flood the output.
    for (const QString& t : texts)
        for (int width = 0; width <= 3; ++width)
            ASSERT_EQ(sim::FormataCampo(t, width).toStdString(), steps(t, width).toStdString())
                << "text \"" << t.toStdString() << "\" width " << width;
}

TEST(Encoders, FormataCampoOnTextFromTheDatabase) {
    // The host database speaks Windows-1252.
    const QString text = velm::cp1252::decode(QByteArrayLiteral("Secretaria de Sa\xFA"
                                                                "de \x96 Jos\xE9 \x93X\x94"));
    // Characters that the filter drops leave their neighbouring blanks in place, hence the double
    // blank in the expected text.
    EXPECT_TEXT(sim::FormataCampo(text, 80), quoted(u"SECRETARIA DE SAUDE  JOSE X"_s));
}

// LimpaTexto also turns the slash into a blank, strips accents, uppercases only ASCII and trims,
// but filters no characters, so ß and punctuation survive while a text of quotes alone becomes
// empty.
TEST(Encoders, LimpaTexto) {
    const struct {
        QString text, expected;
    } cases[] = {
        {u"a/b-c"_s, u"A BC"_s}, // the slash goes here, unlike in FormataCampo
        {u"  Joao d'Avila \r"_s, u"JOAO D AVILA"_s},
        {u"São-Paulo"_s, u"SAOPAULO"_s},
        {u"x;y:z"_s, u"X;Y:Z"_s}, // no character filter
        {u"ßa"_s, u"ßA"_s},
        {u"\\\"'"_s, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(sim::LimpaTexto(c.text), c.expected) << c.text.toStdString();
}

// LimpaTexto in one pass against its steps taken one after another, on
// every pair of characters of a set that holds each class it treats.
TEST(Encoders, LimpaTextoIsItsStepsInOrder) {
    // Covers ASCII letters and digits, blank and control characters, each replaced sign, accented
    // letters in both cases and the first character beyond Latin-1.
    const QString chars = u"aZz09 \t\r'\"\\/-;çÇáÿÝßñ\u00C0\u00FF\u0100"_s;
    const auto steps = [](QString s) {
        for (QChar& c : s)
            if (QStringView(u"'\"\\/\r").contains(c)) c = QChar(u' ');
        s.remove(QChar(u'-'));
        return sim::trimBlank(sim::upperAscii(sim::TiraAcento(s)));
    };
    for (const QChar a : chars)
        for (const QChar b : chars)
            for (const QString& text : {QString(a) + b, QString(a) + u" x "_s + b, u" "_s + a + b + u"-"_s,
                                        u"x"_s + a + b + u"x"_s}) {
                EXPECT_TEXT(sim::LimpaTexto(text), steps(text)) << text.toStdString();
                // ZeroEsquerda must equal LimpaTexto's result cut to three characters and then
                // left-filled with zeros.
                EXPECT_TEXT(sim::ZeroEsquerda(3, text), sim::CompletaZeros(steps(text).left(3), 3))
                    << text.toStdString();
            }
}

// For example "1-2" at width 4 loses its hyphen to give "12" and is filled to "0012"; "á/1"
// becomes "A 1" and then "0A 1".
TEST(Encoders, ZeroEsquerda) {
    const struct {
        int width;
        QString text, expected;
    } cases[] = {
        {2, u"123"_s, u"12"_s}, // cut first, then padded
        {5, u"12"_s, u"00012"_s},
        {3, u" 7 "_s, u"007"_s},
        {4, u"1.2"_s, u"01.2"_s},
        {4, u"1-2"_s, u"0012"_s},
        {3, u""_s, u"000"_s},
        {2, u"ab"_s, u"AB"_s},
        {11, u"8533334444"_s, u"08533334444"_s},
        {0, u"5"_s, u""_s},
        {4, u"á/1"_s, u"0A 1"_s},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(sim::ZeroEsquerda(c.width, c.text), c.expected) << c.text.toStdString();
}

// CompletaZeros left-fills with zeros up to n characters and neither cuts nor trims; a text
// already n long or longer, or a negative n, comes back unchanged.
TEST(Encoders, CompletaZeros) {
    const struct {
        QString text;
        int n;
        QString expected;
    } cases[] = {
        {u"123"_s, 2, u"123"_s}, {u"7"_s, 3, u"007"_s},  {u""_s, 2, u"00"_s},
        {u" 1"_s, 3, u"0 1"_s},  {u"12"_s, -1, u"12"_s},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(sim::CompletaZeros(c.text, c.n), c.expected) << c.text.toStdString();
}

// Both functions keep only ASCII 0 to 9 and must agree on every case.
TEST(Encoders, SoDigitosAndSoNumero) {
    const struct {
        QString text, expected;
    } cases[] = {
        {u"(85) 3333-4444"_s, u"8533334444"_s},
        {u"11.111.111/0001-11"_s, u"11111111000111"_s},
        {u"²³¹ ١٢"_s, u""_s}, // superscripts and other scripts' digits are not 0-9
        {u""_s, u""_s},
    };
    for (const auto& c : cases) {
        EXPECT_TEXT(sim::SoDigitos(c.text), c.expected) << c.text.toStdString();
        EXPECT_TEXT(sim::SoNumero(c.text), c.expected) << c.text.toStdString();
    }
}

// Only the listed accented vowels and c, n and y map to plain letters; Ÿ, ligatures, ß and ordinal
// signs pass through. The byte loop fixes which letters of the upper byte range change once
// decoded as Windows-1252.
TEST(Encoders, TiraAcentoMapsEveryListedLetterAndNothingElse) {
    EXPECT_TEXT(sim::TiraAcento(u"áâãàäå ÁÂÃÀÄÅ éêèë ÉÊÈË íîìï ÍÎÌÏ óôõòö ÓÔÕÒÖ úûùü ÚÛÙÜ çÇ ñÑ ýÿÝ"_s),
                u"aaaaaa AAAAAA eeee EEEE iiii IIII ooooo OOOOO uuuu UUUU cC nN yyY"_s);
    EXPECT_TEXT(sim::TiraAcento(u"ŸÆØæøßº-x9"_s), u"ŸÆØæøßº-x9"_s);
    // The same letters as they arrive from the database (Windows-1252 bytes).
    QByteArray bytes;
    for (int b = 0xC0; b <= 0xFF; ++b)
        bytes.append(char(b));
    EXPECT_TEXT(sim::TiraAcento(velm::cp1252::decode(bytes)),
                u"AAAAAAÆCEEEEIIIIÐNOOOOO×ØUUUUYÞßaaaaaaæceeeeiiiiðnooooo÷øuuuuyþy"_s);
}

// Only uppercase ASCII letters, digits, blank and the signs @/\-_()$%&. are kept, so the lowercase
// z is dropped along with commas, quotes, control characters and ordinals.
TEST(Encoders, CaracterValido) {
    EXPECT_TEXT(sim::CaracterValido(u"Az09 @/\\-_()$%&.,;:'\"\t\n\rºªÇ#*+=!?"_s), u"A09 @/\\-_()$%&."_s);
}

// FormataValor rounds half away from zero and always prints exactly that many decimals with a dot
// and no thousands separator; a negative that rounds to zero loses its sign, and an empty optional
// prints as zero.
TEST(Encoders, FormataValor) {
    const struct {
        int decimals;
        const char* value;
        const char* expected;
    } cases[] = {
        {2, "1234.5", "1234.50"},
        {2, "0", "0.00"},
        {2, "-1234.5", "-1234.50"},
        {1, "2.25", "2.3"},
        {1, "-2.25", "-2.3"},
        {2, "-0.004", "0.00"},
        {0, "2.5", "3"},
        {2, "1234567890123.455", "1234567890123.46"},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(sim::FormataValor(c.decimals, dec(c.value)), c.expected) << c.value;
    EXPECT_TEXT(sim::FormataValor(2, std::optional<Decimal>()), "0.00");
    EXPECT_TEXT(sim::FormataValor(2, std::optional<Decimal>(dec("7.1"))), "7.10");
}

// Dates print as YYYYMMDD, YYYYMM and a two-digit year; null dates, invalid dates and 1899-12-30
// all print "0".
TEST(Encoders, Dates) {
    const struct {
        QDate date;
        const char* full;
        const char* yearMonth;
        const char* year;
    } cases[] = {
        {QDate(2015, 3, 9), "20150309", "201503", "15"},
        {QDate(2000, 12, 31), "20001231", "200012", "00"},
        {QDate(), "0", "0", "0"},
        {QDate(2015, 2, 30), "0", "0", "0"},  // invalid
        {QDate(1899, 12, 30), "0", "0", "0"}, // day zero of the host's dates
        {QDate(1899, 12, 31), "18991231", "189912", "99"},
        {QDate(987, 1, 2), "09870102", "098701", "87"}, // zero-filled to four digits
    };
    for (const auto& c : cases) {
        EXPECT_TEXT(sim::DataAAAAMMDD(c.date), c.full) << c.full;
        EXPECT_TEXT(sim::DataAAAAMM(c.date), c.yearMonth) << c.full;
        EXPECT_TEXT(sim::DataAA(c.date), c.year) << c.full;
    }
}

// Vazio counts tabs, CR and LF as empty space, TiraEspacos removes only the blank character, and
// TiraEspacosDireita trims every kind of trailing whitespace.
TEST(Encoders, BlankHelpers) {
    const struct {
        QString text;
        bool vazio;
        QString semEspacos, semDireita;
    } cases[] = {
        {u""_s, true, u""_s, u""_s},
        {u"   "_s, true, u""_s, u""_s},
        {u"\t\r\n"_s, true, u"\t\r\n"_s, u""_s},
        {u" a b  c "_s, false, u"abc"_s, u" a b  c"_s},
        {u"  ab\t \r\n"_s, false, u"ab\t\r\n"_s, u"  ab"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sim::Vazio(c.text), c.vazio) << c.text.toStdString();
        EXPECT_TEXT(sim::TiraEspacos(c.text), c.semEspacos) << c.text.toStdString();
        EXPECT_TEXT(sim::TiraEspacosDireita(c.text), c.semDireita) << c.text.toStdString();
    }
    EXPECT_TEXT(sim::Espacos(3), "   ");
    EXPECT_TEXT(sim::Espacos(0), "");
    EXPECT_TEXT(sim::Espacos(-2), "");
}

// Direita returns the last n characters, the whole text when n exceeds its length, and nothing for
// zero or negative n.
TEST(Encoders, Direita) {
    EXPECT_TEXT(sim::Direita(u"abcdef"_s, 3), "def");
    EXPECT_TEXT(sim::Direita(u"ab"_s, 5), "ab");
    EXPECT_TEXT(sim::Direita(u"ab"_s, 0), "");
    EXPECT_TEXT(sim::Direita(u"ab"_s, -1), "");
}

// UltimoDiaMes follows the Gregorian leap rule, so 1900 has 28 days in February and 2000 has 29,
// and gives 0 for a month outside 1 to 12.
TEST(Encoders, UltimoDiaMes) {
    const struct {
        int month, year, expected;
    } cases[] = {
        {1, 2015, 31}, {2, 2015, 28},  {2, 2016, 29}, {2, 1900, 28}, {2, 2000, 29},
        {4, 2015, 30}, {12, 2015, 31}, {13, 2015, 0}, {0, 2015, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::UltimoDiaMes(c.month, c.year), c.expected) << c.month << "/" << c.year;
}

// The digits are weighted from the right by 2, 3, 4 and so on; the sum times 10 is taken mod 11
// and then mod 10, so a remainder of 10 becomes 0.
TEST(Encoders, DigitoVerificador) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"123", "6"},    // 1*4 + 2*3 + 3*2 = 16; 160 mod 11 = 6
        {"12345", "5"},  // 50; 500 mod 11 = 5
        {"000123", "6"}, // leading zeros weigh nothing
        {"1", "9"},      // 2; 20 mod 11 = 9
        {"40", "0"},     // 12; 120 mod 11 = 10, mod 10 = 0
        {"1.2-3", "6"},  // only the digits count
        {"", "0"},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(sim::DigitoVerificador(QString::fromLatin1(c.text)), c.expected) << c.text;
}

struct MaskCase {
    const char* mask;
    const char* value;
    const char* expected;
};

// A dot in a mask marks thousands and a comma the decimals, whose count sets the rounding; the
// result is right-aligned to the mask width and simply grows when the number is longer, and a mask
// without a comma still ends the number with ",".
const MaskCase kMaskCases[] = {
    {"###.###.##0,00", "1234.5", "      1.234,50"},
    {"###.###.##0,00", "1234567.891", "  1.234.567,89"},
    {"###.###.###.##0,00", "1234567.891", "      1.234.567,89"},
    {"###.###.###.##0,00", "98765432109.995", " 98.765.432.110,00"},
    {"###.###.##0,00", "0", "          0,00"},
    {"###.###.##0,00", "0.005", "          0,01"},
    {"###.###.##0,00", "-0.004", "          0,00"},
    {"###.###.##0,00", "-1234.5", "     -1.234,50"},
    {"###.###.##0,00", "-234.5", "       -234,50"}, // no separator between sign and digits
    {"##0,00", "1234567.891", "1234567,89"},        // mask shorter than the number
    {"##0,00", "-1234567.891", "-1234567,89"},
    {"#0,000", "2.0005", " 2,001"},
    {"##0", "1234.5", "1235,"}, // no comma in the mask: no decimals, then ","
    {"##0", "5", " 5,"},
};

TEST(Encoders, FormataMascara) {
    for (const auto& c : kMaskCases)
        EXPECT_TEXT(sim::FormataMascara(QString::fromLatin1(c.mask), dec(c.value)), c.expected)
            << c.mask << " " << c.value;
}

// Switches Qt, the environment and the C library to an English or C locale, reruns the masks and
// restores all three afterwards; the results must not change. The restore is reached because only
// EXPECT checks run in between.
TEST(Encoders, FormataMascaraIgnoresTheMachineLocale) {
    const QLocale savedDefault;
    const QByteArray savedLang = qgetenv("LANG");
    const std::string savedCLocale = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("LANG", "en_US.UTF-8");
    std::setlocale(LC_ALL, "C");
    for (const auto& c : kMaskCases)
        EXPECT_TEXT(sim::FormataMascara(QString::fromLatin1(c.mask), dec(c.value)), c.expected) << c.mask;
    QLocale::setDefault(savedDefault);
    qputenv("LANG", savedLang);
    std::setlocale(LC_ALL, savedCLocale.c_str());
}

// ArredondaValor returns a Decimal whose scale equals the requested decimals, so 1.1 comes back as
// 1.10.
TEST(Encoders, ArredondaValor) {
    const struct {
        int decimals;
        const char* value;
        const char* expected;
    } cases[] = {
        {2, "2.345", "2.35"}, {2, "-2.345", "-2.35"},    {0, "0.5", "1"},
        {2, "1.1", "1.10"},   {2, "10.004999", "10.00"},
    };
    for (const auto& c : cases) {
        const Decimal r = sim::ArredondaValor(c.decimals, dec(c.value));
        EXPECT_TEXT(r.toString(), c.expected) << c.value;
        EXPECT_EQ(r.scale(), c.decimals) << c.value;
    }
}

// For CE a fixed set of exact account codes maps to fixed values, some with the complemento
// appended, as 321100000 with 05 gives 1000005. Longer or shorter codes, other states and
// lowercase "ce" pass through unchanged.
TEST(Encoders, ConverteConta) {
    const struct {
        const char* conta;
        const char* uf;
        const char* complemento;
        const char* expected;
    } cases[] = {
        {"321100000", "CE", "05", "1000005"},
        {"3212", "CE", "", "10000"},
        {"323700001", "CE", "05", "199999999"},
        {"113810800", "CE", "", "100010000"},
        {"113810900", "CE", "", "100020000"},
        {"218810111", "CE", "", "100030000"},
        {"218810102", "CE", "", "100040000"},
        {"113211300", "CE", "", "100050000"},
        {"218810108", "CE", "", "100060000"},
        {"218810104", "CE", "", "100070000"},
        {"218920700", "CE", "", "100080000"},
        {"1138108000", "CE", "", "1138108000"}, // exact codes only
        {"321", "CE", "05", "321"},
        {"999", "CE", "", "999"},
        {"113810800", "PE", "", "113810800"}, // other states: unchanged
        {"321100000", "ce", "05", "321100000"},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(sim::ConverteConta(QString::fromLatin1(c.conta), QString::fromLatin1(c.uf),
                                       QString::fromLatin1(c.complemento)),
                    c.expected)
            << c.conta << " " << c.uf;
    EXPECT_TEXT(sim::ConverteConta(u"3211"_s, u"CE"_s), "10000");
}

// Only a to z are uppercased; accented letters and ß stay as they are.
TEST(Encoders, UpperAsciiLeavesOtherLettersAlone) {
    EXPECT_TEXT(sim::upperAscii(u"abc xyz ç ñ é ß 1-9"_s), u"ABC XYZ ç ñ é ß 1-9"_s);
}

} // namespace

// All 256 bytes decoded and encoded again must give the same bytes with lossy cleared, so each
// byte maps to its own character. appendEncoded adds to existing bytes and writes '?' for a
// character with no byte, setting lossy.
TEST(Cp1252, EveryByteRoundTripsAndOtherCharactersBecomeQuestionMarks) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Starts true so that the check shows encode clearing it.
    bool lossy = true;
    EXPECT_EQ(velm::cp1252::encode(velm::cp1252::decode(all), &lossy), all);
    EXPECT_FALSE(lossy);

    QByteArray out("ab");
    velm::cp1252::appendEncoded(out, u"€\u0105ç", &lossy);
    EXPECT_EQ(out, QByteArray("ab\x80?\xE7"));
    EXPECT_TRUE(lossy);
}
