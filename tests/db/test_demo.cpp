// The demo municipality: reproducible, accepted by the run's preconditions,
// and rich enough that the statements of the budget and monthly files find rows.
#include "support/tempdb.h"

#include "db/firebird.h"
#include "hostdb/demo_support.h"
#include "hostdb/standin.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace velm;

namespace {

// Builds the demo database for year 2015 at scale 1 in the given folder and returns its path; the
// fixture and the repeatability test call it with the same options, so their rows can be compared.
QString createDemo(const QTemporaryDir& dir, const QString& name) {
    hostdb::StandInOptions o;
    o.path = dir.filePath(name);
    o.year = 2015;
    o.demo = true;
    o.scale = 1;
    hostdb::createStandIn(o);
    return o.path;
}

// Digest of the rows of a few key tables, in key order.
QByteArray contentDigest(db::Transaction& tx) {
    // Each entry pairs a table with the columns of its ORDER BY, so the digest doesn't depend on
    // the order in which the database returns rows.
    static const char* const tables[][2] = {
        {"DESDIS", "FICHA"},
        {"DESORC", "FICHA"},
        {"RECDIS", "FICHA"},
        {"DESPES", "PKEMP"},
        {"DESLIQ", "PKEMP, NUMSUB"},
        {"DESSUB", "PKEMP, NUMSUB"},
        {"RECEIT", "PKREC"},
        {"DESCON", "CONTA"},
        {"DESFOR", "CODIF"},
        {"TCMCE_GEST", "CODIGO"},
        {"DESALD", "ID"},
        {"RATEIO_PAGAMENTO", "ID"},
        {"NOTA", "PKEMP, NUMSUB, NOTA"},
        {"PT_CADPAT", "CODIGO_PAT"},
        {"PT_MOVBEM", "CODIGO_MOV"},
        {"CADLIC", "NUMLIC"},
        {"CADPRO", "NUMLIC, CODIF, ITEM"},
        {"CONTRATOS", "CODIGO"},
        {"MEMBROS", "CODCOMISS, CPF"},
        {"TCMCE_DIARIA", "PKEMP, NUMSUB"},
        {"TCMCE_OBRA", "CODIGO_OBR"},
    };
    // Values are hashed as UTF-8 text, with 0x1d after each table name, 0x1f after each value and
    // 0x1e after each row; a value moving to another field or row therefore changes the SHA-256
    // result.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& t : tables) {
        h.addData(QByteArray(t[0]) + '\x1d');
        tx.forEach(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t[0]), QLatin1String(t[1])), {},
            [&](const db::Row& row) {
                for (const db::Value& v : row.values())
                    h.addData(v.toString().toUtf8() + '\x1f');
                h.addData("\x1e");
                return true;
            });
    }
    return h.result();
}

// Run values spliced into the statements as the record writers splice them.
QString runSql(QString sql, const QString& entities, const QString& first = {}, const QString& last = {}) {
    // The date arguments default to empty, so statements without {DI} or {DF} can be run with the
    // entities alone; a statement that has those placeholders needs both dates, or it gets empty
    // text there.
    return sql.replace(QLatin1String("{E}"), entities)
        .replace(QLatin1String("{DI}"), first)
        .replace(QLatin1String("{DF}"), last);
}

// Source type '1' gives group '1'; any other type gives '2', and so does a line with no source
// group, since FONGRUPOTIPO is left-joined.
const char* const kSourceCase = " CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte ";

// The database is built once for the whole suite and shared by every test; each test opens its own
// connection and a snapshot transaction in SetUp and drops them in TearDown.
class DemoDatabase : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The folder lives on the heap for the suite's lifetime; deleting it in TearDownTestSuite
        // removes the database file with it.
        dir_ = new QTemporaryDir;
        path_ = createDemo(*dir_, QStringLiteral("DEMO2015.FDB"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        conn_ = db::Connection::open(test::embeddedAdmin(path_));
        // A snapshot transaction gives every query of one test the same view of the data.
        tx_ = std::make_unique<db::Transaction>(conn_->begin(db::TxKind::Snapshot));
    }
    void TearDown() override {
        // The transaction was begun on the connection, so it is released first.
        tx_.reset();
        conn_.reset();
    }
    // count returns the number of rows; scalar reads the first column of the first row as an
    // integer, so it suits COUNT and SUM queries.
    int count(const QString& sql) { return tx_->query(sql).size(); }
    qint64 scalar(const QString& sql) { return tx_->first(sql)[0].toInt(); }

    static QTemporaryDir* dir_;
    static QString path_;
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<db::Transaction> tx_;
};

// Static members of the fixture; dir_ stays null outside the suite.
QTemporaryDir* DemoDatabase::dir_ = nullptr;
QString DemoDatabase::path_;

