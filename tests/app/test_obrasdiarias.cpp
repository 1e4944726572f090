// The public works and daily allowances registers, from the main window's
// table of screens: works and allowances inserted, changed, deleted and
// searched (quotes, percent signs and accents found as typed), the works'
// budget unit chosen or typed as a pattern, the allowance attached to a
// liquidation instalment of the host through its lookup, and a save the
// database refuses shown and kept pending.
#include "apptest.h"

#include "app/basedados.h"
#include "app/caddiarias.h"
#include "app/cadobras.h"
#include "app/pesquisaliquidacao.h"
#include "app/pesquisaunidadeorcamentaria.h"
#include "app/telas.h"
#include "app/velmdbgrid.h"
#include "support/fixture.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace velm;
using namespace velm::app;

namespace {

// Seeds a test database and hands its connection to dm for the screens. The seeding uses fx's
// connection, so it has to run before the move at the end of the constructor. verifica is a
// second, admin connection to the same file; the tests use it to read what was saved and to change
// tables without the screen knowing.
struct Banco {
    test::Fixture fx;
    std::unique_ptr<db::Connection> verifica;
    Tdm dm{HostConfig(QDir::tempPath(), QString())};
    Banco() {
        // Bodies with budget allocations: 01/01 and 01/02 of power 01 (court
        // codes "01"+"01" and "01"+"02"); 01/03 with extra-budget ones only.
        fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('01', 'EXECUTIVO', '01')");
        fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '01', 'GABINETE', '01')");
        fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '02', 'EDUCAÇÃO', '02')");
        fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '03', 'SO EXTRA', '03')");
        // Allocations 1 and 2 make bodies 01/02 and 01/01 budget units. Body 01/03 has only
        // allocation 3, marked EXTRA 'S', so the unit lookup is expected to leave it out.
        fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, EXTRA) VALUES (1, 1, '01', '02', 'N')");
        fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, EXTRA) VALUES (2, 1, '01', '01', 'N')");
        fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, EXTRA) VALUES (3, 1, '01', '03', 'S')");
        // Allowance commitments 1 and 2 (element 14) and a material one (3).
        fx.exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (1, 'JOÃO D''ÁVILA', '123.456.789-09')");
        fx.exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (2, 'MARIA 100% SILVA', '987.654.321-00')");
        fx.exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (3, 'PAPELARIA', '12.345.678/0001-95')");
        // Commitments 11 and 12 are of element 14; commitment 13 is element 30. The allowance
        // lookup is expected to list only the first two.
        fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, ELEMENTO, DATAE, VADEM) "
                "VALUES (1, 11, 1, '14', '2015-03-02', 300.00)");
        fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, ELEMENTO, DATAE, VADEM) "
                "VALUES (2, 12, 2, '14', '2015-04-06', 450.00)");
        fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, ELEMENTO, DATAE, VADEM) "
                "VALUES (3, 13, 3, '30', '2015-03-02', 900.00)");
        // Each commitment has one liquidation instalment, number 1. Commitment 2's instalment
        // dated 2015-04-06 is the only one in April, which the date filter relies on.
        fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 1, '2015-03-02', 300.00)");
        fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (2, 1, '2015-04-06', 450.00)");
        fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (3, 1, '2015-03-05', 900.00)");
        verifica = db::Connection::open(test::embeddedAdmin(fx.path));
        dm.defineConexao(std::move(fx.conn));
    }
    // Both helpers read through verifica. conta takes the first cell of the first row as an
    // integer, so it needs a query that returns a row, such as a COUNT(*).
    db::ResultSet consulta(const QString& sql) { return test::consulta(*verifica, sql); }
    qint64 conta(const QString& sql) { return consulta(sql)[0][0].toInt(); }
};

// Shows the screen and waits until the window is exposed, so later focus checks look at a window
// that is on screen.
template <class Tela> void abre(Tela& tela) {
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
}

// A grid row chosen in a lookup dialog, by the value of one of its columns.
bool escolhe(QTableView* grade, const registers::RowSet& linhas, const char* coluna, const QString& valor) {
    // Looks for the first RowSet row whose named column equals the value and makes that row
    // current in the grid. This assumes the grid lists the rows in the RowSet's order. It returns
    // false, choosing nothing, when no row matches.
    for (int i = 0; i < linhas.rowCount(); ++i)
        if (linhas.value(i, QString::fromLatin1(coluna)).toString() == valor) {
            grade->setCurrentIndex(grade->model()->index(i, 0));
            return true;
        }
    return false;
}

} // namespace

