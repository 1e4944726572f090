// The payroll screens: the payroll types written back by their key with
// refusals shown, the category lookup with what is typed bound, the import
// of a month's payroll files (a refused file changes nothing) and the
// comparison with the liquidations and the copy of the file.
#include "apptest.h"

#include "app/basedados.h"
#include "app/comparafolha.h"
#include "app/folha.h"
#include "app/importafolha.h"
#include "app/telas.h"
#include "core/ini.h"
#include "support/arquivos.h"
#include "support/fixture.h"
#include "support/folha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velm;
using namespace velm::app;

namespace {

using test::consulta;

// Bundles what each test here needs: a program folder, a fixture database, a second admin
// connection for checks, and a Tdm built on the folder's host configuration. Members initialize in
// declaration order, so pasta exists before dm's initializer calls pasta.path(). The fixture's own
// connection is handed to dm in the constructor, so afterwards the test reaches the database only
// through verifica.
struct Banco {
    test::PastaProgramaTeste pasta;
    test::Fixture fx;
    std::unique_ptr<db::Connection> verifica;
    Tdm dm{HostConfig(pasta.path(), QString())};
    Banco() {
        // Opened on the fixture's file before fx.conn is moved into dm. This gives the test its
        // own way to prepare tables and to see what the screens wrote.
        verifica = db::Connection::open(test::embeddedAdmin(fx.path));
        dm.defineConexao(std::move(fx.conn));
    }
    void exec(const QString& sql) { verifica->executeImmediate(sql); }
    // Qualified with :: so it names the free function taken in by the using-declaration above
    // rather than calling this member again.
    db::ResultSet consulta(const QString& sql) { return ::consulta(*verifica, sql); }
    // The parameters file in the year folder. The import screen stores its folder there, and the
    // comparison screen reads its output path there.
    QString parametros() const { return pasta.pastaAno() + QStringLiteral("TCMCEPARAM.ini"); }
    // Joins every value of every row of SIM951 to SIM959, ordered by the first five columns, with
    // '|' after each value. Two snapshots are equal only if all nine tables hold the same data,
    // which is how the tests show that a refused import changed nothing.
    QString retrato() {
        QString out;
        // Nine tables, one for each slot of the import screen's certos, errados and contagens
        // lists. For example, SIM954 is slot 3.
        for (int r = 951; r <= 959; ++r)
            for (const db::Row& row :
                 consulta(QStringLiteral("SELECT * FROM SIM%1 ORDER BY 1, 2, 3, 4, 5").arg(r)))
                for (const db::Value& v : row.values())
                    out += v.toString() + QLatin1Char('|');
        return out;
    }
};

// Selects the item whose data equals codigo. If no item holds it, findData gives -1 and the box is
// left with no selection.
void escolhe(QComboBox* c, const QString& codigo) {
    c->setCurrentIndex(c->findData(codigo));
}

} // namespace

