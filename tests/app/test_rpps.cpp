// The pension-regime screens: the RPPS list opens each register, rows typed
// there are kept; "Confirmar" checks the required fields, refuses a taken
// key and a change of a row deleted meanwhile; the field checks open the
// generic search; the search filters by the current column.
#include "apptest.h"

#include "app/basedados.h"
#include "app/pesquisar.h"
#include "app/principaltcmce.h"
#include "app/rpps.h"
#include "app/velmdbgrid.h"
#include "hostdb/standin.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace velm;
using namespace velm::app;

namespace {

// Seeds a fresh database with companies 1 and 12, two suppliers (a CPF holder with type '02' and a
// CNPJ holder with type '05') and one bank account. verifica is a second connection, opened by
// path, that counts what the screens actually committed. The fixture's own connection is then
// handed to dm, which the screens use.
struct Banco {
    test::Fixture fx;
    std::unique_ptr<db::Connection> verifica;
    Tdm dm{HostConfig(QDir::tempPath(), QString())};
    Banco() {
        fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER) VALUES (1, 'PREFEITURA', '02')");
        fx.exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER) VALUES (12, 'INSTITUTO DE PREVIDENCIA', '02')");
        fx.exec("INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'JOANA GESTORA', '02', "
                "'529.982.247-25')");
        fx.exec("INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (2, 'FUNDO X', '05', "
                "'11.222.333/0001-81')");
        fx.exec(
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC) VALUES ('2001', '001', '1234-5', '4567-8')");
        verifica = db::Connection::open(test::embeddedAdmin(fx.path));
        dm.defineConexao(std::move(fx.conn));
    }
    // Counts committed rows through the separate connection. The table name is concatenated into
    // the SQL, so callers pass only the test's constant names.
    int linhas(const QString& tabela) {
        return test::consulta(*verifica, QStringLiteral("SELECT COUNT(*) FROM ") + tabela)[0][0].toInt();
    }
};

// Types a value into the control of a column, as the user would leave it.
void digita(TTelaRPPS& t, const QString& coluna, const QVariant& v) {
    // ASSERT_NE in a void helper only returns from this function. The calling test goes on, but
    // with the failure recorded.
    QWidget* w = t.controle(coluna);
    ASSERT_NE(w, nullptr) << coluna.toStdString();
    // The value is written the way each widget type takes input. For a combo box, findData
    // returning -1 clears the selection instead of picking a wrong entry. Any other widget type
    // fails the test.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(v.toString());
    else if (auto* d = qobject_cast<QDateEdit*>(w))
        d->setDate(v.toDate());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(c->findData(v.toString()));
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(v.toString());
    else
        FAIL() << coluna.toStdString();
}

