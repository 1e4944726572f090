// Records that take what the run reads once instead of each joining it —
// the month-end commitment situation (604, 611), the units of the entities
// (301, 303, 401, 403, 609), the year's extra-budget receipts summed before the units
// are joined (303), the rows 980 read (984) — give the files and log rows
// their literal statements give, on the demo municipality with the quirks
// those shortcuts must keep: two units with one entity's code, codes with
// blanks and leading zeros, a code that is not a number, commitments dated
// after the month whose payments fall in it. 614, which starts from the
// extra-budget allocations instead of the month's payment lines, is checked
// the same way.
#include "support/fixture.h"
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/runsupport.h"

#include "engine/simrun.h"
#include "hostdb/standin.h"
#include "records/records.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;
using namespace Qt::Literals::StringLiterals;

namespace {

// 604 and 611 joined to the procedure, as written before the situation was
// read once per run.
const QString kLiteral604 = uR"(
SELECT
  C.ORGAO,
  C.UNIDADE,
  Z.EMPRESA,
  B.DATAE AS DTEMP,
  B.NEMPG,
  A.NUMSUB,
  A.PKEMP,
  EXTRACT(YEAR FROM A.DTPAG) AS ANO,
  EXTRACT(MONTH FROM A.DTPAG) AS MES,
  A.DTPAG,
  C.CODLO,
  SUM(A.VAPAG) AS "VAPAG",
  SUM(S.APAGAR) AS "PAGAR"
FROM
  VIEWVAPAG A
  INNER JOIN SITUACAO(:DataFinal) S ON S.PKEMP = A.PKEMP
  INNER JOIN DESPES B     ON B.PKEMP   = A.PKEMP
  INNER JOIN DESFOR D     ON D.CODIF   = B.CODIF
  INNER JOIN DESDIS C     ON C.FICHA   = B.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = C.EMPRESA
WHERE
  (A.DTPAG + 0 >= :DataInicial AND A.DTPAG + 0 <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND ((C.EXTRA = 'N') OR (C.EXTRA='S' AND C.BALCO LIKE '3211%'))
  AND (B.VADEM > 0)
  AND (C.ORGAO IS NULL OR TRIM(C.ORGAO) <> '99')
GROUP BY 1,2,3,4,5,6,7,8,9,10,11
ORDER BY 1,2,5,6,7)"_s;

const QString kLiteral611 = uR"(
SELECT
  C.ORGAO,
  C.UNIDADE,
  C.CODLO,
  B.DATAE AS DTEMP,
  B.NEMPG,
  A.NUMSUB,
  A.PKEMP,
  EXTRACT(YEAR FROM A.DTPAG) AS ANO,
  EXTRACT(MONTH FROM A.DTPAG) AS MES,
  A.DTPAG,
  SUM(A.VAPAG*-1) AS "VAPAG"
FROM
  VIEWVAPAG A
  INNER JOIN SITUACAO(:DataFinal) S ON S.PKEMP = A.PKEMP
  INNER JOIN DESPES B     ON B.PKEMP   = A.PKEMP
  INNER JOIN DESFOR D     ON D.CODIF   = B.CODIF
  INNER JOIN DESDIS C     ON C.FICHA   = B.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = C.EMPRESA
WHERE
  (A.DTPAG + 0 >= :DataInicial AND A.DTPAG + 0 <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (C.EXTRA = 'N')
  AND (A.VAPAG < 0)
GROUP BY 1,2,3,4,5,6,7,8,9,10
ORDER BY 1,2,5,6,7,10)"_s;

// 301 as a UNION ALL of its two parts, each reading the procedure.
const QString kLiteral301 = uR"(
SELECT
  A.FICHA,
  COALESCE(A.N6, A.N5, A.N4, A.N3, A.N2) AS CODRE,
  TU.ORGAO,
  TU.UNIDADE,
  CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL,
  SUM(A.MES) AS MES,
  SUM(A.ATUAL) AS ATUAL,
  CAST(0 AS DOUBLE PRECISION) AS MES_ANULA,
  CAST(0 AS DOUBLE PRECISION) AS ATUAL_ANULA
FROM
  RECEITA_NIVEL(:DataInicial, :DataFinal) A
  INNER JOIN RECDIS R        ON R.FICHA      = A.FICHA
  INNER JOIN RECTAB T        ON T.CODRE      = R.CODRE
  INNER JOIN TABEMPRESA E    ON E.EMPRESA    = R.EMPRESA
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = R.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = R.FONCODIGO
  LEFT JOIN TABUNIDADE TU    ON NUMERO_TCE(TU.CODTCE) = R.EMPRESA
WHERE
  (R.EXTRA = 'N')
  AND (E.EMPRESA IN (:ListaEntidades))
GROUP BY 1, 2, 3, 4, 5, 6
UNION ALL
SELECT
  A.FICHA,
  COALESCE(A.N6, A.N5, A.N4, A.N3, A.N2) AS CODRE,
  TU.ORGAO,
  TU.UNIDADE,
  CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL,
  CAST(0 AS DOUBLE PRECISION) AS MES,
  CAST(0 AS DOUBLE PRECISION) AS ATUAL,
  SUM(A.MES) AS MES_ANULA,
  SUM(A.ATUAL) AS ATUAL_ANULA
FROM
  RECEITA_NIVEL(:DataInicial, :DataFinal) A
  INNER JOIN RECDIS R        ON R.FICHA      = A.FICHA
  INNER JOIN RECTAB T        ON T.CODRE      = R.CODRE
  INNER JOIN TABEMPRESA E    ON E.EMPRESA    = R.EMPRESA
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = R.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = R.FONCODIGO
  LEFT JOIN TABUNIDADE TU    ON NUMERO_TCE(TU.CODTCE) = R.EMPRESA
WHERE
  (R.EXTRA = 'N')
  AND (A.MES < 0)
  AND (E.EMPRESA IN (:ListaEntidades))
GROUP BY 1, 2, 3, 4, 5, 6
HAVING SUM(A.ORCADA_INICIAL) > 0)"_s;

