// Expense documents of the demo municipality. Every month some liquidations
// of each entity are reversed a few days after their entry (the invoice was
// wrong) and entered again on the same day, and some withholding remittances
// are partly reversed: the excess comes back to the account it was paid from,
// as a negative entry of the same extra-budget account with its own payment
// line. Both stay within the month, so the month's net liquidations and the
// payments of the commitments do not change.
#include "demo_dcd.h"

#include "db/firebird.h"
#include "demo_support.h"

#include <algorithm>
#include <map>
#include <set>

namespace velm::hostdb::demo {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

qint64 cents(const db::Value& v) {
    if (v.isNull()) return 0;
    return v.toDecimal().toString(2).remove(QLatin1Char('.')).toLongLong();
}

// A day a few business days after `d`, or nothing when it leaves the month.
QDate laterInMonth(Rng& rng, QDate d) {
    const QDate later = workday(d.addDays(rng.between(1, 4)));
    return later.month() == d.month() && later.year() == d.year() ? later : QDate();
}

// Candidates grouped by entity and month, in the order the statement gave them.
using PorMes = std::map<std::pair<qint64, int>, std::vector<db::Row>>;

PorMes porEntidadeEMes(db::Transaction& tx, const QString& sql, const char* dateColumn) {
    PorMes out;
    for (const db::Row& r : tx.query(sql))
        out[{r["EMPRESA"].toInt(), r[dateColumn].toDate().month()}].push_back(r);
    return out;
}

// Liquidations of budget lines (not payroll) reversed and entered again.
void reverseLiquidations(db::Transaction& tx, Rng& rng, int perMonth) {
    const PorMes candidates = porEntidadeEMes(tx, QStringLiteral(R"(
SELECT B.EMPRESA, L.PKEMP, L.NUMSUB, L.DATAE, L.VADEM, L.NUMLIQ,
  (SELECT MAX(U.NUMSUB) FROM DESLIQ U WHERE U.PKEMP = L.PKEMP) AS ULTIMA
FROM DESLIQ L
  INNER JOIN DESPES D ON D.PKEMP = L.PKEMP
  INNER JOIN DESDIS B ON B.FICHA = D.FICHA
WHERE B.EXTRA = 'N' AND L.VADEM > 0 AND L.NUMSUBA IS NULL AND L.TCMCE_TIPOFOLHA IS NULL
  AND D.TCMCE_TIPOFOLHA IS NULL AND D.ANO_RESTO IS NULL
  AND NOT EXISTS (SELECT 1 FROM DESLIQ R WHERE R.PKEMP = L.PKEMP AND R.NUMSUBA IS NOT NULL)
ORDER BY B.EMPRESA, L.DATAE, L.PKEMP, L.NUMSUB)"),
                                              "DATAE");
    std::map<qint64, qint64> numliq;
    for (const db::Row& r : tx.query(QStringLiteral(
             "SELECT B.EMPRESA, MAX(L.NUMLIQ) FROM DESLIQ L INNER JOIN DESPES D ON D.PKEMP = L.PKEMP "
             "INNER JOIN DESDIS B ON B.FICHA = D.FICHA GROUP BY B.EMPRESA")))
        numliq[r[0].toInt()] = r[1].toInt();
    std::set<qint64> reversed; // one reversal per commitment
    const QString insert = QStringLiteral("INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, DATAE, VADEM, "
                                          "TCMCE_TIPOFOLHA, HISTO) VALUES (?,?,?,?,?,?,?,?)");
    for (const auto& [key, rows] : candidates) {
        std::vector<db::Row> pool = rows;
        rng.shuffle(pool);
        int done = 0;
        for (const db::Row& l : pool) {
            if (done == perMonth) break;
            const qint64 pkemp = l["PKEMP"].toInt();
            if (reversed.count(pkemp)) continue;
            const QDate back = laterInMonth(rng, l["DATAE"].toDate());
            if (!back.isValid()) continue;
            const qint64 last = l["ULTIMA"].toInt();
            const qint64 value = cents(l["VADEM"]);
            const QString numero = l["NUMLIQ"].toString();
            tx.execute(insert,
                       {pkemp, last + 1, l["NUMSUB"], ++numliq[key.first], back, Decimal(-value, 2),
                        db::Value(),
                        u("ESTORNO DA LIQUIDAÇÃO Nº ") + numero + u(" POR ERRO NO DOCUMENTO FISCAL")});
            tx.execute(insert,
                       {pkemp, last + 2, db::Value(), ++numliq[key.first], back, Decimal(value, 2),
                        db::Value(),
                        u("NOVA LIQUIDAÇÃO EM SUBSTITUIÇÃO À LIQUIDAÇÃO Nº ") + numero + u(" ESTORNADA")});
            reversed.insert(pkemp);
            ++done;
        }
    }
}

// Withholding remittances (extra-budget accounts 2188...) paid from a bank
// account, partly reversed a few days later.
void reverseRemittances(db::Transaction& tx, Rng& rng, int perMonth) {
    const PorMes candidates = porEntidadeEMes(tx, QStringLiteral(R"(
SELECT B.EMPRESA, A.PKEMP, A.NEMPG, A.FICHA, A.CODIF, A.PRODU, R.CONTA, R.DTLAN, R.VALOR
FROM DESPES A
  INNER JOIN DESDIS B           ON B.FICHA = A.FICHA
  INNER JOIN RATEIO_PAGAMENTO R ON R.PKEMP = A.PKEMP
  INNER JOIN DESCON C           ON C.CONTA = R.CONTA
WHERE B.EXTRA = 'S' AND B.BALCO STARTING WITH '2188' AND A.VADEM > 0 AND R.VALOR > 0
  AND C.BANCO <> '000'
ORDER BY B.EMPRESA, R.DTLAN, R.ID)"),
                                              "DTLAN");
    qint64 pkemp = tx.first(QStringLiteral("SELECT MAX(PKEMP) FROM DESPES"))[0].toInt();
    qint64 id = tx.first(QStringLiteral("SELECT MAX(ID) FROM RATEIO_PAGAMENTO"))[0].toInt();
    std::map<qint64, qint64> nempg;
    for (const db::Row& r :
         tx.query(QStringLiteral("SELECT B.EMPRESA, MAX(D.NEMPG) FROM DESPES D "
                                 "INNER JOIN DESDIS B ON B.FICHA = D.FICHA GROUP BY B.EMPRESA")))
        nempg[r[0].toInt()] = r[1].toInt();
    for (const auto& [key, rows] : candidates) {
        std::vector<db::Row> pool = rows;
        rng.shuffle(pool);
        int done = 0;
        for (const db::Row& p : pool) {
            if (done == perMonth) break;
            const QDate back = laterInMonth(rng, p["DTLAN"].toDate());
            if (!back.isValid()) continue;
            const qint64 value = std::max<qint64>(100, cents(p["VALOR"]) * rng.between(50, 200) / 1000);
            ++pkemp;
            tx.execute(
                QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, TPEM, PRODU, VADEM) "
                               "VALUES (?,?,?,?,?,?,?,?)"),
                {pkemp, ++nempg[key.first], p["FICHA"], p["CODIF"], back, QStringLiteral("OR"),
                 u("ESTORNO DE VALOR RECOLHIDO A MAIOR NO EMPENHO Nº ") + p["NEMPG"].toString() + u("/") +
                     QString::number(back.year()) + u(", DEVOLVIDO À CONTA DE ORIGEM EM ") +
                     back.toString(QStringLiteral("dd/MM/yyyy")),
                 Decimal(-value, 2)});
            tx.execute(
                QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NUMSUB, DTLAN, CONTA, CHEQN, VALOR) "
                               "VALUES (?,?,?,?,?,?,?)"),
                {++id, pkemp, 1, back, p["CONTA"], db::Value(), Decimal(-value, 2)});
            ++done;
        }
    }
}

} // namespace

void writeDemoExpenseDocuments(db::Transaction& tx, int year, int scale) {
    Rng rng(std::uint32_t(year) * 2246822519u ^ (std::uint32_t(scale) * 3266489917u + 0xDCDu));
    const int perMonth = 1 + (std::max(1, scale) - 1) / 4;
    reverseLiquidations(tx, rng, perMonth);
    reverseRemittances(tx, rng, perMonth);
}

} // namespace velm::hostdb::demo
