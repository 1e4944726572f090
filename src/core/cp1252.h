#pragma once
// Windows-1252, the code page of the host database's text columns, of the
// host's INI files and of the SIM files the court receives.
#include <QByteArray>
#include <QString>

namespace velm::cp1252 {

// Decodes every byte; the five bytes that Windows-1252 leaves undefined map to
// the C1 control of the same value, as Windows itself does.
QString decode(const QByteArray& bytes);
inline QString decode(const char* data, qsizetype size) {
    return decode(QByteArray::fromRawData(data, size));
}

// Encodes; characters the code page cannot hold become '?' and set *lossy.
QByteArray encode(const QString& text, bool* lossy = nullptr);

// Encodes at the end of `out`, as encode() does.
void appendEncoded(QByteArray& out, QStringView text, bool* lossy = nullptr);

// True when every character of the text can be written in Windows-1252.
bool representable(const QString& text);

} // namespace velm::cp1252