// 303 with the units joined to every receipt.
const QString kLiteral303 = uR"(
SELECT
  E.EMPRESA,
  COALESCE(R.BALCO_TCE, R.BALCO) AS COD_TCE,
  TU.ORGAO,
  TU.UNIDADE,
  CAST(SUM(A.VAREC) AS DOUBLE PRECISION) AS "ACUMULADO",
  COALESCE((
    SELECT
      CAST(SUM(MA.VAREC) AS DOUBLE PRECISION)
    FROM
      RECEIT MA
      INNER JOIN RECDIS     MR ON MR.FICHA = MA.FICHA
      INNER JOIN RECTAB     MT ON MT.CODRE = MR.CODRE
      INNER JOIN TABEMPRESA ME ON ME.EMPRESA = MR.EMPRESA
    WHERE
      (MR.EXTRA='S')
      AND (MA.DTLAN >= :DataInicial AND MA.DTLAN <= :DataFinal)
      AND (ME.EMPRESA = E.EMPRESA)
      AND (COALESCE(MR.BALCO_TCE, MR.BALCO) = COALESCE(R.BALCO_TCE, R.BALCO))
  ), 0) AS "MES"
FROM
  RECEIT A
  INNER JOIN RECDIS     R ON R.FICHA   = A.FICHA
  INNER JOIN RECTAB     T ON T.CODRE   = R.CODRE
  INNER JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA
  LEFT JOIN TABUNIDADE TU ON NUMERO_TCE(TU.CODTCE) = R.EMPRESA
WHERE
  (R.EXTRA='S')
  AND (A.DTLAN <= :DataFinal)
  AND (E.EMPRESA IN (:ListaEntidades))
GROUP BY 1, COALESCE(R.BALCO_TCE, R.BALCO), 3, 4
ORDER BY 3, 4, 2)"_s;

// 614 starting from the month's payment lines.
const QString kLiteral614 = uR"(
SELECT DISTINCT
  SUBSTRING(B.CODLO FROM 1 FOR 2) AS ORGAO,
  SUBSTRING(B.CODLO FROM 3 FOR 2) AS UNIDADE,
  A.NEMPG, Z.CODIGO_ORG, Z.EMPRESA, D.BANCO, D.AGENCIA, D.CONTAC,
  COALESCE(B.BALCO_TCE, B.BALCO) AS COD_TCE,
  R.CHEQN, EXTRACT(YEAR FROM A.DATAE) AS "ANO", EXTRACT(MONTH FROM A.DATAE) AS "MES",
  R.DTLAN, R.ID, D.BALCO AS "BALCO_CONTA", F.NOME,
  R.VALOR,
  COALESCE((
    SELECT
      SUM(DES_R.VALOR)
    FROM
      RATEIO_PAGAMENTO DES_R
    WHERE
      (DES_R.DTLAN >= :DataInicial AND DES_R.DTLAN <= :DataFinal)
      AND (UPPER(DES_R.CHEQN) = UPPER('DESCONTO'))
      AND (DES_R.PKEMP = A.PKEMP)
  ), 0) AS "DESCO",
  A.ANO_RESTO
FROM
  DESPES A
  INNER JOIN RATEIO_PAGAMENTO R ON R.PKEMP   = A.PKEMP
  LEFT  JOIN DESCON D           ON D.CONTA   = R.CONTA
  INNER JOIN DESDIS B           ON B.FICHA   = A.FICHA
  LEFT  JOIN EXTRA  X           ON X.EXTRA   = B.FICHA
  INNER JOIN TABEMPRESA Z       ON Z.EMPRESA = B.EMPRESA
  LEFT  JOIN DESFOR F           ON F.CODIF   = A.CODIF
