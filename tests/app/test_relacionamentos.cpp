// The court-code relationships: grids written back by their full key in one
// transaction, refused saves that leave nothing half-saved, the revenue
// budget unit, the entity data, the court code table screen and its
// importer, and the text editor setting.
#include "apptest.h"

#include "app/basedados.h"
#include "app/caminhonotas.h"
#include "app/importaxml.h"
#include "app/orgaosim.h"
#include "app/pesquisatce.h"
#include "app/pesquisaunidade.h"
#include "app/pesquisaunidadeorcamentaria.h"
#include "app/relacionaextra.h"
#include "app/relacionamentos.h"
#include "app/unidadereceita.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"
#include "core/cp1252.h"
#include "registers/relacionamentos.h"
#include "support/fixture.h"
#include "support/semeia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace velm;
using namespace velm::app;

namespace {

using test::consulta;

// This is the database set-up for the relationship screens, with a test program folder for the
// screens that read or write files there.
struct Banco {
    test::PastaProgramaTeste pasta;
    test::Fixture fx;
    std::unique_ptr<db::Connection> verifica;
    // pasta is declared before dm, so its path already exists when dm's initializer runs, because
    // members are built in declaration order.
    Tdm dm{HostConfig(pasta.path(), QString())};
    Banco() {
        test::semeiaRelacionamentos(fx);
        verifica = db::Connection::open(test::embeddedAdmin(fx.path));
        dm.defineConexao(std::move(fx.conn));
    }
    db::ResultSet consulta(const QString& sql) { return ::consulta(*verifica, sql); }
    // Transactions still open on the screens' connection.
    int transacoesDaTela() {
        // CURRENT_CONNECTION on the screens' own connection gives its attachment id.
        // MON$TRANSACTIONS is then read through the check connection, where that connection's
        // transactions are counted. The zero results below show that the id query itself leaves
        // none open.
        const qint64 id =
            ::consulta(dm.Conexao(), "SELECT CURRENT_CONNECTION FROM RDB$DATABASE")[0][0].toInt();
        return int(
            consulta(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = %1")
                         .arg(id))[0][0]
                .toInt());
    }
};

// This returns the first row whose column text equals valor, or -1 if none does. The tests find
// rows this way instead of relying on the grid's sort order.
int linhaDe(const registers::RowSet& g, const QString& coluna, const QString& valor) {
    for (int i = 0; i < g.rowCount(); ++i)
        if (g.value(i, coluna).toString() == valor) return i;
    return -1;
}

} // namespace

