/*
 * Checks a submission of SIM text files against the catalogue and the record layouts the writers
 * use, and returns a Report of findings (errors and warnings) plus one summary per file. checkPath
 * sends a folder to checkFolder, a .zip to checkArchive and any other file straight to
 * checkSubmission; checkFolder first groups the folder's files by the period in their names. Each
 * submission goes through one Verificacao: it checks every name, sorts the files into catalogue
 * order, splits each file into lines and fields and checks bytes, record code, field count and
 * field shapes, collecting municipality and exercise occurrences and reconciliation totals on the
 * way. Cross-file checks of period, common values and totals run last. The catalogue indexes and
 * the layout rules are built once, on first use, in function-local statics.
 */
#include "checker/checker.h"

#include "core/catalogue.h"
#include "core/cp1252.h"
#include "core/encoders.h"
#include "core/runcontext.h"
#include "engine/recordlayout.h"
#include "records/conferencias.h"
#include "records/records.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <zip.h>

namespace velm::checker {

using namespace Qt::Literals::StringLiterals;
using engine::FieldShape;
using sim::CatalogueRow;

// Counts the findings whose row status is kErro; warnings() below does the same for kAdvertencia,
// so a finding counts in exactly one of them.
int Report::errors() const {
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const Finding& f) { return f.row.status == kErro; }));
}

int Report::warnings() const {
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const Finding& f) { return f.row.status == kAdvertencia; }));
}

// Built on the first call and shared afterwards: each catalogue row's group extension in upper
// case, once each, in the order the catalogue first names it. extensaoSim compares file suffixes
// against this list.
const QStringList& simExtensions() {
    static const QStringList exts = [] {
        QStringList out;
        for (const CatalogueRow& r : sim::catalogueRows()) {
            const QString e = sim::groupExtension(r).toUpper();
            if (!out.contains(e)) out << e;
        }
        return out;
    }();
    return exts;
}

namespace {

// ------------------------------------------------------------------ the layouts

// A field as its record layout writes it.
struct FieldRule {
    FieldShape shape;
    std::optional<QString> fixed; // a Fixed field's text
    bool exercicio = false;       // the exercise year followed by "00"
};

// A field's text for a run context and no row: what a field that reads no
// column always writes. Nothing when the encoder reads the row.
std::optional<QString> probe(const engine::Field& f, const RunContext& c) {
    // A field with no encoder has no text to probe. An encoder that throws on the empty Row is
    // taken as one that needs a column, so any exception becomes "no text" instead of stopping the
    // build of the layout rules.
    if (!f.encode) return std::nullopt;
    try {
        return f.encode(db::Row(), c);
    } catch (...) {
        return std::nullopt;
    }
}

// Only the exercise and the municipality are set, so two probe contexts differ in nothing but
// their exercise and a field whose text changes with it shows that.
RunContext probeContext(const QString& exercicio) {
    RunContext c;
    c.Exercicio = exercicio;
    c.Municipio = u"999"_s;
    return c;
}

// The second field of a line is the municipality's code when it is a quoted
// field of three characters (999 has none: its second field is a CPF). A
// record whose layout this module lacks counts as having it there, as the
// lines of every record but 999 do.
bool campoMunicipio(const std::vector<FieldRule>* fields) {
    // Fewer than two fields leaves no second field to hold the code. For example a layout whose
    // second field is Code or Text of width 3 gives true, while one whose second field is a
    // Number, or a Text of width 11, gives false.
    if (!fields) return true;
    if (fields->size() < 2) return false;
    const FieldShape& s = (*fields)[1].shape;
    return (s.kind == FieldShape::Code || s.kind == FieldShape::Text) && s.width == 3;
}

// Each record's fields, from the layouts the writers write with. A record
// whose layout lists no field has no entry.
const QHash<QString, std::vector<FieldRule>>& layoutRules() {
    // Built once, on the first call. Each FieldRule keeps the layout's shape, the probed text of a
    // Fixed field and whether the field writes the exercise.
    static const QHash<QString, std::vector<FieldRule>> rules = [] {
        QHash<QString, std::vector<FieldRule>> out;
        // The exercise field is the one that writes, under any run, that
        // run's exercise followed by "00".
        const RunContext a = probeContext(u"1901"_s);
        const RunContext b = probeContext(u"2087"_s);
        for (const engine::RecordLayout* l : records::allLayouts()) {
            if (l->fields.empty()) continue;
            std::vector<FieldRule> fields;
            for (const engine::Field& f : l->fields) {
                FieldRule s{f.shape, std::nullopt, false};
                // A Fixed field is probed with a default context, and its text is later compared
                // with the field's raw text, quotes included.
                if (f.shape.kind == FieldShape::Fixed) s.fixed = probe(f, RunContext());
                const auto pa = probe(f, a);
                const auto pb = probe(f, b);
                s.exercicio = pa && pb && *pa == a.exercicio00() && *pb == b.exercicio00();
                fields.push_back(s);
            }
            // QHash::insert replaces, so if two layouts share a code the one later in allLayouts()
            // supplies the rules.
            out.insert(l->code, fields);
        }
        return out;
    }();
    return rules;
}

struct Catalogue {
    QHash<QString, CatalogueRow> byFile; // "GE.BAS"
    QHash<QString, CatalogueRow> byCode;
    QHash<QString, int> order; // by code
};

// Built once. byFile is keyed on the upper-cased file name and order on the row's position in
// catalogueRows(); if a code repeats, the later row replaces the earlier in byCode and order.
const Catalogue& catalogue() {
    static const Catalogue c = [] {
        Catalogue out;
        int i = 0;
        for (const CatalogueRow& r : sim::catalogueRows()) {
            out.byFile.insert(r.arquivo.toUpper(), r);
            out.byCode.insert(r.codigo, r);
            out.order.insert(r.codigo, i++);
        }
        return out;
    }();
    return c;
}

// ------------------------------------------------------------------ lines and fields

enum class LineEnd { CrLf, Lf, Cr, None };

struct RawLine {
    int number = 0;
    QByteArray bytes; // without its line end
    LineEnd end = LineEnd::CrLf;
};

// Lines end at LF, at CR LF, or at a CR alone; a last line may have no end.
std::vector<RawLine> splitLines(const QByteArray& b) {
    std::vector<RawLine> out;
    qsizetype start = 0;
    int n = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '\n') {
            out.push_back({++n, b.mid(start, i - start), LineEnd::Lf});
            start = i + 1;
        } else if (b[i] == '\r') {
            // A CR followed by LF is one line end; the extra ++i steps over the LF so it does not
            // close a second, empty line.
            const bool crlf = i + 1 < b.size() && b[i + 1] == '\n';
            out.push_back({++n, b.mid(start, i - start), crlf ? LineEnd::CrLf : LineEnd::Cr});
            if (crlf) ++i;
            start = i + 1;
        }
    }
    // Only bytes left after the last line end make a line with no end; verificaFinsDeLinha reports
    // it.
    if (start < b.size()) out.push_back({++n, b.mid(start), LineEnd::None});
    return out;
}

