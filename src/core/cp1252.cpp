/*
 * Converts between Windows-1252 bytes and UTF-16 text one unit at a time. Bytes outside 0x80..0x9F
 * map to the code point of the same value; that range goes through kHigh in both directions.
 */
#include "core/cp1252.h"

namespace velm::cp1252 {
namespace {
// 0x80..0x9F; 0 marks the undefined positions (kept as the C1 control).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int toByte(char16_t c) {
    // ASCII and the 0xA0..0xFF range are the same in both encodings.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    // Reached for a C1 code point. Only those whose table slot is 0 round-trip; the others have no
    // byte and give -1.
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0) return c; // undefined slot round-trips
    return -1;
}
} // namespace

QString decode(const QByteArray& bytes) {
    QString out;
    // One character per byte, so the output is sized once and filled in place.
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) c = kHigh[b - 0x80];
        d[i] = QChar(c);
    }
    return out;
}

void appendEncoded(QByteArray& out, QStringView text, bool* lossy) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* d = out.data() + start;
    bool lost = false;
    for (const QChar ch : text) {
        int b = toByte(ch.unicode());
        if (b < 0) {
            lost = true;
            b = '?';
        }
        *d++ = static_cast<char>(b);
    }
    // *lossy is always overwritten, and is false when nothing was replaced.
    if (lossy) *lossy = lost;
}

QByteArray encode(const QString& text, bool* lossy) {
    QByteArray out;
    appendEncoded(out, text, lossy);
    return out;
}

bool representable(const QString& text) {
    for (QChar ch : text)
        if (toByte(ch.unicode()) < 0) return false;
    return true;
}

} // namespace velm::cp1252