WHERE
  (B.EXTRA = 'S')
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (R.DTLAN >= :DataInicial AND R.DTLAN <= :DataFinal)
  AND (UPPER(R.CHEQN) <> UPPER('DESCONTO') OR (R.CHEQN IS NULL))
ORDER BY 1, 2, 3, 14)"_s;

// The units joined by the number of their code alone, each row taking the
// joined unit's columns.
QString unitsByNumberAlone(QString sql) {
    static const QRegularExpression column(uR"(UNIDADE_DA_ENTIDADE\(\w+\.EMPRESA, (\w+)\))"_s);
    static const QRegularExpression join(uR"(JUNTA_UNIDADES\((\w+\.EMPRESA)\))"_s);
    const QString before = sql;
    sql.replace(column, u"TU.\\1"_s);
    sql.replace(join, u"LEFT JOIN TABUNIDADE TU ON NUMERO_TCE(TU.CODTCE) = \\1"_s);
    EXPECT_NE(sql, before) << "the statement no longer takes the units of the run's entities";
    EXPECT_FALSE(sql.contains(u"UNIDADE_DA_ENTIDADE"_s) || sql.contains(u"JUNTA_UNIDADES"_s))
        << sql.toStdString();
    return sql.replace(u"E.FICHA + 0"_s, u"E.FICHA"_s);
}

const RecordLayout& layoutOf(const QString& code) {
    for (const RecordLayout* l : records::allLayouts())
        if (l->code == code) return *l;
    throw std::logic_error("no layout " + code.toStdString());
}

// The record as its literal statement writes it: no hooks that take rows
// from the run's shared reads.
RecordLayout literal(const QString& code, const QString& sql) {
    RecordLayout l = layoutOf(code);
    l.sql = sql;
    l.sqlFor = nullptr;
    l.adjustRow = nullptr;
    l.custom = nullptr;
    return l;
}

struct MarchRun {
    std::vector<LogRow> log;
    RunResult result;
};

MarchRun runMarch(test::Fixture& fx, const QString& out, const WriterSet& writers) {
    RunParams p = test::runParams(fx, 3, {u"BAL"_s, u"DCR"_s, u"DCD"_s, u"PAT"_s});
    p.diretorio = out;
    QDir().mkpath(out);
    test::RecordingHost host;
    SimRun run(*fx.conn, host, p, writers);
    MarchRun r;
    r.result = run.run();
    r.log = run.log().rows();
    return r;
}

// The file's bytes as Latin-1 text (shown as text when they differ).
QString bytesOf(const QString& path) {
    QFile f(path);
    return QString::fromLatin1(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)"));
}

// The shared and the literal versions of the records, run side by side on
// the fixture as it is.
void compareWithLiterals(test::Fixture& fx, const QString& tag) {
    SCOPED_TRACE(tag.toStdString());
    const QString sharedDir = fx.dir.filePath(tag + u"/compartilhado/"_s);
    const QString literalDir = fx.dir.filePath(tag + u"/literal/"_s);
    const MarchRun shared = runMarch(fx, sharedDir, records::allWriters());

    std::map<QString, RecordLayout> literals;
    literals.emplace(u"604"_s, literal(u"604"_s, kLiteral604));
    literals.emplace(u"611"_s, literal(u"611"_s, kLiteral611));
    literals.emplace(u"303"_s, literal(u"303"_s, kLiteral303));
    literals.emplace(u"614"_s, literal(u"614"_s, kLiteral614));
    literals.emplace(u"301"_s, literal(u"301"_s, kLiteral301));
    for (const QString& code : {u"401"_s, u"403"_s, u"609"_s})
        literals.emplace(code, literal(code, unitsByNumberAlone(layoutOf(code).sql)));
    literals.emplace(u"984"_s, literal(u"984"_s, layoutOf(u"984"_s).sql));
    WriterSet writers = records::allWriters();
    for (const auto& [code, layout] : literals)
        writers[code] = [&l = layout](SimRun& run) { runRecord(run, l); };
    const MarchRun literal = runMarch(fx, literalDir, writers);

    EXPECT_EQ(shared.result.outcome, literal.result.outcome);
    EXPECT_EQ(shared.log, literal.log);
    for (const QString& prefix :
         {u"BR"_s, u"RX"_s, u"TR"_s, u"TX"_s, u"NP"_s, u"DP"_s, u"EG"_s, u"XD"_s, u"RP"_s}) {
        const QString name = prefix + u"201503."_s;
        const QStringList files = QDir(literalDir + u"PAAAA/"_s).entryList({name + u"*"_s});
        ASSERT_EQ(files.size(), 1) << prefix.toStdString();
        const QString want = bytesOf(literalDir + u"PAAAA/"_s + files[0]);
        EXPECT_EQ(bytesOf(sharedDir + u"PAAAA/"_s + files[0]), want) << files[0].toStdString();
        EXPECT_GT(want.size(), 0) << files[0].toStdString();
    }
}

} // namespace