// What a user types to save one row of each register (the required fields).
std::vector<std::pair<QString, QVariant>> linhaDe(const QString& codigo) {
    // One fixed date and CPF serve every register. 965 and 968 share the same fields except for
    // the key column, and 968 also needs TIPO_CONSELHO. Amounts are typed in the Brazilian format,
    // for example "1.234,56". A code without a register returns an empty list, so nothing gets
    // typed.
    const QDate d(2015, 3, 10);
    const QString cpf = QStringLiteral("529.982.247-25");
    const int n = codigo.toInt();
    switch (n) {
    case 965:
    case 968: {
        std::vector<std::pair<QString, QVariant>> v = {
            {"ENTIDADE", "1"},         {n == 965 ? "COD_COMITE" : "COD_CONSELHO", "3"},
            {"DATA_CRIACAO", d},       {"CPF_GESTOR", cpf},
            {"NUM_INSTR_LEGAL", "10"}, {"DATA_REF", d}};
        if (n == 968) v.push_back({"TIPO_CONSELHO", "F"});
        return v;
    }
    case 966:
        return {{"COD_COMITE", "3"},  {"COD_MEMBRO", "1"}, {"CPF", "52998224725"},   {"NOME", "ANA MEMBRO"},
                {"DATA_ADMISSAO", d}, {"DATA_REF", d},     {"NUM_INSTR_LEGAL", "10"}};
    case 967:
        return {{"ENTIDADE", "1"},     {"COD_INVEST", "1"},
                {"COD_CONTA", "2001"}, {"CNPJ_FUNDO", "11.222.333/0001-81"},
                {"DATA_REF", d},       {"DESCR_INVEST", "FUNDO DI"},
                {"ALOCACAO", "101"},   {"VALOR_APLIC", "1.234,56"}};
    case 969:
        return {{"COD_CONSELHO", "3"},  {"COD_MEMBROS", "1"}, {"CPF", "52998224725"}, {"TIPO_REPRES", "1"},
                {"NOME", "ANA MEMBRO"}, {"DATA_ADMISSAO", d}, {"DATA_REF", d}};
    case 970:
        return {{"NUM_INSTR_LEGAL", "10"},
                {"FUNCAO", "1"},
                {"TIPO", "L"},
                {"EMENTA", "CRIA O RPPS"},
                {"DATA_PUBL", d}};
    case 971:
        return {{"ENTIDADE", "1"}, {"DATA_APROV", d}, {"DATA_REF", d}, {"PERC_TES_NAC", "12,5"}};
    case 972:
        return {{"ENTIDADE", "1"},          {"NUMERO_LEI", "12/2014"}, {"DATA_PUBL", d},
                {"COMPET_PARC", "01/2014"}, {"DATA_REF", d},           {"VALOR_PARCELA", "1.000,00"}};
    default:
        return {};
    }
}

// Finds the top-level item whose label starts with the three-digit code, such as "973 - Beneficios
// Segurado". Returns nullptr when there is none.
QTreeWidgetItem* item(TFrmListaManual& l, const QString& codigo) {
    for (int i = 0; i < l.tvItens->topLevelItemCount(); ++i)
        if (l.tvItens->topLevelItem(i)->text(0).startsWith(codigo)) return l.tvItens->topLevelItem(i);
    return nullptr;
}

} // namespace

