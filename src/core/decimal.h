#pragma once
// Exact fixed-point decimal for money and quantities.
//
// Firebird hands NUMERIC/DECIMAL columns over as a scaled integer
// (value = units x 10^-scale); Decimal keeps that pair so amounts are added,
// compared and rounded without binary floating-point error. The scale is at
// most Decimal::kMaxScale; a result that would need more decimals is rounded
// half away from zero to that many. Arithmetic that leaves the range of the
// internal 128-bit integer throws std::overflow_error (no municipal budget
// comes near it).
#include <QString>
#include <QStringView>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

namespace velm {

class Decimal {
  public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // value = units x 10^-scale. A negative scale multiplies (units x 10^|scale|).
    explicit Decimal(std::int64_t units, int scale = 0);
    // A double would silently lose its fraction here: use fromDouble.
    template <std::floating_point F> Decimal(F, int = 0) = delete;

    // "1234.56", "-0.5", "+7", ".25", "3." ('.' is the only decimal point; no
    // blanks, no thousands separators, no exponent). Decimals beyond kMaxScale
    // are rounded half away from zero. nullopt for anything else or out of range.
    static std::optional<Decimal> fromString(QStringView text);
    // For the rare floating-point column: the shortest text that reads back as
    // the same double, parsed and rounded half away from zero to maxScale
    // decimals (0.1 stays 0.1, not 0.1000000000000000055...). NaN gives zero;
    // an infinite value throws std::overflow_error.
    static Decimal fromDouble(double value, int maxScale = 10);

    double toDouble() const;

    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }
    int sign() const { return units_ < 0 ? -1 : (units_ > 0 ? 1 : 0); }
    Decimal abs() const { return units_ < 0 ? -*this : *this; }

    // The value at `decimals` decimals, the dropped digits rounded half away
    // from zero (2.345 -> 2.35, -2.345 -> -2.35). Asking for more decimals than
    // the value has only extends the scale. Negative counts are taken as 0.
    Decimal rounded(int decimals) const;

    // Fixed-point text with exactly `decimals` decimals (rounded half away from
    // zero), '.' as decimal point, no thousands separators, a leading '-' only
    // when the rounded value is negative (-0.001 at 2 decimals is "0.00").
    QString toString(int decimals) const;
    // Text at the value's own scale.
    QString toString() const { return toString(scale_); }

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    // Exact product; the scale is the sum of both scales (capped at kMaxScale),
    // the caller rounds as the figure requires.
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, std::int64_t factor);
    friend Decimal operator*(std::int64_t factor, const Decimal& a) { return a * factor; }
    template <std::floating_point F> friend Decimal operator*(const Decimal&, F) = delete;
    template <std::floating_point F> friend Decimal operator*(F, const Decimal&) = delete;

    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }

    // Compares values, not representations: 1.5 == 1.50.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

  private:
    using Int = __int128;
    Decimal(Int units, int scale, int /*raw tag*/) : units_(units), scale_(scale) {}
    static Decimal make(Int units, int scale); // rounds a scale above kMaxScale down

    Int units_ = 0;
    int scale_ = 0;
};

} // namespace velm
