// The register screens: the managers screen and its file import, the
// persons responsible for the submission (the row set under them is tested
// in tests/registers).
#include "apptest.h"

#include "app/basedados.h"
#include "app/funcoesregistro.h"
#include "app/gestores.h"
#include "app/pesquisaunidade.h"
#include "app/responsaveis.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"
#include "core/cp1252.h"
#include "registers/gestores.h"
#include "support/fixture.h"
#include "support/semeia.h"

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

namespace {

using test::consulta;

} // namespace

// ---------------------------------------------------------------- screens

namespace {
// Each test opens its screen on a database seeded with units and gets its own check connection.
// The seeding runs first, while fx still owns the connection that is then moved into dm, so from
// then on only the screens use it.
struct TelaComBanco {
    test::Fixture fx;
    // This connection reads back what a screen wrote through a connection of its own, so its
    // checks only see what the screen's connection has committed.
    std::unique_ptr<db::Connection> verifica;
    Tdm dm{HostConfig(QDir::tempPath(), QString())};
    TelaComBanco() {
        test::semeiaUnidades(fx);
        verifica = db::Connection::open(test::embeddedAdmin(fx.path));
        dm.defineConexao(std::move(fx.conn));
    }
    // The :: prefix matters here: an unqualified consulta inside this member would find the member
    // itself and recurse instead of reaching test::consulta.
    db::ResultSet consulta(const QString& sql) { return ::consulta(*verifica, sql); }
};
} // namespace

// This walks the managers screen through browse and edit modes, insert, Ok, Cancelar, both search
// kinds, loading a row from the list, and Excluir, checking the table after each write.
TEST(TfrmGestores, InserirAlterarOkEModos) {
    TelaComBanco b;
    test::Mensagens msgs;
    TfrmGestores tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // The status text counts the rows listed, so an empty table shows 0 when the screen opens.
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
    // A new row shows code 0 until Ok; the database then gives it a key, which the screen shows
    // again afterwards.
    EXPECT_EQ(tela.edCodigo->text(), QStringLiteral("0"));

    // Leaving CODLO looks the unit up; an unknown code is cleared.
    tela.edCodlo->setText(QStringLiteral("9999"));
    // DBEdit3Exit is called directly in place of moving focus off the field. An unknown code
    // empties the field and gives exactly one message.
    tela.DBEdit3Exit();
    EXPECT_TRUE(tela.edCodlo->text().isEmpty());
    ASSERT_EQ(msgs.textos(), QStringList{QStringLiteral("Código Não Localizado...")});
    // 0202 is also cleared, so the lookup does not accept a unit whose allocations are all
    // extra-budget.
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
    // Ok writes the row and returns to browse mode. The end date left blank reaches the table as
    // NULL.
    tela.BitOk->click();
    EXPECT_FALSE(tela.emEdicao());
    EXPECT_FALSE(tela.edNome->isEnabled());
    db::ResultSet rs =
        b.consulta("SELECT CODIGO, CODLO, NOME, VINCULO, TIPO, DT_INICIO, DT_FIM, INGRESSO FROM TCMCE_GEST");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_GT(rs[0]["CODIGO"].toInt(), 0) << "the database gives the typed row a key";
    EXPECT_EQ(rs[0]["CODLO"].toString(), QStringLiteral("0201"));
    EXPECT_EQ(rs[0]["VINCULO"].toString(), QStringLiteral("E"));
    EXPECT_EQ(rs[0]["TIPO"].toString(), QStringLiteral("2"));
    EXPECT_EQ(rs[0]["DT_INICIO"].toDate(), QDate(2015, 3, 1));
    EXPECT_TRUE(rs[0]["DT_FIM"].isNull());
    // After the insert, the code field holds the key the database generated, not the 0 shown while
    // editing.
    EXPECT_EQ(tela.edCodigo->text(), rs[0]["CODIGO"].toString());
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 1 Registros encontrados."));

    // Alterar on the loaded row, then Cancelar: nothing changes.
    tela.BitAlterar->click();
    EXPECT_TRUE(tela.emEdicao());
    tela.edNome->setText(QStringLiteral("OUTRO"));
    // Cancelar puts back the loaded name, and the second connection still reads the old name.
    tela.BitCancelar->click();
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("JOSE DA SILVA, FILHO"));
    EXPECT_EQ(b.consulta("SELECT NOME FROM TCMCE_GEST")[0][0].toString(),
              QStringLiteral("JOSE DA SILVA, FILHO"));

    // Search by description and by code, then a double click loads the row.
    tela.edPesquisa->setText(QStringLiteral("SILVA"));
    tela.BitPesquisar->click();
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 1 Registros encontrados."));
    // The description search is case-sensitive: "SILVA" finds the row and "silva" finds none.
    tela.edPesquisa->setText(QStringLiteral("silva"));
    tela.BitPesquisar->click();
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 0 Registros encontrados."));
    tela.rbCodigo->setChecked(true);
    // The code search uses the key the database generated, read back from the table.
    tela.edPesquisa->setText(rs[0]["CODIGO"].toString());
    tela.BitPesquisar->click();
    ASSERT_EQ(tela.lista().rowCount(), 1);
    // Inserir then Cancelar clears the form, so the name seen next can only come from abreDaLista
    // loading list row 0. Loading it also switches to the Cadastro tab.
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