TEST(ListaManual, AbreCadaRegistroEGuardaAsLinhas) {
    Banco b;
    test::Mensagens msgs;
    TFrmListaManual lista(b.dm);
    // Ten items in the list, with 973 at index 8.
    ASSERT_EQ(lista.tvItens->topLevelItemCount(), 10);
    EXPECT_EQ(lista.tvItens->topLevelItem(8)->text(0), QStringLiteral("973 - Beneficios Segurado"));
    EXPECT_EQ(lista.lblTitulo->text(),
              QStringLiteral("Lista de Itens para Lançamentos de Registros Manuais Referente ao RPPS"));

    const struct {
        const char* codigo;
        const char* classe;
        const char* legenda;
        const char* tabela;
    } registros[] = {
        {"965", "velm::app::TFrmRPPSComite", "Comitê do RPPS", "RPPS_COMITE"},
        {"966", "velm::app::TFrmRPPSComiteMembro", "Membros do Comitê do RPPS", "RPPS_COMITE_MEMBROS"},
        {"967", "velm::app::TFrmRPPSInvestimento", "Investimentos do RPPS", "RPPS_INVESTIMENTO"},
        {"968", "velm::app::TFrmRPPSConselho", "Conselho do RPPS", "RPPS_CONSELHO"},
        {"969", "velm::app::TFrmRPPSConselhoMembro", "Membros do Conselho do RPPS", "RPPS_CONSELHO_MEMBROS"},
        {"970", "velm::app::TFrmRPPSLegislacao", "Legislação do RPPS", "RPPS_LEGISLACAO"},
        {"971", "velm::app::TFrmRPPSAlocacaoRecursos", "Alocação de Recursos do RPPS",
         "RPPS_ALOCACAO_RECURSOS"},
        {"972", "velm::app::TFrmRPPSParcelamento", "Parcelamentos do RPPS", "RPPS_PARCELAMENTO"},
    };
    // For each of the eight registers with a screen, the row is saved, the table row is checked,
    // and the screen is then reopened to see the saved row.
    for (const auto& r : registros) {
        SCOPED_TRACE(r.codigo);
        msgs.exibidas.clear();
        // Opened from the list: a row typed and confirmed.
        int abertas = 0;
        // Replacing exibeDialogo makes the list run the dialog inside this lambda instead of
        // modally. The lambda checks the button states, then types and confirms a row, and closes
        // the screen.
        lista.exibeDialogo = [&](QDialog* d) {
            ++abertas;
            auto* t = qobject_cast<TTelaRPPS*>(d);
            EXPECT_NE(t, nullptr);
            if (!t) return 0;
            EXPECT_STREQ(d->metaObject()->className(), r.classe);
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(r.legenda));
            t->show();
            // While browsing, Confirmar is disabled. After Incluir, Fechar is relabelled
            // "Cancelar", and it returns to "Fechar" once the row is saved.
            EXPECT_TRUE(t->BitIncluir->isEnabled());
            EXPECT_FALSE(t->BitConfirmar->isEnabled());
            EXPECT_TRUE(t->BitFechar->isEnabled());
            t->BitIncluir->click();
            EXPECT_TRUE(t->emEdicao());
            EXPECT_EQ(t->BitFechar->text(), QStringLiteral("Cancelar"));
            for (const auto& [coluna, valor] : linhaDe(QString::fromLatin1(r.codigo)))
                digita(*t, coluna, valor);
            t->BitConfirmar->click();
            EXPECT_FALSE(t->emEdicao()) << msgs.textos().join(" | ").toStdString();
            EXPECT_EQ(t->BitFechar->text(), QStringLiteral("Fechar"));
            EXPECT_TRUE(t->lblResumo->text().startsWith(QStringLiteral("1 Registros")))
                << t->lblResumo->text().toStdString();
            t->BitFechar->click();
            EXPECT_FALSE(t->isVisible());
            // Returning Rejected does not undo the save; the row was already committed on
            // Confirmar.
            return int(QDialog::Rejected);
        };
        // Emitting the signal directly drives the list's handler the same way a double click
        // would.
        emit lista.tvItens->itemDoubleClicked(item(lista, QString::fromLatin1(r.codigo)), 0);
        EXPECT_EQ(abertas, 1);
        ASSERT_FALSE(msgs.exibidas.empty());
        EXPECT_EQ(msgs.exibidas.back().texto, QStringLiteral("Registro Gravado com Sucesso!"));
        EXPECT_EQ(msgs.exibidas.back().titulo, QStringLiteral("Salvo"));
        EXPECT_EQ(b.linhas(QString::fromLatin1(r.tabela)), 1);

        // Opened again, the row is there, in the grid and in the panel.
        lista.exibeDialogo = [&](QDialog* d) {
            auto* t = qobject_cast<TTelaRPPS*>(d);
            t->show();
            EXPECT_EQ(t->registros().rowCount(), 1);
            EXPECT_EQ(t->linhaAtual(), 0);
            const auto primeiro = linhaDe(QString::fromLatin1(r.codigo)).front();
            if (auto* e = qobject_cast<QLineEdit*>(t->controle(primeiro.first))) {
                EXPECT_EQ(e->text(), primeiro.second.toString());
            }
            t->close();
            return int(QDialog::Rejected);
        };
        emit lista.tvItens->itemDoubleClicked(item(lista, QString::fromLatin1(r.codigo)), 0);
    }
    EXPECT_EQ(b.linhas("RPPS_INVESTIMENTO"), 1);
    // The amount typed as "1.234,56" must be stored as the number 1234.56.
    EXPECT_EQ(test::consulta(*b.verifica, "SELECT VALOR_APLIC FROM RPPS_INVESTIMENTO")[0][0].toDouble(),
              1234.56);

    // 973 and 974 have no register yet; no item chosen.
    int abertas = 0;
    // From here on, opening any dialog counts it. For 973, 974 and a null item, the count must
    // stay at zero, with only a message shown.
    lista.exibeDialogo = [&](QDialog*) { return ++abertas; };
    for (const char* codigo : {"973", "974"}) {
        msgs.exibidas.clear();
        emit lista.tvItens->itemDoubleClicked(item(lista, QString::fromLatin1(codigo)), 0);
        ASSERT_EQ(msgs.textos(), QStringList{QStringLiteral("Em Desenvolvimento. Aguarde nova versão!")});
    }
    msgs.exibidas.clear();
    lista.abreItem(nullptr);
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Clique duas vezes para abrir o item escolhido!")});
    EXPECT_EQ(abertas, 0);
}

