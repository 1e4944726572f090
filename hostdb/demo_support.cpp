/*
 * Shared helpers for the demo data writers. They build Brazilian CPF and CNPJ numbers from a base
 * and append the two mod-11 check digits, and they validate numbers the same way. A business-day
 * calendar of weekends and fixed national holidays, with functions that move a date onto it
 * without leaving its year or month. Name, street, district, place and city lists, read by
 * personName and the writers through an Rng. The lists are function-local statics, built on first
 * use and returned by reference. All randomness comes from the Rng passed in, so a seeded caller
 * gets the same output on every run.
 */
#include "demo_support.h"

#include <algorithm>

namespace velm::hostdb::demo {

namespace {

// Weighted mod-11 check digit over the first weights.size() characters of digits, which must be at
// least that long. A remainder of 0 or 1 gives 0; otherwise the digit is 11 minus the remainder.
int checkDigit(const QString& digits, const std::vector<int>& weights) {
    int sum = 0;
    for (int i = 0; i < int(weights.size()); ++i)
        sum += digits.at(i).digitValue() * weights[size_t(i)];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Bases longer than nine digits keep their last nine, and shorter ones are zero-padded. Example:
// base 111444777 sums to 162, remainder 8, first digit 3. With the 3 appended the second sum is
// 204, remainder 6, digit 5, giving 11144477735.
QString cpfDigits(qint64 base) {
    QString d = QString::number(base % 1000000000LL).rightJustified(9, QLatin1Char('0'));
    d += QString::number(checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d;
}

// The root is cut to eight digits and the branch to four, each zero-padded. The CNPJ weights then
// add two check digits, fourteen digits in all.
QString cnpjDigits(qint64 root, int branch) {
    QString d = QString::number(root % 100000000LL).rightJustified(8, QLatin1Char('0')) +
                QString::number(branch % 10000).rightJustified(4, QLatin1Char('0'));
    d += QString::number(checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d;
}

} // namespace

// Formats the eleven digits as 000.000.000-00.
QString cpfFromBase(qint64 base) {
    const QString d = cpfDigits(base);
    return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') +
           d.mid(9, 2);
}

// Formats the fourteen digits as 00.000.000/0000-00.
QString cnpjFromBase(qint64 root, int branch) {
    const QString d = cnpjDigits(root, branch);
    return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') +
           d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
}

// Keeps only digit characters, so a formatted CPF, CNPJ, phone or postal code reduces to its bare
// digits.
QString digitsOf(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

// Rebuilds the number from its first nine digits and compares all eleven. Punctuation is ignored,
// but a wrong length or a wrong check digit fails.
bool validCpf(const QString& s) {
    const QString d = digitsOf(s);
    return d.size() == 11 && cpfDigits(d.left(9).toLongLong()) == d;
}

bool validCnpj(const QString& s) {
    const QString d = digitsOf(s);
    // Same test for a CNPJ, rebuilt from its eight-digit root and four-digit branch.
    return d.size() == 14 && cnpjDigits(d.left(8).toLongLong(), d.mid(8, 4).toInt()) == d;
}

bool businessDay(QDate d) {
    // Qt numbers Saturday 6 and Sunday 7, so both weekend days are rejected here.
    if (d.dayOfWeek() >= 6) return false;
    // national holidays with a fixed date
    static const int fixed[][2] = {{1, 1}, {4, 21}, {5, 1}, {9, 7}, {10, 12}, {11, 2}, {11, 15}, {12, 25}};
    // Only holidays with a fixed day and month are checked; any other date on a weekday counts as
    // a business day.
    for (const auto& h : fixed)
        if (d.month() == h[0] && d.day() == h[1]) return false;
    return true;
}

// Searches forward for a business day; if that reaches the next year, it searches backward
// instead. Example: when 31 December is a Saturday, the forward search reaches January, so Friday
// 30 December is returned.
QDate workday(QDate d) {
    QDate next = d;
    while (!businessDay(next))
        next = next.addDays(1);
    if (next.year() == d.year()) return next;
    QDate back = d;
    while (!businessDay(back))
        back = back.addDays(-1);
    return back;
}

// Walks back from the month's last calendar day to its last business day.
QDate lastWorkday(int year, int month) {
    QDate d(year, month, QDate(year, month, 1).daysInMonth());
    while (!businessDay(d))
        d = d.addDays(-1);
    return d;
}

QDate dayInMonth(Rng& rng, int year, int month, int firstDay, int lastDay) {
    // The bounds are clamped to the month. A lastDay of 31 in February becomes 28 or 29, and a
    // firstDay past the month's end becomes its last day.
    const int dim = QDate(year, month, 1).daysInMonth();
    const int lo = std::clamp(firstDay, 1, dim);
    const int hi = std::clamp(lastDay, lo, dim);
    QDate d(year, month, rng.between(lo, hi));
    // Stay within the month: past its last business day, move back.
    QDate fwd = d;
    while (!businessDay(fwd))
        fwd = fwd.addDays(1);
    // The forward business day is used only while it stays in the month; otherwise the search runs
    // backward from the drawn day.
    if (fwd.month() == month) return fwd;
    while (!businessDay(d))
        d = d.addDays(-1);
    return d;
}

// First-name lists, split by sex for personName.
const QStringList& firstNamesMale() {
    static const QStringList v = {
        QStringLiteral("Francisco"), QStringLiteral("José"),      QStringLiteral("Antônio"),
        QStringLiteral("João"),      QStringLiteral("Raimundo"),  QStringLiteral("Luiz"),
        QStringLiteral("Carlos"),    QStringLiteral("Pedro"),     QStringLiteral("Paulo"),
        QStringLiteral("Manoel"),    QStringLiteral("Sebastião"), QStringLiteral("Cícero"),
        QStringLiteral("Marcos"),    QStringLiteral("Fábio"),     QStringLiteral("Tiago"),
        QStringLiteral("Rômulo"),    QStringLiteral("Expedito"),  QStringLiteral("Valdir"),
        QStringLiteral("Joaquim"),   QStringLiteral("Geraldo"),   QStringLiteral("Wellington"),
        QStringLiteral("Rogério"),   QStringLiteral("Sérgio"),    QStringLiteral("Damião"),
    };
    return v;
}

const QStringList& firstNamesFemale() {
    static const QStringList v = {
        QStringLiteral("Maria"),     QStringLiteral("Antônia"),  QStringLiteral("Francisca"),
        QStringLiteral("Ana"),       QStringLiteral("Raimunda"), QStringLiteral("Luzia"),
        QStringLiteral("Conceição"), QStringLiteral("Fátima"),   QStringLiteral("Márcia"),
        QStringLiteral("Cláudia"),   QStringLiteral("Juliana"),  QStringLiteral("Lúcia"),
        QStringLiteral("Helena"),    QStringLiteral("Sônia"),    QStringLiteral("Patrícia"),
        QStringLiteral("Débora"),    QStringLiteral("Rita"),     QStringLiteral("Socorro"),
        QStringLiteral("Aparecida"), QStringLiteral("Tereza"),
    };
    return v;
}

// Surnames, drawn twice per name by personName.
const QStringList& surnames() {
    static const QStringList v = {
        QStringLiteral("Silva"),      QStringLiteral("Sousa"),     QStringLiteral("Oliveira"),
        QStringLiteral("Lima"),       QStringLiteral("Pereira"),   QStringLiteral("Araújo"),
        QStringLiteral("Alves"),      QStringLiteral("Rodrigues"), QStringLiteral("Bezerra"),
        QStringLiteral("Cavalcante"), QStringLiteral("Holanda"),   QStringLiteral("Sampaio"),
        QStringLiteral("Pinheiro"),   QStringLiteral("Menezes"),   QStringLiteral("Albuquerque"),
        QStringLiteral("Feitosa"),    QStringLiteral("Nogueira"),  QStringLiteral("Gonçalves"),
        QStringLiteral("Monteiro"),   QStringLiteral("Barros"),    QStringLiteral("Magalhães"),
        QStringLiteral("Brito"),      QStringLiteral("Castro"),    QStringLiteral("Damasceno"),
        QStringLiteral("Teixeira"),   QStringLiteral("Queiroz"),   QStringLiteral("Rocha"),
        QStringLiteral("Maia"),
    };
    return v;
}

const QStringList& streets() {
    static const QStringList v = {
        QStringLiteral("Rua Coronel Antônio Bezerra"), QStringLiteral("Rua São José"),
        QStringLiteral("Avenida Dom Aureliano Matos"), QStringLiteral("Rua Padre Cícero"),
        QStringLiteral("Rua Santos Dumont"),           QStringLiteral("Travessa da Conceição"),
        QStringLiteral("Rua Major Facundo"),           QStringLiteral("Avenida Castelo Branco"),
        QStringLiteral("Rua Sete de Setembro"),        QStringLiteral("Rua Dr. José Lourenço"),
        QStringLiteral("Rua Tabelião Fabião"),         QStringLiteral("Rua Monsenhor Tabosa"),
        QStringLiteral("Avenida Perimetral"),          QStringLiteral("Rua Barão do Rio Branco"),
        QStringLiteral("Rua Senador Pompeu"),          QStringLiteral("Rua Nossa Senhora das Graças"),
    };
    return v;
}

const QStringList& districts() {
    static const QStringList v = {
        QStringLiteral("Centro"),     QStringLiteral("São Miguel"),    QStringLiteral("Alto da Boa Vista"),
        QStringLiteral("Bela Vista"), QStringLiteral("Vila Nova"),     QStringLiteral("Conjunto Esperança"),
        QStringLiteral("Planalto"),   QStringLiteral("Várzea Grande"), QStringLiteral("Cidade Alta"),
    };
    return v;
}

const QStringList& placeNames() {
    static const QStringList v = {
        QStringLiteral("São Francisco"), QStringLiteral("Sertão Central"),    QStringLiteral("Boa Vista"),
        QStringLiteral("Santa Rita"),    QStringLiteral("Vale do Jaguaribe"), QStringLiteral("Cariri"),
        QStringLiteral("Ibiapaba"),      QStringLiteral("Monte Alegre"),      QStringLiteral("Bom Jesus"),
        QStringLiteral("Três Irmãos"),   QStringLiteral("Nordeste"),          QStringLiteral("Alvorada"),
        QStringLiteral("Primavera"),     QStringLiteral("Santa Luzia"),       QStringLiteral("São Judas"),
        QStringLiteral("Aroeiras"),      QStringLiteral("Juazeiro"),          QStringLiteral("Carnaúba"),
        QStringLiteral("Sítio Umari"),   QStringLiteral("Lagoa Seca"),        QStringLiteral("Riacho Fundo"),
        QStringLiteral("Serra Verde"),   QStringLiteral("Pau Branco"),        QStringLiteral("Olho d'Água"),
    };
    return v;
}

// Cities of the demo, each given with its postal code and a two-digit code.
const std::vector<City>& cities() {
    static const std::vector<City> v = {
        {QStringLiteral("SÃO TOMÉ DO SERTÃO"), QStringLiteral("62960-000"), QStringLiteral("88")},
        {QStringLiteral("FORTALEZA"), QStringLiteral("60110-000"), QStringLiteral("85")},
        {QStringLiteral("QUIXADÁ"), QStringLiteral("63900-000"), QStringLiteral("88")},
        {QStringLiteral("IGUATU"), QStringLiteral("63500-000"), QStringLiteral("88")},
        {QStringLiteral("SOBRAL"), QStringLiteral("62010-000"), QStringLiteral("88")},
        {QStringLiteral("JUAZEIRO DO NORTE"), QStringLiteral("63010-000"), QStringLiteral("88")},
        {QStringLiteral("CRATEÚS"), QStringLiteral("63700-000"), QStringLiteral("88")},
        {QStringLiteral("LIMOEIRO DO NORTE"), QStringLiteral("62930-000"), QStringLiteral("88")},
    };
    return v;
}

QString personName(Rng& rng, bool female, int maxLen) {
    // The flag only chooses which first-name list is used.
    const QStringList& first = female ? firstNamesFemale() : firstNamesMale();
    QString name = rng.pick(first);
    // A second first name is added in 45 % of the calls and skipped when it equals the first.
    if (rng.chance(45)) {
        QString second = rng.pick(first);
        if (second != name) name += QLatin1Char(' ') + second;
    }
    const QString s1 = rng.pick(surnames());
    QString s2 = rng.pick(surnames());
    // A repeated surname is replaced by the one after it in the list, wrapping at the end, so the
    // two surnames always differ.
    if (s2 == s1) s2 = surnames().at((surnames().indexOf(s1) + 1) % surnames().size());
    static const QStringList withDa = {QStringLiteral("Silva"), QStringLiteral("Rocha"),
                                       QStringLiteral("Maia")};
    // A plain space in 70 % of the names; otherwise "da" before Silva, Rocha or Maia and "de"
    // before any other surname.
    const QString link = !rng.chance(30)       ? QStringLiteral(" ")
                         : withDa.contains(s1) ? QStringLiteral(" da ")
                                               : QStringLiteral(" de ");
    QString full = name + link + s1 + QLatin1Char(' ') + s2;
    // A name over the limit keeps only the first word of its first names and loses its linking
    // word. The result still goes through fit with the same limit.
    if (full.size() > maxLen)
        full = name.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + s1 + QLatin1Char(' ') + s2;
    return fit(full, maxLen);
}

} // namespace velm::hostdb::demo