// A second database is built in another folder and its key tables must hash the same as the shared
// one's. The two COUNTs run on the shared database and check that the data isn't trivially small.
TEST_F(DemoDatabase, SameYearAndScaleGiveTheSameRows) {
    const QByteArray first = contentDigest(*tx_);
    QTemporaryDir other;
    const QString again = createDemo(other, QStringLiteral("AGAIN.FDB"));
    auto c = db::Connection::open(test::embeddedAdmin(again));
    db::Transaction tx = c->begin(db::TxKind::Snapshot);
    EXPECT_EQ(contentDigest(tx), first);
    EXPECT_GT(scalar("SELECT COUNT(*) FROM DESPES"), 100);
    EXPECT_GT(scalar("SELECT COUNT(*) FROM RECEIT"), 100);
}

// Each check below mirrors a condition the run requires of the host database before it writes any
// file.
TEST_F(DemoDatabase, MeetsTheRunPreconditions) {
    // The opening entry of the balance sheet, which the run insists on.
    EXPECT_GT(count("SELECT * FROM CONDIA_TCE WHERE IE IN (1,2,3) AND BALCO LIKE '2%'"), 0);
    // The opening entry balances, entity by entity.
    EXPECT_EQ(count("SELECT EMPRESA FROM CONDIA_TCE GROUP BY EMPRESA "
                    "HAVING SUM(CASE WHEN DC = 'D' THEN VALOR ELSE -VALOR END) <> 0"),
              0);
    // One client row of the exercise, with its revenue unit.
    const db::ResultSet cli = tx_->query("SELECT MEXER, TCECE_REC, CLNT1, CGC FROM CADCLI");
    // The exercise has exactly one client row.
    ASSERT_EQ(cli.size(), 1);
    EXPECT_EQ(cli[0]["MEXER"].toInt(), 2015);
    EXPECT_EQ(cli[0]["TCECE_REC"].toString(), QStringLiteral("0202"));
    EXPECT_TRUE(cli[0]["CLNT1"].toString().startsWith(QStringLiteral("PREFEITURA MUNICIPAL DE SÃO TOMÉ")));
    EXPECT_TRUE(hostdb::demo::validCnpj(cli[0]["CGC"].toString()));
    // Prefeitura, Câmara and the health fund of municipality 057.
    EXPECT_EQ(scalar("SELECT EMPRESA FROM TABEMPRESA WHERE TIPO = 1"), 1);
    EXPECT_EQ(scalar("SELECT EMPRESA FROM TABEMPRESA WHERE TIPO = 2"), 2);
    EXPECT_EQ(count("SELECT EMPRESA FROM TABEMPRESA WHERE TIPO NOT IN (2,99)"), 2);
    EXPECT_EQ(count("SELECT EMPRESA FROM TABEMPRESA WHERE CODMUNTCE = 57"), 3);
    // Court codes are digits (the statements cast them) and every unit has one.
    EXPECT_EQ(count("SELECT * FROM TABUNIDADE WHERE CODTCE IS NULL OR CAST(CODTCE AS INTEGER) <= 0"), 0);
    // Every managing unit with appropriations has an authorizing officer.
    EXPECT_EQ(count("SELECT DISTINCT D.CODLO FROM DESDIS D WHERE D.EXTRA = 'N' AND NOT EXISTS "
                    "(SELECT 1 FROM TCMCE_GEST G WHERE G.CODLO = D.CODLO AND G.TIPO = '1')"),
              0);
    // A balanced budget: revenue estimates equal the appropriations.
    EXPECT_EQ(tx_->first("SELECT SUM(DOTAC) FROM DESORC")[0].toDecimal(),
              tx_->first("SELECT SUM(TOTOR) FROM RECORC")[0].toDecimal());
    // Well-formed documents of people and companies.
    tx_->forEach("SELECT CPF FROM TCMCE_GEST", {}, [](const db::Row& r) {
        // Every manager's CPF must pass the check digit test; the failing value is printed.
        EXPECT_TRUE(hostdb::demo::validCpf(r[0].toString())) << r[0].toString().toStdString();
        return true;
    });
    tx_->forEach("SELECT INSMF, CODTIP FROM DESFOR WHERE INSMF IS NOT NULL", {}, [](const db::Row& r) {
        const QString doc = r[0].toString();
        // Supplier documents are checked as CPF when CODTIP is "02" and as CNPJ otherwise.
        EXPECT_TRUE(r[1].toString() == QLatin1String("02") ? hostdb::demo::validCpf(doc)
                                                           : hostdb::demo::validCnpj(doc))
            << doc.toStdString();
        return true;
    });
    // Payments never exceed what was liquidated, nor liquidations what was committed.
    EXPECT_EQ(count("SELECT S.PKEMP FROM SITUACAO('31.12.2015') S WHERE S.EMPENHADO > 0 "
                    "AND (S.APAGAR < 0 OR S.ALIQUIDAR < 0 OR S.LIQUIDADO < S.PAGO)"),
              0);
}

