// The register pattern: saving pending rows in one transaction, the managers
// screen and its file import, the persons responsible for the submission.
#include "apptest.h"

#include "app/basedados.h"
#include "app/funcoesregistro.h"
#include "app/gestores.h"
#include "app/modeloregistro.h"
#include "app/pesquisaunidade.h"
#include "app/responsaveis.h"
#include "app/velmdbgrid.h"
#include "core/cp1252.h"
#include "registers/gestores.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace velm;
using namespace velm::app;
using registers::RegisterTable;

namespace {

// Three host units: court codes unit/power/body 1/1/2 (CODLO "0201"),
// 2/1/2 (CODLO "0202", extra-budget only) and 3/2/5 (CODLO "0501").
void semeiaUnidades(test::Fixture& fx) {
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('01', 'EXECUTIVO', '01')");
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('02', 'LEGISLATIVO', '2')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '02', 'GABINETE', '02')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('02', '05', 'CAMARA', '5')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('01', '02', '01', 'GABINETE DO PREFEITO', '0201', '1')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('01', '02', '02', 'FUNDO EXTRA', '0202', '2')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('02', '05', '01', 'CAMARA MUNICIPAL', '0501', 'X3')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '01', '02', '01', 'N')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 1, '01', '02', '02', 'S')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (3, 2, '02', '05', '01', 'N')");
}

registers::Column coluna(const char* nome, registers::ColumnType tipo, int largura, bool chave = false) {
    registers::Column c;
    c.name = QString::fromLatin1(nome);
    c.type = tipo;
    c.width = largura;
    c.key = chave;
    c.required = chave;
    return c;
}

db::ResultSet consulta(db::Connection& c, const QString& sql) {
    db::Transaction tx = c.begin();
    db::ResultSet rs = tx.query(sql);
    tx.commit();
    return rs;
}

QString gravaArquivo(const QTemporaryDir& dir, const char* nome, const QString& texto) {
    const QString caminho = dir.filePath(QString::fromLatin1(nome));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(cp1252::encode(texto));
    return caminho;
}

// A managers file as record 101 writes it, with names holding commas.
const QString kArquivoBom = QStringLiteral(
    "101,057,2015,1,01,02,\"11111111111\",\"C\",\"J\",\"0000000001\",20150102,201501,\"SILVA, JOÃO DA\",0,00,1\r\n"
    "101,057,2015,9,01,02,\"22222222222\",\"N\",\"E\",\"0000000002\",0,00,\"SOUZA, MARIA, FILHA\",0,03,0\r\n"
    "101,057,2015,1,1,2,\"33333333333\",\"C\",\"J\",\"\",2015010,201501,\"PEREIRA \"\"PAI\"\" JOSE\",0,56,1\r\n");

} // namespace

// ---------------------------------------------------------------- RegisterTable