// Scans the screens table for the two menu captions and checks each entry's menu, side group and
// button caption. It then builds each screen through cria and checks its class and window title.
// The final count requires two matching entries.
TEST(Telas, ObrasEDiariasNoMenuCadastrosENaBarra) {
    Banco b;
    test::Mensagens msgs;
    int achadas = 0;
    for (const EntradaTela& t : TelasDoModulo()) {
        const bool obras =
            t.legendaMenu == QStringLiteral("Obras Municipais/Serviços de Engenharia (OS.OSE - 901)");
        const bool diarias = t.legendaMenu == QStringLiteral("Diárias (DA.OUT - 805)");
        if (!obras && !diarias) continue;
        ++achadas;
        EXPECT_EQ(t.menu, Menu::Cadastros);
        EXPECT_EQ(t.grupo, GrupoLateral::Cadastros);
        EXPECT_EQ(t.legendaBotao, obras ? QStringLiteral("Obras") : QStringLiteral("Diárias"));
        std::unique_ptr<QWidget> w(t.cria(b.dm, nullptr));
        if (obras) {
            EXPECT_TRUE(qobject_cast<TFrmCadObras*>(w.get()));
            EXPECT_EQ(
                w->windowTitle(),
                QStringLiteral(
                    "Cadastro de Obras Municipais ou Serviços de Engenharia - Arquivo \"OS.OSE - 901\""));
        } else {
            EXPECT_TRUE(qobject_cast<TFrmCadDiarias*>(w.get()));
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Diárias - Arquivo \"DA.OUT - 805\""));
        }
    }
    EXPECT_EQ(achadas, 2);
}