struct RawField {
    QString text; // as on the line, quotes included
    bool quoted = false;
    QString inner; // without the quotes
};

struct SplitLine {
    std::vector<RawField> fields;
    int badColumn = 0; // the field that cannot be read, 0 when all can
    QString problem;
    QString rest; // the line from that field on
};

// Fields are separated by commas; a field that starts with a double quote
// runs to the next double quote, so a comma between quotes is text.
SplitLine splitFields(const QString& line) {
    // For example `"01",AB,"X,Y"` gives three fields, the last with inner text X,Y. An empty line
    // gives one empty unquoted field, and "A," gives "A" and an empty field. Fields read before a
    // failure stay in s.fields.
    SplitLine s;
    qsizetype pos = 0;
    // badColumn is the 1-based number of the field being read when the failure happened, and rest
    // is the line from the start of that field. The lambda returns a copy of the result built so
    // far.
    auto bad = [&](qsizetype start, const QString& problem) {
        s.badColumn = int(s.fields.size()) + 1;
        s.problem = problem;
        s.rest = line.mid(start);
        return s;
    };
    while (true) {
        RawField f;
        const qsizetype start = pos;
        if (pos < line.size() && line[pos] == u'"') {
            // The next double quote always closes the field, so a doubled quote is not an escape:
            // `"A""B"` closes after A, and the quote that follows is reported as text after the
            // closing quote.
            const qsizetype close = line.indexOf(u'"', pos + 1);
            if (close < 0) return bad(start, u"CAMPO ABERTO COM ASPAS E NÃO FECHADO."_s);
            f.quoted = true;
            f.text = line.mid(pos, close - pos + 1);
            f.inner = line.mid(pos + 1, close - pos - 1);
            pos = close + 1;
            if (pos < line.size() && line[pos] != u',')
                return bad(start, u"TEXTO DEPOIS DAS ASPAS QUE FECHAM O CAMPO."_s);
        } else {
            qsizetype end = line.indexOf(u',', pos);
            if (end < 0) end = line.size();
            f.text = line.mid(pos, end - pos);
            f.inner = f.text;
            // Any double quote inside an unquoted field makes the line unreadable from that field
            // on.
            if (f.text.contains(u'"')) return bad(start, u"ASPAS NO MEIO DE UM CAMPO SEM ASPAS."_s);
            pos = end;
        }
        s.fields.push_back(f);
        if (pos >= line.size()) return s;
        ++pos; // the comma; a comma at the end leaves an empty last field
    }
}

// ------------------------------------------------------------------ field shapes

QString hex(uint c) {
    // Upper-case hexadecimal padded to two digits: 0x7 gives "0x07" and 0x9d gives "0x9D".
    return u"0x"_s + QString::number(c, 16).toUpper().rightJustified(2, u'0');
}

// The characters FormataCampo lets into a text: digits, A to Z, the blank
// and @ / _ ( ) $ % & . (its hyphens, quotes and backslashes never reach the
// file).
bool caracterDoSim(QChar c) {
    // Lower-case letters and accented letters are not in the set; problemaDeTexto tells those
    // cases apart for its message.
    static const QString outros = u" @/_()$%&."_s;
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || outros.contains(c);
}

// Control characters and the bytes Windows-1252 leaves undefined (decoded
// as the C1 control of the same value).
bool caracterDeControle(QChar c) {
    // In Windows-1252 the defined bytes 0x80 to 0x9F decode to other code points, so a decoded
    // character in that range can only come from an undefined byte, which is why the range counts
    // here as control.
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

// The five bytes Windows-1252 leaves undefined. verificaBytes uses this only to word its message;
// they are already covered by caracterDeControle.
bool indefinidoCp1252(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
}

// The first character of a multi-byte UTF-8 sequence among the text's
// Windows-1252 bytes, as UTF-8 reads it.
std::optional<QString> trechoUtf8(const QString& text) {
    // Re-encodes the text to its bytes and looks for a lead byte 0xC2 to 0xF4 followed by n
    // continuation bytes (10xxxxxx), n being 1, 2 or 3 by the lead. For example UTF-8 "é" read as
    // Windows-1252 shows as two characters whose bytes C3 A9 pass the test and decode back to "é".
    // Only the first such sequence is returned.
    const QByteArray b = cp1252::encode(text);
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto lead = uchar(b[i]);
        if (lead < 0xC2 || lead > 0xF4) continue;
        const int n = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // i + n < size makes sure all n continuation bytes exist before they are read.
        bool ok = i + n < b.size();
        for (int k = 1; ok && k <= n; ++k)
            ok = (uchar(b[i + k]) & 0xC0) == 0x80;
        if (ok) return QString::fromUtf8(b.mid(i, n + 1));
    }
    return std::nullopt;
}

