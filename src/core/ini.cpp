/*
 * Keeps an INI file as a list of parsed lines, so writing it back keeps comments, blank lines and
 * entry order. load() reads the bytes and parse() classifies each line as blank, comment, section
 * header or key=value. Lookups scan that list with case-insensitive names, and writes edit lines
 * in place or insert new ones. serialise() rebuilds headers and entries from their trimmed name
 * and value and every other line from its raw text; save() writes the result through QSaveFile.
 */
#include "core/ini.h"

#include "core/cp1252.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace velm {
namespace {
// Delphi's Trim: every character up to the blank counts as white space.
QString trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

bool IniFile::load() {
    return load(path_);
}

bool IniFile::load(const QString& path) {
    // The path is kept and the old lines are dropped even when opening fails, so a failed load
    // leaves an empty file that save() would write to the same path.
    path_ = path;
    lines_.clear();
    error_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = f.errorString();
        return false;
    }
    parse(f.readAll());
    return true;
}

void IniFile::parse(const QByteArray& bytes) {
    lines_.clear();
    const QString text = cp1252::decode(bytes);
    // Splitting on LF and chopping a trailing CR accepts both CR LF and LF ends. For example,
    // "a=1\r\nb=2\r\n" splits into "a=1\r", "b=2\r" and "", and that last empty row is skipped.
    const auto rows = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        if (i == rows.size() - 1 && row.isEmpty()) break; // final line end
        Line line;
        line.raw = row;
        const QString t = trimmed(row);
        if (t.isEmpty()) {
            line.kind = Line::Blank;
        } else if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) {
            line.kind = Line::Comment;
        } else if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            // The name is the text between "[" and the first "]"; anything after the bracket is
            // lost on save, since the line is rebuilt from the name, so "[VELM] ;x" is written as
            // "[VELM]".
            line.name = trimmed(t.mid(1, t.indexOf(QLatin1Char(']')) - 1));
        } else if (t.contains(QLatin1Char('='))) {
            line.kind = Line::Entry;
            // Only the first "=" splits, so "Caminho=a=b" has the value "a=b"; spaces around name
            // and value are not written back.
            const auto eq = t.indexOf(QLatin1Char('='));
            line.name = trimmed(t.left(eq));
            line.value = trimmed(t.mid(eq + 1));
        } else {
            line.kind = Line::Comment; // stray text: kept as it is
        }
        lines_.push_back(std::move(line));
    }
}

QByteArray IniFile::serialise() const {
    QString out;
    for (const Line& l : lines_) {
        switch (l.kind) {
        case Line::Section:
            out += QLatin1Char('[') + l.name + QLatin1Char(']');
            break;
        case Line::Entry:
            out += l.name + QLatin1Char('=') + l.value;
            break;
        // Blank and comment lines, stray text included, are written from their raw, untrimmed
        // text.
        default:
            out += l.raw;
            break;
        }
        // Every line, the last included, ends with CR LF.
        out += QLatin1String("\r\n");
    }
    return cp1252::encode(out);
}

bool IniFile::save() {
    return save(path_);
}

bool IniFile::save(const QString& path) {
    path_ = path;
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit(), so a failed open, write or commit leaves the
    // existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(serialise()) < 0 || !f.commit()) {
        error_ = f.errorString();
        return false;
    }
    return true;
}

int IniFile::findSection(const QString& section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && same(lines_[i].name, section)) return int(i);
    return -1;
}

int IniFile::findEntry(int sectionLine, const QString& key) const {
    // Scans from the line after the header up to the next section header or the end of the list.
    for (size_t i = sectionLine + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Section) break;
        if (lines_[i].kind == Line::Entry && same(lines_[i].name, key)) return int(i);
    }
    return -1;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) >= 0;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    // A section may appear more than once; the first one holding the key wins.
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Line::Section || !same(lines_[i].name, section)) continue;
        const int e = findEntry(int(i), key);
        if (e >= 0) return lines_[e].value;
    }
    return std::nullopt;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    // Unlike value(), only the first section with this name is read; keys of a repeated section
    // are not listed.
    const int s = findSection(section);
    if (s < 0) return out;
    for (size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (lines_[i].kind == Line::Entry) out << lines_[i].name;
    return out;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return value(section, key).value_or(def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const auto v = value(section, key);
    if (!v) return def;
    bool ok = false;
    QString t = *v;
    // A leading "$" marks hexadecimal, so "$1F" reads as 31. A value that does not parse gives
    // def.
    int r = t.startsWith(QLatin1Char('$')) ? t.mid(1).toInt(&ok, 16) : t.toInt(&ok);
    return ok ? r : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    const auto v = value(section, key);
    if (!v) return def;
    // Delphi writes booleans as 1/0; anything that is a number reads as "not zero".
    bool ok = false;
    // For example, "2" and "-1" read as true, "0" as false, "TRUE" as true, and "yes" gives def.
    const int n = v->toInt(&ok);
    if (ok) return n != 0;
    if (same(*v, QStringLiteral("true"))) return true;
    if (same(*v, QStringLiteral("false"))) return false;
    return def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    int s = findSection(section);
    if (s < 0) {
        // A new section goes at the end of the file, after one blank line when the last line is
        // not blank.
        if (!lines_.empty() && lines_.back().kind != Line::Blank) lines_.push_back(Line{});
        Line sec;
        sec.kind = Line::Section;
        sec.name = section;
        lines_.push_back(sec);
        s = int(lines_.size()) - 1;
    }
    // Only the first section with this name is edited; an existing key keeps its spelling and
    // position, and only its value changes.
    const int e = findEntry(s, key);
    if (e >= 0) {
        lines_[e].value = value;
        return;
    }
    // Append after the last entry of the section (before trailing blanks).
    size_t at = s + 1;
    // at stays just after the header when the section holds only blank lines; comments count as
    // content, so a new entry goes after a trailing comment.
    for (size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (lines_[i].kind != Line::Blank) at = i + 1;
    Line entry;
    entry.kind = Line::Entry;
    entry.name = key;
    entry.value = value;
    lines_.insert(lines_.begin() + at, entry);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Tries the exact name first, then scans regular, hidden and system files for a case-insensitive
// match. When several names differ only in case, the first in listing order wins. With no match,
// folder/name is returned even though it does not exist.
QString findFileNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (dir.exists(name)) return dir.filePath(name);
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (same(e, name)) return dir.filePath(e);
    return dir.filePath(name);
}

} // namespace velm
