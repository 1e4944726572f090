// A run started from the generation screen inside the main window, against a
// stand-in host database.
#include "apptest.h"

#include "app/basedados.h"
#include "app/encerramento.h"
#include "app/gerararquivotxt.h"
#include "app/logerros.h"
#include "app/principaltcmce.h"
#include "core/interrupt.h"
#include "hostdb/standin.h"
#include "support/tempdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace velm;
using namespace velm::app;

namespace {

// The smallest host that gives record 103 one row.
void preencheHost(const QString& banco) {
    // All four inserts share one transaction, so none of the rows is committed until tx.commit()
    // at the end of the function.
    auto conn = db::Connection::open(test::embeddedAdmin(banco));
    db::Transaction tx = conn->begin();
    // The client row: CLNT1 is the name the main window shows in pnlCliente, and MEXER holds the
    // same year (2015) as Velm.ini and the database file.
    tx.execute(QStringLiteral("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE, TCECE_REC) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {"07.123.456/0001-89", "PREFEITURA MUNICIPAL DE SAO TESTE", 2015, "SAO TESTE", "JOSE DA SILVA",
                "0102"});
    // Company 1 is the one the screen selects with edEmpresa "1", and these values are what the
    // record shows after formatting: "07.123.456/0001-89" becomes 07123456000189, address and
    // district become "RUA DAS FLORES 100 CENTRO", "62000-000" becomes 62000000, and "(88)
    // 3333-4444" becomes 08833334444.
    tx.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CODMUNTCE, CGC, "
                              "ENDERECO, BAIRRO, CEP, FONE, PODER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {1, "Prefeitura Municipal de São Teste", 1, 1, 57, "07.123.456/0001-89", "Rua das Flores, 100",
                "Centro", "62000-000", "(88) 3333-4444", "01"});
    // The DESDIS row ties ficha 1 to company 1 with ORGAO "02", the "02" field of the expected
    // record; the statement later found on the SQL tab joins DESDIS.
    tx.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, EXTRA) VALUES (?, ?, ?, ?)"),
               {1, 1, "02", "N"});
    tx.execute(QStringLiteral("INSERT INTO CONDIA_TCE (NLANC, IE, BALCO) VALUES (?, ?, ?)"), {1, 1, "21110"});
    tx.commit();
}

// findChildren searches the whole widget tree under raiz, and the tooltip must match exactly; the
// first match wins, and nullptr comes back when no button carries that tooltip.
QToolButton* botaoComDica(QWidget* raiz, const QString& dica) {
    for (QToolButton* b : raiz->findChildren<QToolButton*>())
        if (b->toolTip() == dica) return b;
    return nullptr;
}

} // namespace

