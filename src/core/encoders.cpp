#include "core/encoders.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace velm::sim {
namespace {

bool isBlank(QChar c) {
    return c.unicode() <= u' ';
}

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// 30/12/1899 is day zero of the host's date values: a date column read as 0.
bool isEmptyDate(const QDate& date) {
    return !date.isValid() || date == QDate(1899, 12, 30);
}

} // namespace

QString upperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    return out;
}

QString trimBlank(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QString trimBlankRight(const QString& text) {
    qsizetype e = text.size();
    while (e > 0 && isBlank(text[e - 1]))
        --e;
    return text.left(e);
}

namespace {
// The plain letter of an accented one; any other character as it is.
char16_t plainLetter(char16_t c) {
    if (c < 0xC0) return c;
    // Each accented letter and, at the same index, its plain letter.
    static constexpr char16_t from[] = u"áâãàäåÁÂÃÀÄÅéêèëÉÊÈËíîìïÍÎÌÏóôõòöÓÔÕÒÖúûùüÚÛÙÜçÇñÑýÿÝ";
    static constexpr char16_t to[] = u"aaaaaaAAAAAAeeeeEEEEiiiiIIIIoooooOOOOOuuuuUUUUcCnNyyY";
    static_assert(sizeof(from) == sizeof(to));
    for (size_t i = 0; i + 1 < std::size(from); ++i)
        if (from[i] == c) return to[i];
    return c;
}
} // namespace

QString TiraAcento(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        c = QChar(plainLetter(c.unicode()));
    return out;
}

QString CaracterValido(const QString& text) {
    static const QString kept = QStringLiteral(u" @/\\-_()$%&.");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isAsciiDigit(c) || (u >= u'A' && u <= u'Z') || kept.contains(c)) out.append(c);
    }
    return out;
}