TEST(TFrmFolha, AdicionaPelaChaveMudaOTipoEMostraRecusas) {
    Banco b;
    // Refuses the kind PD (made before the screen's connection reads the
    // table, so that its cached metadata has the constraint).
    b.exec("ALTER TABLE TCMCE_FOLHA ADD CONSTRAINT CK_FOLHA_TESTE CHECK (TIPO_FOLHA <> 'PD')");
    // Collects each message the screen would show, with its title, text and kind, so the test can
    // read them in order.
    test::Mensagens msgs;
    TFrmFolha tela(b.dm);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Identificação dos Tipos da Folha de Pagamento"));

    // What is missing is said, in the order of the boxes.
    tela.BitAdicionar->click();
    escolhe(tela.cbTipo, "F");
    tela.edCategoria->setFocus();
    // Typing key by key with focus lets the box's mask take the digits: 319011 fills the groups 3,
    // 1, 90 and 11 and leaves the last group empty.
    QTest::keyClicks(tela.edCategoria, QStringLiteral("319011"));
    // Unsets the type again so the second click stops at the missing type; the third click, with
    // the type set, stops at the missing kind.
    escolhe(tela.cbTipo, QString());
    tela.BitAdicionar->click();
    escolhe(tela.cbTipo, "F");
    tela.BitAdicionar->click();
    EXPECT_EQ(msgs.textos(),
              (QStringList{"Informe a Categoria Econômica!", "Selecione um Tipo de Folha de Pagamento!",
                           "Selecione o Tipo da Folha de Pagamento!"}));
    // Cleared so the next checks expect no message at all.
    msgs.exibidas.clear();

    // The places left empty are stored as "_"; the boxes are cleared.
    EXPECT_EQ(tela.categoria(), QStringLiteral("3.1.90.11.__"));
    escolhe(tela.cbTipoFolha, "AN");
    // Returns true when the row is saved; after a save the type box is emptied.
    EXPECT_TRUE(tela.BitAdicionarClick());
    EXPECT_EQ(tela.cbTipo->currentIndex(), -1);
    // The same category and type with another kind changes the row's kind.
    tela.carregaLinha(0);
    EXPECT_EQ(tela.categoria(), QStringLiteral("3.1.90.11.__"));
    EXPECT_EQ(tela.cbTipo->currentData().toString(), QStringLiteral("F"));
    escolhe(tela.cbTipoFolha, "AC");
    // Category and type form the key here, so this updates the existing row: the table still has
    // one row, now with kind AC.
    EXPECT_TRUE(tela.BitAdicionarClick());
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
    const db::ResultSet rs = b.consulta("SELECT CATEC, TIPO, TIPO_FOLHA FROM TCMCE_FOLHA");
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs[0].values(), (std::vector<db::Value>{"3.1.90.11.__", "F", "AC"}));
    EXPECT_EQ(tela.grade->model()->rowCount(), 1);

    // A refusal of the database is shown; nothing is saved.
    tela.edCategoria->setText(QStringLiteral("3.1.90.04.01"));
    escolhe(tela.cbTipo, "F");
    escolhe(tela.cbTipoFolha, "PD");
    // The refusal comes back as false plus a single message titled Erro that contains the
    // constraint name; the row count stays at 1.
    EXPECT_FALSE(tela.BitAdicionarClick());
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("CK_FOLHA_TESTE")))
        << msgs.exibidas[0].texto.toStdString();
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_FOLHA")[0][0].toInt(), 1);
    EXPECT_EQ(tela.cbTipoFolha->currentData().toString(), QStringLiteral("PD"))
        << "the boxes keep what was typed";

    // "&Excluir Item" deletes the current row at once.
    tela.grade->setCurrentIndex(tela.grade->model()->index(0, 0));
    tela.BitExcluir->click();
    EXPECT_EQ(b.consulta("SELECT COUNT(*) FROM TCMCE_FOLHA")[0][0].toInt(), 0);
}

TEST(TFrmFolha, PesquisaDeCategoriasLigaOQueFoiDigitado) {
    Banco b;
    // The quote (doubled only for this SQL) and the percent sign in the name must be matched as
    // typed by the dialog's name search.
    b.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.14.01', 'DIÁRIAS D''ÁGUA 100%')");
    b.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.14.02', 'DIÁRIAS CIVIL')");
    b.exec("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.1.90.11.01', 'VENCIMENTOS')");
    test::Mensagens msgs;
    TFrmFolha tela(b.dm);
    tela.show();
    QList<int> achados;
    // Stands in for running the dialog. The lambda drives the search dialog and returns the result
    // the screen receives.
    tela.exibeDialogo = [&](QDialog* d) {
        auto* p = qobject_cast<TFrmPesCATEC*>(d);
        p->show();
        // The counts run 3, 2, 1: all three categories on opening, the two under 3.3.90 after the
        // code search, and the single one matching the full name.
        achados << p->categorias().rowCount();
        p->edCodigo->setFocus();
        QTest::keyClicks(p->edCodigo, QStringLiteral("3390"));
        QTest::keyClick(p->edCodigo, Qt::Key_Return); // searches, does not close
        achados << p->categorias().rowCount();
        p->edNome->setText(QStringLiteral("D'ÁGUA 100%"));
        p->BitPesquisar->click();
        achados << p->categorias().rowCount();
        // Still 0: neither Return nor the search button closed the dialog.
        EXPECT_EQ(p->result(), 0);
        // Accepted makes the screen take the dialog's remaining row, which puts its code into the
        // category box.
        return int(QDialog::Accepted);
    };
    tela.BitPesquisa->click();
    EXPECT_EQ(achados, (QList<int>{3, 2, 1}));
    EXPECT_EQ(tela.categoria(), QStringLiteral("3.3.90.14.01"));
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
}