TEST(TFrmCadObras, InserirAlterarPesquisarEExcluir) {
    Banco b;
    test::Mensagens msgs;
    TFrmCadObras tela(b.dm);
    abre(tela);
    EXPECT_EQ(tela.pgcDados->currentIndex(), 0) << "the engineer's tab";
    EXPECT_EQ(tela.pgcDados->tabText(0), QStringLiteral("   Dados do Engenheiro   "));
    // The unit button is off while browsing and on once Inserir starts a new record.
    EXPECT_FALSE(tela.BitUnidade->isEnabled());

    // A new work: code 0, a municipal work.
    tela.BitInserir->click();
    EXPECT_EQ(tela.edCodigo->text(), QStringLiteral("0"));
    EXPECT_TRUE(tela.rbObra->isChecked());
    EXPECT_TRUE(tela.BitUnidade->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), tela.edCodigo);
    tela.edCodigo->setText(QStringLiteral("12"));
    tela.memDescricao->setPlainText(QStringLiteral("PRAÇA D'ÁGUA 100% REFORMADA"));
    // The budget unit typed as a pattern: the first one that begins with 01.
    tela.edOrgao->setText(QStringLiteral("01%"));
    tela.edOrgaoExit();
    EXPECT_EQ(tela.edOrgao->text(), QStringLiteral("0101"));
    EXPECT_EQ(tela.lblUnidade->text(), QStringLiteral("GABINETE"));
    // No unit begins with 99, so the typed text and the label stay as they were.
    tela.edOrgao->setText(QStringLiteral("99"));
    tela.edOrgaoExit();
    EXPECT_EQ(tela.edOrgao->text(), QStringLiteral("99")) << "none found: nothing changes";
    tela.edOrgao->setText(QStringLiteral("0102"));
    tela.edOrgaoExit();
    // Brazilian format: the dot groups thousands and the comma marks decimals, so the value is
    // saved as 1234.56.
    tela.edValor->setText(QStringLiteral("1.234,56"));
    tela.dtPrestacao->setDate(QDate(2015, 3, 10));
    tela.edNomeEngenheiro->setText(QStringLiteral("JOSÉ O'HARA"));
    tela.BitOk->click();
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
    db::ResultSet rs = b.consulta("SELECT CODIGO_OBR, TIPO_OBR, ORGAO_OBR, DESCRICAO_OBR, VALOR_OBR, "
                                  "DATA_PRESTACAO_OBR, NOME_ENGENHEIRO_OBR FROM TCMCE_OBRA");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs[0][0].toInt(), 12);
    // rbObra saves type 'O'; rbServico, used below, saves 'S'.
    EXPECT_EQ(rs[0][1].toString(), QStringLiteral("O"));
    EXPECT_EQ(rs[0][2].toString(), QStringLiteral("0102"));
    EXPECT_EQ(rs[0][3].toString(), QStringLiteral("PRAÇA D'ÁGUA 100% REFORMADA"));
    EXPECT_DOUBLE_EQ(rs[0][4].toDouble(), 1234.56);
    EXPECT_EQ(rs[0][5].toDate(), QDate(2015, 3, 10));
    EXPECT_EQ(rs[0][6].toString(), QStringLiteral("JOSÉ O'HARA"));
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 1 Registros encontrados."));

    // A second one, an engineering service; then a change of the first.
    tela.BitInserir->click();
    tela.edCodigo->setText(QStringLiteral("13"));
    tela.rbServico->setChecked(true);
    tela.memDescricao->setPlainText(QStringLiteral("MANUTENÇÃO PREDIAL"));
    tela.BitOk->click();
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_OBRA WHERE TIPO_OBR = 'S'"), 1);

    // Searches: quotes, percent signs and accents as typed.
    auto pesquisa = [&](bool codigo, const QString& texto) {
        (codigo ? tela.rbCodigo : tela.rbDescricao)->setChecked(true);
        tela.edPesquisa->setText(texto);
        tela.BitPesquisar->click();
        QStringList codigos;
        for (int i = 0; i < tela.lista().rowCount(); ++i)
            codigos << tela.lista().value(i, 0).toString();
        return codigos;
    };
    EXPECT_EQ(pesquisa(false, QStringLiteral("D'ÁGUA")), QStringList{"12"});
    // Only work 12's description has a percent sign, so a single "%" matching just that work shows
    // it is taken literally, not as a wildcard.
    EXPECT_EQ(pesquisa(false, QStringLiteral("%")), QStringList{"12"});
    EXPECT_EQ(pesquisa(false, QStringLiteral("MANUTENÇÃO")), QStringList{"13"});
    // A search of blanks alone lists every work.
    EXPECT_EQ(pesquisa(false, QStringLiteral("  ")), (QStringList{"12", "13"}));
    EXPECT_EQ(pesquisa(true, QStringLiteral("12")), QStringList{"12"});
    // Opens the first listed row, work 12. The unit's name is looked up again from the stored code
    // 0102.
    tela.abreDaLista(0);
    EXPECT_EQ(tela.lblUnidade->text(), QStringLiteral("EDUCAÇÃO")) << "the stored unit's name";
    EXPECT_EQ(tela.pgcPrincipal->currentWidget(), tela.tabCadastro);
    tela.BitAlterar->click();
    EXPECT_EQ(QApplication::focusWidget(), tela.edCodigo);
    // The key itself changes from 12 to 14. The update finds the row by the code it was read with,
    // so no third row appears and 12 is gone.
    tela.edCodigo->setText(QStringLiteral("14"));
    tela.edRegistro->setText(QStringLiteral("CREA-CE 1"));
    tela.BitOk->click();
    rs = b.consulta("SELECT CODIGO_OBR, REGISTRO_OBR, DESCRICAO_OBR FROM TCMCE_OBRA ORDER BY CODIGO_OBR");
    ASSERT_EQ(rs.size(), 2);
    EXPECT_EQ(rs[0][0].toInt(), 13);
    EXPECT_EQ(rs[1][0].toInt(), 14) << "written back by the code it was read with";
    EXPECT_EQ(rs[1][1].toString(), QStringLiteral("CREA-CE 1"));
    EXPECT_EQ(rs[1][2].toString(), QStringLiteral("PRAÇA D'ÁGUA 100% REFORMADA"));

    // A work deleted meanwhile: the list's double click finds nothing.
    EXPECT_EQ(pesquisa(true, QStringLiteral("13")), QStringList{"13"});
    // The delete goes through the second connection, so the screen's list still shows work 13.
    b.verifica->executeImmediate(QStringLiteral("DELETE FROM TCMCE_OBRA WHERE CODIGO_OBR = 13"));
    emit tela.grdLista->doubleClicked(tela.modeloLista()->index(0, 0));
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Registro não encontrado!")});

    // Excluir deletes and saves at once.
    pesquisa(true, QStringLiteral("14"));
    tela.abreDaLista(0);
    tela.BitExcluir->click();
    // Counted through verifica, so the delete has reached the database without a separate Ok.
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_OBRA"), 0);
}