// This saves a budget unit code keyed by power and body. A save refused because another user
// changed a row must commit nothing, leave no transaction open and keep every edit pending.
TEST(TFSIMUOrcamentaria, SalvaERecusaSemDeixarNadaMeioGravado) {
    Banco b;
    {
        // The check below sees a transaction the screens' connection holds.
        db::Transaction aberta = b.dm.Conexao().begin();
        aberta.query("SELECT 1 FROM RDB$DATABASE");
        // This shows that transacoesDaTela counts an open transaction on the screens' connection.
        // The scope ends that transaction before the screen opens.
        EXPECT_EQ(b.transacoesDaTela(), 1);
    }
    test::Mensagens msgs;
    TFSIMUOrcamentaria tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(
        tela.windowTitle(),
        QStringLiteral("Relacionamento de Códigos para Unidades Orçamentárias - Arquivo \"UO.BAS - 104\""));
    EXPECT_EQ(tela.lblTitulo->text(), QStringLiteral("  UNIDADES ORÇAMENTÁRIAS"));
    // Bodies without non-extra-budget allocations are not listed; PODER is hidden.
    ASSERT_EQ(tela.grade().rowCount(), 2);
    auto* m = tela.modelo();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("OR"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("UO  TCM"));
    EXPECT_TRUE(tela.grdCodigos->isColumnHidden(4));
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable) << "the key";
    EXPECT_FALSE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable) << "the name";

    // Red when blank, green when filled.
    const int camara = linhaDe(tela.grade(), "NOME", "CAMARA");
    const int gabinete = linhaDe(tela.grade(), "NOME", "GABINETE");
    QColor fundo, texto;
    // cores gives the background: kCorEmBranco for an empty court code, kCorPreenchido for a
    // filled one.
    tela.cores(m->index(camara, 2), false, &fundo, &texto);
    EXPECT_EQ(fundo, kCorEmBranco);
    tela.cores(m->index(gabinete, 2), false, &fundo, &texto);
    EXPECT_EQ(fundo, kCorPreenchido);

    // Save: body 02 of power 02 only (body 02 also exists under power 01).
    ASSERT_TRUE(m->setData(m->index(camara, 2), QStringLiteral("05")));
    tela.BitSalvar->click();
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Alteração Salva Com Sucesso!")});
    db::ResultSet rs = b.consulta("SELECT PODER, CODTCE FROM TABORGAO WHERE ORGAO = '02' ORDER BY PODER");
    EXPECT_EQ(rs[0]["CODTCE"].toString(), QStringLiteral("3"));
    EXPECT_EQ(rs[1]["CODTCE"].toString(), QStringLiteral("05"));
    EXPECT_EQ(b.transacoesDaTela(), 0);

    // Refused: a row another user changed meanwhile, beside an acceptable one.
    b.verifica->executeImmediate("UPDATE TABORGAO SET CODTCE = '33' WHERE PODER = '01' AND ORGAO = '02'");
    // Power 01 body 02 is the GABINETE row, just changed to 33 by the check connection. Its edit
    // is the one refused, while the CAMARA edit alone would be accepted.
    m->setData(m->index(camara, 2), QStringLiteral("06"));
    m->setData(m->index(gabinete, 2), QStringLiteral("04"));
    msgs.exibidas.clear();
    tela.BitSalvar->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("alterado por outro usuário")))
        << msgs.exibidas[0].texto.toStdString();
    // Nothing half-saved, no transaction left open, both changes still on screen.
    rs = b.consulta("SELECT PODER, CODTCE FROM TABORGAO WHERE ORGAO = '02' ORDER BY PODER");
    // The acceptable CAMARA change was not written either: the power 02 row still holds 05,
    // because both updates share one transaction.
    EXPECT_EQ(rs[0]["CODTCE"].toString(), QStringLiteral("33"));
    EXPECT_EQ(rs[1]["CODTCE"].toString(), QStringLiteral("05"));
    EXPECT_EQ(b.transacoesDaTela(), 0);
    // Both edits stay pending, the refusal text is kept only for GABINETE, the current row moves
    // to it, and its tooltip carries the reason.
    EXPECT_EQ(tela.grade().pendingCount(), 2);
    EXPECT_FALSE(tela.grade().refusal(gabinete).isEmpty());
    EXPECT_TRUE(tela.grade().refusal(camara).isEmpty());
    EXPECT_EQ(tela.linhaAtual(), gabinete) << "the refused row is shown";
    EXPECT_FALSE(m->data(m->index(gabinete, 2), Qt::ToolTipRole).toString().isEmpty());

    // The user takes the other user's value back: the next save goes through.
    tela.grade().discardChanges();
    // discardChanges drops both edits and carrega reloads, so the GABINETE row now holds 33. Only
    // the CAMARA change is made again.
    tela.carrega();
    m->setData(m->index(camara, 2), QStringLiteral("06"));
    msgs.exibidas.clear();
    tela.BitSalvar->click();
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Alteração Salva Com Sucesso!")});
    EXPECT_EQ(b.consulta("SELECT CODTCE FROM TABORGAO WHERE PODER = '02' AND ORGAO = '02'")[0][0].toString(),
              QStringLiteral("06"));

    // Nothing changed: still a commit and the message.
    msgs.exibidas.clear();
    // With nothing pending, Salvar still shows the success message.
    tela.BitSalvar->click();
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Alteração Salva Com Sucesso!")});
}