// Runs the budget file's statements for all three entities; each must return rows, and some are
// checked for counts and filled columns.
TEST_F(DemoDatabase, BudgetRunStatementsFindRows) {
    const QString all = QStringLiteral("1,2,3");
    const char* const statements[][2] = {
        {"103",
         "SELECT DISTINCT D.ORGAO, E.TIPO_TCE, E.CODMUNTCE, E.CGC, E.NOME, "
         "CAST(E.ENDERECO||COALESCE((', '||E.BAIRRO),E.BAIRRO) AS VARCHAR(255)) AS \"ENDERECO\", E.CEP, "
         "E.FONE, E.FAX, E.EMAIL_EMPRESA FROM TABEMPRESA E INNER JOIN DESDIS D ON D.EMPRESA = E.EMPRESA "
         "WHERE (D.EXTRA = 'N') AND (E.EMPRESA IN ({E})) ORDER BY 1"},
        {"104",
         "SELECT DISTINCT D.ORGAO, D.UNIDADE, U.NOME, E.TIPO_TCE, E.ADM FROM TABEMPRESA E "
         "INNER JOIN DESDIS D ON D.EMPRESA = E.EMPRESA INNER JOIN TABUNIDADE U ON U.PODER = D.PODER "
         "AND U.ORGAO = D.ORGAO AND U.UNIDADE = D.UNIDADE WHERE (D.EXTRA = 'N') AND (E.EMPRESA IN ({E})) "
         "UNION SELECT 'AA', 'AA', C.CLNT1, '00', 'D' from CADCLI C ORDER BY 1, 2"},
        {"200",
         "SELECT (SELECT FIRST 1 PARAMORC.LEI FROM PARAMORC) AS \"NUM_LEI\", SUM(DESORC.DOTAC) AS VALOR, "
         "(SELECT FIRST 1 PARAMORC.PERCE FROM PARAMORC) AS \"PERC\", (SELECT FIRST 1 PARAMORC.DTLEI FROM "
         "PARAMORC) AS \"DTLEI\", (SELECT FIRST 1 PARAMORC.DTPUBLICACAO FROM PARAMORC) AS \"DTPUBLIC\" "
         "FROM DESORC"},
        {"201",
         "SELECT RC.CODRE, RECTAB.NOMRE, CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END as GrupoFonte, "
         "FG.FONGRUPOTCE as EspecFonte, TU.ORGAO, TU.UNIDADE, SUM(RC.TOTOR) AS TOTOR FROM RECORC RC "
         "INNER JOIN RECTAB ON RECTAB.CODRE = RC.CODRE INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = "
         "RC.EMPRESA LEFT JOIN FONGRUPO FG ON FG.FONGRUPO = RC.FONGRUPO LEFT JOIN FONGRUPOTIPO FGT ON "
         "FGT.FONTIPO = FG.FONTIPO LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = RC.FONCODIGO LEFT JOIN "
         "TABUNIDADE TU ON CAST(TU.CODTCE AS INTEGER) = RC.EMPRESA WHERE TABEMPRESA.EMPRESA IN ({E}) "
         "GROUP BY 1,2,3,4,5,6 "},
        {"202",
         "SELECT O.ORGAO, O.UNIDADE, O.CATEC, C.NOME, SUM(O.DOTAC) AS DOTAC FROM DESORC O LEFT JOIN "
         "TABCATEC C ON C.CATEC = O.CATEC WHERE (O.EMPRESA IN ({E})) GROUP BY 1, 2, 3, 4 ORDER BY 1, 2"},
        {"203",
         "SELECT O.ORGAO, O.UNIDADE, O.FUNCAO, O.SUBFUNCAO, O.PROGRAMA, SUBSTRING(O.PROJATIV FROM 1 FOR 1) "
         "AS PROJTIP, SUBSTRING(O.PROJATIV FROM 2 FOR 3) AS PROJATIV, O.ACAO, CASE WHEN O.ESFERA IN (10, 20) "
         "THEN 'S' ELSE 'F' END AS ESFERA, A.NOME, COALESCE(A.INDICADOR, A.NOME) AS INDICADOR, "
         "SUM(O.DOTAC) AS DOTAC FROM DESORC O LEFT JOIN TABCATEC C ON C.CATEC = O.CATEC LEFT JOIN "
         "TABPROJATIV A ON A.PROJATIV = O.PROJATIV WHERE (O.EMPRESA IN ({E})) "
         "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 ORDER BY 1, 2"},
        {"204",
         "SELECT O.ORGAO, O.UNIDADE, O.FUNCAO, O.SUBFUNCAO, O.PROGRAMA, SUBSTRING(O.PROJATIV FROM 1 FOR 1) "
         "AS PROJTIP, SUBSTRING(O.PROJATIV FROM 2 FOR 3) AS PROJATIV, O.ACAO, O.CATEC, CASE WHEN "
         "FGT.FONTIPO = '1' THEN '1' ELSE '2' END as GrupoFonte, FG.FONGRUPOTCE as EspecFonte, "
         "SUM(O.DOTAC) AS DOTAC FROM DESORC O LEFT JOIN TABCATEC C ON C.CATEC = O.CATEC LEFT JOIN "
         "TABPROJATIV A ON A.PROJATIV = O.PROJATIV LEFT JOIN FONGRUPO FG ON FG.FONGRUPO = O.FONGRUPO "
         "LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO = FG.FONTIPO LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = "
         "O.FONCODIGO WHERE (O.EMPRESA IN ({E})) GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 ORDER BY 1, 2"},
        {"205", "SELECT DISTINCT A.PROGRAMA, A.NOME FROM TABPROGRAMA A INNER JOIN DESDIS D ON D.PROGRAMA = "
                "A.PROGRAMA WHERE (D.EMPRESA IN ({E})) ORDER BY 1"},
    };
    for (const auto& s : statements) {
        // Failures inside the loop are tagged with the record code.
        SCOPED_TRACE(s[0]);
        const db::ResultSet rows = tx_->query(runSql(QString::fromUtf8(s[1]), all));
        EXPECT_GT(rows.size(), 0);
    }
    // Organs: one per entity; units: every unit plus the client row.
    EXPECT_EQ(tx_->query(runSql(QString::fromUtf8(statements[0][1]), all)).size(), 3);
    EXPECT_EQ(tx_->query(runSql(QString::fromUtf8(statements[1][1]), all)).size(), 10);
    // Revenue lines carry the organ and unit of their entity and a court source code.
    const db::ResultSet revenue = tx_->query(runSql(QString::fromUtf8(statements[3][1]), all));
    for (const db::Row& r : revenue) {
        EXPECT_FALSE(r["ORGAO"].toString().trimmed().isEmpty());
        EXPECT_FALSE(r["UNIDADE"].toString().trimmed().isEmpty());
        EXPECT_FALSE(r["ESPECFONTE"].toString().trimmed().isEmpty());
    }
    // The budget act has its percentage and dates.
    const db::Row act = tx_->first(QString::fromUtf8(statements[2][1]));
    EXPECT_FALSE(act["PERC"].isNull());
    EXPECT_FALSE(act["DTLEI"].isNull());
    EXPECT_FALSE(act["DTPUBLIC"].isNull());
}

