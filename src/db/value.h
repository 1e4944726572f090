#pragma once
// One column value as read from or sent to the database.
#include "core/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

namespace velm::db {

class Value {
  public:
    using Storage = std::variant<std::monostate, qint64, Decimal, double, QString, QDate, QTime, QDateTime,
                                 QByteArray, bool>;
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(qint64(v)) {}
    Value(qint64 v) : v_(v) {}
    Value(Decimal v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(QDate v) : v_(v) {}
    Value(QTime v) : v_(v) {}
    Value(QDateTime v) : v_(v) {}
    Value(const QByteArray& v) : v_(v) {}
    Value(bool v) : v_(v) {}

    // A null date (QDate()) and a null text pass through as SQL NULL when sent.
    static Value nullIf(const QString& s) { return s.isNull() ? Value() : Value(s); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const Storage& storage() const { return v_; }

    // Text form of the value, as a dataset field's text: integers and exact
    // numbers in plain digits with "." as decimal point, dates as dd.mm.yyyy,
    // times as hh:mm:ss; null gives an empty text.
    QString toString() const;
    qint64 toInt(bool* ok = nullptr) const;
    Decimal toDecimal(bool* ok = nullptr) const;
    double toDouble() const;
    QDate toDate() const; // null or unconvertible: an invalid (empty) date
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

  private:
    Storage v_;
};

} // namespace velm::db
