/*
 * Implements a fixed-point decimal held as a 128-bit count of units plus a scale, the value being
 * units / 10^scale. Arithmetic aligns scales by multiplying by powers of ten and throws
 * std::overflow_error when the 128-bit range is exceeded. Results whose scale passes kMaxScale are
 * rounded half away from zero through make(). Parsing returns nullopt instead of throwing, and
 * text output goes through rounded().
 */
#include "core/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace velm {
namespace {

using Int = __int128;
using UInt = unsigned __int128;

// 10^38 fits in a signed 128-bit integer, whose maximum is about 1.7 × 10^38, while 10^39 does
// not.
constexpr int kMaxPow = 38; // 10^38 < 2^127

// Computed at compile time; index n holds 10^n.
constexpr std::array<Int, kMaxPow + 1> makePowers() {
    std::array<Int, kMaxPow + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxPow; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr auto kPow10 = makePowers();

[[noreturn]] void overflow() {
    throw std::overflow_error("Decimal: value out of range");
}

// Bounds-checked table access: a scale difference outside 0..38 is reported as overflow.
Int pow10(int n) {
    if (n < 0 || n > kMaxPow) overflow();
    return kPow10[n];
}

Int mulChecked(Int a, Int b) {
    Int r;
    // The compiler builtin detects the wrap before it happens, which plain signed arithmetic
    // cannot do.
    if (__builtin_mul_overflow(a, b, &r)) overflow();
    return r;
}

Int addChecked(Int a, Int b) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) overflow();
    return r;
}

// v / 10^drop, the remainder rounded half away from zero.
Int roundDrop(Int v, int drop) {
    if (drop <= 0) return v;
    // Every 128-bit value is below 5 × 10^38, so dropping 39 or more digits always rounds to 0.
    if (drop > kMaxPow) return 0;
    const Int p = kPow10[drop];
    Int q = v / p;
    Int r = v % p;
    if (r < 0) r = -r;
    // Compares the remainder with its complement instead of doubling it. Example: -125 with drop 1
    // gives q = -12 and r = 5; since 5 >= 5, q becomes -13.
    if (r >= p - r) q += (v < 0 ? -1 : 1);
    return q;
}

QString digitsOf(UInt m) {
    if (m == 0) return QStringLiteral("0");
    // The largest unsigned 128-bit value has 39 digits, so 48 bytes are enough. Digits come out
    // least significant first and are reversed below.
    char buf[48];
    int n = 0;
    while (m != 0) {
        buf[n++] = char('0' + int(m % 10));
        m /= 10;
    }
    QString out(n, QChar(u'0'));
    for (int i = 0; i < n; ++i)
        out[i] = QChar(buf[n - 1 - i]);
    return out;
}

} // namespace

// Any scale beyond kMaxScale is rounded away here, so stored values never exceed kMaxScale
// decimals.
Decimal Decimal::make(Int units, int scale) {
    if (scale > kMaxScale) {
        units = roundDrop(units, scale - kMaxScale);
        scale = kMaxScale;
    }
    return Decimal(units, scale, 0);
}

Decimal::Decimal(std::int64_t units, int scale) {
    // A negative scale means trailing zeros: Decimal(5, -2) stores 500 with scale 0.
    if (scale < 0) {
        units_ = mulChecked(units, pow10(-scale));
        scale_ = 0;
    } else {
        *this = make(units, scale);
    }
}

// Accepts an optional sign, digits and at most one point; blanks, exponents or separators give
// nullopt. "12.50" gives units 1250 at scale 2. ".5" and "5." are accepted, but a lone sign or
// point has no digits and is rejected.
std::optional<Decimal> Decimal::fromString(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    Int units = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    bool roundUp = false;
    bool dropping = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        ++digits;
        if (point && scale == kMaxScale) {
            // Only the first dropped digit decides: >= 5 is at least half a unit.
            if (!dropping) roundUp = c >= u'5';
            dropping = true;
            continue;
        }
        Int next;
        // Too many integer digits give nullopt rather than an exception.
        if (__builtin_mul_overflow(units, Int(10), &next) ||
            __builtin_add_overflow(next, Int(c - u'0'), &next))
            return std::nullopt;
        units = next;
        if (point) ++scale;
    }
    if (digits == 0) return std::nullopt;
    if (roundUp) {
        if (__builtin_add_overflow(units, Int(1), &units)) return std::nullopt;
    }
    return Decimal(negative ? -units : units, scale, 0);
}

