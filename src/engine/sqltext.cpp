#include "engine/sqltext.h"

#include <QRegularExpression>
#include <stdexcept>
#include <string>

namespace velm::engine {

namespace {

QString dateLiteral(const QDate& d) {
    return QStringLiteral("DATE '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString textLiteral(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

struct Expander {
    const RunContext& ctx;
    ExpandedSql out;

    // Text of a placeholder written into the statement, or a bound value.
    void placeholder(const QString& name) {
        auto put = [this](const QString& text) {
            out.sql += text;
            out.shown += text;
        };
        if (name == QLatin1String("ListaEntidades")) return put(ctx.ListaEntidades);
        auto date = [this](const QDate& d) {
            out.sql += QLatin1Char('?');
            out.shown += dateLiteral(d);
            out.params.emplace_back(d);
        };
        if (name == QLatin1String("DataInicial")) return date(ctx.inicio);
        if (name == QLatin1String("DataFinal")) return date(ctx.fim);
        if (name == QLatin1String("InicioExercicio")) return date(QDate(ctx.Exercicio.toInt(), 1, 1));
        if (name == QLatin1String("Exercicio")) return put(QString::number(ctx.Exercicio.toInt()));
        if (name == QLatin1String("Mes")) return put(QString::number(ctx.inicio.month()));
        if (name == QLatin1String("AnoMesReferencia"))
            return put(QString::number(ctx.AnoMesReferencia.toInt()));
        if (name == QLatin1String("FiltroExtra")) return put(ctx.FiltroExtra);
        if (name == QLatin1String("OrgaoReceita")) return put(textLiteral(ctx.OrgaoReceita));
        if (name == QLatin1String("UnidadeReceita")) return put(textLiteral(ctx.UnidadeReceita));
        if (name == QLatin1String("CodigosTceEntidades")) {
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
        throw std::logic_error("unknown statement placeholder :" + name.toStdString());
    }

    void run(const QString& s) {
        static const QString kNumero = QStringLiteral("NUMERO_TCE(");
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
            if (c == QLatin1Char('?')) {
                out.own.push_back(out.params.size());
                out.params.emplace_back();
                copy(QStringLiteral("?"));
                ++i;
                continue;
            }
            if (c == QLatin1Char(':') && i + 1 < n && s[i + 1].isLetter()) {
                qsizetype j = i + 1;
                while (j < n && identChar(s[j]))
                    ++j;
                placeholder(s.mid(i + 1, j - i - 1));
                i = j;
                continue;
            }
            if (c == QLatin1Char('N') && (i == 0 || !identChar(s[i - 1])) &&
                QStringView(s).mid(i).startsWith(kNumero)) {
                // The argument runs to the matching parenthesis.
                qsizetype j = i + kNumero.size();
                int depth = 1;
                QChar quote;
                for (; j < n; ++j) {
                    const QChar d = s[j];
                    if (!quote.isNull()) {
                        if (d == quote) quote = QChar();
                    } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                        quote = d;
                    } else if (d == QLatin1Char('(')) {
                        ++depth;
                    } else if (d == QLatin1Char(')') && --depth == 0) {
                        break;
                    }
                }
                if (j >= n) throw std::logic_error("NUMERO_TCE( without its closing parenthesis");
                Expander inner{ctx, {}};
                inner.run(s.mid(i + kNumero.size(), j - i - kNumero.size()));
                out.sql += sqlNumeroTce(inner.out.sql);
                out.shown += sqlNumeroTce(inner.out.shown);
                for (const size_t k : inner.out.own)
                    out.own.push_back(out.params.size() + k);
                out.params.insert(out.params.end(), inner.out.params.begin(), inner.out.params.end());
                i = j + 1;
                continue;
            }
            out.sql += c;
            out.shown += c;
            ++i;
        }
    }
};

} // namespace

std::vector<db::Value> ExpandedSql::bind(const std::vector<db::Value>& values) const {
    if (values.size() != own.size())
        throw std::logic_error("the statement has " + std::to_string(own.size()) +
                               " parameters of its own, " + std::to_string(values.size()) + " given");
    std::vector<db::Value> all = params;
    for (size_t i = 0; i < own.size(); ++i)
        all[own[i]] = values[i];
    return all;
}

ExpandedSql expandSql(const QString& text, const RunContext& ctx) {
    Expander e{ctx, {}};
    e.run(text);
    return std::move(e.out);
}

QString sqlNumeroTce(const QString& expr) {
    return QStringLiteral("CASE WHEN TRIM(") + expr +
           QStringLiteral(") SIMILAR TO '[0-9]{1,18}' THEN CAST(TRIM(") + expr +
           QStringLiteral(") AS BIGINT) END");
}

std::optional<qint64> numeroTce(const QString& code) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    qsizetype a = 0, b = code.size();
    while (a < b && code[a] == QLatin1Char(' '))
        ++a;
    while (b > a && code[b - 1] == QLatin1Char(' '))
        --b;
    const QString t = code.mid(a, b - a);
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

} // namespace velm::engine