// What a field of this shape must look like: the SOLUCAO of its reports.
QString descricao(const FieldRule& s) {
    // For Money the example fills "5" with zeros to the decimals: 2 decimals give "1234.50" and 3
    // give "1234.500". Other returns empty.
    const QString w = QString::number(s.shape.width);
    switch (s.shape.kind) {
    case FieldShape::Text:
        return u"TEXTO ENTRE ASPAS DE ATÉ "_s + w +
               u" CARACTERES: LETRAS MAIÚSCULAS SEM ACENTO, DÍGITOS, ESPAÇO E @ / _ ( ) $ % & ."_s;
    case FieldShape::Code:
        return u"CÓDIGO ENTRE ASPAS DE EXATAMENTE "_s + w +
               u" CARACTERES (COMPLETADO COM ZEROS À ESQUERDA): DÍGITOS OU LETRAS MAIÚSCULAS SEM ACENTO."_s;
    case FieldShape::Number:
        return s.shape.width > 0 ? u"NÚMERO SEM ASPAS DE "_s + w + u" DÍGITOS."_s
                                 : u"NÚMERO SEM ASPAS, SÓ DÍGITOS (E O SINAL - DOS NEGATIVOS)."_s;
    case FieldShape::Money: {
        const int d = s.shape.decimals;
        return d > 0 ? u"VALOR SEM ASPAS COM "_s + QString::number(d) +
                           u" CASAS DECIMAIS DEPOIS DO PONTO, SEM SEPARADOR DE MILHAR (EX.: 1234."_s +
                           u"5"_s.leftJustified(d, u'0') + u")."_s
                     : u"VALOR SEM ASPAS E SEM CASAS DECIMAIS (EX.: 1234)."_s;
    }
    case FieldShape::Date:
        return u"DATA SEM ASPAS NO FORMATO AAAAMMDD (0 PARA DATA VAZIA)."_s;
    case FieldShape::YearMonth:
        return u"ANO E MÊS SEM ASPAS NO FORMATO AAAAMM (0 PARA DATA VAZIA)."_s;
    case FieldShape::Fixed:
        return u"O VALOR DESTE CAMPO É SEMPRE "_s + s.fixed.value_or(QString()) + u"."_s;
    case FieldShape::Other:
        break;
    }
    return {};
}