Decimal Decimal::fromDouble(double value, int maxScale) {
    if (std::isnan(value)) return Decimal();
    if (std::isinf(value)) overflow();
    char buf[512];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 becomes "0.1" rather than its binary expansion; 512 bytes hold the longest fixed
    // form.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) overflow();
    const QString text = QString::fromLatin1(buf, res.ptr - buf);
    const auto parsed = fromString(text);
    if (!parsed) overflow();
    const int limit = std::clamp(maxScale, 0, kMaxScale);
    // Rounds only when the text carries more decimals than the clamped limit.
    return parsed->scale() > limit ? parsed->rounded(limit) : *parsed;
}

double Decimal::toDouble() const {
    const QByteArray text = toString().toLatin1();
    double d = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return d;
}

Decimal Decimal::rounded(int decimals) const {
    const int d = std::clamp(decimals, 0, kMaxScale);
    // Fewer decimals are rounded half away from zero; more decimals are padded by multiplying,
    // which can throw.
    if (d < scale_) return Decimal(roundDrop(units_, scale_ - d), d, 0);
    if (d > scale_) return Decimal(mulChecked(units_, pow10(d - scale_)), d, 0);
    return *this;
}

QString Decimal::toString(int decimals) const {
    const int d = std::max(decimals, 0);
    const Decimal r = rounded(d);
    const bool negative = r.units_ < 0;
    QString digits = digitsOf(negative ? UInt(-r.units_) : UInt(r.units_));
    // Units 1 at scale 2 give "1", which is padded to "001" so that a 0 precedes the point:
    // "0.01".
    if (digits.size() <= r.scale_) digits.prepend(QString(r.scale_ + 1 - digits.size(), QChar(u'0')));
    if (r.scale_ > 0) digits.insert(digits.size() - r.scale_, QChar(u'.'));
    if (d > r.scale_) { // beyond kMaxScale: the extra decimals are zeros
        if (r.scale_ == 0) digits.append(QChar(u'.'));
        digits.append(QString(d - r.scale_, QChar(u'0')));
    }
    if (negative) digits.prepend(QChar(u'-'));
    return digits;
}

Decimal Decimal::operator-() const {
    Int r;
    // Negating the most negative 128-bit value overflows and throws.
    if (__builtin_sub_overflow(Int(0), units_, &r)) overflow();
    return Decimal(r, scale_, 0);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    // Both operands are brought to the larger scale: 1.5 + 0.25 gives 150 + 25 = 175 at scale 2,
    // which is 1.75.
    const int s = std::max(a.scale_, b.scale_);
    const Decimal::Int x = mulChecked(a.units_, pow10(s - a.scale_));
    const Decimal::Int y = mulChecked(b.units_, pow10(s - b.scale_));
    return Decimal(addChecked(x, y), s, 0);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    // Trailing zeros are dropped first so that the product of two values
    // carrying a long scale still fits.
    auto strip = [](Decimal v) {
        // 2.50 × 0.40 becomes 25 × 4 at scale 1 + 1, giving 100 at scale 2, which is 1.00.
        while (v.scale_ > 0 && v.units_ % 10 == 0) {
            v.units_ /= 10;
            --v.scale_;
        }
        return v;
    };
    const Decimal x = strip(a), y = strip(b);
    return Decimal::make(mulChecked(x.units_, y.units_), x.scale_ + y.scale_);
}

Decimal operator*(const Decimal& a, std::int64_t factor) {
    // The scale is kept, so 1.25 × 3 gives 375 at scale 2, which is 3.75.
    return Decimal(mulChecked(a.units_, factor), a.scale_, 0);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    // Integer parts first, then the fractions brought to kMaxScale digits:
    // no scaling of the whole value, so no overflow whatever the magnitudes.
    const Decimal::Int pa = kPow10[a.scale_], pb = kPow10[b.scale_];
    const Decimal::Int ia = a.units_ / pa, ib = b.units_ / pb;
    if (ia != ib) return ia < ib ? std::strong_ordering::less : std::strong_ordering::greater;
    // The remainder keeps the sign of units because division truncates toward zero, so -0.5 and
    // 0.5 share integer part 0 and are then ordered by fractions of opposite sign.
    const Decimal::Int fa = (a.units_ % pa) * kPow10[Decimal::kMaxScale - a.scale_];
    const Decimal::Int fb = (b.units_ % pb) * kPow10[Decimal::kMaxScale - b.scale_];
    if (fa == fb) return std::strong_ordering::equal;
    return fa < fb ? std::strong_ordering::less : std::strong_ordering::greater;
}

} // namespace velm