TEST(TFRMCCorrente, F2CopiaOrgaoEUnidadeDaUnidadeGestora) {
    Banco b;
    // This account has ORGAO_TCE but no UNIDADE_TCE, and one court column missing is enough to
    // paint the row red.
    b.verifica->executeImmediate("INSERT INTO DESCON (CONTA, EMPRESA, BANCO, RECUR, ORGAO_TCE) VALUES "
                                 "('111', 1, '001', 'MOVIMENTO', '02')");
    test::Mensagens msgs;
    TFRMCCorrente tela(b.dm);
    // The lookup selects its grid row 1 and accepts. F2 on the grid then copies that unit's body
    // and unit into the two court columns.
    tela.exibeDialogo = [](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisaUnidade*>(d);
        p->abre();
        p->grade()->setCurrentIndex(p->grade()->model()->index(1, 0)); // 02/02/01
        return int(QDialog::Accepted);
    };
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    ASSERT_EQ(tela.grade().rowCount(), 1);
    QColor fundo, texto;
    tela.cores(tela.modelo()->index(0, 0), false, &fundo, &texto);
    EXPECT_EQ(fundo, kCorEmBranco) << "one court column missing paints both red";
    tela.grdCodigos->setFocus();
    QTest::keyClick(tela.grdCodigos, Qt::Key_F2);
    EXPECT_EQ(tela.grade().value(0, "ORGAO_TCE").toString(), QStringLiteral("02"));
    EXPECT_EQ(tela.grade().value(0, "UNIDADE_TCE").toString(), QStringLiteral("01"));
    tela.cores(tela.modelo()->index(0, 1), false, &fundo, &texto);
    EXPECT_EQ(fundo, kCorPreenchido);
    // The save shows one message titled Atenção. RECUR comes back unchanged, so only the court
    // columns were written.
    tela.BitSalvar->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Atenção"));
    const db::ResultSet rs = b.consulta("SELECT ORGAO_TCE, UNIDADE_TCE, RECUR FROM DESCON");
    EXPECT_EQ(rs[0][0].toString(), QStringLiteral("02"));
    EXPECT_EQ(rs[0][1].toString(), QStringLiteral("01"));
    EXPECT_EQ(rs[0][2].toString(), QStringLiteral("MOVIMENTO"));
}

TEST(TFrmUnidadeReceita, ComposicaoDoCodigo) {
    // The cases show the rule: each part keeps its digits and its last two of them, zero-padded,
    // so "123" gives 23, "1.2" gives 12, "X7" gives 07 and "" gives 00.
    EXPECT_EQ(registers::composicaoUnidadeReceita("1", "3"), QStringLiteral("0103"));
    EXPECT_EQ(registers::composicaoUnidadeReceita("01", "03"), QStringLiteral("0103"));
    EXPECT_EQ(registers::composicaoUnidadeReceita("123", "4"), QStringLiteral("2304"));
    EXPECT_EQ(registers::composicaoUnidadeReceita("1.2", "X7"), QStringLiteral("1207"));
    EXPECT_EQ(registers::composicaoUnidadeReceita("", ""), QStringLiteral("0000"));

    Banco b;
    test::Mensagens msgs;
    TFrmUnidadeReceita tela(b.dm);
    // The lookup lists two units. Row 0 is GABINETE, with parts 1 and 3, so the code becomes 0103.
    tela.exibeDialogo = [](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisaUnidadeOrcamentaria*>(d);
        p->abre();
        // The units with non-extra-budget allocations: GABINETE (1/3) and CAMARA (2/-).
        EXPECT_EQ(p->unidades().rowCount(), 2);
        p->grade()->setCurrentIndex(p->grade()->model()->index(0, 0));
        return int(QDialog::Accepted);
    };
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // The lookup button only works in edit mode.
    EXPECT_FALSE(tela.BitPesquisa->isEnabled()) << "browse mode";
    tela.BitAlterar->click();
    EXPECT_TRUE(tela.BitPesquisa->isEnabled());
    tela.BitPesquisa->click();
    EXPECT_EQ(tela.edTceceRec->text(), QStringLiteral("0103"));
    EXPECT_EQ(tela.lblNome->text(), QStringLiteral("GABINETE"));
    tela.BitOk->click();
    // Ok writes the code to CADCLI, and the name shown afterwards is found again from the stored
    // code.
    EXPECT_EQ(b.consulta("SELECT TCECE_REC FROM CADCLI")[0][0].toString(), QStringLiteral("0103"));
    EXPECT_EQ(tela.lblNome->text(), QStringLiteral("GABINETE")) << "the name of a stored code";

    // Voltar in the lookup clears the code and the name.
    tela.exibeDialogo = [](QDialog*) { return int(QDialog::Rejected); };
    tela.BitAlterar->click();
    tela.BitPesquisa->click();
    EXPECT_TRUE(tela.edTceceRec->text().isEmpty());
    EXPECT_TRUE(tela.lblNome->text().isEmpty());
    tela.BitCancelar->click();
    EXPECT_EQ(tela.edTceceRec->text(), QStringLiteral("0103"));
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
}