TEST(TFrmCadObras, UnidadePelaPesquisaEDescricaoLimitada) {
    Banco b;
    // The description is written straight to the table with 600 characters, more than the 510 the
    // screen accepts when typing.
    b.verifica->executeImmediate(
        QStringLiteral("INSERT INTO TCMCE_OBRA (CODIGO_OBR, DESCRICAO_OBR) VALUES (1, '") +
        QString(600, QLatin1Char('D')) + QStringLiteral("')"));
    test::Mensagens msgs;
    TFrmCadObras tela(b.dm);
    abre(tela);
    EXPECT_EQ(tela.memDescricao->toPlainText().size(), 600) << "a longer stored description is shown whole";

    QStringList listadas;
    // Stands in for running the dialog. The lambda loads the lookup, records the unit names,
    // chooses EDUCAÇÃO and returns Accepted, as a user would.
    tela.exibeDialogo = [&](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisaUnidadeOrcamentaria*>(d);
        p->abre();
        for (int i = 0; i < p->unidades().rowCount(); ++i)
            listadas << p->unidades().value(i, QStringLiteral("NOME")).toString();
        EXPECT_TRUE(escolhe(p->grade(), p->unidades(), "NOME", QStringLiteral("EDUCAÇÃO")));
        return int(QDialog::Accepted);
    };
    tela.BitAlterar->click();
    tela.BitUnidade->click();
    // SO EXTRA, body 01/03, has only an extra-budget allocation and is not listed.
    EXPECT_EQ(listadas, (QStringList{"GABINETE", "EDUCAÇÃO"}));
    EXPECT_EQ(tela.edOrgao->text(), QStringLiteral("0102"));
    EXPECT_EQ(tela.lblUnidade->text(), QStringLiteral("EDUCAÇÃO"));
    // A rejected lookup clears both the unit code and its name.
    tela.exibeDialogo = [](QDialog*) { return int(QDialog::Rejected); };
    tela.BitUnidade->click();
    EXPECT_TRUE(tela.edOrgao->text().isEmpty());
    EXPECT_TRUE(tela.lblUnidade->text().isEmpty());

    // An edit of another field keeps the 600 characters; typing does not
    // make them more.
    tela.edNomeEmpresa->setText(QStringLiteral("CONSTRUTORA"));
    tela.memDescricao->setFocus();
    tela.memDescricao->moveCursor(QTextCursor::End);
    // The cursor is at the end of a text already longer than the limit, so the typed letters are
    // expected to be dropped.
    QTest::keyClicks(tela.memDescricao, QStringLiteral("XYZ"));
    EXPECT_EQ(tela.memDescricao->toPlainText().size(), 600);
    tela.BitOk->click();
    EXPECT_EQ(b.consulta("SELECT DESCRICAO_OBR FROM TCMCE_OBRA")[0][0].toString(),
              QString(600, QLatin1Char('D')));

    // A new one takes up to 510 typed characters.
    tela.BitInserir->click();
    tela.memDescricao->setFocus();
    // 520 letters typed into a new record; only the first 510 are kept.
    QTest::keyClicks(tela.memDescricao, QString(520, QLatin1Char('E')));
    EXPECT_EQ(tela.memDescricao->toPlainText().size(), 510);
    tela.BitCancelar->click();
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
}