TEST(TelaRPPS, ConfirmarConfereObrigatoriosEMostraRecusas) {
    Banco b;
    test::Mensagens msgs;
    TFrmRPPSComite tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.lblTitulo->text(), QStringLiteral("Digitação do Comitê do RPPS"));
    EXPECT_EQ(tela.lblResumo->text(), QStringLiteral("0 Registros"));
    // The controls stay disabled while browsing, until Incluir or Alterar is clicked.
    EXPECT_FALSE(tela.controle("ENTIDADE")->isEnabled()) << "browse mode";

    // An empty table has nothing to change or delete.
    tela.BitAlterar->click();
    tela.BitExcluir->click();
    EXPECT_EQ(msgs.textos(), (QStringList{QStringLiteral("Não há Registros para Alterar!"),
                                          QStringLiteral("Não há Registros para Excluir!")}));
    EXPECT_FALSE(tela.emEdicao());

    // Required fields, in order, each taking the focus.
    msgs.exibidas.clear();
    tela.BitIncluir->click();
    EXPECT_TRUE(tela.controle("ENTIDADE")->isEnabled());
    EXPECT_FALSE(tela.grdRegistros->isEnabled()) << "the grid waits while a row is edited";
    // BitConfirmarClick returns false and reports only the first missing required field. Once
    // ENTIDADE is filled, the next field (COD_COMITE) is reported and takes the focus.
    EXPECT_FALSE(tela.BitConfirmarClick());
    digita(tela, "ENTIDADE", "1");
    EXPECT_FALSE(tela.BitConfirmarClick());
    EXPECT_EQ(msgs.textos(), (QStringList{QStringLiteral("Campo Entidade Obrigatório!"),
                                          QStringLiteral("Campo Código do Comitê Obrigatório!")}));
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(tela.focusWidget(), tela.controle("COD_COMITE"));
    for (const auto& [coluna, valor] : linhaDe("965"))
        digita(tela, coluna, valor);
    // Filling in the extinction instrument makes the extinction date required. Clearing it again
    // lets the save go through.
    digita(tela, "NUM_INSTR_LEGAL_EXTINCAO", "11");
    msgs.exibidas.clear();
    EXPECT_FALSE(tela.BitConfirmarClick());
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Campo Data Extinção Obrigatório quando o Cód. do "
                                                        "Instrum. Extinção for Informado!")});
    digita(tela, "NUM_INSTR_LEGAL_EXTINCAO", "");
    EXPECT_TRUE(tela.BitConfirmarClick());
    EXPECT_EQ(tela.lblResumo->text(), QStringLiteral("1 Registros"));

    // A code already used: nothing saved, the row stays for correction.
    msgs.exibidas.clear();
    // The same key 3 again: the database refuses it. The message carries the constraint name
    // PK_RPPS_COMITE, and the row stays in editing with the typed values, so only the key needs
    // changing.
    tela.BitIncluir->click();
    for (const auto& [coluna, valor] : linhaDe("965"))
        digita(tela, coluna, valor);
    EXPECT_FALSE(tela.BitConfirmarClick());
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_TRUE(msgs.exibidas[0].texto.startsWith(QStringLiteral("Erro ao Gravar o Registro!\n")));
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("PK_RPPS_COMITE")))
        << msgs.exibidas[0].texto.toStdString();
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(tela.emEdicao());
    EXPECT_EQ(static_cast<QLineEdit*>(tela.controle("COD_COMITE"))->text(), QStringLiteral("3"));
    digita(tela, "COD_COMITE", "4");
    EXPECT_TRUE(tela.BitConfirmarClick());
    EXPECT_EQ(tela.lblResumo->text(), QStringLiteral("2 Registros")) << "counted after the save";
    EXPECT_EQ(b.linhas("RPPS_COMITE"), 2);

    // "Cancelar" drops a new row.
    tela.BitIncluir->click();
    digita(tela, "COD_COMITE", "9");
    tela.BitFechar->click();
    EXPECT_FALSE(tela.emEdicao());
    EXPECT_EQ(tela.registros().rowCount(), 2);
    EXPECT_TRUE(tela.isVisible());

    // A row deleted meanwhile by someone else: the change is refused, shown.
    const int linha = tela.linhaAtual();
    ASSERT_GE(linha, 0);
    const qint64 codigo = tela.registros().value(linha, "COD_COMITE").toInt();
    {
        db::Transaction tx = b.verifica->begin();
        tx.execute("DELETE FROM RPPS_COMITE WHERE COD_COMITE = ?", {codigo});
        tx.commit();
    }
    msgs.exibidas.clear();
    tela.BitAlterar->click();
    digita(tela, "CPF_GESTOR", "111.444.777-35");
    EXPECT_FALSE(tela.BitConfirmarClick());
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_TRUE(msgs.exibidas[0].texto.startsWith(QStringLiteral("Erro ao Gravar o Registro!")));
    EXPECT_TRUE(tela.emEdicao());
    // Only the row with key 4 or 3 that was not deleted remains. The failed change wrote nothing.
    EXPECT_EQ(b.linhas("RPPS_COMITE"), 1) << "nothing written";
    tela.BitFechar->click();

    // Deleting asks first; "Não" keeps the row, "Sim" deletes it silently.
    tela.abre();
    ASSERT_EQ(tela.registros().rowCount(), 1);
    msgs.exibidas.clear();
    // The confirmation answer is set through the message stub. Both clicks ask the same question,
    // and no success message follows the deletion.
    msgs.resposta = mrNo;
    tela.BitExcluir->click();
    EXPECT_EQ(b.linhas("RPPS_COMITE"), 1);
    msgs.resposta = mrYes;
    tela.BitExcluir->click();
    EXPECT_EQ(b.linhas("RPPS_COMITE"), 0);
    EXPECT_EQ(msgs.textos(), (QStringList{QStringLiteral("Deseja realmente Excluir o Registro?"),
                                          QStringLiteral("Deseja realmente Excluir o Registro?")}));
    EXPECT_EQ(tela.lblResumo->text(), QStringLiteral("0 Registros"));
}