// Only the entity shown is changed. TABEMPRESA holds three rows while two are listed, and the rows
// not edited are checked to be unchanged.
TEST(TfrmOrgaoSIM, AlteraSoAEntidadeMostrada) {
    Banco b;
    test::Mensagens msgs;
    TfrmOrgaoSIM tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.pnlStatus->text(), QStringLiteral(".: 2 Registros encontrados."));
    EXPECT_FALSE(tela.BitInserir->isVisible());
    EXPECT_FALSE(tela.edPesquisa->isVisible());
    ASSERT_EQ(tela.registro().rowCount(), 2);
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("CAMARA MUNICIPAL")) << "sorted by name";
    EXPECT_EQ(tela.cboPoder->count(), 2);
    EXPECT_EQ(tela.cboTipo->count(), 21);

    // Selecting grid row 1 loads that entity into the form, with no separate load step.
    tela.grdLista->setCurrentIndex(tela.modeloEntidades()->index(1, 1));
    EXPECT_EQ(tela.edNome->text(), QStringLiteral("PREFEITURA MUNICIPAL"));
    tela.BitAlterar->click();
    EXPECT_EQ(QApplication::focusWidget(), tela.edBairro);
    tela.edBairro->setText(QStringLiteral("ALDEOTA"));
    tela.cboTipo->setCurrentIndex(tela.cboTipo->findData(QStringLiteral("10")));
    tela.edFone->setFocus();
    // The phone is typed from cursor position 4, after the area code, so the stored value keeps
    // the blank area code inside the mask characters.
    tela.edFone->setCursorPosition(4);
    QTest::keyClicks(tela.edFone, QStringLiteral("33334444"));
    tela.BitOk->click();
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
    const db::ResultSet rs =
        b.consulta("SELECT EMPRESA, BAIRRO, TIPO_TCE, FONE FROM TABEMPRESA ORDER BY EMPRESA");
    EXPECT_EQ(rs[0]["BAIRRO"].toString(), QStringLiteral("ALDEOTA"));
    EXPECT_EQ(rs[0]["TIPO_TCE"].toInt(), 10);
    EXPECT_EQ(rs[0]["FONE"].toString(), QStringLiteral("(  )3333-4444"));
    EXPECT_EQ(rs[1]["BAIRRO"].toString(), QStringLiteral("CENTRO"));
    EXPECT_TRUE(rs[1]["FONE"].isNull());
    EXPECT_EQ(rs[2]["BAIRRO"].toString(), QString());
}