namespace {
// What FormataCampo makes of one character before its filter: quotes,
// backslash and CR a blank (they would break the quoted field; the slash
// stays), accented letters their plain letter, then upper case ('-' is
// deleted before).
struct CampoMap {
    std::array<char16_t, 256> to{};
    std::array<bool, 128> kept{}; // what CaracterValido keeps (all ASCII)
    CampoMap() {
        static const QString from = QStringLiteral(u"áâãàäåÁÂÃÀÄÅéêèëÉÊÈËíîìïÍÎÌÏóôõòöÓÔÕÒÖúûùüÚÛÙÜçÇñÑýÿÝ");
        static const QString plain = QStringLiteral(u"aaaaaaAAAAAAeeeeEEEEiiiiIIIIoooooOOOOOuuuuUUUUcCnNyyY");
        for (int c = 0; c < 256; ++c) {
            char16_t u = char16_t(c);
            if (const qsizetype i = from.indexOf(QChar(u)); i >= 0) u = plain[i].unicode();
            if (u >= u'a' && u <= u'z') u = char16_t(u - (u'a' - u'A'));
            if (c == '\'' || c == '"' || c == '\\' || c == '\r') u = u' ';
            to[size_t(c)] = u;
        }
        for (int c = 0; c < 128; ++c)
            kept[size_t(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                              QStringView(u" @/\\-_()$%&.").contains(QChar(char16_t(c)));
    }
};
} // namespace

// In one pass, what these steps give: the blanking and deleting above,
// TiraAcento, upper case, trimBlank, TiraAcento again, CaracterValido, then
// the field (blanks when nothing but blanks is left, else the first `width`
// characters). The trim comes before the filter: a character the filter
// drops still bounds it, so it can leave a blank at an end (a line break
// CR LF ends up as one blank).
QString FormataCampo(const QString& text, int width) {
    static const CampoMap map;
    const int w = std::max(width, 0);
    QString out;
    out.reserve(w + 2);
    out.append(QChar(u'"'));
    qsizetype written = 0; // characters of the field so far
    bool started = false;  // a character above the blank was met
    bool filled = false;   // the field holds a character other than a blank
    int blanks = 0;        // blanks met since the last character above the blank
    for (const QChar ch : text) {
        char16_t u = ch.unicode();
        if (u == u'-') continue;
        if (u < 256) u = map.to[u];
        if (u <= u' ') {
            // A blank is kept unless it turns out to be trailing; the other
            // characters up to the blank are dropped by the filter anyway.
            if (started && u == u' ') ++blanks;
            continue;
        }
        started = true;
        for (; blanks > 0 && written < w; --blanks, ++written)
            out.append(QChar(u' '));
        blanks = 0;
        if (u < 128 && map.kept[u]) {
            if (written < w) {
                out.append(QChar(u));
                ++written;
            }
            filled = true;
            if (written >= w) break; // the rest cannot show
        }
    }
    if (!filled) return QChar(u'"') + Espacos(w) + QChar(u'"');
    out.append(QChar(u'"'));
    return out;
}

// In one pass: quotes, backslash, slash and CR become blanks, hyphens go,
// accents go, a-z in capitals; then the blanks at both ends go.
QString LimpaTexto(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        char16_t u = ch.unicode();
        if (u == u'-') continue;
        if (u == u'\'' || u == u'"' || u == u'\\' || u == u'/' || u == u'\r')
            u = u' ';
        else
            u = plainLetter(u);
        if (u >= u'a' && u <= u'z') u = char16_t(u - (u'a' - u'A'));
        out.append(QChar(u));
    }
    return trimBlank(out);
}

QString ZeroEsquerda(int width, const QString& text) {
    const int w = std::max(width, 0);
    QString s = LimpaTexto(text);
    s.truncate(w);
    return CompletaZeros(s, w);
}

QString CompletaZeros(const QString& text, int n) {
    if (text.size() >= n) return text;
    return QString(n - text.size(), QChar(u'0')) + text;
}

QString SoDigitos(const QString& text) {
    QString out;
    for (QChar c : text)
        if (isAsciiDigit(c)) out.append(c);
    return out;
}

QString SoNumero(const QString& text) {
    return SoDigitos(text);
}

QString FormataValor(int decimals, const Decimal& value) {
    return value.toString(decimals);
}

QString FormataValor(int decimals, const std::optional<Decimal>& value) {
    return FormataValor(decimals, value.value_or(Decimal()));
}

namespace {
// `value` in decimal, zero-filled to `width` digits (as printf's "%0*d").
void appendZeroFilled(QString& out, int value, int width) {
    if (value < 0) {
        out += QString::asprintf("%0*d", width, value);
        return;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}
} // namespace

QString DataAAAAMMDD(const QDate& date) {
    if (isEmptyDate(date)) return QStringLiteral("0");
    QString out;
    out.reserve(8);
    appendZeroFilled(out, date.year(), 4);
    appendZeroFilled(out, date.month(), 2);
    appendZeroFilled(out, date.day(), 2);
    return out;
}

QString DataAAAAMM(const QDate& date) {
    if (isEmptyDate(date)) return QStringLiteral("0");
    QString out;
    out.reserve(6);
    appendZeroFilled(out, date.year(), 4);
    appendZeroFilled(out, date.month(), 2);
    return out;
}

QString DataAA(const QDate& date) {
    if (isEmptyDate(date)) return QStringLiteral("0");
    return QString::asprintf("%02d", std::abs(date.year()) % 100);
}

bool Vazio(const QString& text) {
    return trimBlank(text).isEmpty();
}

QString TiraEspacos(const QString& text) {
    QString out = text;
    out.remove(QChar(u' '));
    return out;
}

QString TiraEspacosDireita(const QString& text) {
    return trimBlankRight(text);
}

QString Espacos(int n) {
    return n > 0 ? QString(n, QChar(u' ')) : QString();
}

QString Direita(const QString& text, int n) {
    return n > 0 ? text.right(n) : QString();
}

int UltimoDiaMes(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return month >= 1 && month <= 12 ? 31 : 0;
    }
}

QString DigitoVerificador(const QString& text) {
    const QString digits = SoDigitos(text);
    long long sum = 0;
    long long weight = digits.size() + 1;
    for (QChar c : digits)
        sum += (c.unicode() - u'0') * weight--;
    return QString::number(sum * 10 % 11 % 10);
}

QString FormataMascara(const QString& mask, const Decimal& value) {
    // 1. decimals: the characters after the first comma of the mask.
    const qsizetype comma = mask.indexOf(QChar(u','));
    const int decimals = comma < 0 ? 0 : int(mask.size() - comma - 1);

    // 2. digits, sign and decimal comma only (the grouping is laid out below).
    QString s = value.toString(decimals);
    s.replace(QChar(u'.'), QChar(u','));

    // 3. always a comma, exactly `decimals` characters after it.
    if (!s.contains(QChar(u','))) s.append(QChar(u','));
    s.append(QString(11, QChar(u'0')));
    s.truncate(s.indexOf(QChar(u',')) + 1 + decimals);

    // 4. from the right: every mask character but '.' steps over one character
    // of the number, a '.' of the mask puts a '.' where the walk stands.
    qsizetype cursor = s.size(); // characters left of the insertion point
    for (qsizetype m = mask.size() - 1; m >= 0 && cursor > 0; --m) {
        if (mask[m] == u'.')
            s.insert(cursor, QChar(u'.'));
        else
            --cursor;
    }

    // 5. a separator straight after the minus sign becomes room for the sign.
    if (s.startsWith(QStringLiteral("-."))) {
        s[0] = QChar(u' ');
        s[1] = QChar(u'-');
    }
    if (s.size() < mask.size()) s.prepend(Espacos(int(mask.size() - s.size())));
    return s;
}

Decimal ArredondaValor(int decimals, const Decimal& value) {
    return value.rounded(decimals);
}

QString ConverteConta(const QString& conta, const QString& uf, const QString& complemento) {
    if (uf != u"CE") return conta;
    QString result = conta;
    if (conta.startsWith(u"3211") || conta.startsWith(u"3212"))
        result = QStringLiteral("10000") + complemento;
    if (conta.startsWith(u"3237")) result = QStringLiteral("199999999");
    static const struct {
        const char16_t* from;
        const char16_t* to;
    } kExact[] = {
        {u"113810800", u"100010000"}, {u"113810900", u"100020000"}, {u"218810111", u"100030000"},
        {u"218810102", u"100040000"}, {u"113211300", u"100050000"}, {u"218810108", u"100060000"},
        {u"218810104", u"100070000"}, {u"218920700", u"100080000"},
    };
    for (const auto& r : kExact)
        if (conta == QStringView(r.from)) result = QString::fromUtf16(r.to);
    return result;
}

} // namespace velm::sim
