#pragma once
// Building blocks of the demo municipality: a reproducible random source,
// Brazilian document numbers with their check digits, working days and the
// pools of names the demo draws from.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>
#include <vector>

namespace velm::hostdb::demo {

// Reproducible draws: the Mersenne Twister's output sequence is fixed by the
// C++ standard, and every draw below is plain arithmetic on it, so the same
// seed gives the same data on every platform.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : g_(seed) {}
    std::uint32_t next() { return std::uint32_t(g_()); }
    // 0 <= result < n (n >= 1).
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint32_t(n)); }
    // lo <= result <= hi.
    int between(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    qint64 between64(qint64 lo, qint64 hi) {
        if (hi <= lo) return lo;
        const std::uint64_t span = std::uint64_t(hi - lo) + 1;
        const std::uint64_t r = (std::uint64_t(next()) << 32) | next();
        return lo + qint64(r % span);
    }
    bool chance(int percent) { return below(100) < percent; }
    template <class T> const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }
    const QString& pick(const QStringList& v) { return v[below(int(v.size()))]; }
    template <class T> void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[size_t(below(int(i)))]);
    }

  private:
    std::mt19937 g_;
};

// CPF "123.456.789-09" from its first nine digits (0 <= base < 10^9).
QString cpfFromBase(qint64 base);
// CNPJ "12.345.678/0001-95" from the eight root digits and the branch number.
QString cnpjFromBase(qint64 root, int branch = 1);
// Digits only of a formatted document.
QString digitsOf(const QString& s);
// True when the digits carry valid check digits (11-digit CPF or 14-digit CNPJ).
bool validCpf(const QString& s);
bool validCnpj(const QString& s);

// A weekday that is not a fixed-date national holiday.
bool businessDay(QDate d);
// The day itself when it is a business day, else the next one; at the end of
// the year the previous one instead, so the day stays in its year.
QDate workday(QDate d);
// Last business day of the month.
QDate lastWorkday(int year, int month);
// A business day of the month drawn between the two days (clamped to the month).
QDate dayInMonth(Rng& rng, int year, int month, int firstDay, int lastDay);

// Name pools.
const QStringList& firstNamesMale();
const QStringList& firstNamesFemale();
const QStringList& surnames();
const QStringList& streets();
const QStringList& districts();
const QStringList& placeNames(); // used in company names and locality suffixes

struct City {
    QString name;
    QString cep;
    QString ddd;
};
const std::vector<City>& cities();

// A full person name (two or three parts plus two surnames), at most maxLen characters.
QString personName(Rng& rng, bool female, int maxLen = 40);

// Cuts a text to a column width.
inline QString fit(const QString& s, int width) {
    return s.size() <= width ? s : s.left(width).trimmed();
}

} // namespace velm::hostdb::demo
