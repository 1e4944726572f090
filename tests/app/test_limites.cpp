// An edit box's limit restricts what is typed, never what is shown or kept:
// on every register with a width-limited box, a stored value longer than the
// box is shown whole, survives an edit of another field, and keeps all its
// characters through an edit of itself. The same for the cells of the
// relationship grids and of the court code tables.
#include "apptest.h"

#include "app/basedados.h"
#include "app/cadobras.h"
#include "app/gestores.h"
#include "app/orgaosim.h"
#include "app/pesquisatce.h"
#include "app/relacionamentos.h"
#include "app/responsaveis.h"
#include "app/unidadereceita.h"
#include "support/fixture.h"
#include "support/semeia.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using namespace velm;
using namespace velm::app;

namespace {

// One row per width-limited box. A null outra marks a screen with a single box and skips the edit
// of another field.
struct Caso {
    const char* tela;   // the screen
    const char* caixa;  // the box (object name)
    const char* tabela; // where its column is stored
    const char* coluna;
    const char* onde;  // the row shown
    int largura;       // the column widened to this in the database (0: as it is)
    const char* valor; // stored: longer than the box takes
    const char* outra; // a box of another field (none: the screen has one box)
};

// Maps a screen name to its register screen. Any name not listed opens TFrmUnidadeReceita, which
// is how "unidadereceita" is reached.
std::unique_ptr<TTelaRegistro> abre(const QString& tela, Tdm& dm) {
    if (tela == QLatin1String("responsaveis")) return std::make_unique<TfrmResponsaveis>(dm);
    if (tela == QLatin1String("gestores")) return std::make_unique<TfrmGestores>(dm);
    if (tela == QLatin1String("orgaosim")) return std::make_unique<TfrmOrgaoSIM>(dm);
    if (tela == QLatin1String("obras")) return std::make_unique<TFrmCadObras>(dm);
    return std::make_unique<TFrmUnidadeReceita>(dm);
}

// Reads the stored value in its own transaction on the connection passed in. The SQL is built from
// the case's column, table and condition, and the first column of the first row is returned as
// text.
QString guardado(db::Connection& c, const Caso& k) {
    db::Transaction tx = c.begin();
    const QString v =
        tx.first(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(k.coluna, k.tabela, k.onde))[0].toString();
    tx.commit();
    return v;
}

// The cell's in-place editor is the first visible QLineEdit under the grid's viewport; nullptr
// means no editor is open.
QLineEdit* editorDaCelula(QTableView* grade) {
    for (QLineEdit* e : grade->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

} // namespace

// For each box: the stored value is shown whole, survives an edit of another field, keeps its
// other characters through an edit of itself, and typing still cannot make it longer.
TEST(LimiteDasCaixas, ValorGuardadoMaiorQueACaixaNuncaEhCortado) {
    const Caso casos[] = {
        {"responsaveis", "edGestorCpf", "TCMCE_RESP", "GESTOR_CPF", "CODIGO = 1", 0, "818.706.966-03",
         "edGestorNome"},
        {"responsaveis", "edContCpf", "TCMCE_RESP", "CONT_CPF", "CODIGO = 1", 0, "818.706.966-03",
         "edContNome"},
        {"responsaveis", "edContCrc", "TCMCE_RESP", "CONT_CRC", "CODIGO = 1", 0, "CE-012345/O-8",
         "edContNome"},
        {"responsaveis", "edEmpCnpj", "TCMCE_RESP", "EMP_CNPJ", "CODIGO = 1", 0, "20.352.684/0001-06",
         "edEmpNome"},
        {"responsaveis", "edInfCpf", "TCMCE_RESP", "INF_CPF", "CODIGO = 1", 0, "818.706.966-03", "edInfNome"},
        {"responsaveis", "edInfCnpj", "TCMCE_RESP", "INF_CNPJ", "CODIGO = 1", 0, "20.352.684/0001-06",
         "edInfEmpresa"},
        {"responsaveis", "edGestorNome", "TCMCE_RESP", "GESTOR_NOME", "CODIGO = 1", 60,
         "JOSE DE ALENCAR CAVALCANTE DE ALBUQUERQUE FILHO", "edGestorCpf"},
        {"gestores", "edCpf", "TCMCE_GEST", "CPF", "CODIGO = 1", 0, "818.706.966-03", "edNome"},
        {"gestores", "edNome", "TCMCE_GEST", "NOME", "CODIGO = 1", 60,
         "MARIA DAS GRACAS FIGUEIREDO DE ALBUQUERQUE", "edCpf"},
        {"gestores", "edNomeacao", "TCMCE_GEST", "NOMEACAO", "CODIGO = 1", 14, "PORT.0001/15", "edNome"},
        {"gestores", "edNumExp", "TCMCE_GEST", "NUMEXP", "CODIGO = 1", 14, "EXP.0001/2015", "edNome"},
        {"orgaosim", "edCnpj", "TABEMPRESA", "CGC", "EMPRESA = 2", 24, "20.352.684/0001-06 SEDE", "edBairro"},
        {"orgaosim", "edNome", "TABEMPRESA", "NOME", "EMPRESA = 2", 100,
         "CAMARA MUNICIPAL DE VEREADORES DO MUNICIPIO DE SAO GONCALO DO AMARANTE DO ESTADO DO CEARA",
         "edBairro"},
        {"orgaosim", "edBairro", "TABEMPRESA", "BAIRRO", "EMPRESA = 2", 80,
         "CENTRO HISTORICO DA CIDADE ALTA, PROXIMO A PRACA DA MATRIZ E DO MERCADO", "edEndereco"},
        {"orgaosim", "edCep", "TABEMPRESA", "CEP", "EMPRESA = 2", 12, "60.000-000/1", "edBairro"},
        {"orgaosim", "edEmail", "TABEMPRESA", "EMAIL_EMPRESA", "EMPRESA = 2", 40, "contato@camara.ce.gov.br",
         "edBairro"},
        {"orgaosim", "edFone", "TABEMPRESA", "FONE", "EMPRESA = 2", 0, "(085) 3333-4444", "edBairro"},
        {"unidadereceita", "edTceceRec", "CADCLI", "TCECE_REC", "1 = 1", 14, "0103-ANTIGO", nullptr},
        {"obras", "edCnpjEmpresa", "TCMCE_OBRA", "CNPJ_EMP_ENGENHEIRO_OBR", "CODIGO_OBR = 1", 0,
         "20.352.684/0001-06", "edNomeEmpresa"},
        {"obras", "edNomeEngenheiro", "TCMCE_OBRA", "NOME_ENGENHEIRO_OBR", "CODIGO_OBR = 1", 60,
         "FRANCISCO DAS CHAGAS ALBUQUERQUE DE OLIVEIRA", "edCpfEngenheiro"},
    };
    // Each case gets a new folder and database, so one case's ALTER TABLE or UPDATE cannot affect
    // the next.
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.tela) + " " + k.caixa);
        test::PastaProgramaTeste pasta;
        test::Fixture fx;
        test::semeiaRelacionamentos(fx);
        // These rows give the CODIGO = 1 and CODIGO_OBR = 1 conditions a row to update and show.
        fx.exec("INSERT INTO TCMCE_RESP (CODIGO, GESTOR_NOME) VALUES (1, 'PREFEITO')");
        fx.exec("INSERT INTO TCMCE_GEST (CODIGO, NOME, CODLO) VALUES (1, 'GESTORA', '0201')");
        fx.exec("INSERT INTO TCMCE_OBRA (CODIGO_OBR, NOME_EMP_ENGENHEIRO_OBR, CPF_ENGENHEIRO_OBR) "
                "VALUES (1, 'CONSTRUTORA', '12345678901')");
        // A positive largura widens the column so the long value fits in the database; 0 keeps the
        // column as it is.
        if (k.largura > 0)
            fx.conn->executeImmediate(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                          .arg(k.tabela, k.coluna)
                                          .arg(k.largura));
        const QString valor = QString::fromUtf8(k.valor);
        fx.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(k.tabela, k.coluna, k.onde), {valor});
        // The second connection is opened while fx.path is at hand and before fx.conn moves into
        // dm. guardado reads through it to see what the screen committed.
        auto verifica = db::Connection::open(test::embeddedAdmin(fx.path));
        Tdm dm{HostConfig(pasta.path(), QString())};
        // dm takes the connection by move, so fx.conn must not be used after this line.
        dm.defineConexao(std::move(fx.conn));
        test::Mensagens msgs;

        auto tela = abre(QString::fromLatin1(k.tela), dm);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
        auto* caixa = tela->findChild<QLineEdit*>(QString::fromLatin1(k.caixa));
        ASSERT_TRUE(caixa);
        EXPECT_EQ(caixa->text(), valor) << "shown whole";

        // An edit of another field leaves the value as it was.
        if (k.outra) {
            // Alterar enters edit mode, the other box loses its last character, and Ok saves the
            // record. The long value must come through unchanged.
            tela->BitAlterar->click();
            auto* outra = tela->findChild<QLineEdit*>(QString::fromLatin1(k.outra));
            ASSERT_TRUE(outra);
            outra->setFocus();
            // end(false) moves the cursor to the end without selecting, so Backspace removes
            // exactly one character.
            outra->end(false);
            QTest::keyClick(outra, Qt::Key_Backspace);
            tela->BitOk->click();
            EXPECT_EQ(guardado(*verifica, k), valor) << "after an edit of another field";
        }

        // An edit of itself (End, Backspace, 7) keeps every other character.
        tela->BitAlterar->click();
        caixa->setFocus();
        QTest::keyClick(caixa, Qt::Key_End);
        QTest::keyClick(caixa, Qt::Key_Backspace);
        QTest::keyClick(caixa, '7');
        tela->BitOk->click();
        // For example "818.706.966-03" becomes "818.706.966-07": only the last character changes.
        const QString corrigido = valor.chopped(1) + QLatin1Char('7');
        EXPECT_EQ(guardado(*verifica, k), corrigido) << "after an edit of itself";
        EXPECT_EQ(caixa->text(), corrigido);

        // The limit still holds for typing: the text does not grow past it.
        tela->BitAlterar->click();
        caixa->setFocus();
        QTest::keyClick(caixa, Qt::Key_End);
        // Three more characters typed at the end must leave the text as it was, since it is
        // already longer than the box allows.
        QTest::keyClicks(caixa, QStringLiteral("123"));
        EXPECT_EQ(caixa->text(), corrigido);
        tela->BitCancelar->click();
        // An empty message list shows that none of the saves or the cancel brought up a message
        // box.
        EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
    }
}