bool soDigitos(const QString& t) {
    // An empty text is not all digits, so a lone "-" fails as a Number and "12." fails as Money.
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The problem of a text's characters, or nothing.
std::optional<QString> problemaDeTexto(const QString& inner, const QString& oQue) {
    // Control characters are skipped here because verificaBytes reports them. Only the first
    // character that fails is reported: lower case first, then a letter that TiraAcento changes
    // (so, accented), otherwise a generic message that names the character.
    for (QChar c : inner) {
        if (caracterDoSim(c) || caracterDeControle(c)) continue;
        if (c >= u'a' && c <= u'z') return oQue + u" COM LETRAS MINÚSCULAS."_s;
        if (sim::TiraAcento(QString(c)) != QString(c))
            return oQue + u" COM LETRA ACENTUADA ("_s + c + u")."_s;
        return u"CARACTER NÃO PERMITIDO ("_s + c + u") NO "_s + oQue + u"."_s;
    }
    return std::nullopt;
}

// The problem of a field against its shape (ERRO), or nothing. Characters
// already reported (control characters, UTF-8) are not reported again.
std::optional<QString> problemaDeForma(const FieldRule& s, const RawField& f, bool bytesReportados) {
    // A Text width of 0 sets no limit, while a Code must have exactly its width. When
    // bytesReportados is set, quotes and widths are still checked; only the character check is
    // skipped.
    const QString& t = f.inner;
    switch (s.shape.kind) {
    case FieldShape::Text:
        if (!f.quoted) return u"CAMPO DE TEXTO SEM ASPAS."_s;
        if (s.shape.width > 0 && t.size() > s.shape.width)
            return u"TEXTO COM "_s + QString::number(t.size()) + u" CARACTERES, MAIS QUE OS "_s +
                   QString::number(s.shape.width) + u" DO CAMPO."_s;
        if (!bytesReportados) return problemaDeTexto(t, u"TEXTO"_s);
        return std::nullopt;
    case FieldShape::Code:
        if (!f.quoted) return u"CÓDIGO SEM ASPAS."_s;
        if (t.size() != s.shape.width)
            return u"CÓDIGO COM "_s + QString::number(t.size()) + u" CARACTERES; O CAMPO TEM "_s +
                   QString::number(s.shape.width) + u"."_s;
        if (!bytesReportados) return problemaDeTexto(t, u"CÓDIGO"_s);
        return std::nullopt;
    case FieldShape::Number: {
        if (f.quoted) return u"NÚMERO ENTRE ASPAS."_s;
        if (t.isEmpty()) return u"CAMPO NUMÉRICO VAZIO."_s;
        // The width counts digits without the sign: with width 4, "-0012" passes and "123" is
        // reported as 3 digits.
        const QString digitos = t.startsWith(u'-') ? t.mid(1) : t;
        if (!soDigitos(digitos)) return u"NÚMERO COM CARACTERES QUE NÃO SÃO DÍGITOS."_s;
        if (s.shape.width > 0 && digitos.size() != s.shape.width)
            return u"NÚMERO COM "_s + QString::number(digitos.size()) + u" DÍGITOS; O CAMPO TEM "_s +
                   QString::number(s.shape.width) + u"."_s;
        return std::nullopt;
    }
    case FieldShape::Money: {
        if (f.quoted) return u"VALOR ENTRE ASPAS."_s;
        const QString semSinal = t.startsWith(u'-') ? t.mid(1) : t;
        const int d = s.shape.decimals;
        const qsizetype ponto = semSinal.indexOf(u'.');
        // With 2 decimals "12.50" and "-0.05" pass, but ".50" (no digit before the point), "12.5"
        // and "12" fail; with 0 decimals only digits after an optional minus pass, so "12.00"
        // fails.
        const bool ok = d > 0 ? ponto > 0 && soDigitos(semSinal.left(ponto)) &&
                                    semSinal.size() - ponto - 1 == d && soDigitos(semSinal.mid(ponto + 1))
                              : soDigitos(semSinal);
        if (!ok) return u"VALOR FORA DO FORMATO DO CAMPO."_s;
        return std::nullopt;
    }
    case FieldShape::Date:
        if (f.quoted) return u"DATA ENTRE ASPAS."_s;
        // "0" stands for an empty date. Otherwise the eight digits must name a real day, so
        // 20150230 gives DATA INEXISTENTE and 2015031 gives the format error.
        if (t == u"0"_s) return std::nullopt;
        if (t.size() != 8 || !soDigitos(t)) return u"DATA FORA DO FORMATO AAAAMMDD."_s;
        if (!QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt()).isValid() ||
            t.left(4).toInt() == 0)
            return u"DATA INEXISTENTE."_s;
        return std::nullopt;
    case FieldShape::YearMonth:
        if (f.quoted) return u"ANO E MÊS ENTRE ASPAS."_s;
        if (t == u"0"_s) return std::nullopt;
        if (t.size() != 6 || !soDigitos(t)) return u"ANO E MÊS FORA DO FORMATO AAAAMM."_s;
        // The month must be 01 to 12 and the year not 0000: "201513" and "000003" are both
        // reported as not existing.
        if (t.mid(4, 2).toInt() < 1 || t.mid(4, 2).toInt() > 12 || t.left(4).toInt() == 0)
            return u"ANO E MÊS INEXISTENTE."_s;
        return std::nullopt;
    case FieldShape::Fixed:
        // When the probe found no fixed text, s.fixed is empty and the field is not checked.
        if (s.fixed && f.text != *s.fixed) return u"CAMPO DIFERENTE DO VALOR FIXO DO LEIAUTE."_s;
        return std::nullopt;
    case FieldShape::Other:
        break;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ one submission

const QString kSolucaoGerar = u"GERE O ARQUIVO NOVAMENTE PELO MÓDULO OU CORRIJA-O NO SISTEMA QUE O GEROU."_s;
const QString kSolucaoBytes = u"GRAVE O ARQUIVO EM WINDOWS-1252, SÓ COM OS CARACTERES DO SIM."_s;

// Keeps the first n UTF-16 units; add uses it to fit ids and types to 60 characters and the other
// texts to 256.
QString cut(const QString& s, int n) {
    return s.left(n);
}

// A value shared by every line (municipality, exercise) as found on a line.
struct Ocorrencia {
    QString value;
    int seq = 0; // the field's column
    int line = 0;
    QString text; // the line
};

struct Arquivo {
    // verificaNome fills row and period, verificaConteudo fills the counts, the occurrences and
    // the totals, and the cross-file checks in run() read all of them afterwards.
    SimFile file;
    QString base; // file name without folders
    std::optional<CatalogueRow> row;
    QString period; // yyyymm of the name, empty when the name has none
    int lines = 0;
    int errors = 0, warnings = 0;
    std::vector<Ocorrencia> municipios, exercicios;
    // Totals the writers reconcile, read from this file's lines.
    bool totaisLegiveis = true;
    Decimal total; // 301 month revenue, 401 receipts
    records::TotaisFolha folha;
};

class Verificacao {
  public:
    // base drops any folders, so an archive entry such as "X/GE201503.BAS" is checked and reported
    // as GE201503.BAS.
    explicit Verificacao(const std::vector<SimFile>& files) {
        for (const SimFile& f : files) {
            Arquivo a;
            a.file = f;
            a.base = QFileInfo(f.name).fileName();
            arquivos_.push_back(std::move(a));
        }
    }

    // Names are checked first because the sort needs each file's catalogue row and the content
    // checks compare every line's record code with it. The cross-file checks need the periods and
    // occurrences, and the exercise check needs the period.
    Report run() {
        for (Arquivo& a : arquivos_)
            verificaNome(a);
        // Files outside the catalogue sort with order 1000; ties fall back to the base name.
        // Findings about names were already added in input order, so they stay ahead of every
        // content finding.
        std::stable_sort(arquivos_.begin(), arquivos_.end(), [](const Arquivo& x, const Arquivo& y) {
            const int ox = x.row ? catalogue().order.value(x.row->codigo) : 1000;
            const int oy = y.row ? catalogue().order.value(y.row->codigo) : 1000;
            return ox != oy ? ox < oy : x.base < y.base;
        });
        for (Arquivo& a : arquivos_)
            verificaConteudo(a);
        const QString periodo = conferePeriodo();
        confereValorComum(&Arquivo::municipios, u"CÓDIGO DO MUNICÍPIO"_s,
                          u"TODAS AS LINHAS DE TODOS OS ARQUIVOS DE UMA REMESSA TRAZEM O MESMO MUNICÍPIO"_s);
        // The exercise is the year of the file names (yyyy00) when they have one.
        confereValorComum(
            &Arquivo::exercicios, u"EXERCÍCIO"_s,
            u"TODAS AS LINHAS DE TODOS OS ARQUIVOS DE UMA REMESSA TRAZEM O EXERCÍCIO DO ANO DOS NOMES DOS "
            u"ARQUIVOS"_s,
            periodo.isEmpty() ? QString() : periodo.left(4) + u"00"_s);
        confereTotais();

        // The summaries follow the sorted file order, and each one carries the counters that add()
        // kept for its file.
        Report r;
        r.findings = std::move(findings_);
        for (const Arquivo& a : arquivos_)
            r.files.push_back(FileSummary{a.file.name, a.row ? a.row->codigo : QString(),
                                          a.row ? a.row->titulo : QString(), a.lines, a.errors, a.warnings});
        return r;
    }

  private:
    // seq is the 1-based column, 0 for a whole file or line. tipo names the record code and title
    // when the name matched the catalogue, else the base name. Each call also raises the file's
    // error or warning counter.
    void add(Arquivo& a, int seq, bool aviso, const QString& id, const QString& erro, const QString& corrigir,
             const QString& solucao, const QString& linha = {}) {
        LogRow row;
        row.seq = seq;
        row.status = aviso ? kAdvertencia : kErro;
        row.tipo = cut(a.row ? a.row->codigo + u" - "_s + a.row->titulo : a.base, 60);
        row.id = cut(id, 60);
        row.erro = cut(erro, 256);
        row.corrigir = cut(corrigir, 256);
        row.solucao = cut(solucao, 256);
        row.linha = linha;
        findings_.push_back({a.file.name, row});
        ++(aviso ? a.warnings : a.errors);
    }

    // For example "GE201503.BAS LINHA 7".
    static QString idLinha(const Arquivo& a, int line) {
        return a.base + u" LINHA "_s + QString::number(line);
    }

    // Two letters, four digits of year, two of month and a three-letter extension, matched without
    // regard to case. "ge201503.bas" finds the catalogue file GE.BAS, sets period "201503" and is
    // reported only as lower case. A month of 13 is reported, but the row and period are still
    // set.
    void verificaNome(Arquivo& a) {
        static const QRegularExpression forma(u"^([A-Za-z]{2})([0-9]{4})([0-9]{2})\\.([A-Za-z]{3})$"_s);
        const QString solucao = u"O NOME É O PREFIXO DO ARQUIVO, O ANO E O MÊS (AAAAMM) E A EXTENSÃO DO "
                                u"GRUPO, EM MAIÚSCULAS, COMO GE201503.BAS."_s;
        const QRegularExpressionMatch m = forma.match(a.base);
        // With no match, row and period stay empty: the file's lines are then not held to one
        // record code, and the file takes no part in the period check.
        if (!m.hasMatch()) {
            add(a, 0, false, a.base, u"NOME DE ARQUIVO FORA DO PADRÃO DO SIM."_s, a.base, solucao);
            return;
        }
        const QString arquivo = (m.captured(1) + u"."_s + m.captured(4)).toUpper();
        const auto it = catalogue().byFile.constFind(arquivo);
        if (it == catalogue().byFile.constEnd()) {
            add(a, 0, false, a.base, u"ARQUIVO FORA DO CATÁLOGO DO SIM ("_s + arquivo + u")."_s, a.base,
                solucao);
            return;
        }
        a.row = *it;
        a.period = m.captured(2) + m.captured(3);
        const int mes = m.captured(3).toInt();
        if (mes < 1 || mes > 12)
            add(a, 0, false, a.base, u"MÊS INEXISTENTE NO NOME DO ARQUIVO ("_s + m.captured(3) + u")."_s,
                a.base, solucao);
        if (a.base != a.base.toUpper())
            add(a, 0, false, a.base, u"NOME DE ARQUIVO EM LETRAS MINÚSCULAS."_s, a.base, solucao);
    }

    void verificaConteudo(Arquivo& a) {
        const std::vector<RawLine> lines = splitLines(a.file.bytes);
        a.lines = int(lines.size());
        // An empty file is only a warning and nothing else is checked in it; lines are counted
        // with empty ones included.
        if (lines.empty()) {
            add(a, 0, true, a.base, u"ARQUIVO SEM LINHAS."_s, u"ARQUIVO VAZIO"_s,
                u"UM ARQUIVO SEM INFORMAÇÃO NÃO É ENVIADO, A NÃO SER O DE UM REGISTRO OBRIGATÓRIO."_s);
            return;
        }
        bool semLayoutReportado = false;
        for (const RawLine& l : lines) {
            const QString texto = cp1252::decode(l.bytes);
            // An empty line is an error, and no field, code or total is read from it.
            if (l.bytes.isEmpty()) {
                add(a, 0, false, idLinha(a, l.number), u"LINHA VAZIA."_s, u"LINHA VAZIA"_s,
                    u"RETIRE A LINHA VAZIA: CADA LINHA DO ARQUIVO É UM REGISTRO."_s);
                continue;
            }
            verificaLinha(a, l.number, texto, semLayoutReportado);
        }
        // Line ends are judged after all lines, so the file gets at most one finding for them.
        verificaFinsDeLinha(a, lines);
    }

    // One finding covers every line not ending in CR LF, quoting the first of them. For example a
    // 10-line file saved with LF only gives "10 DE 10 LINHAS NÃO TERMINAM EM CR LF.", and a file
    // whose last line has no end gives "1 DE 10".
    void verificaFinsDeLinha(Arquivo& a, const std::vector<RawLine>& lines) {
        int erradas = 0;
        const RawLine* primeira = nullptr;
        for (const RawLine& l : lines) {
            if (l.end == LineEnd::CrLf) continue;
            ++erradas;
            if (!primeira) primeira = &l;
        }
        if (!primeira) return;
        const QString fim = primeira->end == LineEnd::Lf   ? u"TERMINA EM LF, SEM CR"_s
                            : primeira->end == LineEnd::Cr ? u"TERMINA EM CR, SEM LF"_s
                                                           : u"ÚLTIMA LINHA SEM FIM DE LINHA"_s;
        add(a, 0, false, idLinha(a, primeira->number),
            QString::number(erradas) + u" DE "_s + QString::number(lines.size()) +
                u" LINHAS NÃO TERMINAM EM CR LF."_s,
            u"LINHA "_s + QString::number(primeira->number) + u" "_s + fim,
            u"GRAVE O ARQUIVO COM O FIM DE LINHA DO WINDOWS (CR LF) EM TODAS AS LINHAS, A ÚLTIMA TAMBÉM."_s,
            cp1252::decode(primeira->bytes));
    }

    // Control characters, undefined bytes and UTF-8 text in a field; true
    // when one was reported.
    bool verificaBytes(Arquivo& a, int line, int seq, const QString& campo, const QString& texto) {
        // Only the first bad character of a field is reported, one finding per field; a tab counts
        // as a control character. The UTF-8 check runs only when no control character was found.
        // The true result lets the caller skip the character check of the field's shape.
        for (QChar c : campo) {
            if (!caracterDeControle(c)) continue;
            const QString erro = indefinidoCp1252(c)
                                     ? u"BYTE "_s + hex(c.unicode()) + u" SEM CARACTER NO WINDOWS-1252."_s
                                     : u"CARACTER DE CONTROLE "_s + hex(c.unicode()) + u" NO CAMPO."_s;
            add(a, seq, false, idLinha(a, line), erro, campo, kSolucaoBytes, texto);
            return true;
        }
        if (const auto utf8 = trechoUtf8(campo)) {
            add(a, seq, false, idLinha(a, line),
                u"TEXTO GRAVADO EM UTF-8 (\""_s + *utf8 + u"\"): OS ARQUIVOS DO SIM SÃO WINDOWS-1252."_s,
                campo, kSolucaoBytes, texto);
            return true;
        }
        return false;
    }

    void verificaLinha(Arquivo& a, int line, const QString& texto, bool& semLayoutReportado) {
        const SplitLine s = splitFields(texto);
        // A line whose fields cannot be split is checked for bad bytes as a whole, in column 0; if
        // bad bytes are found, the split problem is not reported as well. No other check runs on
        // the line, and the file's totals become unreadable.
        if (s.badColumn > 0) {
            a.totaisLegiveis = false;
            if (!verificaBytes(a, line, 0, texto, texto))
                add(a, s.badColumn, false, idLinha(a, line), s.problem, s.rest, kSolucaoGerar, texto);
            return;
        }
        // Flags each field that already has a finding, so no later check reports it twice and the
        // totals skip it.
        std::vector<bool> bytesRuins(s.fields.size(), false);
        for (size_t i = 0; i < s.fields.size(); ++i)
            bytesRuins[i] = verificaBytes(a, line, int(i) + 1, s.fields[i].text, texto);

        // The record code: the file's own.
        const RawField& primeiro = s.fields[0];
        static const QRegularExpression tresDigitos(u"^[0-9]{3}$"_s);
        // The first field must be three digits between quotes; otherwise nothing more of the line
        // is checked and its totals cannot be read.
        if (!primeiro.quoted || !tresDigitos.match(primeiro.inner).hasMatch()) {
            a.totaisLegiveis = false;
            if (!bytesRuins[0])
                add(a, 1, false, idLinha(a, line), u"CÓDIGO DO REGISTRO INVÁLIDO."_s, primeiro.text,
                    u"A LINHA COMEÇA PELO CÓDIGO DO REGISTRO, TRÊS DÍGITOS ENTRE ASPAS."_s, texto);
            return;
        }
        const QString codigo = primeiro.inner;
        // Only a file whose name matched the catalogue is held to one code. A line of another
        // record gets one finding that names the file it belongs to, and nothing else in it is
        // checked or summed.
        if (a.row && codigo != a.row->codigo) {
            const auto outro = catalogue().byCode.constFind(codigo);
            const QString onde =
                outro == catalogue().byCode.constEnd()
                    ? u"O REGISTRO "_s + codigo + u" NÃO EXISTE NO CATÁLOGO DO SIM."_s
                    : u"ESTA LINHA É DO ARQUIVO "_s + outro->arquivo + u" (REGISTRO "_s + codigo + u")."_s;
            add(a, 1, false, idLinha(a, line),
                u"LINHA DO REGISTRO "_s + codigo + u" NO ARQUIVO DO REGISTRO "_s + a.row->codigo + u"."_s,
                primeiro.text, u"CADA ARQUIVO TRAZ SÓ AS LINHAS DO SEU REGISTRO: "_s + onde, texto);
            return;
        }
        const auto rule = layoutRules().constFind(codigo);
        const bool temLayout = rule != layoutRules().constEnd();
        // The municipality is collected even when the record has no layout. Its value is the raw
        // text, quotes included, and each occurrence is compared with the others in the same form.
        if (s.fields.size() > 1 && campoMunicipio(temLayout ? &*rule : nullptr))
            a.municipios.push_back({s.fields[1].text, 2, line, texto});

        // The warning about a missing layout is given once per file through the flag owned by
        // verificaConteudo. Such a line still reaches somaTotais with no shape checks done.
        if (!temLayout) {
            if (!semLayoutReportado)
                add(a, 0, true, idLinha(a, line),
                    u"CAMPOS NÃO VERIFICADOS: ESTE MÓDULO NÃO TEM O LEIAUTE DO REGISTRO "_s + codigo + u"."_s,
                    u"REGISTRO "_s + codigo,
                    u"CONFIRA OS CAMPOS COM O LEIAUTE DO SIM PUBLICADO PELO TRIBUNAL."_s, texto);
            semLayoutReportado = true;
        } else if (s.fields.size() != rule->size()) {
            add(a, 0, false, idLinha(a, line),
                u"A LINHA TEM "_s + QString::number(s.fields.size()) + u" CAMPOS; O REGISTRO "_s + codigo +
                    u" TEM "_s + QString::number(rule->size()) + u"."_s,
                QString::number(s.fields.size()) + u" CAMPOS"_s,
                u"CADA LINHA DO REGISTRO "_s + codigo + u" TEM "_s + QString::number(rule->size()) +
                    u" CAMPOS SEPARADOS POR VÍRGULA. "_s + kSolucaoGerar,
                texto);
            a.totaisLegiveis = false;
            return;
        } else {
            for (size_t i = 0; i < s.fields.size(); ++i) {
                const FieldRule& fs = (*rule)[i];
                // The exercise occurrence is kept even when the field then fails its shape check,
                // so the cross-file check still compares it.
                if (fs.exercicio) a.exercicios.push_back({s.fields[i].text, int(i) + 1, line, texto});
                const auto p = problemaDeForma(fs, s.fields[i], bytesRuins[i]);
                if (p)
                    add(a, int(i) + 1, false, idLinha(a, line), *p, s.fields[i].text, descricao(fs), texto);
                // A shape problem marks the field bad so that somaTotais will not read it.
                bytesRuins[i] = bytesRuins[i] || p;
            }
        }
        somaTotais(a, codigo, s, bytesRuins, line, texto);
    }

    // The totals of 301, 401, 612 and 958, from this line's fields; a field
    // with a problem of its own leaves its file's totals unread.
    void somaTotais(Arquivo& a, const QString& codigo, const SplitLine& s, const std::vector<bool>& ruins,
                    int line, const QString& texto) {
        // Columns are 1-based. A column beyond the line's fields, or one marked bad, gives null.
        auto campo = [&](int coluna) -> const RawField* {
            return coluna <= int(s.fields.size()) && !ruins[size_t(coluna - 1)]
                       ? &s.fields[size_t(coluna - 1)]
                       : nullptr;
        };
        auto valor = [&](int coluna) -> std::optional<Decimal> {
            const RawField* f = campo(coluna);
            // A quoted field is never read as an amount.
            if (!f || f->quoted) return std::nullopt;
            return Decimal::fromString(f->inner);
        };
        // For 301 and 401 an unreadable value makes the file's total unreadable but does not stop
        // the summing.
        if (codigo == u"301"_s || codigo == u"401"_s) {
            const auto v = valor(codigo == u"301"_s ? records::kCampoReceitaMes301 : records::kCampoValor401);
            if (!v)
                a.totaisLegiveis = false;
            else
                a.total += *v;
        } else if (codigo == u"612"_s) {
            // A 612 line counts only when tipoFolha612 accepts its type; the per-type sums keep
            // only the types in kTiposFolha.
            const RawField* tipo = campo(records::kCampoTipoFolha612);
            const auto v = valor(records::kCampoValorFolha612);
            if (!tipo || !v) {
                a.totaisLegiveis = false;
            } else if (records::tipoFolha612(tipo->inner)) {
                a.folha.todos += *v;
                if (records::kTiposFolha.contains(tipo->inner)) a.folha.porTipo[tipo->inner] += *v;
            }
        } else if (codigo == u"958"_s) {
            const RawField* tipo = campo(records::kCampoTipoFolha958);
            const RawField* proventos = campo(records::kCampoProventos958);
            if (!tipo || !proventos) {
                a.totaisLegiveis = false;
                return;
            }
            // An empty proventos field adds nothing and leaves the totals readable; a value that
            // cannot be read is reported as well as making the totals unreadable.
            if (sim::Vazio(proventos->inner)) return;
            const auto v = records::proventos958(proventos->inner);
            if (!v) {
                a.totaisLegiveis = false;
                add(a, records::kCampoProventos958, false, idLinha(a, line),
                    u"TOTAL DOS PROVENTOS QUE NÃO SE LÊ COMO NÚMERO: A SOMA NÃO PODE SER CONFERIDA COM O "
                    u"REGISTRO 612."_s,
                    proventos->text,
                    u"O TOTAL É UM NÚMERO COM PONTO DECIMAL. VERIFIQUE A IMPORTAÇÃO DA FOLHA."_s, texto);
                return;
            }
            a.folha.todos += *v;
            if (records::kTiposFolha.contains(tipo->inner)) a.folha.porTipo[tipo->inner] += *v;
        }
    }

    // The files of a submission are of one year and month; answers it (the
    // period of most files), empty when no name has one.
    QString conferePeriodo() {
        // For example three files of 201503 and one of 201502 make 201503 the reference, and the
        // 201502 file gets an error. On a tie the period of the file earliest in sorted order
        // wins.
        std::map<QString, int> contagem;
        for (const Arquivo& a : arquivos_)
            if (!a.period.isEmpty()) ++contagem[a.period];
        const QString ref = maisFrequente(contagem, [&](const QString& p) {
            return qsizetype(std::find_if(arquivos_.begin(), arquivos_.end(),
                                          [&](const Arquivo& a) { return a.period == p; }) -
                             arquivos_.begin());
        });
        for (Arquivo& a : arquivos_)
            if (!a.period.isEmpty() && a.period != ref)
                add(a, 0, false, a.base,
                    u"ARQUIVO DE OUTRO PERÍODO: OS OUTROS ARQUIVOS DA REMESSA SÃO DE "_s + ref.mid(4, 2) +
                        u"/"_s + ref.left(4) + u"."_s,
                    a.base, u"UMA REMESSA TRAZ OS ARQUIVOS DE UM SÓ ANO E MÊS."_s);
        return ref;
    }

    // The value with the most votes; a tie goes to the value met first.
    template <typename First>
    static QString maisFrequente(const std::map<QString, int>& contagem, First primeiro) {
        // votos starts at -1, so the first key is always taken; an empty map gives an empty text.
        // The map's key order decides nothing: among equal counts the lower position returned by
        // primeiro wins. For example {A:2, B:2}, with A first met at 3 and B at 1, gives B.
        QString best;
        int votos = -1;
        qsizetype ordem = 0;
        for (const auto& [valor, n] : contagem) {
            const qsizetype o = primeiro(valor);
            if (n > votos || (n == votos && o < ordem)) {
                best = valor;
                votos = n;
                ordem = o;
            }
        }
        return best;
    }

    // A value every line carries agrees across the submission: the value
    // given, or else the value of most files (each file voting with its most
    // frequent value). A file with lines that differ gets one row, on the
    // first of them.
    void confereValorComum(std::vector<Ocorrencia> Arquivo::*lista, const QString& nome,
                           const QString& solucao, const QString& valor = {}) {
        // Each file votes once, with its own most frequent value (ties go to the value met on the
        // earlier line), so a large file cannot outvote several small ones. On a tie between files
        // the value of the earliest file wins.
        std::map<QString, int> votos;
        std::vector<QString> valorDoArquivo(arquivos_.size());
        for (size_t i = 0; i < arquivos_.size(); ++i) {
            std::map<QString, int> n;
            for (const Ocorrencia& o : arquivos_[i].*lista)
                ++n[o.value];
            // A file with no occurrences does not vote, and its entry in valorDoArquivo stays
            // empty.
            if (n.empty()) continue;
            valorDoArquivo[i] = maisFrequente(n, [&](const QString& v) {
                const auto& l = arquivos_[i].*lista;
                return qsizetype(
                    std::find_if(l.begin(), l.end(), [&](const Ocorrencia& o) { return o.value == v; }) -
                    l.begin());
            });
            ++votos[valorDoArquivo[i]];
        }
        // With no occurrences in any file nothing is compared, even when a value is given.
        if (votos.empty()) return;
        const QString ref = !valor.isEmpty() ? valor : maisFrequente(votos, [&](const QString& v) {
            return qsizetype(std::find(valorDoArquivo.begin(), valorDoArquivo.end(), v) -
                             valorDoArquivo.begin());
        });
        // Each file gets at most one finding, on its first line that differs; for example two
        // differing lines give "... EM 2 LINHAS.", and one gives just ".".
        for (Arquivo& a : arquivos_) {
            const Ocorrencia* primeira = nullptr;
            int diferentes = 0;
            for (const Ocorrencia& o : a.*lista) {
                if (o.value == ref) continue;
                ++diferentes;
                if (!primeira) primeira = &o;
            }
            if (!primeira) continue;
            add(a, primeira->seq, false, idLinha(a, primeira->line),
                nome + u" DIFERENTE DO DA REMESSA ("_s + ref + u")"_s +
                    (diferentes > 1 ? u" EM "_s + QString::number(diferentes) + u" LINHAS."_s : u"."_s),
                primeira->value, solucao + u"."_s, primeira->text);
        }
    }

    // The totals the writers reconcile, where both files are present (one
    // file of each record).
    void confereTotais() {
        // Gives the single file of a record. Null comes back when there is none, when two or more
        // files carry that code, or when the file's totals could not be read, so a doubtful
        // reconciliation is skipped.
        auto unico = [&](const QString& codigo) -> Arquivo* {
            Arquivo* found = nullptr;
            for (Arquivo& a : arquivos_) {
                if (!a.row || a.row->codigo != codigo) continue;
                if (found) return nullptr;
                found = &a;
            }
            return found && found->totaisLegiveis ? found : nullptr;
        };
        auto reporta = [&](Arquivo& a, const records::Divergencia& d) {
            add(a, d.coluna, false, d.id, d.erro, d.valorCampo, d.solucao);
        };
        Arquivo* a301 = unico(u"301"_s);
        Arquivo* a401 = unico(u"401"_s);
        // The 401 total is passed first and the 301 total second, and any difference is reported
        // on the 401 file.
        if (a301 && a401)
            if (const auto d = records::conferenciaReceitaMes(a401->total, a301->total)) reporta(*a401, *d);
        Arquivo* a612 = unico(u"612"_s);
        Arquivo* a958 = unico(u"958"_s);
        // Each payroll difference is reported on the 958 file.
        if (a612 && a958)
            for (const records::Divergencia& d : records::conferenciaFolha(a958->folha, a612->folha))
                reporta(*a958, d);
    }

    std::vector<Arquivo> arquivos_;
    std::vector<Finding> findings_;
};

// ------------------------------------------------------------------ sources

bool extensaoSim(const QString& name) {
    // The suffix is compared upper-cased: "ge201503.bas" is tested as "BAS".
    return simExtensions().contains(QFileInfo(name).suffix().toUpper());
}

// Moves the findings and summaries to the end of into and appends the unreadable messages, keeping
// the order of each.
void junta(Report& into, Report&& r) {
    for (Finding& f : r.findings)
        into.findings.push_back(std::move(f));
    for (FileSummary& f : r.files)
        into.files.push_back(std::move(f));
    into.unreadable += r.unreadable;
}

} // namespace

// Reads only the folder's own files, in name order, with no subfolders; zip files are only named
// in the message below, never opened. Files are grouped by the six digits after the two-letter
// prefix, and each group is checked as a separate submission, so findings from one period never
// mix with another's.
Report checkFolder(const QString& path, const QString& period) {
    Report r;
    const QDir dir(path);
    // The files of one year and month are one submission.
    static const QRegularExpression periodo(u"^[A-Za-z]{2}([0-9]{6})\\."_s);
    std::map<QString, std::vector<SimFile>> porPeriodo;
    QStringList compactados;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fi : entries) {
        if (fi.suffix().compare(u"zip"_s, Qt::CaseInsensitive) == 0) compactados << fi.fileName();
        if (!extensaoSim(fi.fileName())) continue;
        // A name without the period pattern gives an empty key. When a period is asked for, such
        // files are skipped; otherwise they form one group of their own.
        const QString dele = periodo.match(fi.fileName()).captured(1);
        if (!period.isEmpty() && dele != period) continue;
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            r.unreadable << QDir::toNativeSeparators(fi.filePath()) + u": "_s + f.errorString();
            continue;
        }
        porPeriodo[dele].push_back({fi.fileName(), f.readAll()});
    }
    // The message is built only when nothing was read and nothing failed; a period "201503" shows
    // as "03/2015".
    if (porPeriodo.empty() && r.unreadable.isEmpty()) {
        QString why =
            QDir::toNativeSeparators(path) + u": nenhum arquivo SIM"_s +
            (period.isEmpty() ? QString() : u" de "_s + period.mid(4, 2) + u"/"_s + period.left(4)) +
            u" na pasta"_s;
        if (!compactados.isEmpty()) why += u" (arquivos compactados: "_s + compactados.join(u", "_s) + u")"_s;
        // The folder above a run's PAAAA is an easy slip.
        if (const QString dentro = QDir(path).filePath(u"PAAAA"_s); QFileInfo(dentro).isDir())
            why += u"; os arquivos de uma geração ficam em "_s + QDir::toNativeSeparators(dentro);
        r.unreadable << why;
    }
    // std::map iterates in key order, so submissions come in period order, with files that have no
    // period first.
    for (auto& [p, files] : porPeriodo)
        junta(r, checkSubmission(files));
    return r;
}

