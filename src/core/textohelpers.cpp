/*
 * Text and file helpers for fixed-width fields: blank trimming on the left, ASCII upper-casing,
 * zero-filled digit fields, blank-padded fields, a line count that accepts CR, LF and CR LF, and
 * wildcard deletion within one folder.
 */
#include "core/textohelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velm::sim {

QString TiraEspacosEsquerda(const QString& text) {
    qsizetype b = 0;
    // Every code unit up to U+0020 is taken as blank, control characters included.
    while (b < text.size() && text[b].unicode() <= u' ')
        ++b;
    return text.mid(b);
}

QString Maiusculas(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    return out;
}

QString NumeroComZeros(const QString& text, int n) {
    if (n <= 0) return {};
    QString digits;
    for (QChar c : text)
        if (c.unicode() >= u'0' && c.unicode() <= u'9') digits.append(c);
    if (digits.size() < n) digits = QString(n - digits.size(), QLatin1Char('0')) + digits;
    return digits.right(n);
}

QString CompletaEspacos(const QString& text, int n) {
    if (n <= 0) return {};
    if (text.size() >= n) return text.left(n);
    return text + QString(n - text.size(), QLatin1Char(' '));
}

int ContaLinhas(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    int lines = 0;
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (i < n) {
        // One line: up to CR, LF or CR LF, or the end of the file.
        while (i < n && data[i] != '\r' && data[i] != '\n')
            ++i;
        ++lines;
        // CR followed by LF is skipped as one line end, so "a\r\nb" counts 2, while "a\n\nb"
        // counts 3 because the empty middle line counts; an empty file counts 0.
        if (i < n && data[i] == '\r') ++i;
        if (i < n && data[i] == '\n') ++i;
    }
    return lines;
}

int ApagaArquivos(const QString& mask) {
    const QString normal = QDir::fromNativeSeparators(mask);
    const QFileInfo info(normal);
    QDir dir = info.dir();
    const QString pattern = info.fileName();
    // A mask ending in a separator has no file pattern and deletes nothing.
    if (pattern.isEmpty()) return 0;
    int deleted = 0;
    const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& f : files) {
        // Entries are checked again here so that a link or non-file never reaches QFile::remove; a
        // failed removal is simply not counted.
        if (!f.isFile() || f.isSymLink()) continue;
        if (QFile::remove(f.absoluteFilePath())) ++deleted;
    }
    return deleted;
}

} // namespace velm::sim