TEST(RegisterTable, LinhaRecusadaDesfazTudoEFicaPendente) {
    test::Fixture fx;
    fx.conn->executeImmediate(QStringLiteral("CREATE TABLE T_PAI (ID INTEGER NOT NULL, NOME VARCHAR(10), "
                                             "CONSTRAINT PK_T_PAI PRIMARY KEY (ID))"));
    fx.conn->executeImmediate(QStringLiteral("CREATE TABLE T_FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER "
                                             "CONSTRAINT FK_T_FILHO_PAI REFERENCES T_PAI (ID))"));
    fx.exec("INSERT INTO T_PAI VALUES (1, 'UM')");
    fx.exec("INSERT INTO T_PAI VALUES (2, 'DOIS')");
    fx.exec("INSERT INTO T_FILHO VALUES (10, 1)");

    registers::TableDefinition def;
    def.table = QStringLiteral("T_PAI");
    def.columns = {coluna("ID", registers::ColumnType::Integer, 4, true), coluna("NOME", registers::ColumnType::Text, 10)};
    def.selectSql = QStringLiteral("SELECT * FROM T_PAI WHERE ID >= ? ORDER BY ID");
    RegisterTable t(def);
    t.open(*fx.conn, {1});
    ASSERT_EQ(t.rowCount(), 2);

    // A change that the database accepts, then an insert it refuses.
    t.setValue(1, QStringLiteral("NOME"), db::Value(QStringLiteral("DOIS NOVO")));
    const int nova = t.appendRow();
    t.setValue(nova, QStringLiteral("ID"), db::Value(2));
    t.setValue(nova, QStringLiteral("NOME"), db::Value(QStringLiteral("REPETIDO")));
    ASSERT_EQ(t.pendingCount(), 2);
    registers::ApplyResult r = t.apply(*fx.conn);
    ASSERT_FALSE(r.ok);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->row, nova);
    EXPECT_EQ(r.refusal->state, registers::RowState::Inserted);
    EXPECT_TRUE(r.refusal->message.contains(QStringLiteral("PK_T_PAI"))) << r.refusal->message.toStdString();
    // Nothing half-saved: the accepted change was rolled back with the rest.
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 2")[0][0].toString(), QStringLiteral("DOIS"));
    EXPECT_EQ(consulta(*fx.conn, "SELECT COUNT(*) FROM T_PAI")[0][0].toInt(), 2);
    // Both rows still pending, as typed.
    EXPECT_EQ(t.pendingCount(), 2);
    EXPECT_EQ(t.state(1), registers::RowState::Modified);
    EXPECT_EQ(t.state(nova), registers::RowState::Inserted);
    EXPECT_EQ(t.value(nova, QStringLiteral("ID")).toInt(), 2);

    // The next apply, with the row corrected, saves both.
    t.setValue(nova, QStringLiteral("ID"), db::Value(3));
    r = t.apply(*fx.conn);
    ASSERT_TRUE(r.ok) << r.refusal->message.toStdString();
    EXPECT_EQ(r.modified, 1);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_FALSE(t.hasPendingChanges());
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 2")[0][0].toString(), QStringLiteral("DOIS NOVO"));
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 3")[0][0].toString(), QStringLiteral("REPETIDO"));

    // A refused deletion is cancelled: the row comes back, unchanged.
    t.setValue(2, QStringLiteral("NOME"), db::Value(QStringLiteral("TRES")));
    t.deleteRow(0); // ID 1 has a child row
    ASSERT_EQ(t.rowCount(), 2);
    r = t.apply(*fx.conn);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.refusal->state, registers::RowState::Deleted);
    EXPECT_TRUE(r.refusal->message.contains(QStringLiteral("FK_T_FILHO_PAI")));
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(r.refusal->row, QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(t.pendingCount(), 1) << "the change of ID 3 stays pending";
    EXPECT_EQ(consulta(*fx.conn, "SELECT NOME FROM T_PAI WHERE ID = 3")[0][0].toString(), QStringLiteral("REPETIDO"));
    t.discardChanges();
    EXPECT_FALSE(t.hasPendingChanges());
}

TEST(RegisterTable, PesquisaVaiComoParametro) {
    test::Fixture fx;
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (1, 'ANA 50% MAIS')");
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (2, 'ANA 5 MAIS')");
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (3, 'O''BRIEN')");
    const registers::ListDefinition def = registers::gestorList();
    RegisterTable lista(registers::listTable(def));
    auto busca = [&](registers::SearchBy by, const QString& texto) {
        db::Params p;
        lista.openSql(*fx.conn, registers::listSql(def, by, texto, &p), p);
        QStringList codigos;
        for (int i = 0; i < lista.rowCount(); ++i)
            codigos << lista.value(i, 0).toString();
        return codigos;
    };
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("   ")), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("%")), QStringList{"1"}) << "no wildcards";
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("O'B")), QStringList{"3"});
    EXPECT_EQ(busca(registers::SearchBy::Description, QStringLiteral("ana")), QStringList{}) << "letter case as typed";
    EXPECT_EQ(busca(registers::SearchBy::Code, QStringLiteral("2")), QStringList{"2"});
    EXPECT_THROW(busca(registers::SearchBy::Code, QStringLiteral("1 OR 1=1")), db::DbError);
}

// ---------------------------------------------------------------- import

TEST(ImportaGestores, ItensEntreAspasGuardamVirgulasEBrancos) {
    EXPECT_EQ(registers::itensLinhaBas(QStringLiteral("101, \"A, B\",C D,,\"x\"\"y\",")),
              (QStringList{"101", "A, B", "C", "D", "", "x\"y", ""}));
}