// This uses a court code table kept as XML in the year folder. It creates the table when missing,
// inserts, saves in code order, filters and exports text behind Ctrl+F10, selects a row, and
// imports a text file that replaces the table only when every line is valid.
TEST(TFrmPesquisaTCE, InsereSalvaExportaEImporta) {
    Banco b;
    test::Mensagens msgs;
    const QString xml = b.pasta.pastaAno() + QStringLiteral("TCMCE_EXTRA_ORC.XML");
    {
        TFrmPesquisaTCE tela(b.dm);
        tela.VarLISTA = QStringLiteral("EXTRA_ORC");
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        // Showing the screen creates the missing XML table empty, and the text export goes to the
        // same name with a .TXT extension.
        ASSERT_TRUE(QFile::exists(xml)) << "a missing table is created empty";
        EXPECT_EQ(tela.arquivoTexto(), b.pasta.pastaAno() + QStringLiteral("TCMCE_EXTRA_ORC.TXT"));
        EXPECT_FALSE(tela.BitSalvar->isEnabled());
        EXPECT_FALSE(tela.BitGerarTXT->isVisible());

        tela.BitInserir->click();
        EXPECT_TRUE(tela.lblNota->isVisible());
        auto* m = tela.modelo();
        m->setData(m->index(0, 0), QStringLiteral("200000101"));
        m->setData(m->index(0, 1), QStringLiteral("Repasse do Duodecimo"));
        // Double-clicking while inserting does not select.
        emit tela.grdTabela->doubleClicked(m->index(0, 0));
        EXPECT_EQ(msgs.textos(),
                  QStringList{QStringLiteral("Existe um registro sendo inserido. Verifique!")});
        EXPECT_TRUE(tela.isVisible());
        tela.BitInserir->click();
        m->setData(m->index(1, 0), QStringLiteral("100000101"));
        m->setData(m->index(1, 1), QStringLiteral("Consignações"));
        msgs.exibidas.clear();
        tela.BitSalvar->click();
        EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Dados Gravados com Sucesso!")});
        EXPECT_FALSE(tela.BitSalvar->isEnabled());
        // After saving, the rows are in code order, so the second code inserted is now row 0.
        EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("100000101")) << "code order";

        // The description filter ignores case: "consig" matches "Consignações".
        tela.edDescricao->setText(QStringLiteral("consig"));
        ASSERT_EQ(m->rowCount(), 1);
        tela.edDescricao->clear();

        // Ctrl+F10 shows "Gerar TXT".
        QTest::keyClick(&tela, Qt::Key_F10, Qt::ControlModifier);
        EXPECT_TRUE(tela.BitGerarTXT->isVisible());
        msgs.exibidas.clear();
        tela.BitGerarTXT->click();
        ASSERT_EQ(msgs.exibidas.size(), 1u);
        EXPECT_TRUE(msgs.exibidas[0].texto.startsWith(
            QStringLiteral("Arquivo TXT criado com Sucesso!\nGravado na Pasta: ")));
        QFile txt(tela.arquivoTexto());
        ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = txt.readAll().split('\n');
        // Each of the two rows ends in CRLF, so splitting on '\n' gives two lines ending in '\r'
        // plus an empty piece after the last one.
        ASSERT_EQ(linhas.size(), 3);
        // Each line is the code padded to 20 characters, then the description, padded as a whole
        // to 270 characters and encoded in Windows-1252.
        EXPECT_EQ(linhas[0],
                  cp1252::encode(QStringLiteral("100000101           Consignações").leftJustified(270)) +
                      "\r");

        tela.grdTabela->setCurrentIndex(m->index(1, 0));
        tela.BitSelecionar->click();
        EXPECT_EQ(tela.result(), int(QDialog::Accepted));
        // Row 1 after sorting is 200000101, and Selecionar accepts the dialog with it as the
        // current code.
        EXPECT_EQ(tela.codigoAtual(), QStringLiteral("200000101"));
    }

    // The importer: a bad file leaves the table as it was; a good one replaces it.
    QFile antes(xml);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    const QByteArray conteudo = antes.readAll();
    antes.close();
    const QString entrada = b.pasta.path() + QStringLiteral("/entrada.txt");
    {
        QFile f(entrada);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("300000101           OUTRA\r\n\0\0\0\r\n", 31));
    }
    msgs.exibidas.clear();
    TFrmImportaXML importa;
    importa.PathTXT = entrada;
    importa.PathXML = xml;
    EXPECT_FALSE(importa.BitOkClick());
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("Linha 2")))
        << msgs.exibidas[0].texto.toStdString();
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    // The refused import leaves the XML byte for byte as it was.
    EXPECT_EQ(antes.readAll(), conteudo);
    antes.close();

    {
        QFile f(entrada);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("300000101           OUTRA\r\n");
    }
    msgs.exibidas.clear();
    TFrmImportaXML outra;
    outra.PathTXT = entrada;
    outra.PathXML = xml;
    EXPECT_TRUE(outra.BitOkClick());
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Importação Concluida!")});
    registers::TabelaTCE t;
    ASSERT_TRUE(t.carrega(xml));
    ASSERT_EQ(t.linhas.size(), 1u);
    // The good import replaces the table: the two codes saved earlier are gone and only the
    // imported code remains.
    EXPECT_EQ(t.linhas[0].codigo, QStringLiteral("300000101"));
}

