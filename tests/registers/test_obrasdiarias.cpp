// The public works and daily allowances registers: their searches and
// lookups take every typed text as a bound value (quotes, percent signs and
// accents found as typed; the works' budget-unit code keeps "%" and "_" as
// its wildcards), the allowance lookup lists the allowance liquidations
// only, and rows are written back by their key.
#include "registers/diarias.h"
#include "registers/obras.h"
#include "support/fixture.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace velm;
using namespace velm::registers;

namespace {

using test::consulta;

// Returns the named column's values as strings, in the order of the rows.
QStringList coluna(const RowSet& t, const char* nome) {
    QStringList out;
    for (int i = 0; i < t.rowCount(); ++i)
        out << t.value(i, QString::fromLatin1(nome)).toString();
    return out;
}

// Bodies with allocations outside the extra-budget set: 01/01 (court codes
// "01" + "01"), 01/02 ("01" + "02") and 02/05 ("2" + "5"); 01/03 has
// extra-budget allocations only.
void semeiaUnidades(test::Fixture& fx) {
    // A body's court code is the power's CODTCE followed by the organ's. For example, "2" and "5"
    // give "25".
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('01', 'EXECUTIVO', '01')");
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('02', 'LEGISLATIVO', '2')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '01', 'GABINETE', '01')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '02', 'EDUCAÇÃO', '02')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '03', 'SO EXTRA', '03')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('02', '05', 'CÂMARA', '5')");
    // FICHA numbers the five allocations 1 to 5. Body 01/01 has two of them. Body 01/03 has only
    // the one marked EXTRA 'S'.
    int ficha = 0;
    for (const char* c :
         {"'01', '02', 'N'", "'01', '01', 'N'", "'01', '01', 'N'", "'01', '03', 'S'", "'02', '05', 'N'"})
        fx.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, EXTRA) VALUES (%1, 1, %2)")
                    .arg(++ficha)
                    .arg(QString::fromLatin1(c)));
}

// Commitments 1 and 2 of allowances (element 14), 3 of material (30), with
// their liquidations; creditors with a quote, a percent sign and accents in
// their names.
void semeiaLiquidacoes(test::Fixture& fx) {
    fx.exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (1, 'JOÃO D''ÁVILA', '123.456.789-09')");
    fx.exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (2, 'MARIA 100% SILVA', '987.654.321-00')");
    fx.exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (3, 'PAPELARIA CENTRAL', '12.345.678/0001-95')");
    // NEMPG 11, 12 and 13 are the commitment numbers that the code search in the allowance list
    // matches.
    fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, ELEMENTO, DATAE, VADEM) "
            "VALUES (1, 11, 1, '14', '2015-03-02', 300.00)");
    fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, ELEMENTO, DATAE, VADEM) "
            "VALUES (2, 12, 2, '14', '2015-04-06', 450.00)");
    fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, ELEMENTO, DATAE, VADEM) "
            "VALUES (3, 13, 3, '30', '2015-03-02', 900.00)");
    // The liquidations are 1/1 on 2 March, 1/2 on 20 March, 2/1 on 6 April and 3/1 on 5 March. 3/1
    // belongs to element 30.
    fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 1, '2015-03-02', 150.00)");
    fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 2, '2015-03-20', 150.00)");
    fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (2, 1, '2015-04-06', 450.00)");
    fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (3, 1, '2015-03-05', 900.00)");
}

} // namespace

TEST(Obras, PesquisaDaListaComAspasPercentualEAcentos) {
    test::Fixture fx;
    fx.exec("INSERT INTO TCMCE_OBRA (CODIGO_OBR, DESCRICAO_OBR) VALUES (1, 'PRAÇA 100% REFORMADA')");
    fx.exec("INSERT INTO TCMCE_OBRA (CODIGO_OBR, DESCRICAO_OBR) VALUES (2, 'RUA D''ÁGUA, PAVIMENTAÇÃO')");
    // The description is 311 characters long. FIM lies past the 255 that the list shows.
    fx.exec("INSERT INTO TCMCE_OBRA (CODIGO_OBR, DESCRICAO_OBR) VALUES (3, ?)",
            {QStringLiteral("ESCOLA ") + QString(300, QLatin1Char('X')) + QStringLiteral(" FIM")});
    const ListDefinition def = obraList();
    RowSet lista(listTable(def));
    // listSql puts the typed text into p as a bound value, and openSql runs the query with p.
    auto busca = [&](SearchBy by, const QString& texto) {
        db::Params p;
        lista.openSql(*fx.conn, listSql(def, by, texto, &p), p);
        return coluna(lista, "CODIGO_OBR");
    };
    EXPECT_EQ(busca(SearchBy::Description, {}), (QStringList{"1", "2", "3"}));
    // The "%" is matched as a plain character, so only work 1, whose description holds one, is
    // found.
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("%")), QStringList{"1"}) << "no wildcards";
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("D'ÁGUA")), QStringList{"2"});
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("PRAÇA")), QStringList{"1"});
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("praça")), QStringList{}) << "letter case as typed";
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("FIM")), QStringList{"3"})
        << "the whole description is searched, not only what the list shows";
    EXPECT_EQ(busca(SearchBy::Code, QStringLiteral("2")), QStringList{"2"});
    // Text that is not a code makes the query fail with DbError instead of returning rows.
    EXPECT_THROW(busca(SearchBy::Code, QStringLiteral("2'")), db::DbError);
    // The list shows the first 255 characters of the description.
    busca(SearchBy::Code, QStringLiteral("3"));
    EXPECT_EQ(lista.value(0, QStringLiteral("DESCRICAO_OBR")).toString().size(), 255);
}