// One consolidated run that writes only record 103. It checks what the user can and cannot do
// while the run is under way, the exact bytes of the file, the status list, and the state of the
// screen once the run is over.
TEST(Execucao, GeraOsMesmosBytesEBloqueiaATelaDuranteARodada) {
    // Declared first so it is destroyed last: its destructor clears the program folder only after
    // the main window and the message recorder are gone.
    test::PastaProgramaTeste pasta;
    // The database goes into the ARQ2015 folder that Velm.ini points to for its year, so the
    // module's own start finds it there.
    const QString banco = pasta.pastaAno() + QStringLiteral("VELM2015.FDB");
    hostdb::StandInOptions o;
    o.path = banco;
    o.year = 2015;
    ASSERT_NO_THROW(hostdb::createStandIn(o));
    ASSERT_NO_THROW(preencheHost(banco));
    // Created before the main window so that every message shown during startup is recorded and
    // answered with mrOk.
    test::Mensagens msgs;

    // The module's own start: launch arguments, database of Velm.ini's year.
    Tdm dm(HostConfig(pasta.path(), QString()));
    // The third launch argument is the user name that pnlUsuario later shows as "Usuário: tester".
    TFrmPrincipalTCMCE principal(dm, LeArgumentos({"velm-tcmce", "ok", "tester"}));
    principal.show();
    // Startup does not finish inside show(). The wait ends when the user panel is filled or the
    // program has shut itself down, whichever comes first, with a 20 s limit.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !principal.pnlUsuario->text().isEmpty() || principal.encerrado(); }, 20000));
    ASSERT_FALSE(principal.encerrado()) << msgs.textos().join(" | ").toStdString();
    EXPECT_EQ(principal.pnlAno->text(), QStringLiteral("2015"));
    EXPECT_EQ(principal.pnlCliente->text(), QStringLiteral("PREFEITURA MUNICIPAL DE SAO TESTE"));
    EXPECT_EQ(principal.pnlUsuario->text(), QStringLiteral("Usuário: tester"));
    EXPECT_EQ(principal.lblAno1->text(), QStringLiteral("- 2015 "));
    EXPECT_EQ(principal.windowTitle(),
              QStringLiteral("Tribunal de Contas dos Municípios do Estado do Ceará"));

    // The side-bar image button opens the screen as a maximised child window.
    QToolButton* gerar = botaoComDica(principal.barraLateral, QStringLiteral("Impressão dos Anexos"));
    ASSERT_NE(gerar, nullptr);
    gerar->click();
    // qobject_cast gives null if the active child is some other screen, so the next assertion also
    // checks which screen was opened.
    auto* tela = qobject_cast<TfrmGeraArquivoTXT*>(principal.telaAtiva());
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(principal.mdi->currentSubWindow()->isMaximized());
    EXPECT_EQ(tela->lblTitulo->text(), QStringLiteral("TCM - CE  [ S I M  -  2015 ]"));

    // Budget, Prefeitura, consolidated, only the .BAS group, and of it only OR.BAS.
    const QString saida = pasta.path() + QStringLiteral("/saida/");
    QDir().mkpath(saida);
    tela->edCaminho->setText(saida);
    tela->edMunicipio->setText(QStringLiteral("057"));
    tela->edEmpresa->setText(QStringLiteral("1"));
    tela->cboMesSIM->setCurrentIndex(0);
    tela->ComboResponsavel->setCurrentIndex(0);
    tela->ComboTipoEnvio->setCurrentIndex(0);
    tela->CheckConsolidar->setChecked(true);
    tela->CheckZipar->setChecked(false);
    // The two group clicks, together with unchecking 104 below, leave OR.BAS as the only file to
    // write; the file-existence checks further down depend on this selection.
    tela->grupos.value(QStringLiteral("ORC"))->click();
    tela->grupos.value(QStringLiteral("CPF"))->click();
    for (int i = 0; i < tela->lstArquivos->count(); ++i) {
        QListWidgetItem* e = tela->lstArquivos->item(i);
        // Items are matched by the code stored in kCodigoRole rather than by row, so a change in
        // list order does not break the test.
        if (e->data(TfrmGeraArquivoTXT::kCodigoRole).toString() == QLatin1String("104"))
            e->setCheckState(Qt::Unchecked);
    }

    // What the user meets while the run is under way (pending events run
    // between files).
    struct Durante {
        // Every flag starts at the opposite of its expected value, so a field the timer callback
        // never set makes its expectation fail.
        bool visto = false, executando = false;
        bool municipio = true, referencia = true, lista = true, grupo = true, gerar = true;
        bool menu = true, barra = true, fechouTela = true, fechouPrincipal = true, cancelar = false;
    } d;
    // A zero-delay timer only fires from the event loop. The run processes pending events between
    // files, so this callback runs in the middle of the run triggered by the click below.
    QTimer::singleShot(0, tela, [&] {
        d.visto = true;
        d.executando = tela->emExecucao();
        d.municipio = tela->edMunicipio->isEnabled();
        d.referencia = tela->cboMesSIM->isEnabled();
        d.lista = tela->lstArquivos->isEnabled();
        d.grupo = tela->grupos.value(QStringLiteral("BAS"))->isEnabled();
        d.gerar = tela->btnGerar->isEnabled();
        d.cancelar = tela->btnCancelar->isEnabled();
        d.menu = principal.menuBar()->isEnabled();
        d.barra = principal.barraLateral->isEnabled();
        // close() returns false when the close is refused; both windows are expected to refuse
        // while the run is under way.
        d.fechouTela = principal.mdi->currentSubWindow()->close();
        d.fechouPrincipal = principal.close();
    });
    // The click returns only after the whole run has finished, so everything checked after it
    // describes the state at the end of the run.
    tela->btnGerar->click();

    // If the callback never ran, the other recorded values say nothing about the run, so the test
    // stops here.
    ASSERT_TRUE(d.visto);
    EXPECT_TRUE(d.executando);
    EXPECT_FALSE(d.municipio);
    EXPECT_FALSE(d.referencia);
    EXPECT_FALSE(d.lista);
    EXPECT_FALSE(d.grupo);
    EXPECT_FALSE(d.gerar);
    EXPECT_TRUE(d.cancelar);
    EXPECT_FALSE(d.menu);
    EXPECT_FALSE(d.barra);
    EXPECT_FALSE(d.fechouTela);
    EXPECT_FALSE(d.fechouPrincipal);
    EXPECT_TRUE(principal.isVisible());
    ASSERT_EQ(principal.telaAtiva(), tela);

    ASSERT_EQ(msgs.exibidas.size(), 1u) << msgs.textos().join(" | ").toStdString();
    EXPECT_EQ(msgs.exibidas[0].texto, QStringLiteral("Arquivos Gerados Com Sucesso!"));
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(msgs.exibidas[0].tipo, QMessageBox::Information);

    // The file, byte for byte: text fields upper-case ASCII without commas,
    // codes zero-filled, the empty e-mail as 50 blanks.
    const QByteArray esperado =
        "\"103\",\"057\",201500,\"02\",\"01\",\"PREFEITURA MUNICIPAL DE SAO TESTE\","
        "\"07123456000189\",\"RUA DAS FLORES 100 CENTRO\",\"62000000\",\"08833334444\","
        "\"00000000000\",\"" +
        QByteArray(50, ' ') + "\"\r\n";
    // Output files land in a PAAAA subfolder of the chosen directory; this name matches the file
    // checked below in the status list.
    QFile f(saida + QStringLiteral("PAAAA/OR201501.BAS"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);
    EXPECT_FALSE(QFile::exists(saida + QStringLiteral("PAAAA/UO201501.BAS")));

    // Status list: the one file, written without errors.
    ASSERT_EQ(tela->lvStatus->topLevelItemCount(), 1);
    const QTreeWidgetItem* linha = tela->lvStatus->topLevelItem(0);
    EXPECT_EQ(linha->text(0), QStringLiteral("OR201501.BAS"));
    EXPECT_EQ(linha->text(2), QStringLiteral("1"));
    EXPECT_EQ(linha->data(0, TfrmGeraArquivoTXT::kImagemRole).toInt(), 1);
    EXPECT_EQ(linha->background(0).color(), QColor(255, 255, 236));

    // After the run: controls and main window free again, prints enabled,
    // no error log, the statement on the SQL tab.
    EXPECT_FALSE(tela->emExecucao());
    EXPECT_TRUE(tela->edMunicipio->isEnabled());
    EXPECT_TRUE(tela->lstArquivos->isEnabled());
    EXPECT_TRUE(tela->btnGerar->isEnabled());
    EXPECT_TRUE(principal.menuBar()->isEnabled());
    EXPECT_TRUE(principal.barraLateral->isEnabled());
    EXPECT_TRUE(tela->btnEtiqueta->isEnabled());
    EXPECT_TRUE(tela->btnOficio->isEnabled());
    // The log tab is hidden because the run recorded no errors.
    EXPECT_FALSE(tela->pgcPrincipal->isTabVisible(tela->pgcPrincipal->indexOf(tela->tabLog)));
    EXPECT_TRUE(tela->memSQL->toPlainText().contains(QStringLiteral("INNER JOIN DESDIS D")));

    // Double click on a produced file: no editor chosen yet.
    msgs.exibidas.clear();
    // The handler is called directly. Velm.ini has no editor path, so the handler only warns and
    // opens nothing.
    tela->lvStatusDblClick(tela->lvStatus->topLevelItem(0));
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].texto,
              QStringLiteral("Aplicativo para abrir o Arquivo ainda não foi definido.\n\n"
                             "Obs.: Para Defini-lo entre no menu \"Utilitários\" e escolha a opção \n"
                             "\"Caminho do Editor de Textos\"."));
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Atenção"));

    // A refused run sends the focus to the offending control.
    msgs.exibidas.clear();
    // A municipality code of "0" counts as not chosen, so the run is refused. The refused run also
    // disables the print buttons that the previous run had enabled.
    tela->edMunicipio->setText(QStringLiteral("0"));
    tela->btnGerar->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].texto, QStringLiteral("É Necessário escolher um Código de Municipio!"));
    EXPECT_EQ(tela->focusWidget(), tela->edMunicipio);
    EXPECT_FALSE(tela->btnEtiqueta->isEnabled());

    // Idle again: "Sair" closes the screen, then the program.
    principal.SairClick();
    // The first SairClick closes the child screen, and the zero wait lets that close complete
    // before the second SairClick closes the main window.
    QTest::qWait(0);
    EXPECT_EQ(principal.telaAtiva(), nullptr);
    principal.SairClick();
    EXPECT_FALSE(principal.isVisible());
}