// The monthly statements run for entities 1 and 3 over one month; the dates are quoted Firebird
// date literals spliced into the text.
TEST_F(DemoDatabase, MonthlyRunStatementsFindRows) {
    const QString ents = QStringLiteral("1,3");
    const QString di = QStringLiteral("'01.03.2015'"), df = QStringLiteral("'31.03.2015'");
    // %1 is an extra filter: empty for record 101 and G.TIPO = '1' for record 109.
    const QString managers = QStringLiteral(
        "SELECT DISTINCT T.ORGAO, T.UNIDADE, T.CODTCE AS \"UG\", G.CPF, G.INGRESSO, G.VINCULO, G.NUMEXP, "
        "G.DT_INICIO, G.DT_FIM, G.NOME, G.CARGO, G.TIPO, EXTRACT(YEAR FROM G.DT_INICIO) AS ANO, "
        "EXTRACT(MONTH FROM G.DT_INICIO) AS MES FROM TABUNIDADE T INNER JOIN DESDIS D ON D.PODER = T.PODER "
        "AND D.ORGAO = T.ORGAO AND D.UNIDADE = T.UNIDADE INNER JOIN TCMCE_GEST G ON G.CODLO = T.CODLO "
        "WHERE (D.EXTRA = 'N') %1 AND (D.EMPRESA IN ({E})) ORDER BY 3");
    const QString revenueJoins = QStringLiteral(
        " INNER JOIN RECDIS R ON R.FICHA = A.FICHA INNER JOIN RECTAB T ON T.CODRE = R.CODRE "
        "INNER JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA LEFT JOIN FONGRUPO FG ON FG.FONGRUPO = R.FONGRUPO "
        "LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO = FG.FONTIPO LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = "
        "R.FONCODIGO LEFT JOIN TABUNIDADE TU ON CAST(TU.CODTCE AS INTEGER) = R.EMPRESA ");
    // The common head of both halves of 301; COALESCE takes the deepest of levels N6 down to N2
    // that is filled.
    const QString levels = QStringLiteral("SELECT A.FICHA, COALESCE(A.N6, A.N5, A.N4, A.N3, A.N2) AS CODRE, "
                                          "TU.ORGAO, TU.UNIDADE,") +
                           QLatin1String(kSourceCase) + QStringLiteral(", FG.FONGRUPOTCE as EspecFonte, ");
    // The first half reports every level's month and year totals with zero cancellations. The
    // second repeats the groups where A.MES is negative, moving those totals into MES_ANULA and
    // ATUAL_ANULA, and keeps only groups with a positive initial estimate.
    const QString r301 =
        levels +
        "SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL, SUM(A.MES) AS MES, SUM(A.ATUAL) AS ATUAL, "
        "CAST(0 AS DOUBLE PRECISION) AS MES_ANULA, CAST(0 AS DOUBLE PRECISION) AS ATUAL_ANULA "
        "FROM RECEITA_NIVEL({DI},{DF}) A " +
        revenueJoins + "WHERE (R.EXTRA = 'N') AND (E.EMPRESA IN ({E})) GROUP BY 1, 2, 3, 4, 5, 6 UNION ALL " +
        levels +
        "SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL, CAST(0 AS DOUBLE PRECISION) AS MES, "
        "CAST(0 AS DOUBLE PRECISION) AS ATUAL, SUM(A.MES) AS MES_ANULA, SUM(A.ATUAL) AS ATUAL_ANULA "
        "FROM RECEITA_NIVEL({DI},{DF}) A " +
        revenueJoins +
        "WHERE (R.EXTRA = 'N') AND (A.MES < 0) AND (E.EMPRESA IN ({E})) GROUP BY 1, 2, 3, 4, 5, 6 "
        "HAVING SUM(A.ORCADA_INICIAL) > 0";
    // Record 302: appropriations of budget lines summed over the eleven columns of the grouping.
    const QString quadro = QStringLiteral(
        "SELECT D.ORGAO, D.UNIDADE, E.EMPRESA, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, D.PROJATIV, D.ACAO, "
        "D.CATEC, "
        "CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END as GrupoFonte, FC.FONCODIGOTCE as EspecFonte, "
        "SUM(D.DOTAC) AS \"DOTAC\" FROM DESDIS D INNER JOIN TABCATEC T ON T.CATEC = D.CATEC "
        "INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA INNER JOIN TABPROJATIV P ON P.PROJATIV = "
        "D.PROJATIV "
        "LEFT JOIN FONGRUPO FG ON FG.FONGRUPO = D.FONGRUPO LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO = "
        "FG.FONTIPO LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = D.FONCODIGO WHERE (D.EXTRA = 'N') "
        "AND (D.EMPRESA IN ({E})) GROUP BY 1,2,3,4,5,6,7,8,9,10,11");
    // Record 303: extra-budget receipts accumulated up to the end date. A correlated subquery adds
    // the month's receipts of the same entity and account, and COALESCE prefers BALCO_TCE over
    // BALCO on both sides.
    const QString r303 = QStringLiteral(
        "SELECT E.EMPRESA, COALESCE(R.BALCO_TCE, R.BALCO) AS COD_TCE, TU.ORGAO, TU.UNIDADE, "
        "CAST(SUM(A.VAREC) AS DOUBLE PRECISION) AS \"ACUMULADO\", COALESCE (( SELECT "
        "CAST(SUM(MA.VAREC) AS DOUBLE PRECISION) FROM RECEIT MA INNER JOIN RECDIS MR ON MR.FICHA = MA.FICHA "
        "INNER JOIN RECTAB MT ON MT.CODRE = MR.CODRE INNER JOIN TABEMPRESA ME ON ME.EMPRESA = MR.EMPRESA "
        "LEFT JOIN TABUNIDADE MTU ON CAST(MTU.CODTCE AS INTEGER) = MR.EMPRESA WHERE (MR.EXTRA='S') "
        "AND (MA.DTLAN >= {DI} AND  MA.DTLAN <= {DF}) AND (ME.EMPRESA = E.EMPRESA) "
        "AND (COALESCE(MR.BALCO_TCE, MR.BALCO)= COALESCE(R.BALCO_TCE, R.BALCO)) ), 0) AS \"MES\" "
        "FROM RECEIT A INNER JOIN RECDIS R ON R.FICHA = A.FICHA INNER JOIN RECTAB T ON T.CODRE = R.CODRE "
        "INNER JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA LEFT JOIN TABUNIDADE TU ON CAST(TU.CODTCE AS "
        "INTEGER) = R.EMPRESA WHERE (R.EXTRA='S') AND (A.DTLAN <= {DF}) AND (E.EMPRESA IN ({E})) "
        "GROUP BY 1, COALESCE(R.BALCO_TCE, R.BALCO), 3, 4 ORDER BY 3, 4, 2");
    // Sums extra-budget payments of the same entity whose CODLO matches in its first four
    // characters, compared as two pairs, and with the same account code; %1 is the date filter,
    // one bounded and one open-ended.
    const QString paidExtra = QStringLiteral(
        "COALESCE(( SELECT SUM(MA.VAPAG) FROM VIEWVAPAG MA LEFT JOIN DESDIS MB ON MB.FICHA = MA.FICHA "
        "LEFT JOIN TABEMPRESA ME ON ME.EMPRESA = MB.EMPRESA WHERE (MB.EXTRA = 'S') AND %1 "
        "AND (ME.EMPRESA = E.EMPRESA) AND (SUBSTRING(MB.CODLO FROM 1 FOR 2) = SUBSTRING(B.CODLO FROM 1 FOR "
        "2)) "
        "AND (SUBSTRING(MB.CODLO FROM 3 FOR 2) = SUBSTRING(B.CODLO FROM 3 FOR 2)) "
        "AND COALESCE(MB.BALCO_TCE, MB.BALCO) = COALESCE(B.BALCO_TCE, B.BALCO) ), 0) ");
    // Record 304 calls the subquery twice: with both dates for MES and with the end date only for
    // ACUMULADO.
    const QString r304 =
        QStringLiteral("SELECT B.CODLO, E.EMPRESA, B.FICHA_EXTRA, B.ORGAO, B.UNIDADE, "
                       "COALESCE(B.BALCO_TCE, B.BALCO) AS COD_TCE, ") +
        paidExtra.arg(QStringLiteral("(MA.DTPAG >= {DI} AND MA.DTPAG <= {DF})")) + "AS \"MES\", " +
        paidExtra.arg(QStringLiteral("(MA.DTPAG <= {DF})")) +
        "AS \"ACUMULADO\", D.ANO_RESTO FROM VIEWVAPAG A LEFT JOIN DESDIS B ON B.FICHA = A.FICHA "
        "LEFT JOIN EXTRA X ON X.EXTRA = B.FICHA LEFT JOIN TABEMPRESA E ON E.EMPRESA = B.EMPRESA "
        "LEFT JOIN DESPES D ON D.PKEMP = A.PKEMP LEFT JOIN TRANSFENTIDADE F ON "
        "F.TRANSFENTIDADE=D.TRANSFENTIDADE "
        "LEFT JOIN TABUNIDADE TU ON CAST(TU.CODTCE AS INTEGER) = B.EMPRESA WHERE (B.EXTRA = 'S') "
        "AND (A.DTPAG <= {DF}) AND (E.EMPRESA IN ({E})) GROUP BY 1,2,3,4,5, COALESCE(B.BALCO_TCE, B.BALCO), "
        "D.ANO_RESTO ORDER BY 1,2,5";
    // Pairs each record code with its statement; statements[0] is 101 and statements[3] is 108, as
    // the checks after the loop rely on.
    const std::vector<std::pair<const char*, QString>> statements = {
        {"101", managers.arg(QString())},
        {"106",
         QStringLiteral("SELECT C.ORGAO_TCE AS ORGAO, C.UNIDADE_TCE AS UNIDADE, C.BANCO, C.AGENCIA, C.CONTA, "
                        "C.CONTAC, C.DTLAN, C.SALDOINICIAL, C.TIPO, C.BALCO, C.RECUR AS \"DESCRICAO\" "
                        "FROM DESCON C LEFT JOIN VINGRUPO G ON G.VINGRUPO = C.VINGRUPO LEFT JOIN VINCODIGO V "
                        "ON V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO WHERE (C.SALDOINICIAL > 0) "
                        "AND (C.EMPRESA IN ({E})) AND (C.BANCO <> '000') "
                        "AND (C.DTLAN >= {DI} AND C.DTLAN <= {DF}) ")},
        {"107",
         QStringLiteral("SELECT DISTINCT E.BALCO, E.BALCO_TCE, E.DESCRICAO, E.SALDO_INICIAL AS SALDO FROM "
                        "EXTRA E LEFT JOIN DESDIS D ON D.FICHA_EXTRA = E.EXTRA AND D.EMPRESA = E.EMPRESA "
                        "LEFT JOIN RECDIS R ON R.FICHA_EXTRA = E.EXTRA AND R.EMPRESA = E.EMPRESA "
                        "WHERE R.EXTRA = 'S' AND D.EXTRA = 'S' ")},
        {"108",
         QStringLiteral("SELECT DISTINCT T.ORGAO, T.UNIDADE, T.CODTCE AS \"UG\", T.NOME, T.LEI_NUMERO, "
                        "EXTRACT(YEAR FROM T.DT_LEI) AS \"DT_LEI\" FROM TABUNIDADE T INNER JOIN DESDIS D ON "
                        "D.PODER = T.PODER AND D.ORGAO = T.ORGAO AND D.UNIDADE = T.UNIDADE inner join "
                        "TABPODER P ON P.PODER = D.PODER INNER JOIN TABORGAO B ON B.PODER = D.PODER AND "
                        "B.ORGAO = D.ORGAO WHERE (D.EXTRA = 'N') AND (D.EMPRESA IN ({E})) AND (T.CODTCE IS "
                        "NOT NULL AND T.CODTCE <> '') ORDER BY 3")},
        {"109", managers.arg(QStringLiteral("AND (G.TIPO = '1')"))},
        {"301", r301},
        {"302", quadro},
        {"303", r303},
        {"304", r304},
    };
    for (const auto& [code, sql] : statements) {
        SCOPED_TRACE(code);
        // Each statement gets the entities and both dates; placeholders it lacks are left out.
        EXPECT_GT(tx_->query(runSql(sql, ents, di, df)).size(), 0);
    }

    // Every unit of the consolidated Prefeitura is a managing unit with a manager.
    EXPECT_EQ(tx_->query(runSql(statements[3].second, ents)).size(), 8);
    // Every manager row of 101 carries its unit's court code and a NUMEXP.
    for (const db::Row& r : tx_->query(runSql(statements[0].second, ents))) {
        EXPECT_FALSE(r["UG"].toString().isEmpty());
        EXPECT_FALSE(r["NUMEXP"].toString().isEmpty());
    }
    // Revenue of the month: every line has its organ, unit and source, and the
    // receipts of the month add up to the month's revenue of the balance.
    double month = 0;
    // Adds MES over both halves of 301; the second half contributes zero there.
    for (const db::Row& r : tx_->query(runSql(r301, ents, di, df))) {
        EXPECT_FALSE(r["ORGAO"].toString().isEmpty());
        EXPECT_FALSE(r["ESPECFONTE"].toString().isEmpty());
        month += r["MES"].toDouble();
    }
    // Budget receipts of the month for entities 1 and 3, limited to receipts whose account exists
    // in DESCON; the half-cent tolerance absorbs double rounding.
    const double receipts = tx_->first(runSql(
        QStringLiteral("SELECT SUM(A.VAREC) FROM RECEIT A INNER JOIN RECDIS R ON R.FICHA = "
                       "A.FICHA INNER JOIN DESCON C ON C.CONTA = A.CONTA WHERE R.EXTRA = 'N' AND "
                       "R.EMPRESA IN ({E}) AND A.DTLAN >= {DI} AND A.DTLAN <= {DF}"),
        ents, di, df))[0]
                                .toDouble();
    EXPECT_GT(month, 0);
    EXPECT_NEAR(month, receipts, 0.005);
    // The expense table has movements in the month: budget changes, commitments,
    // liquidations and payments of budget lines.
    const QString moved =
        QStringLiteral("SELECT COUNT(*) FROM %1 INNER JOIN DESDIS D ON D.FICHA = %2 "
                       "WHERE D.EXTRA = 'N' AND D.EMPRESA IN (1,3) AND %3 BETWEEN %4 AND %5");
    // moved takes the table with its joins, the column holding the budget line, the date column
    // and the two dates; the entities are written out as 1,3 to match ents. This first use counts
    // budget changes in DESALD.
    EXPECT_GT(scalar(moved.arg("DESALD S", "S.FICHA", "S.DTLAN", di, df)), 0);
    // Every movement's decree is registered: the credit records, which join
    // the decrees, leave none out.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DESALD S WHERE NOT EXISTS (SELECT 1 FROM CADDECRETO C "
                     "WHERE C.DECRETO = S.DECRETO)"),
              0);
    // Commitments are dated by DATAE in DESPES.
    EXPECT_GT(scalar(moved.arg("DESPES E", "E.FICHA", "E.DATAE", di, df)), 0);
    // Liquidations come from VIEWLIQ and reach their budget line through the commitment.
    EXPECT_GT(
        scalar(moved.arg("VIEWLIQ L INNER JOIN DESPES P ON P.PKEMP = L.PKEMP", "P.FICHA", "L.DATAE", di, df)),
        0);
    // Payments are DESSUB rows dated by DTPAG, joined to their commitment for the budget line.
    EXPECT_GT(
        scalar(moved.arg("DESSUB L INNER JOIN DESPES P ON P.PKEMP = L.PKEMP", "P.FICHA", "L.DTPAG", di, df)),
        0);
}

