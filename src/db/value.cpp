/*
 * Converts the variant held by Value into the text, integer, decimal, floating, date and byte
 * forms its readers ask for. Each converter probes the alternatives with get_if and falls back to
 * an empty or zero result when the held type has no conversion, reporting that through `ok` where
 * the signature offers it.
 */
#include "db/value.h"

namespace velm::db {

QString Value::toString() const {
    struct V {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(qint64 v) const { return QString::number(v); }
        // Printed with as many decimals as the value's own scale.
        QString operator()(const Decimal& v) const { return v.toString(v.scale()); }
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        QString operator()(double v) const { return QString::number(v, 'g', 15); }
        QString operator()(const QString& v) const { return v; }
        QString operator()(QDate v) const {
            return v.isValid() ? v.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        }
        QString operator()(QTime v) const { return v.toString(QStringLiteral("HH:mm:ss")); }
        QString operator()(const QDateTime& v) const {
            return v.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        // Each byte becomes one character, so this never fails.
        QString operator()(const QByteArray& v) const { return QString::fromLatin1(v); }
        QString operator()(bool v) const { return v ? QStringLiteral("True") : QStringLiteral("False"); }
    };
    return std::visit(V{}, v_);
}

// A double is truncated toward zero: 2.9 gives 2 and -2.9 gives -2. Text is trimmed before
// parsing. Null, dates, times and bytes set ok to false. Any failure returns 0, never a partly
// parsed number.
qint64 Value::toInt(bool* ok) const {
    bool good = true;
    qint64 r = 0;
    if (auto p = std::get_if<qint64>(&v_))
        r = *p;
    else if (auto d = std::get_if<Decimal>(&v_))
        r = d->toString(0).toLongLong(&good);
    else if (auto f = std::get_if<double>(&v_))
        r = qint64(*f);
    else if (auto s = std::get_if<QString>(&v_))
        r = s->trimmed().toLongLong(&good);
    else if (auto b = std::get_if<bool>(&v_))
        r = *b ? 1 : 0;
    else
        good = false;
    if (ok) *ok = good;
    return good ? r : 0;
}

// A bool is not converted here, unlike toInt. A failed parse leaves the default-constructed
// Decimal.
Decimal Value::toDecimal(bool* ok) const {
    bool good = true;
    Decimal r;
    if (auto d = std::get_if<Decimal>(&v_))
        r = *d;
    else if (auto p = std::get_if<qint64>(&v_))
        r = Decimal(*p, 0);
    else if (auto f = std::get_if<double>(&v_))
        r = Decimal::fromDouble(*f);
    else if (auto s = std::get_if<QString>(&v_)) {
        auto parsed = Decimal::fromString(s->trimmed());
        good = parsed.has_value();
        if (good) r = *parsed;
    } else
        good = false;
    if (ok) *ok = good;
    return r;
}

// Unparsable text and every unhandled type, bool included, give 0.0.
double Value::toDouble() const {
    if (auto f = std::get_if<double>(&v_)) return *f;
    if (auto d = std::get_if<Decimal>(&v_)) return d->toDouble();
    if (auto p = std::get_if<qint64>(&v_)) return double(*p);
    if (auto s = std::get_if<QString>(&v_)) return s->trimmed().toDouble();
    return 0.0;
}

QDate Value::toDate() const {
    if (auto d = std::get_if<QDate>(&v_)) return *d;
    if (auto t = std::get_if<QDateTime>(&v_)) return t->date();
    if (auto s = std::get_if<QString>(&v_)) {
        // Formats are tried in turn and the first valid date wins. Their separators differ, so a
        // text fits at most one of them.
        for (const char* fmt : {"dd.MM.yyyy", "yyyy-MM-dd", "dd/MM/yyyy"}) {
            QDate d = QDate::fromString(s->trimmed(), QLatin1String(fmt));
            if (d.isValid()) return d;
        }
    }
    return {};
}

QDateTime Value::toDateTime() const {
    if (auto t = std::get_if<QDateTime>(&v_)) return *t;
    // A plain date becomes midnight of that day.
    if (auto d = std::get_if<QDate>(&v_)) return QDateTime(*d, QTime(0, 0));
    return {};
}

QByteArray Value::toBytes() const {
    if (auto b = std::get_if<QByteArray>(&v_)) return *b;
    // Anything else goes through the text form as UTF-8.
    return toString().toUtf8();
}

} // namespace velm::db