TEST(Obras, UnidadeDigitadaEhUmPadraoLigado) {
    test::Fixture fx;
    semeiaUnidades(fx);
    auto codigo = [&](const QString& padrao) {
        // unidadeObra returns nothing when no body matches. The helper shows that as "-".
        const auto u = unidadeObra(*fx.conn, padrao);
        return u ? u->codigo + QLatin1Char(' ') + u->nome : QStringLiteral("-");
    };
    // "01%" matches both 0101 and 0102. The first in host order is returned.
    EXPECT_EQ(codigo(QStringLiteral("01%")), QStringLiteral("0101 GABINETE")) << "the first in host order";
    EXPECT_EQ(codigo(QStringLiteral("0102")), QStringLiteral("0102 EDUCAÇÃO"));
    // "_" stands for exactly one character: "0_02" matches 0102.
    EXPECT_EQ(codigo(QStringLiteral("0_02")), QStringLiteral("0102 EDUCAÇÃO"));
    EXPECT_EQ(codigo(QStringLiteral("25")), QStringLiteral("25 CÂMARA"));
    EXPECT_EQ(codigo(QStringLiteral("0103")), QStringLiteral("-")) << "extra-budget allocations only";
    // The quoted text is bound as a pattern and matches no code, so it finds nothing.
    EXPECT_EQ(codigo(QStringLiteral("01' OR '1'='1")), QStringLiteral("-"));
    EXPECT_EQ(nomeUnidadeObra(*fx.conn, QStringLiteral("0102")), QStringLiteral("EDUCAÇÃO"));
    // nomeUnidadeObra compares the code exactly. "01%" finds no name and returns an empty string.
    EXPECT_EQ(nomeUnidadeObra(*fx.conn, QStringLiteral("01%")), QString()) << "a stored code is no pattern";
}

TEST(Obras, GravaPelaChaveInclusiveQuandoEstaMuda) {
    test::Fixture fx;
    fx.exec(
        "INSERT INTO TCMCE_OBRA (CODIGO_OBR, DESCRICAO_OBR, SITUACAO_OBR) VALUES (5, 'PONTE', 'ANDAMENTO')");
    fx.exec("INSERT INTO TCMCE_OBRA (CODIGO_OBR, DESCRICAO_OBR) VALUES (6, 'ESCOLA')");
    RowSet obra(obraTable());
    obra.open(*fx.conn, {5});
    ASSERT_EQ(obra.rowCount(), 1);
    // The key changes from 5 to 7. The update finds the row by the key it was opened with, and the
    // count of 2 rows below shows no row was added.
    obra.setValue(0, QStringLiteral("CODIGO_OBR"), db::Value(7));
    obra.setValue(0, QStringLiteral("DESCRICAO_OBR"), db::Value(QStringLiteral("PONTE SOBRE O RIO")));
    ApplyResult r = obra.apply(*fx.conn);
    ASSERT_TRUE(r.ok) << r.refusal()->message.toStdString();
    db::ResultSet rs = consulta(*fx.conn, "SELECT CODIGO_OBR, DESCRICAO_OBR, SITUACAO_OBR FROM TCMCE_OBRA "
                                          "ORDER BY CODIGO_OBR");
    ASSERT_EQ(rs.size(), 2);
    EXPECT_EQ(rs[1][0].toInt(), 7);
    EXPECT_EQ(rs[1][1].toString(), QStringLiteral("PONTE SOBRE O RIO"));
    EXPECT_EQ(rs[1][2].toString(), QStringLiteral("ANDAMENTO")) << "columns off the screen kept";

    // A key another work has: nothing saved, the change stays pending.
    obra.setValue(0, QStringLiteral("CODIGO_OBR"), db::Value(6));
    r = obra.apply(*fx.conn);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.refusal()->kind, FailureKind::Conflict);
    EXPECT_TRUE(obra.hasPendingChanges());
    // The refused save leaves the stored row at key 7.
    EXPECT_EQ(consulta(*fx.conn, "SELECT COUNT(*) FROM TCMCE_OBRA WHERE CODIGO_OBR = 7")[0][0].toInt(), 1);
}