// This adds a CHECK constraint so the database itself refuses the write. It then checks the
// message, that the typed row is not lost, that Alterar resumes it, and that an empty required key
// is reported before any write.
TEST(TfrmGestores, GravacaoRecusadaMostraAMensagemENadaFicaMeioGravado) {
    TelaComBanco b;
    // The constraint goes in through the check connection before the screen opens, and it refuses
    // a CPF of all zeros.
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
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("CK_GEST_CPF")))
        << msgs.exibidas[0].texto.toStdString();
    // Nothing saved; the row is still pending, with what was typed on screen.
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 0);
    // The refused row stays pending in registro() with the typed values, although the screen is
    // back in browse mode.
    EXPECT_EQ(tela.registro().pendingCount(), 1);
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("MARIA"));
    EXPECT_FALSE(tela.edNome->isEnabled()) << "browse mode after Ok, whatever happened";

    // Alterar resumes it; a corrected Ok saves it.
    tela.BitAlterar->click();
    tela.edCpf->setText(QStringLiteral("12345678901"));
    tela.BitOk->click();
    // The message count stays at 1, so a successful Ok shows no message of its own.
    EXPECT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 1);
    EXPECT_FALSE(tela.registro().hasPendingChanges());

    // A required key left empty is reported as such and nothing is written.
    tela.BitInserir->click();
    // Emptying the code gives the required-field message, and the table still holds only the one
    // row saved before.
    tela.edCodigo->clear();
    tela.edNome->setText(QStringLiteral("SEM CODIGO"));
    tela.BitOk->click();
    ASSERT_EQ(msgs.exibidas.size(), 2u);
    EXPECT_EQ(
        msgs.exibidas[1].texto,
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

// This covers the unit lookup dialog, driven through the exibeDialogo hook, and the file import,
// refused whole on a bad line and accepted on a good file.
TEST(TfrmGestores, PesquisaDeUnidadeEImportacao) {
    TelaComBanco b;
    test::Mensagens msgs;
    TfrmGestores tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));

    // The lookup lists the units with non-extra-budget allocations.
    QStringList listadas;
    // exibeDialogo replaces showing the dialog modally. This version opens the lookup, records
    // every CODLO listed, selects grid row 1 and accepts, which is why 0501 is chosen.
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
    // Rejecting the lookup empties both the code and the unit name instead of keeping the earlier
    // choice.
    tela.exibeDialogo = [](QDialog*) { return int(QDialog::Rejected); };
    tela.BitUnidade->click();
    EXPECT_TRUE(tela.edCodlo->text().isEmpty());
    EXPECT_TRUE(tela.lblUnidade->text().isEmpty());
    tela.BitCancelar->click();

    // A bad file: its line and item named, the table unchanged.
    QTemporaryDir dir;
    const QString ruim = test::gravaTexto(dir, "GE201502.BAS",
                                          test::kArquivoGestores +
                                              QStringLiteral("101,057,2015,1,01,02,\"4\",\"C\",\"J\",\"4\","
                                                             "20150230,201502,\"X\",0,00,1\r\n"));
    msgs.exibidas.clear();
    // escolheArquivo replaces the file dialog, and RzBitBtn1 imports whatever path it returns.
    tela.escolheArquivo = [&] { return ruim; };
    tela.RzBitBtn1->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("Linha 4, item 10")))
        << msgs.exibidas[0].texto.toStdString();
    // Not even the three valid lines before the bad one were written: the file is refused as a
    // whole.
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 0);

    // A good file.
    msgs.exibidas.clear();
    // importaArquivo is called directly and returns true on success. The message names the
    // encoding the file was read in.
    EXPECT_TRUE(tela.importaArquivo(test::gravaTexto(dir, "GE201501.BAS", test::kArquivoGestores)));
    EXPECT_EQ(msgs.textos(),
              QStringList{QStringLiteral(
                  "O Arquivo foi Importado com Sucesso!\nCodificação do arquivo: Windows-1252")});
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_GEST")[0][0].toInt(), 3);
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 3 Registros encontrados."));
    // The quotes inside the name survive the import. The header has a leading space, like the
    // other header texts.
    EXPECT_EQ(tela.modeloLista()->index(0, 1).data().toString(), QStringLiteral("PEREIRA \"PAI\" JOSE"));
    EXPECT_EQ(tela.modeloLista()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral(" DT INÍCIO"));
}

// Opening the persons responsible screen on an empty table inserts the row with key 1. When only
// rows with other keys exist, the screen loads no record and Alterar does nothing.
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
        // Opening the screen has already written the row with key 1 to the table, so the check
        // connection sees it.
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
        // Cargo combo index 0 is stored as the code "00", not as the item's text.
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