TEST(ImportaGestores, ArquivoBomGravaTudoNumaTransacao) {
    test::Fixture fx;
    semeiaUnidades(fx);
    QTemporaryDir dir;
    const registers::LeituraGestores l = registers::leArquivoGestores(gravaArquivo(dir, "GE201501.BAS", kArquivoBom));
    ASSERT_FALSE(l.erro) << l.erro->mensagem().toStdString();
    ASSERT_EQ(l.gestores.size(), 3u);
    RegisterTable t(registers::gestorTable());
    const registers::ApplyResult r = registers::importaGestores(*fx.conn, t, l.gestores);
    ASSERT_TRUE(r.ok) << r.refusal->message.toStdString();
    EXPECT_EQ(r.inserted, 3);

    const db::ResultSet rs = consulta(
        *fx.conn, "SELECT CODIGO, CODLO, CPF, INGRESSO, VINCULO, NOMEACAO, DT_INICIO, NOME, CARGO, TIPO, NUMEXP, "
                  "DT_FIM FROM TCMCE_GEST ORDER BY CODIGO");
    ASSERT_EQ(rs.size(), 3);
    EXPECT_EQ(rs[0]["CODIGO"].toInt(), 1);
    EXPECT_EQ(rs[0]["CODLO"].toString(), QStringLiteral("0201"));
    EXPECT_EQ(rs[0]["CPF"].toString(), QStringLiteral("11111111111"));
    EXPECT_EQ(rs[0]["NOMEACAO"].toString(), QStringLiteral("0000000001"));
    EXPECT_EQ(rs[0]["DT_INICIO"].toDate(), QDate(2015, 1, 2));
    EXPECT_EQ(rs[0]["NOME"].toString(), QStringLiteral("SILVA, JOÃO DA"));
    EXPECT_EQ(rs[0]["CARGO"].toString(), QStringLiteral("00"));
    EXPECT_EQ(rs[0]["TIPO"].toString(), QStringLiteral("1"));
    EXPECT_TRUE(rs[0]["NUMEXP"].isNull());
    EXPECT_TRUE(rs[0]["DT_FIM"].isNull());
    // No unit with the court code 9: no CODLO. A date of 1 character: none.
    EXPECT_TRUE(rs[1]["CODLO"].toString().isEmpty());
    EXPECT_TRUE(rs[1]["DT_INICIO"].isNull());
    EXPECT_EQ(rs[1]["NOME"].toString(), QStringLiteral("SOUZA, MARIA, FILHA"));
    // Codes compared as numbers ("1" and "01"); a date of 7 characters: none.
    EXPECT_EQ(rs[2]["CODLO"].toString(), QStringLiteral("0201"));
    EXPECT_TRUE(rs[2]["DT_INICIO"].isNull());
    EXPECT_EQ(rs[2]["NOME"].toString(), QStringLiteral("PEREIRA \"PAI\" JOSE"));
    // The keys the database kept are in the rows.
    EXPECT_EQ(t.value(2, QStringLiteral("CODIGO")).toInt(), 3);
}