TEST(TFrmCadObras, GravacaoRecusadaMostraAMensagemEFicaPendente) {
    Banco b;
    // The check constraint is added through verifica, so the database refuses a negative value on
    // save.
    b.verifica->executeImmediate(
        QStringLiteral("ALTER TABLE TCMCE_OBRA ADD CONSTRAINT CK_OBRA_VALOR CHECK (VALOR_OBR >= 0)"));
    test::Mensagens msgs;
    TFrmCadObras tela(b.dm);
    abre(tela);
    tela.BitInserir->click();
    tela.edCodigo->setText(QStringLiteral("7"));
    tela.edValor->setText(QStringLiteral("-10,00"));
    tela.BitOk->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro"));
    // The database's error, which names the constraint, is shown in a message titled "Erro".
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("CK_OBRA_VALOR")))
        << msgs.exibidas[0].texto.toStdString();
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_OBRA"), 0);
    EXPECT_EQ(tela.registro().pendingCount(), 1) << "the refused work stays pending";
    EXPECT_EQ(tela.edValor->text(), QStringLiteral("-10,00"));
    EXPECT_FALSE(tela.edValor->isEnabled()) << "browse mode after Ok";

    // Alterar resumes it; corrected, Ok saves it.
    tela.BitAlterar->click();
    tela.edValor->setText(QStringLiteral("10,00"));
    tela.BitOk->click();
    EXPECT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_OBRA WHERE CODIGO_OBR = 7"), 1);
    EXPECT_FALSE(tela.registro().hasPendingChanges());

    // A code another work has: refused, pending until Cancelar drops it.
    tela.BitInserir->click();
    tela.edCodigo->setText(QStringLiteral("7"));
    tela.BitOk->click();
    ASSERT_EQ(msgs.exibidas.size(), 2u);
    EXPECT_EQ(tela.registro().pendingCount(), 1);
    tela.BitAlterar->click();
    tela.BitCancelar->click();
    EXPECT_FALSE(tela.registro().hasPendingChanges());
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_OBRA"), 1);
}