TEST(TfrmCaminhoNotas, GravaBlocoNotasSemTocarNoResto) {
    Banco b;
    test::Mensagens msgs;
    const QString ini = b.pasta.pastaAno() + QStringLiteral("TCMCEPARAM.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The INI is written beforehand with a second key, so the test can show that saving
        // rewrites only BLOCO_NOTAS.
        f.write("[TCMCE]\r\nMUNICIPIO=057\r\nBLOCO_NOTAS=C:\\antigo.exe\r\n");
    }
    TfrmCaminhoNotas tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.edCaminho->text(), QStringLiteral("C:\\antigo.exe"));
    tela.edCaminho->setText(QStringLiteral("C:\\Program Files\\Notepad++\\notepad++.exe"));
    tela.BitSalvar->click();
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Parâmetro Salvo Com Sucesso!")});
    IniFile lido(ini);
    ASSERT_TRUE(lido.load());
    EXPECT_EQ(lido.readString("TCMCE", "BLOCO_NOTAS"),
              QStringLiteral("C:\\Program Files\\Notepad++\\notepad++.exe"));
    EXPECT_EQ(lido.readString("TCMCE", "MUNICIPIO"), QStringLiteral("057"));
}

TEST(TFrmRelacionaExtra, F2EscolheNaTabelaDoTribunalECoresPelosDigitos) {
    Banco b;
    const char* ext =
        "INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, BALCO_TCE, DESCRICAO) VALUES (%1, 1, '%2', %3, '%4')";
    b.verifica->executeImmediate(QString::fromLatin1(ext).arg(1).arg("21101").arg("NULL").arg("INSS"));
    b.verifica->executeImmediate(
        QString::fromLatin1(ext).arg(2).arg("21102").arg("'1.0000.0102'").arg("ISS"));
    b.verifica->executeImmediate(QString::fromLatin1(ext).arg(3).arg("21103").arg("'999'").arg("OUTRA"));
    for (int f = 1; f <= 3; ++f) {
        b.verifica->executeImmediate(
            QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (%1, 1, 'S', %2)")
                .arg(100 + f)
                .arg(f));
        b.verifica->executeImmediate(
            QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) VALUES (%1, 1, 'S', %2)")
                .arg(100 + f)
                .arg(f));
    }
    registers::TabelaTCE tabela;
    // The court table holds only these two codes. 999 is not among them, and 1.0000.0102 matches
    // 100000102 once its punctuation is dropped.
    tabela.linhas = {{"100000101", "INSS"}, {"100000102", "ISS"}};
    ASSERT_TRUE(tabela.grava(b.pasta.pastaAno() + QStringLiteral("TCMCE_EXTRA_ORC.XML")));

    test::Mensagens msgs;
    TFrmRelacionaExtra tela(b.dm);
    QString statusPesquisa;
    tela.exibeDialogo = [&](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisaTCE*>(d);
        p->abre();
        statusPesquisa = p->lblStatus->text();
        p->grdTabela->setCurrentIndex(p->modelo()->index(0, 0));
        return int(QDialog::Accepted);
    };
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.BitSalvar->text(), QStringLiteral("&Salvar"));
    ASSERT_EQ(tela.grade().rowCount(), 3);
    const int codigo = tela.grade().columnIndex("BALCO_TCE");
    auto fundo = [&](int linha) {
        QColor f, t;
        tela.cores(tela.modelo()->index(linha, codigo), false, &f, &t);
        return f;
    };
    EXPECT_EQ(fundo(0), kCorEmBranco);
    EXPECT_EQ(fundo(1), kCorLinhaPar) << "1.0000.0102 is 100000102 by its digits";
    EXPECT_EQ(fundo(2), QColor(0xFF, 0xFF, 0x80)) << "not in the court table";

    // The filter keeps only accounts without a court code, here just account 1.
    tela.ckNaoPreenchidos->setChecked(true);
    ASSERT_EQ(tela.grade().rowCount(), 1);
    tela.grdCodigos->setCurrentIndex(tela.modelo()->index(0, codigo));
    tela.grdCodigos->setFocus();
    QTest::keyClick(tela.grdCodigos, Qt::Key_F2);
    // The lookup's status text shows the BALCO and description of the account being coded. Its row
    // 0, 100000101, lands in the cell where F2 was pressed.
    EXPECT_EQ(statusPesquisa, QStringLiteral("21101 - INSS"));
    EXPECT_EQ(tela.grade().value(0, codigo).toString(), QStringLiteral("100000101"));
    tela.BitSalvar->click();
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
    EXPECT_EQ(b.consulta("SELECT BALCO_TCE FROM EXTRA WHERE EXTRA = 1")[0][0].toString(),
              QStringLiteral("100000101"));
    // After the save the grid reloads, and with the filter still on no account is left.
    EXPECT_EQ(tela.grade().rowCount(), 0) << "reloaded: no account left without a code";
}