TEST(SharedReads, GiveWhatTheLiteralStatementsGive) {
    test::Fixture fx;
    fx.conn.reset();
    hostdb::StandInOptions o;
    o.path = fx.path;
    o.demo = true;
    o.replace = true;
    hostdb::createStandIn(o);
    fx.conn = db::Connection::open(test::embeddedAdmin(fx.path));

    // The demo as it is: each entity has one unit (read without a join).
    compareWithLiterals(fx, u"demo"_s);

    // A second unit with the Prefeitura's code (blanks around), one with the
    // fund's code zero-filled, one whose code is not a number.
    const char* unit = "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) "
                       "VALUES ('02', ?, '01', ?, NULL, ?)";
    fx.exec(unit, {"41", "SECRETARIA EXTRA", " 1 "});
    fx.exec(unit, {"42", "FUNDO ZERADO", "003"});
    fx.exec(unit, {"43", "CODIGO ERRADO", "X3"});
    // Commitments dated after March whose payment (one of them a reversal)
    // falls in March: the month-end situation has no row for them.
    fx.exec(
        "UPDATE DESPES SET DATAE = '2015-04-02' WHERE PKEMP IN ("
        "(SELECT MIN(PKEMP) FROM DESSUB WHERE DTPAG BETWEEN '2015-03-01' AND '2015-03-31' AND VADEM > 0), "
        "(SELECT MIN(PKEMP) FROM DESSUB WHERE DTPAG BETWEEN '2015-03-01' AND '2015-03-31' AND VADEM < 0))");

    // And a reversal in March of a commitment the situation has.
    fx.exec("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DTLAN, DTPAG, VADEM) "
            "SELECT FIRST 1 S.PKEMP, 900, S.NUMLIQ, S.DTPAG, S.DTPAG, -10 FROM DESSUB S "
            "JOIN DESPES D ON D.PKEMP = S.PKEMP JOIN DESDIS C ON C.FICHA = D.FICHA "
            "WHERE S.DTPAG BETWEEN '2015-03-01' AND '2015-03-31' AND S.VADEM > 0 AND C.EXTRA = 'N' "
            "AND D.DATAE <= '2015-03-31' ORDER BY S.PKEMP DESC");

    // A budget revenue allocation whose month is negative (a reversal larger
    // than the month's receipts): 301's part of reversals has a line.
    fx.exec("INSERT INTO RECEIT (PKREC, NLANC, FICHA, CONTA, DTLAN, DTREC, HISTO, VAREC) "
            "SELECT FIRST 1 (SELECT MAX(PKREC) + 1 FROM RECEIT), 99999, R.FICHA, A.CONTA, A.DTLAN, A.DTREC, "
            "'ESTORNO', -1000000 FROM RECEIT A JOIN RECDIS R ON R.FICHA = A.FICHA "
            "WHERE R.EXTRA = 'N' AND R.EMPRESA = 1 AND R.TOTOR > 0 "
            "AND A.DTLAN BETWEEN '2015-03-01' AND '2015-03-31' ORDER BY A.PKREC");

    compareWithLiterals(fx, u"peculiaridades"_s);

    // The quirks were met: the second unit of the Prefeitura has lines of
    // its own, and the payments of the later commitments are left out.
    const QString dp = bytesOf(fx.dir.filePath(u"peculiaridades/literal/PAAAA/DP201503.DCD"_s));
    EXPECT_TRUE(dp.contains(u"\"41\",\"01\""_s)) << "no line of the second unit";

    const auto count = [&](const QString& sql) { return test::consulta(*fx.conn, sql)[0][0].toInt(); };
    EXPECT_GE(count(u"SELECT COUNT(*) FROM RECEITA_NIVEL(DATE '2015-03-01', DATE '2015-03-31') A "
                    "WHERE A.MES < 0 AND A.ORCADA_INICIAL > 0 AND A.EMPRESA = 1"_s),
              1)
        << "no line of 301's reversals";
    const qint64 paymentsOfLaterCommitments =
        count(u"SELECT COUNT(*) FROM DESSUB S JOIN DESPES D ON D.PKEMP = S.PKEMP "
              "WHERE S.DTPAG BETWEEN '2015-03-01' AND '2015-03-31' AND D.DATAE > '2015-03-31'"_s);
    EXPECT_GE(paymentsOfLaterCommitments, 2);
}