TEST(TelaRPPS, CamposConferidosAoSairAbremAPesquisa) {
    Banco b;
    test::Mensagens msgs;
    TFrmRPPSInvestimento tela(b.dm);
    std::vector<QString> titulos;
    // escolhe decides how the search dialog ends and is swapped between steps. The exibeDialogo
    // stub loads the search and records its title, so the test can tell whether a search opened
    // and which one.
    std::function<int(TFrmPesquisar&)> escolhe = [](TFrmPesquisar&) { return int(QDialog::Rejected); };
    tela.exibeDialogo = [&](QDialog* d) {
        auto* p = qobject_cast<TFrmPesquisar*>(d);
        EXPECT_NE(p, nullptr);
        if (!p) return 0;
        p->abre();
        titulos.push_back(p->lblTitulo->text());
        return escolhe(*p);
    };
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    tela.BitIncluir->click();

    // A known entity opens nothing; an unknown one opens the search, and
    // choosing nothing there leaves the number typed.
    digita(tela, "ENTIDADE", "1");
    tela.saiDoCampo("ENTIDADE");
    EXPECT_TRUE(titulos.empty());
    digita(tela, "ENTIDADE", "99");
    tela.saiDoCampo("ENTIDADE");
    ASSERT_EQ(titulos, std::vector<QString>{QStringLiteral("Pesquisar Entidades")});
    EXPECT_EQ(static_cast<QLineEdit*>(tela.controle("ENTIDADE"))->text(), QStringLiteral("99"));
    // Choosing a row copies its number.
    escolhe = [](TFrmPesquisar& p) {
        p.edFiltro->setText(QStringLiteral("12"));
        EXPECT_EQ(p.linhasVisiveis(), 1);
        return int(QDialog::Accepted);
    };
    // buscaClick opens the search directly. Filtering by "12" leaves company 12 alone, and
    // accepting copies its number into the field.
    tela.buscaClick("ENTIDADE");
    EXPECT_EQ(static_cast<QLineEdit*>(tela.controle("ENTIDADE"))->text(), QStringLiteral("12"));

    // A fund's CNPJ shows its name; a bank account its bank line.
    digita(tela, "CNPJ_FUNDO", "11.222.333/0001-81");
    tela.saiDoCampo("CNPJ_FUNDO");
    EXPECT_EQ(tela.descricao("CNPJ_FUNDO")->text(), QStringLiteral("FUNDO X"));
    digita(tela, "COD_CONTA", "2001");
    tela.saiDoCampo("COD_CONTA");
    EXPECT_EQ(tela.descricao("COD_CONTA")->text(),
              QStringLiteral("Banco: 001 - Agencia: 1234-5 - Conta: 4567-8"));
    // An individual's CPF is no fund: the name goes and the search opens.
    titulos.clear();
    escolhe = [](TFrmPesquisar&) { return int(QDialog::Rejected); };
    // This CPF belongs to a supplier row, yet the fund check does not accept it. The name is
    // cleared and the supplier search opens; its title keeps the trailing space as printed.
    digita(tela, "CNPJ_FUNDO", "529.982.247-25");
    tela.saiDoCampo("CNPJ_FUNDO");
    EXPECT_EQ(titulos, std::vector<QString>{QStringLiteral("Pesquisar Fornecedor ")});
    EXPECT_TRUE(tela.descricao("CNPJ_FUNDO")->text().isEmpty());
    // Quotes typed are a value like any other.
    digita(tela, "COD_CONTA", "1' OR '1'='1");
    tela.saiDoCampo("COD_CONTA");
    EXPECT_TRUE(tela.descricao("COD_CONTA")->text().isEmpty());
    EXPECT_TRUE(msgs.exibidas.empty()) << msgs.textos().join(" | ").toStdString();
}