TEST(TFrmRelacionaFonteRecurso, ChaveDoHostNaoEhEditada) {
    Banco b;
    b.verifica->executeImmediate("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES "
                                 "('001', NULL, 'RECURSOS ORDINARIOS', 1)");
    b.verifica->executeImmediate("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES "
                                 "('002', 'B', 'SAUDE', 1)");
    test::Mensagens msgs;
    TFrmRelacionaFonteRecurso tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_FALSE(tela.BitAjuda->isVisible());
    auto* m = tela.modelo();
    ASSERT_EQ(m->rowCount(), 2);
    // Column 0 rejects edits and column 2 accepts them.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    // The filter leaves only the group with no FONGRUPOTCE, 001.
    tela.ckNaoPreenchidos->setChecked(true);
    ASSERT_EQ(m->rowCount(), 1);
    ASSERT_TRUE(m->setData(m->index(0, 1), QStringLiteral("A")));
    // A setData that the column's type cannot take returns false instead of storing text.
    EXPECT_FALSE(m->setData(m->index(0, 3), QStringLiteral("x"))) << "FONTIPO is a number";
    // Changing the filter with a change not saved asks first; No keeps it.
    msgs.resposta = mrNo;
    tela.ckNaoPreenchidos->setChecked(false);
    EXPECT_TRUE(tela.ckNaoPreenchidos->isChecked());
    EXPECT_EQ(tela.grade().pendingCount(), 1);
    msgs.resposta = mrOk;
    msgs.exibidas.clear();
    tela.BitSalvar->click();
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].texto, QStringLiteral("Alteração Salva Com Sucesso!"));
    // This screen titles its success message Atenção, and the saved code is read back from
    // FONGRUPO.
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(b.consulta("SELECT FONGRUPOTCE FROM FONGRUPO WHERE FONGRUPO = '001'")[0][0].toString(),
              QStringLiteral("A"));
}