TEST(ImportaGestores, LinhaRuimRecusaOArquivoETabelaFicaIgual) {
    test::Fixture fx;
    semeiaUnidades(fx);
    fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME) VALUES (7, 'JA CADASTRADO')");
    QTemporaryDir dir;
    struct Caso {
        QString linha2;
        int item;
    };
    const QString base = QStringLiteral("101,057,2015,1,01,02,\"1\",\"C\",\"J\",\"1\",%1,0,\"N\",0,00,1");
    const Caso casos[] = {
        {base.arg(QStringLiteral("20151340")), 10},
        {base.arg(QStringLiteral("2015AB01")), 10},
        {QStringLiteral("101,057,2015,1,X1,02,\"1\",\"C\",\"J\",\"1\",0,0,\"N\",0,00,1"), 4},
        {QStringLiteral("101,057,2015,,01,02,\"1\",\"C\",\"J\",\"1\",0,0,\"N\",0,00,1"), 3},
        {QStringLiteral("101,057,2015,1,01,02,\"1\",\"C\",\"J\",\"1\",0,0,\"N\",0"), -1},
        {QStringLiteral("101,057,2015,1,01,02,\"1\",\"C\",\"J\",\"1\",0,0,\"%1\",0,00,1").arg(QString(41, 'A')), 12},
    };
    for (const Caso& c : casos) {
        const QString texto = kArquivoBom.section(QStringLiteral("\r\n"), 0, 0) + QStringLiteral("\r\n") + c.linha2 +
                              QStringLiteral("\r\n");
        const registers::LeituraGestores l = registers::leArquivoGestores(gravaArquivo(dir, "GE.BAS", texto));
        ASSERT_TRUE(l.erro) << c.linha2.toStdString();
        EXPECT_TRUE(l.gestores.empty());
        EXPECT_EQ(l.erro->linha, 2) << c.linha2.toStdString();
        EXPECT_EQ(l.erro->item, c.item) << c.linha2.toStdString();
        const QString m = l.erro->mensagem();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Erro ao importar arquivo.\nLinha 2"))) << m.toStdString();
        if (c.item >= 0) {
            EXPECT_TRUE(m.contains(QStringLiteral("item %1").arg(c.item))) << m.toStdString();
        }
    }
    EXPECT_EQ(consulta(*fx.conn, "SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 1);
}

TEST(ImportaGestores, DuasImportacoesELinhasDigitadasNuncaColidem) {
    test::Fixture fx;
    semeiaUnidades(fx);
    const registers::LeituraGestores l = registers::leGestores(cp1252::encode(kArquivoBom));
    ASSERT_FALSE(l.erro);
    RegisterTable t(registers::gestorTable());
    ASSERT_TRUE(registers::importaGestores(*fx.conn, t, l.gestores).ok);
    // Two rows typed on the screen (CODIGO 0) in one save.
    t.open(*fx.conn, {-1});
    for (int i = 0; i < 2; ++i) {
        const int r = t.appendRow();
        t.setValue(r, QStringLiteral("CODIGO"), db::Value(0));
        t.setValue(r, QStringLiteral("NOME"), db::Value(QStringLiteral("DIGITADO")));
    }
    ASSERT_TRUE(t.apply(*fx.conn).ok);
    ASSERT_TRUE(registers::importaGestores(*fx.conn, t, l.gestores).ok);
    const db::ResultSet rs = consulta(*fx.conn, "SELECT COUNT(*), COUNT(DISTINCT CODIGO), MIN(CODIGO) FROM TCMCE_GEST");
    EXPECT_EQ(rs[0][0].toInt(), 8);
    EXPECT_EQ(rs[0][1].toInt(), 8);
    EXPECT_GT(rs[0][2].toInt(), 0);
    // The rows in memory hold the keys the database gave them.
    QSet<qint64> chaves;
    for (int i = 0; i < t.rowCount(); ++i)
        chaves.insert(t.value(i, QStringLiteral("CODIGO")).toInt());
    EXPECT_EQ(chaves.size(), 3);
    EXPECT_FALSE(chaves.contains(1));
}

// ---------------------------------------------------------------- screens

namespace {
struct TelaComBanco {
    test::Fixture fx;
    std::unique_ptr<db::Connection> verifica;
    Tdm dm{HostConfig(QDir::tempPath(), QString())};
    TelaComBanco() {
        semeiaUnidades(fx);
        verifica = db::Connection::open(test::embeddedAdmin(fx.path));
        dm.defineConexao(std::move(fx.conn));
    }
    db::ResultSet consulta(const QString& sql) { return ::consulta(*verifica, sql); }
};
} // namespace

TEST(TfrmGestores, InserirAlterarOkEModos) {
    TelaComBanco b;
    test::Mensagens msgs;
    TfrmGestores tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 0 Registros encontrados."));
    EXPECT_EQ(tela.pgcPrincipal->tabText(0), QStringLiteral(" Cadastro "));
    EXPECT_EQ(tela.pgcPrincipal->tabText(1), QStringLiteral(" Visualizar "));
    EXPECT_TRUE(tela.rbDescricao->isChecked());
    EXPECT_EQ(tela.cboVinculo->count(), 15);
    EXPECT_EQ(tela.cboCargo->itemText(26), QStringLiteral("90 - Outros Cargos"));

    // Browse mode.
    EXPECT_TRUE(tela.BitInserir->isEnabled());
    EXPECT_TRUE(tela.edPesquisa->isEnabled());
    EXPECT_TRUE(tela.grdLista->isEnabled());
    EXPECT_FALSE(tela.BitOk->isEnabled());
    EXPECT_FALSE(tela.edNome->isEnabled());
    EXPECT_FALSE(tela.BitUnidade->isEnabled());
    // "&Alterar" and "&Excluir" with no row loaded do nothing.
    tela.BitAlterar->click();
    EXPECT_FALSE(tela.emEdicao());
    tela.BitExcluir->click();
    EXPECT_TRUE(msgs.exibidas.empty());

    // Edit mode.
    tela.BitInserir->click();
    EXPECT_TRUE(tela.emEdicao());
    EXPECT_FALSE(tela.BitInserir->isEnabled());
    EXPECT_FALSE(tela.edPesquisa->isEnabled());
    EXPECT_FALSE(tela.grdLista->isEnabled());
    EXPECT_TRUE(tela.BitOk->isEnabled());
    EXPECT_TRUE(tela.BitUnidade->isEnabled());
    EXPECT_TRUE(tela.BitAjuda->isEnabled());
    EXPECT_TRUE(tela.edNome->isEnabled());
    EXPECT_EQ(tela.edCodigo->text(), QStringLiteral("0"));

    // Leaving CODLO looks the unit up; an unknown code is cleared.
    tela.edCodlo->setText(QStringLiteral("9999"));
    tela.DBEdit3Exit();
    EXPECT_TRUE(tela.edCodlo->text().isEmpty());
    ASSERT_EQ(msgs.textos(), QStringList{QStringLiteral("Código Não Localizado...")});
    tela.edCodlo->setText(QStringLiteral("0202")); // extra-budget allocations only
    tela.DBEdit3Exit();
    EXPECT_TRUE(tela.edCodlo->text().isEmpty());
    tela.edCodlo->setText(QStringLiteral("0201"));
    tela.DBEdit3Exit();
    EXPECT_EQ(tela.lblUnidade->text(), QStringLiteral("GABINETE DO PREFEITO"));

    tela.edNome->setText(QStringLiteral("JOSE DA SILVA, FILHO"));
    tela.edCpf->setText(QStringLiteral("12345678901"));
    tela.cboVinculo->setCurrentIndex(tela.cboVinculo->findData(QStringLiteral("E")));
    tela.cboTipo->setCurrentIndex(tela.cboTipo->findData(QStringLiteral("2")));
    tela.dtInicio->setDate(QDate(2015, 3, 1));
    tela.BitOk->click();
    EXPECT_FALSE(tela.emEdicao());
    EXPECT_FALSE(tela.edNome->isEnabled());
    db::ResultSet rs = b.consulta("SELECT CODIGO, CODLO, NOME, VINCULO, TIPO, DT_INICIO, DT_FIM, INGRESSO FROM TCMCE_GEST");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_GT(rs[0]["CODIGO"].toInt(), 0) << "the database gives the typed row a key";
    EXPECT_EQ(rs[0]["CODLO"].toString(), QStringLiteral("0201"));
    EXPECT_EQ(rs[0]["VINCULO"].toString(), QStringLiteral("E"));
    EXPECT_EQ(rs[0]["TIPO"].toString(), QStringLiteral("2"));
    EXPECT_EQ(rs[0]["DT_INICIO"].toDate(), QDate(2015, 3, 1));
    EXPECT_TRUE(rs[0]["DT_FIM"].isNull());
    EXPECT_EQ(tela.edCodigo->text(), rs[0]["CODIGO"].toString());
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 1 Registros encontrados."));

    // Alterar on the loaded row, then Cancelar: nothing changes.
    tela.BitAlterar->click();
    EXPECT_TRUE(tela.emEdicao());
    tela.edNome->setText(QStringLiteral("OUTRO"));
    tela.BitCancelar->click();
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("JOSE DA SILVA, FILHO"));
    EXPECT_EQ(b.consulta("SELECT NOME FROM TCMCE_GEST")[0][0].toString(), QStringLiteral("JOSE DA SILVA, FILHO"));

    // Search by description and by code, then a double click loads the row.
    tela.edPesquisa->setText(QStringLiteral("SILVA"));
    tela.BitPesquisar->click();
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 1 Registros encontrados."));
    tela.edPesquisa->setText(QStringLiteral("silva"));
    tela.BitPesquisar->click();
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 0 Registros encontrados."));
    tela.rbCodigo->setChecked(true);
    tela.edPesquisa->setText(rs[0]["CODIGO"].toString());
    tela.BitPesquisar->click();
    ASSERT_EQ(tela.lista().rowCount(), 1);
    tela.BitInserir->click();
    tela.BitCancelar->click();
    EXPECT_TRUE(tela.edNome->text().isEmpty());
    tela.abreDaLista(0);
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("JOSE DA SILVA, FILHO"));
    EXPECT_EQ(tela.lblUnidade->text(), QStringLiteral("GABINETE DO PREFEITO"));
    EXPECT_EQ(tela.pgcPrincipal->currentWidget(), tela.tabCadastro);

    // Excluir deletes and saves at once.
    tela.BitExcluir->click();
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 0);
}