TEST(TelaRPPS, CpfDoMembroConferidoAoSairDosCampos) {
    Banco b;
    test::Mensagens msgs;
    TFrmRPPSConselhoMembro tela(b.dm);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    tela.BitIncluir->click();
    // The final digit differs from the valid CPF used elsewhere. Leaving another field of the row
    // already triggers the CPF check and sends the focus back to CPF.
    digita(tela, "CPF", "529.982.247-24");
    tela.saiDoCampo("NOME");
    EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("CPF do Membro Inválido!")});
    EXPECT_EQ(tela.focusWidget(), tela.controle("CPF"));
    msgs.exibidas.clear();
    digita(tela, "CPF", "529.982.247-25");
    tela.saiDoCampo("TELEFONE");
    EXPECT_TRUE(msgs.exibidas.empty());
}

// The search over TABEMPRESA starts out filtering by its first column, EMPRESA, and shows both
// companies.
TEST(Pesquisar, FiltraPelaColunaAtual) {
    Banco b;
    registers::TableDefinition t = registers::pesquisaRpps(registers::BuscaRpps::Entidade).tabela;
    TFrmPesquisar p(&b.dm.Conexao(), t, QStringLiteral("Pesquisar Entidades"));
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    EXPECT_EQ(p.windowTitle(), QStringLiteral("TCM - CE"));
    EXPECT_EQ(p.lblStatus->text(), QStringLiteral("Pesquisando por EMPRESA"));
    EXPECT_EQ(p.linhasVisiveis(), 2);
    // A numeric column compares for equality, so "1" keeps company 1 and not 12.
    p.edFiltro->setText(QStringLiteral("1"));
    EXPECT_EQ(p.linhasVisiveis(), 1) << "a number equals";
    EXPECT_EQ(p.valor("EMPRESA").toInt(), 1);
    p.edFiltro->clear();
    // Moving the current cell to column 1 switches the filter column to NOME and updates the
    // status text.
    p.grdPesquisa->setCurrentIndex(p.grdPesquisa->model()->index(0, 1));
    EXPECT_EQ(p.VarCampoFiltro(), QStringLiteral("NOME"));
    EXPECT_EQ(p.lblStatus->text(), QStringLiteral("Pesquisando por NOME"));
    p.edFiltro->setFocus();
    // Typed letters show in upper case, and the text match ignores case, so "previ" finds company
    // 12.
    QTest::keyClicks(p.edFiltro, "previ");
    EXPECT_EQ(p.edFiltro->text(), QStringLiteral("PREVI"));
    EXPECT_EQ(p.linhasVisiveis(), 1) << "a text holds, letter case aside";
    EXPECT_EQ(p.valor("EMPRESA").toInt(), 12);
    // "%" matches no row, so no row is current and valor() returns null.
    p.edFiltro->setText(QStringLiteral("%"));
    EXPECT_EQ(p.linhasVisiveis(), 0);
    EXPECT_TRUE(p.valor("EMPRESA").isNull());
}

