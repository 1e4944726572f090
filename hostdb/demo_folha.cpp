// The demo municipality's payroll files. Each unit's payroll of a month (a
// payroll type of the liquidations of its budget unit) is paid to a staff
// of agents drawn from a seed of the unit and the type, so that the same
// agents come back every month: one agent for every R$ 3,000 of the
// payroll, up to 300. Every agent receives two remuneration items, the base
// pay (80% of the agent's share) and a bonus; the Câmara's items have codes
// beginning with 2, the others with 1. The payrolls file (FP) has one line
// per unit and type with the total of the items, which is the unit's total
// of payroll liquidations; the agents of the payroll (AF) one line per
// agent and item; the agents (AP) and the grants of items (CR) list the
// whole staff. Every month one agent is dismissed (DS; by death, with a
// pensioner, every third month), one is re-admitted (RA) and one has the
// bonus suspended (SR); the items file (IR) lists the items paid, the
// extinction file (ER) one item extinct by decree.
#include "demo_folha.h"

#include "core/cp1252.h"
#include "core/encoders.h"
#include "db/firebird.h"
#include "demo_support.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <map>

namespace velm::hostdb::demo {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Cents of a money value.
qint64 cents(const db::Value& v) {
    // Null values count as zero; otherwise the value is formatted with two decimals and the point
    // dropped, so 1234.5 becomes "1234.50" and then 123450.
    if (v.isNull()) return 0;
    return v.toDecimal().toString(2).remove(QLatin1Char('.')).toLongLong();
}
// Formats cents as reais with a point. The sign is split off first so the remainder stays positive
// and pads correctly: -12345 gives "-123.45", and 5 gives "0.05".
QString reais(qint64 c) {
    const QString sinal = c < 0 ? QStringLiteral("-") : QString();
    if (c < 0) c = -c;
    return sinal + QString::number(c / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}
// As a payroll system writes its texts: upper case, without accents.
QString plano(const QString& s) {
    return sim::TiraAcento(s).toUpper();
}
QString ymd(QDate d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// FNV-1a: a hash that is the same on every platform and run.
std::uint32_t fnv(const QString& s) {
    std::uint32_t h = 2166136261u;
    for (QChar c : s) {
        // Each UTF-16 code unit is folded in whole, not byte by byte, so the hash differs from a
        // byte-wise FNV-1a of the UTF-8 text; only its stability matters here.
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// A line's items: texts in double quotes, the others bare.
struct Linha {
    QStringList itens;
    // The bare texts that writeDemoPayroll inserts into the staging tables, while itens keeps the
    // quoted form written to the file.
    QStringList valores; // the items as the import stores them
    // Both adders return the line, so a record is built as one chain in file order.
    Linha& t(const QString& s) {
        itens << QLatin1Char('"') + s + QLatin1Char('"');
        valores << s;
        return *this;
    }
    Linha& n(const QString& s) {
        itens << s;
        valores << s;
        return *this;
    }
    // A quoted text that holds a comma is still one item in the file, but writeDemoPayroll later
    // drops that comma.
    QString texto() const { return itens.join(QLatin1Char(',')); }
};

struct Agente {
    QString cpf, nome, mae, pai, endereco, telefone, nascimento, matricula, expediente, pisPasep, identidade,
        titulo;
    bool mulher = false;
    QDate posse;
    // The two amounts add up to the agent's share of the payroll total, so the items of a payroll
    // sum to Folha::total.
    qint64 base = 0, gratificacao = 0; // cents of the month
};

struct Item {
    QString codigo;
    // A UTF-8 literal, passed through plano only when the IR and ER lines are written.
    const char* descricao;
};

// The payroll of one unit and type in the month, with its staff.
struct Folha {
    qint64 empresa = 0;
    bool camara = false;
    QString orgao, unidade, tipo;
    // Cents. This is the sum of the unit's positive liquidations of this payroll type in the
    // month.
    qint64 total = 0;
    std::vector<Agente> agentes;
    // The Câmara flag alone picks between the two code families, 2xxx and 1xxx.
    Item base() const {
        return camara ? Item{u("2001"), "SUBSÍDIO DOS VEREADORES E SERVIDORES DA CÂMARA"}
                      : Item{u("1001"), "VENCIMENTO BASE DO CARGO EFETIVO"};
    }
    Item gratificacao() const {
        return camara ? Item{u("2002"), "GRATIFICAÇÃO DE REPRESENTAÇÃO DA CÂMARA"}
                      : Item{u("1002"), "GRATIFICAÇÃO DE DESEMPENHO INSTITUCIONAL"};
    }
    Item extinto() const {
        return camara ? Item{u("2099"), "ABONO PROVISÓRIO DA CÂMARA EXTINTO PELA RESOLUÇÃO 12"}
                      : Item{u("1099"), "ADICIONAL PROVISÓRIO DE LOCALIDADE EXTINTO PELO DECRETO 45"};
    }
};

// Builds the staff from a seed of entity, unit and type. The number of agents follows the month's
// total, but each hashed field uses only the key and the agent's index k. So agent k keeps the
// same CPF, registration, PIS, identity and voter number in every month that reaches index k.
void contrata(Folha& f, int year) {
    const QString chave = QString::number(f.empresa) + QLatin1Char('|') + f.orgao + QLatin1Char('|') +
                          f.unidade + QLatin1Char('|') + f.tipo;
    // The staff depends on the unit and the type, not on the month.
    Rng rng(fnv(chave));
    // 300000 cents is R$ 3,000. For example, a total of 4,500,000 cents gives 15 agents, a total
    // below R$ 3,000 still gives 1, and anything above R$ 900,000 is capped at 300.
    const int n = int(std::clamp<qint64>(f.total / 300000, 1, 300));
    const qint64 parte = f.total / n;
    const std::vector<City>& cidades = cities();
    for (int k = 0; k < n; ++k) {
        Agente a;
        a.mulher = rng.chance(55);
        a.nome = plano(personName(rng, a.mulher, 40));
        a.mae = plano(personName(rng, true, 40));
        a.pai = plano(personName(rng, false, 40));
        const QString base = chave + QLatin1Char('|') + QString::number(k);
        // The hash is reduced to a base between 100000000 and 899999999 before the CPF check
        // digits are added.
        a.cpf = digitsOf(cpfFromBase(100000000 + qint64(fnv(base) % 800000000u)));
        a.endereco = plano(rng.pick(streets()) + QLatin1Char(' ') + QString::number(rng.between(10, 1999)) +
                           u(" - ") + rng.pick(districts()) + u(" - ") + cidades.front().name + u("/CE"));
        a.telefone = cidades.front().ddd + QStringLiteral("9%1").arg(rng.between(81000000, 99999999));
        a.nascimento = ymd(QDate(rng.between(1958, 1997), rng.between(1, 12), rng.between(1, 28)));
        // Day 1 to 28, so the date is valid in every month.
        a.posse = QDate(rng.between(1995, year - 1), rng.between(1, 12), rng.between(1, 28));
        a.matricula = QStringLiteral("%1").arg(qint64(fnv(base + u("M")) % 1000000), 6, 10, QLatin1Char('0'));
        a.expediente =
            QString::number(a.posse.year()) + QStringLiteral("%1").arg(k + 1, 6, 10, QLatin1Char('0'));
        // The hash is reduced to nine digits, then a final 7 is appended and the number
        // zero-padded to ten digits behind a leading 1.
        a.pisPasep = QStringLiteral("1%1").arg(qint64(fnv(base + u("P")) % 1000000000u) * 10 + 7, 10, 10,
                                               QLatin1Char('0'));
        a.identidade =
            QStringLiteral("20%1").arg(qint64(fnv(base + u("R")) % 1000000000u), 11, 10, QLatin1Char('0'));
        a.titulo = QStringLiteral("0%1").arg(qint64(fnv(base + u("T")) % 1000000000u) * 100 + 7, 11, 10,
                                             QLatin1Char('0'));
        // The last agent takes the rounding remainder, so the shares add up to the total. For
        // 1000001 cents and 3 agents, the shares are 333333, 333333 and 333335.
        const qint64 cota = k == n - 1 ? f.total - parte * (n - 1) : parte;
        // The 80% is truncated and the bonus takes what is left, so no cent is lost.
        a.base = cota * 80 / 100;
        a.gratificacao = cota - a.base;
        f.agentes.push_back(a);
    }
}

// Collects the lines of the nine files in member vectors, one set per month. The vectors are never
// cleared, so a second call to arquivos on the same instance would append to what is already
// there.
class Gerador {
  public:
    Gerador(int year, int month, QString municipio)
        : year_(year), month_(month), municipio_(std::move(municipio)) {
        // For example, year 2024 and month 3 give "202403". It appears in the file names and as
        // the last item of most lines.
        anoMes_ = QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
        versao_ = QString::number(year) + u("00");
        // The issue date of every payroll line is the month's last workday.
        emissao_ = ymd(lastWorkday(year, month));
    }

    // Each agent yields one AP line, two CR lines and two AF lines, one per item. Each payroll
    // yields one FP line.
    std::vector<ArquivoFolhaDemo> arquivos(const std::vector<Folha>& folhas) {
        for (const Folha& f : folhas)
            for (const Agente& a : f.agentes) {
                ap_.push_back(agente(f, a));
                cr_.push_back(concessao(f, a, f.base()));
                cr_.push_back(concessao(f, a, f.gratificacao()));
                af_.push_back(itemFolha(f, a, f.base(), a.base));
                af_.push_back(itemFolha(f, a, f.gratificacao(), a.gratificacao));
            }
        std::map<QString, std::pair<Item, bool>> itens, extintos;
        for (const Folha& f : folhas) {
            fp_.push_back(folha(f));
            // Keyed by code, so an item shared by many units is listed once, and the IR and ER
            // files come out sorted by code.
            itens.emplace(f.base().codigo, std::pair{f.base(), false});
            itens.emplace(f.gratificacao().codigo, std::pair{f.gratificacao(), false});
            extintos.emplace(f.extinto().codigo, std::pair{f.extinto(), true});
        }
        for (const auto& [codigo, item] : itens)
            ir_.push_back(itemRemuneratorio(u("954"), item.first));
        for (const auto& [codigo, item] : extintos)
            er_.push_back(itemRemuneratorio(u("955"), item.first));
        // Movements come only from the first payroll, in query order (organ, unit, type, entity).
        if (!folhas.empty() && !folhas.front().agentes.empty()) movimentos(folhas.front());
        // Every file is returned even when it has no lines, and then its content is empty.
        return {arquivo(u("AP"), ap_), arquivo(u("DS"), ds_), arquivo(u("RA"), ra_),
                arquivo(u("IR"), ir_), arquivo(u("ER"), er_), arquivo(u("CR"), cr_),
                arquivo(u("SR"), sr_), arquivo(u("FP"), fp_), arquivo(u("AF"), af_)};
    }

  private:
    // Each file is named prefix, year-month and ".CPF", such as FP202403.CPF. Lines are encoded in
    // CP1252 and end in CRLF.
    ArquivoFolhaDemo arquivo(const QString& prefixo, const std::vector<Linha>& linhas) {
        ArquivoFolhaDemo a;
        a.nome = prefixo + anoMes_ + u(".CPF");
        for (const Linha& l : linhas) {
            a.conteudo += cp1252::encode(l.texto()) + "\r\n";
            a.itens.push_back(l.valores);
        }
        return a;
    }

    // Every record starts with its record code, the municipality, the version, the organ and the
    // unit. writeDemoPayroll takes that first item as the staging table's suffix.
    Linha unidade(const QString& registro, const Folha& f) const {
        Linha l;
        l.t(registro).t(municipio_).n(versao_).t(f.orgao).t(f.unidade);
        return l;
    }
    // Adds the items that identify the agent: CPF, the fixed C and J, and the file number.
    Linha chaveAgente(const QString& registro, const Folha& f, const Agente& a) const {
        Linha l = unidade(registro, f);
        l.t(a.cpf).t(u("C")).t(u("J")).t(a.expediente);
        return l;
    }

    // Besides the agent's own data, the line carries an entry date ten days before taking office
    // and act dates twelve years back.
    Linha agente(const Folha& f, const Agente& a) const {
        Linha l = chaveAgente(u("951"), f, a);
        l.t(u("1"))
            .n(ymd(a.posse.addDays(-10)))
            .t(u("1"))
            .t(u("0000000123"))
            .n(QStringLiteral("%1").arg(year_ - 12) + u("0315"))
            .n(QStringLiteral("%1").arg(year_ - 12) + u("0316"))
            .n(ymd(a.posse))
            .t(a.matricula)
            .t(u("1"))
            .t(u("1"))
            .t(u("2"))
            .t(f.camara ? u("411010") : u("411005"))
            .t(u("56"))
            .n(u("40"))
            .n(u("2"))
            .t(a.pisPasep)
            .t(a.identidade)
            .t(u("SSP/CE"))
            .t(a.titulo)
            .t(u("1"))
            .t(u("7"))
            .t(a.mulher ? u("F") : u("M"))
            .t(a.nome)
            .t(a.mae)
            .t(a.pai)
            .t(a.endereco)
            .t(a.telefone)
            .n(a.nascimento)
            .n(QString::number(fnv(a.cpf) % 4))
            .n(anoMes_);
        return l;
    }

    Linha concessao(const Folha& f, const Agente& a, const Item& item) const {
        Linha l = chaveAgente(u("956"), f, a);
        // The grant is dated on the day the agent took office, with publication the next day.
        l.n(item.codigo).t(a.expediente).t(u("1")).n(ymd(a.posse)).n(ymd(a.posse.addDays(1))).n(anoMes_);
        return l;
    }

    // Each line holds one item of one agent, with the value in reais.
    Linha itemFolha(const Folha& f, const Agente& a, const Item& item, qint64 valor) const {
        Linha l = unidade(u("959"), f);
        l.n(anoMes_)
            .t(f.tipo)
            .n(emissao_)
            .t(a.cpf)
            .t(u("C"))
            .t(u("J"))
            .t(a.expediente)
            .n(item.codigo)
            .n(reais(valor))
            .t(u("1"))
            .n(anoMes_)
            .n(u("40"));
        return l;
    }

    // The deduction is the total times 11 divided by 100, truncated. For example, 1234567 cents
    // gives 135802, written as "1358.02". The other six deductions are always zero.
    Linha folha(const Folha& f) const {
        Linha l = unidade(u("958"), f);
        // Deductions: the social security contribution (11%) of the payroll.
        l.n(anoMes_)
            .t(f.tipo)
            .n(emissao_)
            .n(anoMes_)
            .n(reais(f.total))
            .n(reais(f.total * 11 / 100))
            .n(reais(0))
            .n(reais(0))
            .n(reais(0))
            .n(reais(0))
            .n(reais(0))
            .n(reais(0));
        return l;
    }

    // The same layout serves the paid items (954) and the extinct ones (955). Both are dated three
    // years before the year.
    Linha itemRemuneratorio(const QString& registro, const Item& item) const {
        Linha l;
        const QString ano = QString::number(year_ - 3);
        l.t(registro)
            .t(municipio_)
            .n(item.codigo)
            .t(u("1"))
            .t(plano(u(item.descricao)))
            .t(u("1"))
            .t(u("0000000045"))
            .n(ano + u("0210"))
            .n(ano + u("0211"))
            .t(u("0000000045"))
            .n(ano + u("0220"))
            .n(ano + u("0221"))
            .t(u("1"))
            .n(anoMes_);
        return l;
    }

    // The month's dismissal, re-admission and suspension, in the first
    // payroll's staff.
    void movimentos(const Folha& f) {
        // Never zero, because contrata gives every payroll at least one agent and the caller
        // checks for an empty staff.
        const int n = int(f.agentes.size());
        const QDate dia = workday(QDate(year_, month_, 10));
        const QDate publicado = workday(dia.addDays(1));
        // The three picks use consecutive indices. For month 5 and 15 agents, they are 5, 6 and 7.
        // With one agent, all three fall on the same person; with two, the dismissed agent is also
        // the suspended one.
        const Agente& saiu = f.agentes[size_t((month_ * 7) % n)];
        Linha ds = chaveAgente(u("952"), f, saiu);
        // The act number is the year followed by month times ten plus one, padded to six digits.
        // For 2024, month 5, that is "2024000051". Re-admission uses +2 and suspension +3.
        ds.t(QString::number(year_) + QStringLiteral("%1").arg(month_ * 10 + 1, 6, 10, QLatin1Char('0')));
        // Months 3, 6, 9 and 12 give a death with a pensioner. Other months give code E with four
        // blank pensioner fields, so both kinds of line have the same number of items.
        if (month_ % 3 == 0) {
            // Seeded from the CPF, so the pensioner's name repeats across runs; the pensioner is
            // of the other sex.
            Rng rng(fnv(saiu.cpf));
            const QString pensionista = plano(personName(rng, !saiu.mulher, 40));
            ds.t(u("O")).t(u("1")).n(ymd(dia)).n(ymd(publicado));
            ds.t(digitsOf(cpfFromBase(100000000 + qint64(fnv(saiu.cpf + u("P")) % 800000000u))))
                .t(pensionista)
                .t(saiu.endereco)
                .t(saiu.telefone);
        } else {
            ds.t(u("E"))
                .t(u("1"))
                .n(ymd(dia))
                .n(ymd(publicado))
                .t(QString())
                .t(QString())
                .t(QString())
                .t(QString());
        }
        ds.n(anoMes_);
        ds_.push_back(ds);

        const Agente& voltou = f.agentes[size_t((month_ * 7 + 1) % n)];
        Linha ra = chaveAgente(u("953"), f, voltou);
        ra.t(QString::number(year_ - 1) + u("000077"))
            .t(QString::number(year_) + QStringLiteral("%1").arg(month_ * 10 + 2, 6, 10, QLatin1Char('0')))
            .t(u("2"))
            .t(u("1"))
            .n(ymd(dia))
            .n(ymd(publicado))
            .t(u("1"))
            .t(u("0000000123"))
            .n(QStringLiteral("%1").arg(year_ - 12) + u("0315"))
            .n(QStringLiteral("%1").arg(year_ - 12) + u("0316"))
            .n(anoMes_);
        ra_.push_back(ra);

        const Agente& suspenso = f.agentes[size_t((month_ * 7 + 2) % n)];
        Linha sr = chaveAgente(u("957"), f, suspenso);
        sr.n(f.gratificacao().codigo)
            .t(QString::number(year_) + QStringLiteral("%1").arg(month_ * 10 + 3, 6, 10, QLatin1Char('0')))
            .t(u("1"))
            .n(ymd(dia))
            .n(ymd(publicado))
            .n(anoMes_);
        sr_.push_back(sr);
    }

    int year_, month_;
    QString municipio_, anoMes_, versao_, emissao_;
    std::vector<Linha> ap_, ds_, ra_, ir_, er_, cr_, sr_, fp_, af_;
};

} // namespace

// Lists the entities whose type is neither 2 nor 99, in entity order. The Câmara flag is set from
// type 2, so payrolls drawn from this list never use the 2xxx codes.
QList<qint64> entidadesFolhaDemo(db::Transaction& tx) {
    QList<qint64> out;
    for (const db::Row& r : tx.query(
             QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE TIPO NOT IN (2, 99) ORDER BY EMPRESA")))
        out << r[0].toInt();
    return out;
}

std::vector<ArquivoFolhaDemo> arquivosFolhaDemo(db::Transaction& tx, int year, int month,
                                                const QList<qint64>& entidades) {
    QStringList lista;
    for (qint64 e : entidades)
        lista << QString::number(e);
    // A placeholder keeps the IN list from being empty, so the statement stays valid SQL when no
    // entity is given.
    if (lista.isEmpty()) lista << QStringLiteral("-1");
    const QDate inicio(year, month, 1);
    const QDate fim(year, month, inicio.daysInMonth());
    // The liquidations the liquidations record counts as payroll: those with
    // a payroll type (not blank, not "00").
    const db::ResultSet rs = tx.query(
        QStringLiteral("SELECT Z.EMPRESA, Z.TIPO AS TIPO_EMPRESA, Z.CODMUNTCE, B.ORGAO, B.UNIDADE, "
                       "CAST(TRIM(A.TCMCE_TIPOFOLHA) AS VARCHAR(2)) AS TIPO, SUM(A.VADEM) AS VADEM "
                       "FROM VIEWLIQ A "
                       "INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
                       "INNER JOIN DESDIS B ON B.FICHA = D.FICHA "
                       "INNER JOIN TABEMPRESA Z ON Z.EMPRESA = B.EMPRESA "
                       "INNER JOIN DESFOR C ON C.CODIF = D.CODIF "
                       "WHERE A.DATAE >= ? AND A.DATAE <= ? AND B.EXTRA = 'N' AND A.VADEM > 0 "
                       "AND TRIM(A.TCMCE_TIPOFOLHA) <> '' AND TRIM(A.TCMCE_TIPOFOLHA) <> '00' "
                       "AND Z.EMPRESA IN (") +
            lista.join(QLatin1Char(',')) + QStringLiteral(") GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 4, 5, 6, 1"),
        {inicio, fim});
    // Each row is one payroll: entity, organ, unit and type, with its total for the month.
    std::vector<Folha> folhas;
    QString municipio;
    for (const db::Row& r : rs) {
        Folha f;
        f.empresa = r["EMPRESA"].toInt();
        f.camara = r["TIPO_EMPRESA"].toInt() == 2;
        f.orgao = sim::ZeroEsquerda(2, r["ORGAO"].toString());
        f.unidade = sim::ZeroEsquerda(2, r["UNIDADE"].toString());
        f.tipo = r["TIPO"].toString();
        f.total = cents(r["VADEM"]);
        // The municipality code comes from the first row that has one, padded to three digits.
        if (municipio.isEmpty() && !r["CODMUNTCE"].isNull())
            municipio = QStringLiteral("%1").arg(r["CODMUNTCE"].toInt(), 3, 10, QLatin1Char('0'));
        contrata(f, year);
        folhas.push_back(std::move(f));
    }
    // When no row had a code, the lowest-numbered entity with one is used instead, and "000" when
    // none has it.
    if (municipio.isEmpty()) {
        const db::Row r =
            tx.first(QStringLiteral("SELECT FIRST 1 CODMUNTCE FROM TABEMPRESA WHERE CODMUNTCE IS NOT "
                                    "NULL ORDER BY EMPRESA"));
        municipio = QStringLiteral("%1").arg(r.size() ? r[0].toInt() : 0, 3, 10, QLatin1Char('0'));
    }
    return Gerador(year, month, municipio).arquivos(folhas);
}

// Instead of writing files, fills the staging tables with the same items for each of the twelve
// months.
void writeDemoPayroll(db::Transaction& tx, int year) {
    const QList<qint64> entidades = entidadesFolhaDemo(tx);
    for (int month = 1; month <= 12; ++month)
        for (const ArquivoFolhaDemo& a : arquivosFolhaDemo(tx, year, month, entidades)) {
            // A file with no lines has no record code to name its table, so it is skipped.
            if (a.itens.empty()) continue;
            // Items in the order of the staging table's columns; each loses
            // its first comma and its blanks, as the import stores it.
            const QString tabela = QStringLiteral("SIM") + a.itens.front().front();
            QStringList marcas;
            for (qsizetype i = 0; i < a.itens.front().size(); ++i)
                marcas << QStringLiteral("?");
            const QString insert = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" VALUES (") +
                                   marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
            for (const QStringList& linha : a.itens) {
                db::Params p;
                for (QString item : linha) {
                    // Only the first comma is removed. An address such as "RUA A, 10" loses it,
                    // while "1234.50" is unchanged.
                    const qsizetype virgula = item.indexOf(QLatin1Char(','));
                    if (virgula >= 0) item.remove(virgula, 1);
                    p.emplace_back(item.trimmed());
                }
                tx.execute(insert, p);
            }
        }
}

// Creates the folder, then writes each file through QSaveFile, which replaces the target only on
// commit. The loop stops at the first failure; files already committed stay on disk, and a null
// erro simply skips the message.
bool gravaArquivosFolhaDemo(const std::vector<ArquivoFolhaDemo>& arquivos, const QString& pasta,
                            QString* erro) {
    if (!QDir().mkpath(pasta)) {
        if (erro) *erro = QStringLiteral("não foi possível criar a pasta ") + pasta;
        return false;
    }
    for (const ArquivoFolhaDemo& a : arquivos) {
        QSaveFile f(QDir(pasta).filePath(a.nome));
        // A short write also counts as failure. The uncommitted QSaveFile is then discarded,
        // leaving any earlier file of that name untouched.
        if (!f.open(QIODevice::WriteOnly) || f.write(a.conteudo) != a.conteudo.size() || !f.commit()) {
            if (erro)
                *erro = QStringLiteral("não foi possível gravar ") + f.fileName() + QStringLiteral(": ") +
                        f.errorString();
            return false;
        }
    }
    return true;
}

} // namespace velm::hostdb::demo