TEST(TfrmGestores, GravacaoRecusadaMostraAMensagemENadaFicaMeioGravado) {
    TelaComBanco b;
    b.verifica->executeImmediate(QStringLiteral(
        "ALTER TABLE TCMCE_GEST ADD CONSTRAINT CK_GEST_CPF CHECK (CPF IS NULL OR CPF <> '00000000000')"));
    test::Mensagens msgs;
    TfrmGestores tela(b.dm);
    QStringList erros;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    tela.BitInserir->click();
    tela.edNome->setText(QStringLiteral("MARIA"));
    tela.edCpf->setText(QStringLiteral("00000000000"));
    tela.BitOk->click();

    // The database's message reached the user through TrataErroBanco.
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(msgs.exibidas[0].texto.startsWith(QStringLiteral("Ocorreram Problemas...\n")));
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("CK_GEST_CPF"))) << msgs.exibidas[0].texto.toStdString();
    // Nothing saved; the row is still pending, with what was typed on screen.
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 0);
    EXPECT_EQ(tela.registro().pendingCount(), 1);
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("MARIA"));
    EXPECT_FALSE(tela.edNome->isEnabled()) << "browse mode after Ok, whatever happened";

    // Alterar resumes it; a corrected Ok saves it.
    tela.BitAlterar->click();
    tela.edCpf->setText(QStringLiteral("12345678901"));
    tela.BitOk->click();
    EXPECT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 1);
    EXPECT_FALSE(tela.registro().hasPendingChanges());

    // A required key left empty is reported as such and nothing is written.
    tela.BitInserir->click();
    tela.edCodigo->clear();
    tela.edNome->setText(QStringLiteral("SEM CODIGO"));
    tela.BitOk->click();
    ASSERT_EQ(msgs.exibidas.size(), 2u);
    EXPECT_EQ(msgs.exibidas[1].texto,
              QStringLiteral("Atenção!!! \n\nCampo de Preencimento Obrigatório!!!\n\nFavor Informar um Valor"));
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 1);
    // Browse mode again: Cancelar is locked until Alterar resumes the row.
    EXPECT_FALSE(tela.BitCancelar->isEnabled());
    tela.BitAlterar->click();
    EXPECT_TRUE(tela.edCodigo->text().isEmpty()) << "the typed values are still there";
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("SEM CODIGO"));
    tela.BitCancelar->click();
    EXPECT_FALSE(tela.registro().hasPendingChanges());
    EXPECT_TRUE(tela.edNome->text().isEmpty());
}