TEST(TfrmImportaFolha, ImportaOMesOuNaoMudaNada) {
    Banco b;
    test::Mensagens msgs;
    TfrmImportaFolha tela(b.dm);
    tela.show();
    // Replacing the month's data is the default.
    EXPECT_TRUE(tela.ckExcluir->isChecked());
    for (QLabel* l : tela.certos)
        EXPECT_FALSE(l->isVisible());

    QTemporaryDir dir;
    // A folder that does not exist is refused before anything is read.
    tela.edPasta->setText(dir.filePath("nada"));
    EXPECT_FALSE(tela.BitImportarClick());
    const QString bom = dir.filePath("Folha Março"); // a folder name with blanks and accents, kept as typed
    test::gravaArquivosFolha(bom, test::arquivosFolhaBons());
    tela.edPasta->setText(bom);
    // The folder now exists but no month is chosen, so the second refusal asks for the month.
    EXPECT_FALSE(tela.BitImportarClick());
    EXPECT_EQ(msgs.textos(),
              (QStringList{"Diretório informado não existe ou não está acessível, confira antes de "
                           "continuar.",
                           "Selecione o Mês de Referência Antes de Continuar!"}));
    // After these refusals, the folder as typed is already stored under TCMCE/CAMINHOFOLHA in the
    // parameters file.
    IniFile ini(b.parametros());
    ini.load();
    EXPECT_EQ(ini.readString("TCMCE", "CAMINHOFOLHA"), bom);

    msgs.exibidas.clear();
    // Choosing a month is the last requirement, so the import runs. Each of the nine slots then
    // shows its tick and one record.
    tela.cbMes->setCurrentIndex(2);
    EXPECT_TRUE(tela.BitImportarClick());
    EXPECT_EQ(msgs.textos(), QStringList{"Fim da Importação do(s) Arquivo(s)!"});
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(tela.certos[i]->isVisible()) << i;
        EXPECT_FALSE(tela.errados[i]->isVisible()) << i;
        EXPECT_EQ(tela.contagens[i]->text(), QStringLiteral("1 Registros"));
    }
    EXPECT_TRUE(tela.BitImportar->isEnabled());
    const QString importado = b.retrato();
    EXPECT_FALSE(importado.isEmpty());

    // A malformed file: the import refused, its cross, every table as it was.
    msgs.exibidas.clear();
    auto arquivos = test::arquivosFolhaBons("201503", "3.00");
    // Appends a second line with only two fields to the file of the fourth table, SIM954. The
    // message names the table, the file, the line and the item count.
    arquivos["IR201503.CPF"] += "\"954\",\"057\"\r\n";
    const QString ruim = dir.filePath("ruim");
    test::gravaArquivosFolha(ruim, arquivos);
    tela.edPasta->setText(ruim);
    EXPECT_FALSE(tela.BitImportarClick());
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_TRUE(msgs.exibidas[0].texto.startsWith(QStringLiteral(
        "Erro ao importar arquivo. SIM954\nArquivo IR201503.CPF, linha 2: a linha tem 2 itens")))
        << msgs.exibidas[0].texto.toStdString();
    // Only the fourth slot is flagged, and the snapshot shows that the tables loaded before it
    // were not left changed either.
    EXPECT_TRUE(tela.errados[3]->isVisible());
    EXPECT_FALSE(tela.errados[4]->isVisible());
    EXPECT_EQ(b.retrato(), importado);
    // After a failure the button and the month box can be used again.
    EXPECT_TRUE(tela.BitImportar->isEnabled() && tela.cbMes->isEnabled());

    // Without replacing: every table already holds March, so each keeps it.
    msgs.exibidas.clear();
    // Without replacing, each table that already holds this month refuses the new file. All nine
    // slots show the cross and 0 records.
    tela.ckExcluir->setChecked(false);
    tela.edPasta->setText(dir.filePath("outro"));
    test::gravaArquivosFolha(dir.filePath("outro"), test::arquivosFolhaBons("201503", "4.00"));
    EXPECT_TRUE(tela.BitImportarClick());
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(tela.errados[i]->isVisible()) << i;
        EXPECT_EQ(tela.contagens[i]->text(), QStringLiteral("0 Registros"));
    }
    EXPECT_EQ(b.retrato(), importado);
}