// An empty box still limits typing: 15 digits give 11 in the CPF box and 14 in the CNPJ box.
TEST(LimiteDasCaixas, TipoDeCaixaVaziaNaoPassaDoLimite) {
    test::Fixture fx;
    test::semeiaRelacionamentos(fx);
    fx.exec("INSERT INTO TCMCE_RESP (CODIGO) VALUES (1)");
    Tdm dm{HostConfig(QDir::tempPath(), QString())};
    dm.defineConexao(std::move(fx.conn));
    test::Mensagens msgs;
    TfrmResponsaveis tela(dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    tela.BitAlterar->click();
    tela.edGestorCpf->setFocus();
    QTest::keyClicks(tela.edGestorCpf, QStringLiteral("123456789012345"));
    EXPECT_EQ(tela.edGestorCpf->text(), QStringLiteral("12345678901")) << "the box takes 11 typed";
    QTest::keyClicks(tela.edEmpCnpj, QStringLiteral("123456789012345"));
    EXPECT_EQ(tela.edEmpCnpj->text(), QStringLiteral("12345678901234"));
    tela.BitCancelar->click();
}

TEST(LimiteDasCaixas, CelulasDasGradesGuardamOValorInteiro) {
    // A relationship grid: a court code wider than the grid's column.
    test::PastaProgramaTeste pasta;
    test::Fixture fx;
    test::semeiaRelacionamentos(fx);
    // Widened to 30 so the 25-character code below can be stored.
    fx.conn->executeImmediate(QStringLiteral("ALTER TABLE TABUNIDADE ALTER COLUMN CODTCE TYPE VARCHAR(30)"));
    const QString codigo = QStringLiteral("0701.0002.0003.0004.00005");
    fx.exec("UPDATE TABUNIDADE SET CODTCE = ? WHERE PODER = '01'", {codigo});
    auto verifica = db::Connection::open(test::embeddedAdmin(fx.path));
    Tdm dm{HostConfig(pasta.path(), QString())};
    dm.defineConexao(std::move(fx.conn));
    test::Mensagens msgs;
    {
        TFSIMUnidade tela(dm);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        // Takes row 0 if its PODER is "01", otherwise row 1.
        const int linha = tela.grade().value(0, "PODER").toString() == QLatin1String("01") ? 0 : 1;
        const QModelIndex i = tela.modelo()->index(linha, tela.grade().columnIndex("CODTCE"));
        tela.grdCodigos->setCurrentIndex(i);
        tela.grdCodigos->edit(i);
        QLineEdit* e = editorDaCelula(tela.grdCodigos);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text(), codigo);
        // Posting an editor whose text is unchanged must leave the grid with no pending change.
        tela.postaEdicao();
        EXPECT_FALSE(tela.grade().hasPendingChanges()) << "an editor opened and left writes nothing";
        tela.grdCodigos->edit(i);
        e = editorDaCelula(tela.grdCodigos);
        ASSERT_TRUE(e);
        e->end(false);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, '7');
        tela.postaEdicao();
        // Saving writes the grid; the value is then read back through the separate connection.
        tela.BitSalvar->click();
        EXPECT_EQ(verifica->begin().first("SELECT CODTCE FROM TABUNIDADE WHERE PODER = '01'")[0].toString(),
                  codigo.chopped(1) + QLatin1Char('7'));
    }

    // A court code table: a code longer than the text layout's 20.
    registers::TabelaTCE tabela;
    const QString longo = QStringLiteral("1000.0010.0001.0001.99");
    tabela.linhas = {{longo, QStringLiteral("CONSIGNACOES")}};
    ASSERT_TRUE(tabela.grava(pasta.pastaAno() + QStringLiteral("TCMCE_EXTRA_ORC.XML")));
    TFrmPesquisaTCE tce(dm);
    // VarLISTA picks the table whose file TCMCE_EXTRA_ORC.XML was just written.
    tce.VarLISTA = QStringLiteral("EXTRA_ORC");
    tce.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tce));
    const QModelIndex i = tce.modelo()->index(0, 0);
    tce.grdTabela->setCurrentIndex(i);
    tce.grdTabela->edit(i);
    QLineEdit* e = editorDaCelula(tce.grdTabela);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), longo);
    e->end(false);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, '7');
    msgs.exibidas.clear();
    // Saves the table to its file, which a new TabelaTCE then loads to check the whole edited
    // code.
    tce.BitSalvarClick();
    registers::TabelaTCE lida;
    ASSERT_TRUE(lida.carrega(pasta.pastaAno() + QStringLiteral("TCMCE_EXTRA_ORC.XML")));
    ASSERT_EQ(lida.linhas.size(), 1u);
    EXPECT_EQ(lida.linhas[0].codigo, longo.chopped(1) + QLatin1Char('7'));
}