TEST(TfrmGestores, PesquisaDeUnidadeEImportacao) {
    TelaComBanco b;
    test::Mensagens msgs;
    TfrmGestores tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));

    // The lookup lists the units with non-extra-budget allocations.
    QStringList listadas;
    tela.exibeDialogo = [&](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisaUnidade*>(d);
        p->abre();
        for (int i = 0; i < p->unidades().rowCount(); ++i)
            listadas << p->unidades().value(i, QStringLiteral("CODLO")).toString();
        p->grade()->setCurrentIndex(p->grade()->model()->index(1, 0));
        return int(QDialog::Accepted);
    };
    tela.BitInserir->click();
    tela.BitUnidade->click();
    EXPECT_EQ(listadas, (QStringList{"0201", "0501"}));
    EXPECT_EQ(tela.edCodlo->text(), QStringLiteral("0501"));
    EXPECT_EQ(tela.lblUnidade->text(), QStringLiteral("CAMARA MUNICIPAL"));
    tela.exibeDialogo = [](QDialog*) { return int(QDialog::Rejected); };
    tela.BitUnidade->click();
    EXPECT_TRUE(tela.edCodlo->text().isEmpty());
    EXPECT_TRUE(tela.lblUnidade->text().isEmpty());
    tela.BitCancelar->click();

    // A bad file: its line and item named, the table unchanged.
    QTemporaryDir dir;
    const QString ruim = gravaArquivo(dir, "GE201502.BAS",
                                      kArquivoBom + QStringLiteral("101,057,2015,1,01,02,\"4\",\"C\",\"J\",\"4\","
                                                                   "20150230,201502,\"X\",0,00,1\r\n"));
    msgs.exibidas.clear();
    tela.escolheArquivo = [&] { return ruim; };
    tela.RzBitBtn1->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("Linha 4, item 10"))) << msgs.exibidas[0].texto.toStdString();
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 0);

    // A good file.
    msgs.exibidas.clear();
    EXPECT_TRUE(tela.importaArquivo(gravaArquivo(dir, "GE201501.BAS", kArquivoBom)));
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("O Arquivo foi Importado com Sucesso!")});
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 3);
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 3 Registros encontrados."));
    EXPECT_EQ(tela.modeloLista()->index(0, 1).data().toString(), QStringLiteral("PEREIRA \"PAI\" JOSE"));
    EXPECT_EQ(tela.modeloLista()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral(" DT INÍCIO"));
}