// More than twelve allowances are required. Each positive liquidation of element '14' must have an
// allowance row with the same PKEMP and NUMSUB, whose QTD times VLR_UNI is within 0.001 of VADEM
// and whose VLR_TOTAL equals it exactly.
TEST_F(DemoDatabase, AllowancesAndWorksAreRegistered) {
    // Every allowance liquidation has its allowance: days at the daily rate
    // make the amount liquidated, the agent is the creditor.
    EXPECT_GT(scalar("SELECT COUNT(*) FROM TCMCE_DIARIA"), 12);
    EXPECT_EQ(count("SELECT L.PKEMP FROM DESLIQ L INNER JOIN DESPES P ON P.PKEMP = L.PKEMP "
                    "LEFT JOIN TCMCE_DIARIA D ON D.PKEMP = L.PKEMP AND D.NUMSUB = L.NUMSUB "
                    "WHERE P.ELEMENTO = '14' AND L.VADEM > 0 AND (D.PKEMP IS NULL OR "
                    "ABS(D.QTD * D.VLR_UNI - L.VADEM) > 0.001 OR D.VLR_TOTAL <> L.VADEM)"),
              0);
    // Allowances paid in every month, one liquidated in February and paid in March among them.
    EXPECT_EQ(count("SELECT EXTRACT(MONTH FROM S.DTPAG) FROM TCMCE_DIARIA D INNER JOIN DESSUB S ON "
                    "S.PKEMP = D.PKEMP AND S.NUMLIQ = D.NUMSUB WHERE S.DTPAG IS NOT NULL GROUP BY 1"),
              12);
    // Payments are tied to an allowance through NUMLIQ, the number of the liquidation they pay.
    EXPECT_GT(
        count("SELECT D.PKEMP FROM TCMCE_DIARIA D INNER JOIN DESLIQ L ON L.PKEMP = D.PKEMP AND L.NUMSUB = "
              "D.NUMSUB INNER JOIN DESSUB S ON S.PKEMP = D.PKEMP AND S.NUMLIQ = D.NUMSUB WHERE "
              "L.DATAE < '01.03.2015' AND S.DTPAG BETWEEN '01.03.2015' AND '31.03.2015'"),
        0);
    // Every work of a works contract is registered under its number, the
    // services under numbers of their own in the host's works table; the
    // commitments of their contracts are linked to them.
    EXPECT_EQ(count("SELECT O.SEQUENCIAL FROM CADOBRA O WHERE NOT EXISTS (SELECT 1 FROM TCMCE_OBRA W "
                    "WHERE W.CODIGO_OBR = O.SEQUENCIAL)"),
              0);
    // Checked in both directions, so CADOBRA and TCMCE_OBRA hold the same set of numbers.
    EXPECT_EQ(count("SELECT W.CODIGO_OBR FROM TCMCE_OBRA W WHERE NOT EXISTS (SELECT 1 FROM CADOBRA O "
                    "WHERE O.SEQUENCIAL = W.CODIGO_OBR)"),
              0);
    // At least one entry of TIPO_OBR 'S' must exist.
    EXPECT_GT(scalar("SELECT COUNT(*) FROM TCMCE_OBRA WHERE TIPO_OBR = 'S'"), 0);
    // IS DISTINCT FROM also flags a commitment whose CODOBRA is null while its contract has a
    // NUMOBRA.
    EXPECT_EQ(count("SELECT D.PKEMP FROM DESPES D INNER JOIN CONTRATOS C ON C.CODIGO = D.CONTRATO "
                    "WHERE C.NUMOBRA IS NOT NULL AND D.VADEM > 0 AND D.CODOBRA IS DISTINCT FROM C.NUMOBRA"),
              0);
}