TEST(Principal, RppsManualAbreAListaComoJanelaFilha) {
    test::PastaProgramaTeste pasta;
    hostdb::StandInOptions o;
    o.path = pasta.pastaAno() + QStringLiteral("VELM2015.FDB");
    ASSERT_NO_THROW(hostdb::createStandIn(o));
    {
        auto c = db::Connection::open(test::embeddedAdmin(o.path));
        db::Transaction tx = c->begin();
        tx.execute("INSERT INTO CADCLI (CGC, CLNT1, MEXER) VALUES ('1', 'PREFEITURA', 2015)");
        tx.commit();
    }
    test::Mensagens msgs;
    Tdm dm(HostConfig(pasta.path(), QString()));
    TFrmPrincipalTCMCE principal(dm, LeArgumentos({"velm-tcmce", "ok", "tester"}));
    principal.show();
    // Startup is waited on for up to 20 seconds, until the user panel is filled or the program has
    // ended. The next assertion then tells the two apart and prints any messages shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !principal.pnlUsuario->text().isEmpty() || principal.encerrado(); }, 20000));
    ASSERT_FALSE(principal.encerrado()) << msgs.textos().join(" | ").toStdString();

    QAction* menu = nullptr;
    for (QAction* a : principal.mnuCadastros->actions())
        if (a->text() == QStringLiteral("RPPS Manual")) menu = a;
    ASSERT_NE(menu, nullptr);
    QToolButton* botao = nullptr;
    for (QToolButton* b : principal.barraLateral->findChildren<QToolButton*>())
        if (b->text() == QStringLiteral("RPPS")) botao = b;
    ASSERT_NE(botao, nullptr);

    // The sidebar button opens the list as the active MDI child, maximized.
    botao->click();
    auto* lista = qobject_cast<TFrmListaManual*>(principal.telaAtiva());
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(principal.mdi->currentSubWindow()->isMaximized());
    // Opening it again closes the one open first.
    menu->trigger();
    // Triggering the menu entry again must end with exactly one sub-window, and that window must
    // still be the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return principal.mdi->subWindowList().size() == 1; }, 5000));
    EXPECT_NE(qobject_cast<TFrmListaManual*>(principal.telaAtiva()), nullptr);
}