TEST(TfrmResponsaveis, TabelaVaziaGanhaALinhaUm) {
    TelaComBanco b;
    test::Mensagens msgs;
    {
        TfrmResponsaveis tela(b.dm);
        EXPECT_FALSE(tela.BitInserir->isVisible());
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        EXPECT_EQ(tela.BitSair->text(), QStringLiteral("Sai&r"));
        EXPECT_FALSE(tela.BitInserir->isVisible());
        EXPECT_FALSE(tela.BitExcluir->isVisible());
        ASSERT_EQ(b.consulta("SELECT CODIGO FROM TCMCE_RESP").size(), 1);
        EXPECT_EQ(b.consulta("SELECT CODIGO FROM TCMCE_RESP")[0][0].toInt(), 1);
        EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 1 Registros encontrados."));

        tela.BitAlterar->click();
        tela.edGestorNome->setText(QStringLiteral("PREFEITO"));
        tela.cboGestorCargo->setCurrentIndex(0);
        tela.edInfEmpresa->setText(QStringLiteral("ASSESSORIA LTDA"));
        tela.BitOk->click();
        const db::ResultSet rs = b.consulta("SELECT GESTOR_NOME, GESTOR_CARGO, INF_EMPRESA FROM TCMCE_RESP");
        EXPECT_EQ(rs[0][0].toString(), QStringLiteral("PREFEITO"));
        EXPECT_EQ(rs[0][1].toString(), QStringLiteral("00"));
        EXPECT_EQ(rs[0][2].toString(), QStringLiteral("ASSESSORIA LTDA"));
    }
    // Rows with other keys only: no record, and Alterar does nothing.
    b.verifica->executeImmediate(QStringLiteral("UPDATE TCMCE_RESP SET CODIGO = 7"));
    TfrmResponsaveis tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_RESP")[0][0].toInt(), 1);
    EXPECT_EQ(tela.registro().rowCount(), 0);
    tela.BitAlterar->click();
    EXPECT_FALSE(tela.emEdicao());
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
}