TEST(TFrmCadDiarias, InserirPelaLiquidacaoAlterarPesquisarEExcluir) {
    Banco b;
    test::Mensagens msgs;
    TFrmCadDiarias tela(b.dm);
    abre(tela);
    EXPECT_EQ(tela.pgcDados->currentIndex(), 0) << "the agent's tab";
    EXPECT_EQ(tela.lblTitulo->text(), QStringLiteral("  Cadastro de Diarias"));

    // The lookup lists the allowance liquidations; the chosen one, its
    // creditor and the digits of the creditor's tax number go in.
    QStringList listadas;
    // Loads the liquidation lookup, records the commitment numbers listed, and chooses the one of
    // commitment key 2.
    tela.exibeDialogo = [&](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisaLiquidacao*>(d);
        p->abre();
        for (int i = 0; i < p->liquidacoes().rowCount(); ++i)
            listadas << p->liquidacoes().value(i, QStringLiteral("NEMPG")).toString();
        EXPECT_TRUE(escolhe(p->grade(), p->liquidacoes(), "PKEMP", QStringLiteral("2")));
        return int(QDialog::Accepted);
    };
    tela.BitInserir->click();
    // A new allowance starts with zeros in both key fields and the focus on the commitment key.
    EXPECT_EQ(tela.edPkemp->text(), QStringLiteral("0"));
    EXPECT_EQ(tela.edNumsub->text(), QStringLiteral("0"));
    EXPECT_EQ(QApplication::focusWidget(), tela.edPkemp);
    tela.BitLiquidacao->click();
    // Commitment 13 is element 30, so only 11 and 12 appear.
    EXPECT_EQ(listadas, (QStringList{"11", "12"})) << "commitments of element 14 only";
    EXPECT_EQ(tela.edPkemp->text(), QStringLiteral("2"));
    EXPECT_EQ(tela.edNumsub->text(), QStringLiteral("1"));
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("MARIA 100% SILVA"));
    // The creditor's number "987.654.321-00" keeps only its digits.
    EXPECT_EQ(tela.edCpf->text(), QStringLiteral("98765432100"));
    tela.edPortaria->setText(QStringLiteral("015/2015"));
    tela.memMotivo->setPlainText(QStringLiteral("REUNIÃO NA SECRETARIA D'ÁGUA"));
    tela.edCidade->setText(QStringLiteral("FORTALEZA"));
    // A time typed as hours and minutes is stored with seconds, "06:30:00"; "2,5" uses a decimal
    // comma and is saved as 2.5.
    tela.edHoraSaida->setText(QStringLiteral("06:30"));
    tela.edQtd->setText(QStringLiteral("2,5"));
    tela.edVlrUni->setText(QStringLiteral("180,00"));
    tela.edVlrTotal->setText(QStringLiteral("450,00"));
    tela.BitOk->click();
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
    db::ResultSet rs = b.consulta("SELECT PKEMP, NUMSUB, PORTARIA, MOTIVO, NOME, CPF, HORA_SAIDA, QTD, "
                                  "VLR_TOTAL FROM TCMCE_DIARIA");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs[0][0].toInt(), 2);
    EXPECT_EQ(rs[0][1].toInt(), 1);
    EXPECT_EQ(rs[0][2].toString(), QStringLiteral("015/2015"));
    EXPECT_EQ(rs[0][3].toString(), QStringLiteral("REUNIÃO NA SECRETARIA D'ÁGUA"));
    EXPECT_EQ(rs[0][4].toString(), QStringLiteral("MARIA 100% SILVA"));
    EXPECT_EQ(rs[0][5].toString(), QStringLiteral("98765432100"));
    EXPECT_EQ(rs[0][6].toString(), QStringLiteral("06:30:00"));
    EXPECT_DOUBLE_EQ(rs[0][7].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rs[0][8].toDouble(), 450.0);
    EXPECT_EQ(tela.lblValorTotal->text(), QStringLiteral("450,00"));

    // Another allowance, on commitment 11.
    tela.exibeDialogo = [&](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisaLiquidacao*>(d);
        p->abre();
        EXPECT_TRUE(escolhe(p->grade(), p->liquidacoes(), "PKEMP", QStringLiteral("1")));
        return int(QDialog::Accepted);
    };
    tela.BitInserir->click();
    tela.BitLiquidacao->click();
    tela.BitOk->click();
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_DIARIA"), 2);

    // Searches by the agent and by the commitment number.
    auto pesquisa = [&](bool codigo, const QString& texto) {
        (codigo ? tela.rbCodigo : tela.rbDescricao)->setChecked(true);
        tela.edPesquisa->setText(texto);
        tela.BitPesquisar->click();
        QStringList nomes;
        for (int i = 0; i < tela.lista().rowCount(); ++i)
            nomes << tela.lista().value(i, QStringLiteral("NOME")).toString();
        return nomes;
    };
    EXPECT_EQ(pesquisa(false, QStringLiteral("D'ÁV")), QStringList{"JOÃO D'ÁVILA"});
    EXPECT_EQ(pesquisa(false, QStringLiteral("0%")), QStringList{"MARIA 100% SILVA"});
    EXPECT_EQ(pesquisa(false, QString()), (QStringList{"JOÃO D'ÁVILA", "MARIA 100% SILVA"}));
    // A code search matches the commitment number: 12 belongs to commitment key 2, MARIA's
    // allowance.
    EXPECT_EQ(pesquisa(true, QStringLiteral("12")), QStringList{"MARIA 100% SILVA"});
    EXPECT_EQ(tela.modeloLista()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral(" LIQUIDAÇÃO"));

    // Alterar starts at the ordinance.
    tela.abreDaLista(0);
    EXPECT_EQ(tela.edPortaria->text(), QStringLiteral("015/2015"));
    tela.BitAlterar->click();
    // Alterar puts the focus on the ordinance, not on the key fields.
    EXPECT_EQ(QApplication::focusWidget(), tela.edPortaria);
    tela.edCidade->setText(QStringLiteral("SÃO PAULO"));
    tela.BitOk->click();
    EXPECT_EQ(b.consulta("SELECT CIDADE FROM TCMCE_DIARIA WHERE PKEMP = 2")[0][0].toString(),
              QStringLiteral("SÃO PAULO"));

    // Deletes the open allowance, commitment key 2, leaving only the one on key 1.
    tela.BitExcluir->click();
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_DIARIA"), 1);
    EXPECT_EQ(b.conta("SELECT PKEMP FROM TCMCE_DIARIA"), 1);
}

TEST(TFrmCadDiarias, ParDigitadoSemLiquidacaoAbreAPesquisa) {
    Banco b;
    test::Mensagens msgs;
    TFrmCadDiarias tela(b.dm);
    abre(tela);
    int aberturas = 0;
    // Counts each time the lookup would open, then answers Rejected, as Voltar would.
    tela.exibeDialogo = [&](QDialog*) {
        ++aberturas;
        return int(QDialog::Rejected);
    };
    tela.BitInserir->click();
    tela.edPkemp->setText(QStringLiteral("1"));
    tela.edNumsub->setText(QStringLiteral("1"));
    // Leaving the instalment field checks the pair against the host's liquidations: 1/1 exists, so
    // no lookup opens, while 1/9 does not and opens it.
    tela.edNumsubExit();
    EXPECT_EQ(aberturas, 0) << "the host has the instalment";
    tela.edNumsub->setText(QStringLiteral("9"));
    tela.edNumsubExit();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(tela.edPkemp->text(), QStringLiteral("1")) << "Voltar leaves the typed pair";
    EXPECT_EQ(tela.edNumsub->text(), QStringLiteral("9"));
    tela.edNumsub->clear();
    tela.edNumsubExit();
    EXPECT_EQ(aberturas, 1) << "an empty instalment is not looked up";
    tela.BitCancelar->click();
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
}

