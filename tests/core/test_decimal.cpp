/*
 * Exercises velm::Decimal, an exact decimal built from text, a scaled integer or a double,
 * covering parsing, text output at its own or a requested scale, rounding half away from zero,
 * arithmetic across scales, comparison by value and overflow reporting. Each test feeds table rows
 * through one entry point and compares toString output as text, so scale and trailing zeros are
 * checked along with the value.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using velm::Decimal;

// Texts are compared as UTF-8 so that a failure shows them readably.
#define EXPECT_TEXT(actual, expected)                                                                        \
    EXPECT_EQ(QString(actual).toStdString(), QString(expected).toStdString())

namespace {

// Throws std::invalid_argument on rejected text, so a mistyped table literal fails its test loudly
// instead of dereferencing an empty optional.
Decimal dec(const char* text) {
    const auto d = Decimal::fromString(QString::fromLatin1(text));
    if (!d) throw std::invalid_argument(text);
    return *d;
}

struct ParseCase {
    const char* text;
    const char* expected; // toString() at the value's own scale; nullptr = rejected
};

// Only an optional sign, digits and at most one dot are accepted, with at least one digit. The
// value keeps the scale of its text, so "000120.50" prints "120.50" and "3." has scale 0, and "-0"
// prints without a sign. Commas, blanks, exponents and values needing more than 128 bits are
// rejected.
TEST(Decimal, ParsesPlainDecimalTextOnly) {
    const ParseCase cases[] = {
        {"1234.56", "1234.56"},
        {"-0.5", "-0.5"},
        {"+7", "7"},
        {".25", "0.25"},
        {"3.", "3"},
        {"000120.50", "120.50"},
        {"-0", "0"},
        // beyond 18 decimals: rounded half away from zero on the first dropped digit
        {"0.1234567890123456785", "0.123456789012345679"},
        {"-0.1234567890123456784", "-0.123456789012345678"},
        {"", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1.2.3", nullptr},
        {"1,5", nullptr},
        {" 1", nullptr},
        {"1 ", nullptr},
        {"1e5", nullptr},
        {"1.234,56", nullptr},
        {"123456789012345678901234567890123456789012", nullptr}, // beyond 128 bits
    };
    for (const auto& c : cases) {
        const auto d = Decimal::fromString(QString::fromLatin1(c.text));
        if (!c.expected) {
            EXPECT_FALSE(d.has_value()) << c.text;
        } else {
            ASSERT_TRUE(d.has_value()) << c.text;
            EXPECT_TEXT(d->toString(), QString::fromLatin1(c.expected)) << c.text;
        }
    }
}

// Decimal(units, scale) denotes units times ten to the minus scale: 123456 at scale 2 is 1234.56,
// 0 at scale 2 keeps "0.00", and a negative scale multiplies, so 5 at -2 is 500. The int64 minimum
// prints exactly.
TEST(Decimal, ScaledIntegerAsDeliveredByTheDatabase) {
    const struct {
        std::int64_t units;
        int scale;
        const char* expected;
    } cases[] = {
        {123456, 2, "1234.56"},
        {-5, 1, "-0.5"},
        {0, 2, "0.00"},
        {5, -2, "500"},
        {std::numeric_limits<std::int64_t>::min(), 2, "-92233720368547758.08"},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(Decimal(c.units, c.scale).toString(), c.expected) << c.units;
}

TEST(Decimal, RoundsHalfAwayFromZero) {
    const struct {
        const char* value;
        int decimals;
        const char* expected;
    } cases[] = {
        {"2.345", 2, "2.35"},
        {"-2.345", 2, "-2.35"},
        {"2.344", 2, "2.34"},
        {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},
        {"0.005", 2, "0.01"},
        {"9.995", 2, "10.00"},
        {"-0.004", 2, "0.00"},
        {"1.5", 4, "1.5000"},
        {"12", 0, "12"},
        {"0.4999", 0, "0"},
        {"1.25", -1, "1"},
        {"1.5", 20, "1.50000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_TEXT(dec(c.value).toString(c.decimals), c.expected) << c.value << " @" << c.decimals;
        // rounded is checked only within 0 to kMaxScale; only toString is expected to accept
        // counts outside that range.
        if (c.decimals >= 0 && c.decimals <= Decimal::kMaxScale) {
            EXPECT_TEXT(dec(c.value).rounded(c.decimals).toString(), c.expected) << c.value;
        }
    }
}

// Sums and differences are exact, so 0.1 + 0.2 equals 0.3; multiplying by an int keeps the
// decimal's scale, as 0.01 * 3 gives 0.03 and -4 * 1.25 gives -5.00.
TEST(Decimal, ArithmeticIsExactAcrossScales) {
    EXPECT_TRUE(dec("0.1") + dec("0.2") == dec("0.3"));
    EXPECT_TEXT((dec("1.005") - dec("0.005")).toString(2), "1.00");
    EXPECT_TEXT((dec("-1.5") + dec("1.25")).toString(), "-0.25");
    EXPECT_TEXT((-dec("2.50")).toString(), "-2.50");
    EXPECT_TEXT((dec("2.50") * dec("1.5")).toString(), "3.75");
    EXPECT_TEXT((dec("0.333") * dec("0.333")).toString(), "0.110889");
    EXPECT_TEXT((dec("0.01") * 3).toString(), "0.03");
    EXPECT_TEXT((-4 * dec("1.25")).toString(), "-5.00");
    // a long column of cents sums exactly where doubles drift
    Decimal total;
    // A thousand additions of 0.10 must come to exactly 100.00.
    for (int i = 0; i < 1000; ++i)
        total += dec("0.10");
    EXPECT_TEXT(total.toString(2), "100.00");
}

TEST(Decimal, ComparesValuesNotRepresentations) {
    const struct {
        const char* a;
        const char* b;
        int expected; // sign of a <=> b
    } cases[] = {
        {"1.5", "1.50", 0},
        {"-0.5", "0.3", -1},
        {"-1.1", "-1.05", -1},
        {"10", "9.99", 1},
        {"0", "-0", 0},
        {"-0.000000000000000001", "0", -1},
        {"123456789012.34", "123456789012.345", -1},
        {"99999999999999999999.5", "0.000000000000000001", 1},
    };
    for (const auto& c : cases) {
        // The three-way result is collapsed to -1, 0 or 1 to compare with the table's sign.
        const auto order = dec(c.a) <=> dec(c.b);
        const int got = order < 0 ? -1 : (order > 0 ? 1 : 0);
        EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(dec(c.a) == dec(c.b), c.expected == 0) << c.a << " vs " << c.b;
    }
}

TEST(Decimal, SignAndZero) {
    EXPECT_TRUE(Decimal(0, 2).isZero());
    EXPECT_EQ(dec("-0.01").sign(), -1);
    EXPECT_EQ(dec("0.00").sign(), 0);
    EXPECT_EQ(dec("3").sign(), 1);
    EXPECT_TEXT(dec("-7.5").abs().toString(), "7.5");
}

TEST(Decimal, FromDoubleUsesTheShortestDecimalText) {
    const struct {
        double value;
        int maxScale;
        const char* expected;
    } cases[] = {
        {0.1, 10, "0.1"},
        {0.1 + 0.2, 10, "0.3000000000"}, // 0.30000000000000004 at 10 decimals
        {1234.5, 10, "1234.5"},
        {-2.675, 2, "-2.68"}, // the double is below 2.675, its shortest text is not
        {1e-12, 10, "0.0000000000"},
        {-0.0, 10, "0"},
        {1e15, 2, "1000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_TEXT(Decimal::fromDouble(c.value, c.maxScale).toString(), c.expected);
    EXPECT_TRUE(Decimal::fromDouble(std::nan("")).isZero());
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), std::overflow_error);
}

TEST(Decimal, ToDoubleGivesTheNearestDouble) {
    EXPECT_EQ(dec("1234.56").toDouble(), 1234.56);
    EXPECT_EQ(dec("-0.1").toDouble(), -0.1);
    EXPECT_EQ(Decimal(0, 2).toDouble(), 0.0);
}

// big * big is about 8.5e37 and still fits in 128 bits, but a third factor, or a factor of 100 on
// that product, exceeds the range and must throw instead of wrapping.
TEST(Decimal, OverflowThrowsInsteadOfWrapping) {
    const Decimal big(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(big * big * big, std::overflow_error);
    EXPECT_THROW((big * big) * 100, std::overflow_error);
}

} // namespace