namespace {

// Every SIM entry of the archive goes into one submission, whatever the periods in the names.
// Entries that cannot be read are listed as unreadable and left out, while the others are still
// checked.
Report checkArchive(const QString& path) {
    Report r;
    const QString shown = QDir::toNativeSeparators(path);
    int errorp = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks when it opens the archive; on failure
    // errorp holds the code turned into text below.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorp);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, errorp);
        r.unreadable << shown + u": arquivo compactado ilegível ("_s +
                            QString::fromLocal8Bit(zip_error_strerror(&e)) + u")"_s;
        zip_error_fini(&e);
        return r;
    }
    std::vector<SimFile> files;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // An entry with no stat or no name is skipped without a message; a directory entry ends in
        // "/".
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(u'/') || !extensaoSim(name)) continue;
        QByteArray bytes;
        // An entry with no known size cannot be read into a sized buffer, so it is reported as
        // unreadable.
        bool ok = (st.valid & ZIP_STAT_SIZE) != 0;
        if (ok) {
            bytes.resize(qsizetype(st.size));
            zip_file_t* zf = zip_fopen_index(z, zip_uint64_t(i), 0);
            ok = zf != nullptr;
            if (zf) {
                zip_int64_t total = 0, got = 0;
                // Reads until the whole size is in or a read returns 0 or an error; a short total
                // or a negative last read marks the entry unreadable.
                while (total < zip_int64_t(st.size) &&
                       (got = zip_fread(zf, bytes.data() + total, zip_uint64_t(st.size - total))) > 0)
                    total += got;
                ok = got >= 0 && total == zip_int64_t(st.size);
                // A last read past the end checks the entry's CRC.
                char extra;
                ok = ok && zip_fread(zf, &extra, 1) == 0;
                // The file is closed whenever it was opened, and a failed close also marks the
                // entry unreadable.
                ok = zip_fclose(zf) == 0 && ok;
            }
        }
        if (!ok) {
            // The text is the archive's last error as libzip reports it.
            r.unreadable << shown + u": "_s + name + u": "_s + QString::fromLocal8Bit(zip_strerror(z));
            continue;
        }
        files.push_back({name, bytes});
    }
    // The archive was opened read-only, so it is closed without writing anything.
    zip_discard(z);
    if (files.empty() && r.unreadable.isEmpty())
        r.unreadable << shown + u": nenhum arquivo SIM no arquivo compactado"_s;
    if (!files.empty()) junta(r, checkSubmission(files));
    return r;
}

} // namespace

Report checkSubmission(const std::vector<SimFile>& files) {
    // Each call uses a fresh Verificacao, so no state is carried from one submission to the next.
    return Verificacao(files).run();
}

// A folder is checked with no period filter. Any file other than a .zip is checked as a one-file
// submission whatever its extension, unlike files found in a folder or archive.
Report checkPath(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) {
        Report r;
        r.unreadable << QDir::toNativeSeparators(path) + u": não encontrado"_s;
        return r;
    }
    if (fi.isDir()) return checkFolder(path);
    if (fi.suffix().compare(u"zip"_s, Qt::CaseInsensitive) == 0) return checkArchive(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Report r;
        r.unreadable << QDir::toNativeSeparators(path) + u": "_s + f.errorString();
        return r;
    }
    return checkSubmission({{fi.fileName(), f.readAll()}});
}

} // namespace velm::checker