// Every month's payroll is in the staging tables, as the payroll import
// leaves it, and March's payrolls add up to the month's payroll
// liquidations of the consolidated Prefeitura (what record 612 reports).
TEST_F(DemoDatabase, PayrollOfEveryMonthIsImported) {
    // Each table from SIM951 to SIM959 must hold twelve distinct reference months.
    for (int r = 951; r <= 959; ++r)
        EXPECT_EQ(count(QStringLiteral("SELECT DTREFEDOCU FROM SIM%1 GROUP BY DTREFEDOCU").arg(r)), 12) << r;
    // Both sums are turned into whole cents as BIGINT, so the comparison below is exact; the
    // payroll side takes one month's reference and municipality '057'.
    const qint64 folhas =
        scalar("SELECT CAST(SUM(CAST(TTPROVORCA AS NUMERIC(15,2))) * 100 AS BIGINT) FROM SIM958 "
               "WHERE DTREFEDOCU = '201503' AND CDTCMCE = '057'");
    // The month's positive liquidations of budget lines with a payroll type other than blank or
    // '00', for entities whose TIPO is neither 2 nor 99, as in the preconditions test; the dates
    // here are in ISO form.
    const qint64 liquidacoes = scalar(
        "SELECT CAST(SUM(A.VADEM) * 100 AS BIGINT) FROM VIEWLIQ A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
        "INNER JOIN DESDIS B ON B.FICHA = D.FICHA INNER JOIN TABEMPRESA Z ON Z.EMPRESA = B.EMPRESA "
        "WHERE A.DATAE BETWEEN '2015-03-01' AND '2015-03-31' AND B.EXTRA = 'N' AND A.VADEM > 0 "
        "AND TRIM(A.TCMCE_TIPOFOLHA) NOT IN ('', '00') AND Z.TIPO NOT IN (2, 99)");
    EXPECT_GT(folhas, 0);
    EXPECT_EQ(folhas, liquidacoes);
}

