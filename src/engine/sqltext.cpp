/*
 * Expands a statement text in one left-to-right pass into three outputs that grow in step: the SQL
 * to send, a display text and the list of bound values. An Expander copies quoted texts and
 * comments as they are. It turns each named placeholder into either a literal or a "?" with its
 * value, and expands the three function-like macros through inner Expanders whose output is
 * spliced back in. The statement's own "?" become empty slots whose positions are recorded, so
 * that bind can later fill them with the caller's values. numeroTce and sqlNumeroTce apply the
 * same digit rule, one in C++ and one in SQL.
 */
#include "engine/sqltext.h"

#include <QRegularExpression>
#include <stdexcept>
#include <string>

namespace velm::engine {

namespace {

QString dateLiteral(const QDate& d) {
    // Used only for the shown text; for example 2015-03-31 gives DATE '2015-03-31'.
    return QStringLiteral("DATE '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString textLiteral(const QString& s) {
    QString q = s;
    // Each single quote is doubled, which is SQL's escape: a'b becomes 'a''b'.
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool identChar(QChar c) {
    // '$' counts as an identifier character, so names such as RDB$DATABASE read as one word, both
    // when a placeholder name ends and in the word-boundary test before macros.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The court code read as a number, around the two places of its argument.
constexpr QLatin1String kNumeroTce[] = {QLatin1String("CASE WHEN TRIM("),
                                        QLatin1String(") SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM("),
                                        QLatin1String(") AS BIGINT) END")};

} // namespace

// Only neighbouring entries are compared, so a repeated entity is seen only when its units are
// adjacent in the list; an empty or one-entry list gives true.
bool umaUnidadePorEntidade(const RunContext& ctx) {
    for (size_t i = 1; i < ctx.UnidadesEntidades.size(); ++i)
        if (ctx.UnidadesEntidades[i].entidade == ctx.UnidadesEntidades[i - 1].entidade) return false;
    return true;
}

namespace {

struct Expander {
    const RunContext& ctx;
    ExpandedSql out;

    // Text of a placeholder written into the statement, or a bound value.
    void placeholder(const QString& name) {
        // For values written into the text as literals: the same text goes to sql and shown, and
        // no value is bound.
        auto put = [this](const QString& text) {
            out.sql += text;
            out.shown += text;
        };
        // Written raw, not quoted, so the list text must already be valid SQL.
        if (name == QLatin1String("ListaEntidades")) return put(ctx.ListaEntidades);
        // A "?" in sql, the literal in shown, and the value pushed in the same order as the "?"
        // appear.
        auto date = [this](const QDate& d) {
            out.sql += QLatin1Char('?');
            out.shown += dateLiteral(d);
            out.params.emplace_back(d);
        };
        if (name == QLatin1String("DataInicial")) return date(ctx.inicio);
        if (name == QLatin1String("DataFinal")) return date(ctx.fim);
        if (name == QLatin1String("InicioExercicio")) return date(QDate(ctx.Exercicio.toInt(), 1, 1));
        // Passing through toInt lets only a number reach the text; a non-numeric exercise gives
        // "0".
        if (name == QLatin1String("Exercicio")) return put(QString::number(ctx.Exercicio.toInt()));
        if (name == QLatin1String("Mes")) return put(QString::number(ctx.inicio.month()));
        if (name == QLatin1String("AnoMesReferencia"))
            return put(QString::number(ctx.AnoMesReferencia.toInt()));
        if (name == QLatin1String("FiltroExtra")) return put(ctx.FiltroExtra);
        if (name == QLatin1String("OrgaoReceita")) return put(textLiteral(ctx.OrgaoReceita));
        if (name == QLatin1String("UnidadeReceita")) return put(textLiteral(ctx.UnidadeReceita));
        if (name == QLatin1String("CodigosTceEntidades")) {
            // An empty list writes NULL, so "IN (NULL)" stays valid SQL and matches no row.
            if (ctx.CodigosTceEntidades.isEmpty()) return put(QStringLiteral("NULL"));
            for (qsizetype i = 0; i < ctx.CodigosTceEntidades.size(); ++i) {
                if (i > 0) put(QStringLiteral(", "));
                out.sql += QLatin1Char('?');
                out.shown += textLiteral(ctx.CodigosTceEntidades[i]);
                out.params.emplace_back(ctx.CodigosTceEntidades[i]);
            }
            return;
        }
        if (name == QLatin1String("Municipio")) {
            out.sql += QLatin1Char('?');
            out.shown += textLiteral(ctx.Municipio);
            out.params.emplace_back(ctx.Municipio);
            return;
        }
        // The colon and name are never copied; any unlisted name ends the expansion here.
        throw std::logic_error("unknown statement placeholder :" + name.toStdString());
    }

    // `text` expanded, then appended.
    void append(const QString& text) {
        // A fresh Expander counts the text's own "?" from zero; appendExpanded then shifts them.
        Expander inner{ctx, {}};
        inner.run(text);
        // Inner value indexes are offset by the own "?" already seen: with two so far, the inner
        // text's first one becomes value 2.
        appendExpanded(inner.out, out.ownCount);
        out.ownCount += inner.out.ownCount;
    }
    // An expanded text appended, its own "?" taking the statement's values
    // from `firstValue` on.
    void appendExpanded(const ExpandedSql& from, size_t firstValue) {
        // Positions are offset by params' size before the insert below grows it: with 3 params, an
        // inner slot at 1 becomes 4.
        for (size_t k = 0; k < from.own.size(); ++k) {
            out.own.push_back(out.params.size() + from.own[k]);
            out.ownValue.push_back(firstValue + from.ownValue[k]);
        }
        out.params.insert(out.params.end(), from.params.begin(), from.params.end());
        out.sql += from.sql;
        out.shown += from.shown;
    }
    void bound(const db::Value& v, const QString& shown) {
        out.sql += QLatin1Char('?');
        out.shown += shown;
        out.params.push_back(v);
    }

    // The unit of the row's entity, as the units' join would give it: one
    // CASE over the run's units when no entity has two of them (no join to
    // make), else the joined unit's column.
    void unidadeDaEntidade(const QString& entidade, const QString& coluna) {
        // The name is checked first because it is written into the SQL as TU.<coluna>, and the
        // lambda below treats any other name as UNIDADE.
        if (coluna != QLatin1String("PODER") && coluna != QLatin1String("ORGAO") &&
            coluna != QLatin1String("UNIDADE"))
            throw std::logic_error("UNIDADE_DA_ENTIDADE: no column " + coluna.toStdString());
        // Same test as juntaUnidades, so the column is TU.x exactly when that join is written.
        if (!umaUnidadePorEntidade(ctx)) {
            out.sql += QStringLiteral("TU.") + coluna;
            out.shown += QStringLiteral("TU.") + coluna;
            return;
        }
        const auto valor = [&coluna](const RunContext::UnidadeEntidade& u) {
            return coluna == QLatin1String("PODER")   ? u.poder
                   : coluna == QLatin1String("ORGAO") ? u.orgao
                                                      : u.unidade;
        };
        // The width is the longest value over all units, so every branch casts to one type ("01"
        // and "123" give VARCHAR(3)); it starts at 1 so an all-empty list still gives a valid
        // type.
        qsizetype largura = 1;
        for (const auto& u : ctx.UnidadesEntidades)
            largura = std::max(largura, valor(u).size());
        const QString tipo = QStringLiteral("VARCHAR(") + QString::number(largura) + QLatin1Char(')');
        const auto put = [this](const QString& t) {
            out.sql += t;
            out.shown += t;
        };
        if (ctx.UnidadesEntidades.empty())
            return put(QStringLiteral("CAST(NULL AS ") + tipo + QLatin1Char(')'));
        put(QStringLiteral("CAST(CASE "));
        // The entity expression is expanded, so placeholders and "?" inside it work; the CASE
        // compares it with each unit's entity.
        append(entidade);
        for (const auto& u : ctx.UnidadesEntidades) {
            put(QStringLiteral(" WHEN "));
            bound(db::Value(u.entidade), QString::number(u.entidade));
            put(QStringLiteral(" THEN CAST("));
            bound(db::Value(valor(u)), textLiteral(valor(u)));
            put(QStringLiteral(" AS ") + tipo + QLatin1Char(')'));
        }
        put(QStringLiteral(" END AS ") + tipo + QLatin1Char(')'));
    }

    // The join of the row's entity to its units, when UNIDADE_DA_ENTIDADE
    // reads them from it; nothing otherwise.
    void juntaUnidades(const QString& entidade) {
        if (umaUnidadePorEntidade(ctx)) return;
        const QString inicio = QStringLiteral("LEFT JOIN TABUNIDADE TU ON TU.CODTCE IN (");
        out.sql += inicio;
        out.shown += inicio;
        // Reuses the placeholder, including its NULL when there are no codes.
        placeholder(QStringLiteral("CodigosTceEntidades"));
        const QString meio =
            QStringLiteral(") AND ") + sqlNumeroTce(QStringLiteral("TU.CODTCE")) + QStringLiteral(" = ");
        out.sql += meio;
        out.shown += meio;
        append(entidade);
    }

    // A function-like macro at `i` (NUMERO_TCE, UNIDADE_DA_ENTIDADE,
    // JUNTA_UNIDADES): expanded, and the position after it returned; `i` when
    // there is none there.
    qsizetype macro(const QString& s, qsizetype i) {
        // Each name includes "(", and none is a prefix of another, so at most one matches at a
        // position.
        static const QString kNames[] = {QStringLiteral("NUMERO_TCE("),
                                         QStringLiteral("UNIDADE_DA_ENTIDADE("),
                                         QStringLiteral("JUNTA_UNIDADES(")};
        const QString* name = nullptr;
        for (const QString& n : kNames)
            if (QStringView(s).mid(i).startsWith(n)) name = &n;
        if (!name) return i;
        // The arguments run to the matching parenthesis, split at the commas
        // outside parentheses and quotes.
        QStringList args;
        // j starts after the "(" of the name; depth 1 counts that parenthesis.
        qsizetype j = i + name->size(), from = j;
        int depth = 1;
        QChar quote;
        for (; j < s.size(); ++j) {
            const QChar d = s[j];
            // Inside quotes only the closing quote matters; a doubled quote closes and reopens, so
            // 'a''b' stays one text.
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('(')) {
                ++depth;
            } else if (d == QLatin1Char(',') && depth == 1) {
                args << s.mid(from, j - from);
                from = j + 1;
            } else if (d == QLatin1Char(')') && --depth == 0) {
                break;
            }
        }
        const std::string what = name->left(name->size() - 1).toStdString();
        // The loop ran out of text before depth reached zero.
        if (j >= s.size()) throw std::logic_error(what + "( without its closing parenthesis");
        // The last argument runs from the last comma to ")", so "NUMERO_TCE()" has one empty
        // argument.
        args << s.mid(from, j - from);
        if (*name == kNames[0]) {
            if (args.size() != 1) throw std::logic_error(what + " takes one argument");
            // The argument is written twice (see sqlNumeroTce), its values
            // sent twice.
            Expander inner{ctx, {}};
            inner.run(args[0]);
            const auto put = [this](const QString& t) {
                out.sql += t;
                out.shown += t;
            };
            put(QString(kNumeroTce[0]));
            // Both copies take the same firstValue, so the argument's k-th own "?" is sent twice
            // but reads caller value k both times.
            appendExpanded(inner.out, out.ownCount);
            put(QString(kNumeroTce[1]));
            appendExpanded(inner.out, out.ownCount);
            put(QString(kNumeroTce[2]));
            // Advanced once, since the caller supplies each value once.
            out.ownCount += inner.out.ownCount;
        } else if (*name == kNames[1]) {
            if (args.size() != 2) throw std::logic_error(what + " takes two arguments");
            unidadeDaEntidade(args[0].trimmed(), args[1].trimmed());
        } else {
            if (args.size() != 1) throw std::logic_error(what + " takes one argument");
            juntaUnidades(args[0].trimmed());
        }
        // Resumes after the closing parenthesis.
        return j + 1;
    }

    void run(const QString& s) {
        const qsizetype n = s.size();
        qsizetype i = 0;
        auto copy = [this](const QString& t) {
            out.sql += t;
            out.shown += t;
        };
        while (i < n) {
            const QChar c = s[i];
            // Quoted texts, quoted names and comments pass unchanged.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // A doubled quote is an escaped quote: 'it''s' is one literal. An unterminated
                // quote leaves j at n, so the rest of the text is copied and the loop ends.
                qsizetype j = i + 1;
                while (j < n) {
                    if (s[j] == c) {
                        if (j + 1 < n && s[j + 1] == c) {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                copy(s.mid(i, j + 1 - i));
                i = j + 1;
                continue;
            }
            if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
                // The comment runs up to the newline, which the default path then copies.
                qsizetype j = s.indexOf(QLatin1Char('\n'), i);
                if (j < 0) j = n;
                copy(s.mid(i, j - i));
                i = j;
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
                qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
                j = j < 0 ? n : j + 2;
                copy(s.mid(i, j - i));
                i = j;
                continue;
            }
            // "A=? AND B=:DataFinal AND C=?" gives params [empty, date, empty], own [0, 2] and
            // ownValue [0, 1].
            if (c == QLatin1Char('?')) {
                out.own.push_back(out.params.size());
                out.ownValue.push_back(out.ownCount++);
                out.params.emplace_back();
                copy(QStringLiteral("?"));
                ++i;
                continue;
            }
            // A colon not followed by a letter is copied as it is.
            if (c == QLatin1Char(':') && i + 1 < n && s[i + 1].isLetter()) {
                qsizetype j = i + 1;
                while (j < n && identChar(s[j]))
                    ++j;
                placeholder(s.mid(i + 1, j - i - 1));
                i = j;
                continue;
            }
            // Macros are tried only where an uppercase letter starts a word, so a name merely
            // ending in NUMERO_TCE( is copied.
            if (c.isUpper() && (i == 0 || !identChar(s[i - 1]))) {
                if (const qsizetype j = macro(s, i); j > i) {
                    i = j;
                    continue;
                }
            }
            out.sql += c;
            out.shown += c;
            ++i;
        }
    }
};

} // namespace

std::vector<db::Value> ExpandedSql::bind(const std::vector<db::Value>& values) const {
    // Compared with ownCount, not own.size(): with NUMERO_TCE one value fills several slots.
    if (values.size() != ownCount)
        throw std::logic_error("the statement has " + std::to_string(ownCount) + " parameters of its own, " +
                               std::to_string(values.size()) + " given");
    // Starts from the run's bound values and overwrites only the empty own slots.
    std::vector<db::Value> all = params;
    for (size_t i = 0; i < own.size(); ++i)
        all[own[i]] = values[ownValue[i]];
    return all;
}

ExpandedSql expandSql(const QString& text, const RunContext& ctx) {
    Expander e{ctx, {}};
    e.run(text);
    return std::move(e.out);
}

QString sqlNumeroTce(const QString& expr) {
    // The expression is written twice, once in the test and once in the CAST; with no ELSE, a
    // non-matching code gives NULL.
    return kNumeroTce[0] + expr + kNumeroTce[1] + expr + kNumeroTce[2];
}

// Only spaces are trimmed, as SQL TRIM does by default; " 42 " gives 42, while "X2" and "" give
// nothing.
std::optional<qint64> numeroTce(const QString& code) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    qsizetype a = 0, b = code.size();
    while (a < b && code[a] == QLatin1Char(' '))
        ++a;
    while (b > a && code[b - 1] == QLatin1Char(' '))
        --b;
    const QString t = code.mid(a, b - a);
    if (!digits.match(t).hasMatch()) return std::nullopt;
    // At most 18 digits always fits in a qint64, whose limit has 19 digits, so the conversion
    // cannot overflow.
    return t.toLongLong();
}

} // namespace velm::engine