TEST(TFrmCadDiarias, GravacaoRecusadaMostraAMensagemEFicaPendente) {
    Banco b;
    // An allowance already on commitment key 1, instalment 1, written directly so the screen's
    // insert below meets it.
    b.verifica->executeImmediate(
        QStringLiteral("INSERT INTO TCMCE_DIARIA (PKEMP, NUMSUB, NOME) VALUES (1, 1, 'A')"));
    test::Mensagens msgs;
    TFrmCadDiarias tela(b.dm);
    abre(tela);
    // The same instalment again.
    tela.BitInserir->click();
    tela.edPkemp->setText(QStringLiteral("1"));
    tela.edNumsub->setText(QStringLiteral("1"));
    tela.edNome->setText(QStringLiteral("OUTRO"));
    tela.BitOk->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro"));
    EXPECT_EQ(tela.registro().pendingCount(), 1);
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("OUTRO"));
    // The refused save left the stored row as it was.
    EXPECT_EQ(b.consulta("SELECT NOME FROM TCMCE_DIARIA")[0][0].toString(), QStringLiteral("A"));
    // Moved to the other instalment, it is saved.
    tela.BitAlterar->click();
    // Moving the pending record to commitment key 2 gives a pair not yet used, and it saves.
    tela.edPkemp->setText(QStringLiteral("2"));
    tela.BitOk->click();
    EXPECT_EQ(msgs.exibidas.size(), 1u) << msgs.textos().join(" | ").toStdString();
    EXPECT_EQ(b.conta("SELECT COUNT(*) FROM TCMCE_DIARIA"), 2);
}

TEST(TFrmPesquisaLiquidacao, FiltrosDaBarra) {
    Banco b;
    test::Mensagens msgs;
    // Built on dm's connection, the same one the screens use.
    TFrmPesquisaLiquidacao dlg(&b.dm.Conexao());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pesquisa"));
    EXPECT_EQ(dlg.lblTitulo->text(), QStringLiteral("Pesquisa de Liquidações"));
    dlg.abre();
    // Only the two element-14 liquidations are listed.
    EXPECT_EQ(dlg.liquidacoes().rowCount(), 2);
    // "100%" finds MARIA's commitment 12 and "D'ÁV" finds JOÃO's 11: the quote and the percent
    // sign are matched as typed.
    dlg.edNome->setText(QStringLiteral("100%"));
    dlg.btnPesquisar->click();
    ASSERT_EQ(dlg.liquidacoes().rowCount(), 1);
    EXPECT_EQ(dlg.liquidacoes().value(0, QStringLiteral("NEMPG")).toInt(), 12);
    dlg.edNome->setText(QStringLiteral("D'ÁV"));
    dlg.btnPesquisar->click();
    ASSERT_EQ(dlg.liquidacoes().rowCount(), 1);
    EXPECT_EQ(dlg.liquidacoes().value(0, QStringLiteral("NEMPG")).toInt(), 11);
    dlg.edNome->clear();
    // Only the start date is set, so no date filter applies; with both April dates only commitment
    // 12, dated 2015-04-06, is left.
    dlg.dtInicial->setDate(QDate(2015, 4, 1));
    dlg.btnPesquisar->click();
    EXPECT_EQ(dlg.liquidacoes().rowCount(), 2) << "one date alone is ignored";
    dlg.dtFinal->setDate(QDate(2015, 4, 30));
    dlg.btnPesquisar->click();
    EXPECT_EQ(dlg.liquidacoes().rowCount(), 1);
    // The commitment number is combined with the April range, and 11 is not in April, so nothing
    // is listed.
    dlg.edEmpenho->setText(QStringLiteral("11"));
    dlg.btnPesquisar->click();
    EXPECT_EQ(dlg.liquidacoes().rowCount(), 0);
    EXPECT_TRUE(msgs.exibidas.empty());
}