TEST(Diarias, ListaEPesquisaPeloEmpenhoEPeloAgente) {
    test::Fixture fx;
    semeiaLiquidacoes(fx);
    fx.exec("INSERT INTO TCMCE_DIARIA (PKEMP, NUMSUB, NOME) VALUES (1, 1, 'JOÃO D''ÁVILA')");
    fx.exec("INSERT INTO TCMCE_DIARIA (PKEMP, NUMSUB, NOME) VALUES (2, 1, 'MARIA 100% SILVA')");
    // Its liquidation is no longer in the host: kept, not listed, not opened.
    fx.exec("INSERT INTO TCMCE_DIARIA (PKEMP, NUMSUB, NOME) VALUES (2, 9, 'ORFÃ')");
    const ListDefinition def = diariaList();
    RowSet lista(listTable(def));
    auto busca = [&](SearchBy by, const QString& texto) {
        db::Params p;
        lista.openSql(*fx.conn, listSql(def, by, texto, &p), p);
        return coluna(lista, "NOME");
    };
    EXPECT_EQ(busca(SearchBy::Description, {}), (QStringList{"JOÃO D'ÁVILA", "MARIA 100% SILVA"}));
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("D'Á")), QStringList{"JOÃO D'ÁVILA"});
    // "0%" matches the literal text "0%" in "100%".
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("0%")), QStringList{"MARIA 100% SILVA"});
    // "_" is a literal underscore, and no name has one.
    EXPECT_EQ(busca(SearchBy::Description, QStringLiteral("_")), QStringList{});
    // The code search matches the commitment number NEMPG, and 12 belongs to commitment 2.
    EXPECT_EQ(busca(SearchBy::Code, QStringLiteral("12")), QStringList{"MARIA 100% SILVA"});
    EXPECT_EQ(lista.value(0, QStringLiteral("VADEM")).toDecimal().toString(2), QStringLiteral("450.00"));

    RowSet diaria(diariaTable());
    // Opening the orphan by its pair gives no row.
    diaria.open(*fx.conn, {2, 9});
    EXPECT_EQ(diaria.rowCount(), 0);
    diaria.open(*fx.conn, {2, 1});
    ASSERT_EQ(diaria.rowCount(), 1);
    // Moved to another instalment: written back by the pair it was read with.
    diaria.setValue(0, QStringLiteral("PKEMP"), db::Value(1));
    diaria.setValue(0, QStringLiteral("NUMSUB"), db::Value(2));
    diaria.setValue(0, QStringLiteral("HORA_SAIDA"), db::Value(QTime(6, 30)));
    const ApplyResult r = diaria.apply(*fx.conn);
    ASSERT_TRUE(r.ok) << r.refusal()->message.toStdString();
    const db::ResultSet rs =
        consulta(*fx.conn, "SELECT PKEMP, NUMSUB, HORA_SAIDA FROM TCMCE_DIARIA WHERE NOME LIKE 'MARIA%'");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs[0][0].toInt(), 1);
    EXPECT_EQ(rs[0][1].toInt(), 2);
    EXPECT_EQ(rs[0][2].toString(), QStringLiteral("06:30:00"));
}

TEST(Diarias, PesquisaDeLiquidacoesDeDiarias) {
    test::Fixture fx;
    semeiaLiquidacoes(fx);
    RowSet t(liquidacoesDiariaTable());
    auto busca = [&](const FiltroLiquidacoes& f) {
        db::Params p;
        t.openSql(*fx.conn, liquidacoesDiariaSql(f, &p), p);
        QStringList out;
        for (int i = 0; i < t.rowCount(); ++i)
            out << t.value(i, QStringLiteral("PKEMP")).toString() + QLatin1Char('/') +
                       t.value(i, QStringLiteral("NUMSUB")).toString();
        return out;
    };
    // 3/1 is left out because its commitment is element 30.
    const QStringList todas = {"1/1", "1/2", "2/1"};
    EXPECT_EQ(busca({}), todas) << "element 14 only";
    // empenho is compared with NEMPG, so 12 finds 2/1.
    EXPECT_EQ(busca({.empenho = 12}), QStringList{"2/1"});
    EXPECT_EQ(busca({.nome = QStringLiteral("D'ÁV")}), (QStringList{"1/1", "1/2"}));
    EXPECT_EQ(busca({.nome = QStringLiteral("100%")}), QStringList{"2/1"});
    EXPECT_EQ(busca({.nome = QStringLiteral("%")}), QStringList{"2/1"}) << "a percent sign is a letter";
    EXPECT_EQ(busca({.nome = QStringLiteral("_")}), QStringList{});
    EXPECT_EQ(busca({.nome = QStringLiteral("maria")}), QStringList{}) << "letter case as typed";
    // The range 10 March to 30 April takes 1/2 (20 March) and 2/1 (6 April), and leaves out 1/1 (2
    // March).
    EXPECT_EQ(busca({.de = QDate(2015, 3, 10), .ate = QDate(2015, 4, 30)}), (QStringList{"1/2", "2/1"}));
    // A filter with only de or only ate returns every allowance liquidation.
    EXPECT_EQ(busca({.de = QDate(2015, 3, 10)}), todas) << "one date alone is ignored";
    EXPECT_EQ(busca({.ate = QDate(2015, 3, 10)}), todas);

    EXPECT_TRUE(liquidacaoExiste(*fx.conn, 1, 2));
    EXPECT_FALSE(liquidacaoExiste(*fx.conn, 1, 3));
    EXPECT_EQ(padraoContem(QStringLiteral("a_b%c\\")), QStringLiteral("%a\\_b\\%c\\\\%"));
}
