#pragma once
// Whole files read and written by the tests.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace velm::test {

inline QByteArray leArquivo(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool gravaArquivo(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace velm::test