// moves takes the movement types and a date condition and counts movements of assets of entities 1
// and 3.
TEST_F(DemoDatabase, AssetRegisterHasTheOpeningInventoryAndMonthlyMovements) {
    // The consolidated Prefeitura's assets: incorporations up to the end of
    // January (the opening inventory) and incorporations, revaluations and
    // write-offs in March, each destination with its person in charge.
    const QString moves =
        QStringLiteral("SELECT COUNT(*) FROM PT_MOVBEM M INNER JOIN PT_CADPAT P ON P.CODIGO_PAT = "
                       "M.CODIGO_PAT_MOV WHERE P.EMPRESA_PAT IN (1,3) AND M.TIPO_MOV IN (%1) AND %2");
    // The first two counts split the opening inventory into entries before the exercise and
    // entries in its first month.
    EXPECT_GT(scalar(moves.arg("'A'", "M.DATA_MOV < '01.01.2015'")), 0);
    EXPECT_GT(scalar(moves.arg("'A'", "M.DATA_MOV BETWEEN '01.01.2015' AND '31.01.2015'")), 0);
    EXPECT_GT(scalar(moves.arg("'A'", "M.DATA_MOV BETWEEN '01.03.2015' AND '31.03.2015'")), 0);
    EXPECT_GT(scalar(moves.arg("'R','B'", "M.DATA_MOV BETWEEN '01.03.2015' AND '31.03.2015'")), 0);
    // A destination's manager is found by joining PODER_DES, ORGAO_DES and UNIDADE_DES into a
    // CODLO, with manager TIPO '2'.
    EXPECT_EQ(count("SELECT D.CODIGO_DES FROM PT_CADPATD D WHERE NOT EXISTS (SELECT 1 FROM TCMCE_GEST G "
                    "WHERE G.CODLO = D.PODER_DES || D.ORGAO_DES || D.UNIDADE_DES AND G.TIPO = '2')"),
              0);
}

} // namespace