// Sets up one organ, company, supplier, budget line and payroll-type mapping. The commitment has
// category 3.1.90.11.01, matched by the stored pattern 3.1.90.11.__ with kind AN, and its only
// liquidation is 1600 on March 31.
TEST(TfrmComparaFolha, ComparaOsTotaisECopiaOArquivo) {
    Banco b;
    // A payroll liquidation of 1600.00 in March.
    b.exec("INSERT INTO ORGAO_PRESTACAO (CODIGO_ORG, NOME, CODMUNTCE) VALUES ('01', 'EXECUTIVO', 57)");
    b.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER, CODIGO_ORG) VALUES (1, 'PREFEITURA', 1, "
           "'01', '01')");
    b.exec("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'SERVIDORES')");
    b.exec("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (11, 1, 'N')");
    b.exec("INSERT INTO TCMCE_FOLHA (CATEC, TIPO, TIPO_FOLHA) VALUES ('3.1.90.11.__', 'F', 'AN')");
    b.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, CATEC, DATAE, VADEM, TCMCE_TIPOFOLHA) VALUES "
           "(101, 7, 11, 1, '3.1.90.11.01', '2015-01-02', 1600, 'AN')");
    b.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, TCMCE_TIPOFOLHA) VALUES "
           "(101, 1, 1, '2015-03-31', 1600, 'AN')");
    QTemporaryDir dir;
    // Gives the output path CAMINHO, whose folder saida is not created yet, so the copy below
    // first fails.
    ASSERT_TRUE(
        test::gravaArquivo(b.parametros(), "[TCMCE]\r\nUNIDADE=057\r\nRESPONSAVELENVIO=0\r\nCAMINHO=" +
                                               dir.filePath("saida").toUtf8() + "\r\n"));
    test::Mensagens msgs;
    TfrmComparaFolha tela(b.dm);
    tela.show();
    EXPECT_FALSE(tela.BitPesquisarClick()) << "no month";
    EXPECT_EQ(msgs.textos(), QStringList{"Selecione o Mês de Referência Antes de Continuar!"});
    msgs.exibidas.clear();
    // With this month selected the March liquidation is found: one row, total 1600 shown as
    // 1.600,00.
    tela.cbMes->setCurrentIndex(2);
    ASSERT_TRUE(tela.BitPesquisarClick());
    EXPECT_EQ(tela.liquidacoes().rowCount(), 1);
    EXPECT_EQ(tela.lblTotalLiquidacoes->text(), QStringLiteral("1.600,00"));
    EXPECT_EQ(tela.lblEscopo->text(), QStringLiteral("Município 057 - Prefeitura (consolidado)"));
    EXPECT_TRUE(tela.pnlResultado->text().isEmpty()) << "the file is not read yet";

    // Writes a full set of good files for 201503 carrying the given total into a folder named
    // after that total, and returns the path of its FP201503.CPF.
    auto arquivo = [&](const char* total) {
        const QString pasta = dir.filePath(QString::fromLatin1(total));
        test::gravaArquivosFolha(pasta, test::arquivosFolhaBons("201503", QString::fromLatin1(total)));
        return pasta + QStringLiteral("/FP201503.CPF");
    };
    tela.edArquivo->setText(arquivo("1600.00"));
    ASSERT_TRUE(tela.BitProcessarClick());
    EXPECT_EQ(msgs.textos(), QStringList{"Arquivo Processado Com Sucesso!"});
    // Equal totals: the panel says they match and turns blue. The 1599.99 file below differs by
    // 0.01 and turns it red.
    EXPECT_EQ(tela.pnlResultado->text(), QStringLiteral("Os Valores Conferem"));
    EXPECT_EQ(tela.pnlResultado->palette().color(QPalette::Window), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(tela.lblTotalArquivo->text(), QStringLiteral("1.600,00"));

    tela.edArquivo->setText(arquivo("1599.99"));
    ASSERT_TRUE(tela.BitProcessarClick());
    EXPECT_EQ(tela.pnlResultado->text(),
              QStringLiteral("Valores não Conferem - Analise com Atenção para Localizar as Diferênças"));
    EXPECT_EQ(tela.pnlResultado->palette().color(QPalette::Window), QColor(0xFF, 0x00, 0x00));

    // A file that cannot be read changes nothing on the screen.
    msgs.exibidas.clear();
    const QString ruim = dir.filePath("FP201503.CPF");
    ASSERT_TRUE(test::gravaArquivo(ruim, "\"958\",\"057\",\"x\"\r\n"));
    tela.edArquivo->setText(ruim);
    EXPECT_FALSE(tela.BitProcessarClick());
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("Linha 1")))
        << msgs.exibidas[0].texto.toStdString();
    // The total and the row from the previous file are still shown.
    EXPECT_EQ(tela.lblTotalArquivo->text(), QStringLiteral("1.599,99"));
    EXPECT_EQ(tela.arquivo().rowCount(), 1);

    // The copy goes to the output folder of the generation, in the month's folder.
    msgs.exibidas.clear();
    const QString origem = arquivo("1600.00");
    tela.edArquivo->setText(origem);
    QString destino;
    // The dialog's destination is the output folder plus the month folder 03 and the file name.
    // The first copy fails because saida is missing, and only the month level would be created.
    // After mkpath the copy succeeds, and a missing source gives its own message.
    tela.exibeDialogo = [&](QDialog* d) {
        auto* c = qobject_cast<TfrmCopiaArquivo*>(d);
        destino = c->edDestino->text();
        EXPECT_EQ(c->edOrigem->text(), origem);
        EXPECT_FALSE(c->BitCopiarClick())
            << "the output folder itself is missing: one level is made, not two";
        QDir().mkpath(dir.filePath("saida"));
        EXPECT_TRUE(c->BitCopiarClick());
        c->edOrigem->setText(dir.filePath("nada.CPF"));
        EXPECT_FALSE(c->BitCopiarClick());
        return int(QDialog::Rejected);
    };
    tela.BitCopiarClick();
    EXPECT_EQ(destino, dir.filePath("saida/03/FP201503.CPF"));
    EXPECT_EQ(test::leArquivo(destino), test::leArquivo(origem));
    // The three messages arrive in order: the error, the success, the missing source.
    ASSERT_EQ(msgs.exibidas.size(), 3u) << msgs.textos().join(" | ").toStdString();
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro"));
    EXPECT_EQ(msgs.exibidas[1].texto, QStringLiteral("Arquivo Copiado Com Sucesso!"));
    EXPECT_EQ(msgs.exibidas[2].texto, QStringLiteral("Arquivo de Origem Não Encontrado!"));

    // Clearing empties both tables and the result panel.
    tela.BitLimpar->click();
    EXPECT_EQ(tela.liquidacoes().rowCount(), 0);
    EXPECT_EQ(tela.arquivo().rowCount(), 0);
    EXPECT_TRUE(tela.pnlResultado->text().isEmpty());
}

TEST(Telas, MenusDaFolhaDePagamento) {
    QStringList utilitarios;
    bool folha = false;
    for (const EntradaTela& e : TelasDoModulo()) {
        if (e.menu == Menu::Utilitarios) utilitarios << e.legendaMenu;
        // The payroll types screen must sit under the Relationship menu, with that button caption
        // and side group.
        if (e.legendaMenu == QStringLiteral("Configuração dos Tipos de Folha de Pagamento / Diárias"))
            folha = e.menu == Menu::Relacionamento &&
                    e.legendaBotao == QStringLiteral("Folha de Pagamento") &&
                    e.grupo == GrupoLateral::Relacionamentos;
    }
    EXPECT_TRUE(folha);
    // The two payroll utilities must be the first two Utilities entries, ahead of the text editor
    // path.
    EXPECT_EQ(utilitarios.mid(0, 3), (QStringList{"Importação dos Arquivos da Folha de Pagto (.CPF)",
                                                  "Comparar Arquivo Externo da Folha de Pagamento",
                                                  "Caminho do Editor de Texto (Bloco de Notas)"}));
}