// Two checks: an empty output directory is refused before anything is created, and a termination
// signal that arrives mid-run cancels the run and closes the program as the close button would.
TEST(Execucao, DiretorioVazioRecusadoESinalFechaComoOBotaoCancelandoARodada) {
    test::PastaProgramaTeste pasta;
    const QString banco = pasta.pastaAno() + QStringLiteral("VELM2015.FDB");
    hostdb::StandInOptions o;
    o.path = banco;
    o.year = 2015;
    ASSERT_NO_THROW(hostdb::createStandIn(o));
    ASSERT_NO_THROW(preencheHost(banco));
    test::Mensagens msgs;
    Tdm dm(HostConfig(pasta.path(), QString()));
    TFrmPrincipalTCMCE principal(dm, LeArgumentos({"velm-tcmce", "ok", "tester"}));
    principal.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !principal.pnlUsuario->text().isEmpty() || principal.encerrado(); }, 20000));
    ASSERT_FALSE(principal.encerrado()) << msgs.textos().join(" | ").toStdString();
    botaoComDica(principal.barraLateral, QStringLiteral("Impressão dos Anexos"))->click();
    auto* tela = qobject_cast<TfrmGeraArquivoTXT*>(principal.telaAtiva());
    ASSERT_NE(tela, nullptr);
    tela->edMunicipio->setText(QStringLiteral("057"));
    tela->edEmpresa->setText(QStringLiteral("1"));
    tela->cboMesSIM->setCurrentIndex(0);
    tela->ComboResponsavel->setCurrentIndex(0);
    tela->CheckConsolidar->setChecked(true);
    tela->CheckZipar->setChecked(false);

    // No directory: refused like the other parameters, the focus on the box,
    // and no "PAAAA" made under the working folder.
    tela->edCaminho->setText(QString());
    tela->btnGerar->click();
    ASSERT_EQ(msgs.textos(), QStringList{QStringLiteral("É Necessário escolher um Diretório!")});
    EXPECT_EQ(tela->focusWidget(), tela->edCaminho);
    // The path is relative to the working folder: with an empty directory a run would have written
    // there, so the file's absence shows the refusal happened first.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("PAAAA/OR201501.BAS"))));

    // SIGTERM while the first file is being written: the run is cancelled,
    // the file it was writing removed, and the program closes as its close
    // button would (the screen saves its parameters).
    const QString saida = pasta.path() + QStringLiteral("/saida/");
    QDir().mkpath(saida);
    tela->edCaminho->setText(saida);
    msgs.exibidas.clear();
    // The path is read while the screen still exists, because the screen is destroyed before the
    // parameters file is checked.
    const QString parametros = tela->ArquivoParametros();
    // The QPointer becomes null when the screen is deleted, so the same pointer shows the screen
    // still open after the run and gone after the program closes.
    QPointer<TfrmGeraArquivoTXT> aberta(tela);
    bool sinalDado = false;
    QTimer::singleShot(0, tela, [&] {
        sinalDado = tela->emExecucao();
        QFile::remove(parametros); // saved at the start of the run; closing saves them again
        // This runs inside the generation loop. The signal path must first cancel the run and
        // remove the partly written file, then close the main window.
        EncerraPorSinal(&principal);
    });
    tela->btnGerar->click();
    EXPECT_TRUE(sinalDado);
    ASSERT_TRUE(aberta);
    // A cancelled run still shows the cancellation message through the recorder.
    EXPECT_EQ(tela->ultimoResultado().outcome, engine::Outcome::Cancelled);
    EXPECT_TRUE(msgs.textos().contains(engine::msg::Cancelada)) << msgs.textos().join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(saida + QStringLiteral("PAAAA/OR201501.BAS")));
    // The main window closes after the run has unwound, through the event loop, so the test waits
    // for it instead of checking right away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !principal.isVisible(); }, 10000));
    EXPECT_FALSE(aberta) << "the screen closed with the main window";
    EXPECT_TRUE(QFileInfo::exists(parametros));
    // Clears the interrupt state left by the signal, so later tests in the same process do not
    // start out cancelled.
    velm::interrupt::clear();
}
