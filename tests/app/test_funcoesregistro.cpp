// Edit and browse modes by control markers, the database error messages and
// the sortable grid of the register screens.
#include "apptest.h"

#include "app/funcoesregistro.h"
#include "app/velmdbgrid.h"
#include "registers/rowsetmodel.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace velm;
using namespace velm::app;

namespace {

// Edit and browse modes paint the Base colour, so this is the background the tables check.
QColor fundo(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// Creates a W inside pai's layout, so pai must already have one. A tag of 0 sets no tag, and
// campo, when given, binds the widget to that field through kPropCampo.
template <class W> W* novo(QWidget* pai, const char* nome, int tag = 0, const char* campo = nullptr) {
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    pai->layout()->addWidget(w);
    if (tag) DefineTag(w, tag);
    if (campo) w->setProperty(kPropCampo, QString::fromLatin1(campo));
    return w;
}

} // namespace

TEST(ModosEdicao, MarcadoresDecidemOQueFicaLivreEmCadaModo) {
    QWidget tela;
    // The layout that novo adds each widget to.
    new QVBoxLayout(&tela);
    auto* edCampo = novo<QLineEdit>(&tela, "edCampo", 0, "NOME");
    auto* edCampo66 = novo<QLineEdit>(&tela, "edCampo66", kTagBloqueado, "CODIGO");
    auto* edCampo55 = novo<QLineEdit>(&tela, "edCampo55", kTagBusca, "CODLO");
    auto* edSolto = novo<QLineEdit>(&tela, "edSolto");
    auto* edBusca = novo<QLineEdit>(&tela, "edBusca", kTagBusca);
    edBusca->setProperty(kPropMascara, true);
    auto* memo = novo<QPlainTextEdit>(&tela, "memo", 0, "DESCRICAO");
    auto* data = novo<QDateEdit>(&tela, "data");
    auto* cboCampo = novo<QComboBox>(&tela, "cboCampo", 0, "TIPO");
    cboCampo->setEditable(true);
    auto* cboSolto = novo<QComboBox>(&tela, "cboSolto");
    auto* cboSolto55 = novo<QComboBox>(&tela, "cboSolto55", kTagBusca);
    auto* check = novo<QCheckBox>(&tela, "check");
    auto* grupo = novo<QGroupBox>(&tela, "grupo", 0, "SITUACAO");
    auto* ajuda = novo<QToolButton>(&tela, "ajuda", kTagClaro);
    auto* speed = novo<QToolButton>(&tela, "speed");
    auto* inserir = novo<QPushButton>(&tela, "inserir");
    auto* ok = novo<QPushButton>(&tela, "ok", kTagBusca);
    auto* morto = novo<QPushButton>(&tela, "morto", kTagBloqueado);
    auto* grade = novo<QTableView>(&tela, "grade");
    auto* grade99 = novo<QTableView>(&tela, "grade99", kTagClaro);
    auto* gradeLivre = novo<QTableView>(&tela, "gradeLivre");
    gradeLivre->setProperty(kPropImeName, QStringLiteral("LIBERA"));
    // Created with no tag; the check at the end shows it carries kTagClaro anyway.
    auto* velm = novo<TVELMDBGrid>(&tela, "velm");

    HabilitaEdicao(&tela);
    // One expected state per widget. An invalid colour means only the enabled state is checked.
    struct Esperado {
        QWidget* w;
        bool livre;
        QColor cor; // invalid: not checked
    };
    // In edit mode, editors without a tag are free, and kTagBloqueado or kTagBusca lock them.
    // Buttons work the other way: kTagBusca frees the ok button while plain speed and push buttons
    // are locked. A grid stays enabled only with kPropImeName set to LIBERA, and keeps the locked
    // colour either way.
    const Esperado edicao[] = {
        {edCampo, true, kCorEditavel},
        {edCampo66, false, kCorBloqueado},
        {edCampo55, false, kCorBloqueado},
        {edSolto, true, kCorEditavel},
        {edBusca, false, kCorBloqueado},
        {memo, true, kCorEditavel},
        {data, true, kCorEditavel},
        {cboCampo, true, kCorEditavel},
        {check, true, {}},
        {grupo, true, {}},
        {ajuda, true, {}},
        {speed, false, {}},
        {inserir, false, {}},
        {ok, true, {}},
        {morto, false, {}},
        {grade, false, kCorBloqueado},
        {grade99, false, kCorGradeClara},
        {gradeLivre, true, kCorBloqueado},
        {velm, false, {}},
    };
    for (const Esperado& e : edicao) {
        EXPECT_EQ(e.w->isEnabled(), e.livre) << "edição: " << e.w->objectName().toStdString();
        if (e.cor.isValid()) {
            EXPECT_EQ(fundo(e.w), e.cor) << "edição: " << e.w->objectName().toStdString();
        }
    }
    // A plain combo box keeps what it had in edit mode.
    EXPECT_TRUE(cboSolto->isEnabled());
    // The line edit Qt builds inside an editable combo box follows the box.
    EXPECT_TRUE(cboCampo->lineEdit()->isEnabled());

    DesabilitaEdicao(&tela);
    // In browse mode the roles flip: search-tagged editors and all grids are free, bound editors
    // and check boxes are locked. kTagBloqueado locks in both modes, and kTagClaro keeps the tool
    // button free and the grid's light colour in both.
    const Esperado navegacao[] = {
        {edCampo, false, kCorBloqueado},
        {edCampo66, false, kCorBloqueado},
        {edCampo55, true, kCorEditavel},
        {edSolto, false, kCorBloqueado},
        {edBusca, true, kCorEditavel},
        {memo, false, kCorBloqueado},
        {data, false, kCorBloqueado},
        {cboCampo, false, kCorBloqueado},
        {cboSolto, false, kCorBloqueado},
        {cboSolto55, true, kCorEditavel},
        {check, false, {}},
        {grupo, false, {}},
        {ajuda, true, {}},
        {speed, true, {}},
        {inserir, true, {}},
        {ok, false, {}},
        {morto, false, {}},
        {grade, true, kCorEditavel},
        {grade99, true, kCorGradeClara},
        {gradeLivre, true, kCorEditavel},
        {velm, true, {}},
    };
    for (const Esperado& e : navegacao) {
        EXPECT_EQ(e.w->isEnabled(), e.livre) << "navegação: " << e.w->objectName().toStdString();
        if (e.cor.isValid()) {
            EXPECT_EQ(fundo(e.w), e.cor) << "navegação: " << e.w->objectName().toStdString();
        }
    }
    // Locked, a control still shows its value legibly: its text against its
    // grey meets the usual contrast for reading (4.5:1).
    auto luminancia = [](const QColor& c) {
        auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    for (QWidget* w : std::initializer_list<QWidget*>{edCampo, edCampo66, memo, data, cboCampo, edSolto}) {
        const QPalette p = w->palette();
        const double a = luminancia(p.color(QPalette::Disabled, QPalette::Text));
        const double b = luminancia(p.color(QPalette::Disabled, QPalette::Base));
        // Contrast ratio is (lighter + 0.05) / (darker + 0.05). Black on white gives 1.05 / 0.05 =
        // 21, and 4.5 is the minimum required.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << w->objectName().toStdString();
    }
    // A plain combo box is left as browse mode set it.
    HabilitaEdicao(&tela);
    EXPECT_FALSE(cboSolto->isEnabled());
    EXPECT_TRUE(velm->property(kPropTag).toInt() == kTagClaro) << "the sortable grid is tagged 99";
}

// ---------------------------------------------------------------- TrataErroBanco

namespace {
// Installs a program-end callback that only counts its calls, so a test can see that the handler
// would end the program without it ending. The destructor removes the callback so later tests are
// not affected.
struct Encerramento {
    int vezes = 0;
    Encerramento() {
        DefineEncerramentoPrograma([this] { ++vezes; });
    }
    ~Encerramento() { DefineEncerramentoPrograma({}); }
};
} // namespace

TEST(TrataErroBanco, CadaPadraoMostraASuaMensagemNaOrdem) {
    Encerramento fim;
    struct Caso {
        QString erro;
        QStringList mensagens;
    };
    const QString fk =
        QStringLiteral("violation of FOREIGN KEY constraint \"FK_FILHO_PAI\" on table \"FILHO\"");
    // One error text per pattern, each with the exact message it must produce. The key and column
    // cases show the received text upper-cased, and the general case keeps it as received.
    const Caso casos[] = {
        {QStringLiteral("exception VALOR_MENOR_ANULADO\" saldo ficaria negativo"),
         {QStringLiteral(
             "Atenção!!! \n\nErro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
             "existir uma anulação! \nA Operação será cancelada.\n\n Checagem:\nVALOR_MENOR_ANULADO\"")}},
        {fk,
         {QStringLiteral(
             "Atenção!!! \n\nExistem Registros que dependem do Registro que você está tentando alterar ou "
             "excluir...\nA Operação será cancelada.\n\n Erro de chave estrangeira:\nFK_FILHO_PAI\"")}},
        {QStringLiteral("attempt to store duplicate value (visible to active transactions) in unique index "
                        "\"IDX_X\""),
         {QStringLiteral(
             "Atenção!!! \n\nViolação de Chave Primária! Registro já Existe...\n\nA Operação será "
             "cancelada.\nATTEMPT TO STORE DUPLICATE VALUE (VISIBLE TO ACTIVE TRANSACTIONS) IN UNIQUE "
             "INDEX \"IDX_X\"")}},
        {QStringLiteral("Field 'CODIGO' must have a value"),
         {QStringLiteral("Atenção!!! \n\nCampo de Preencimento Obrigatório!!!\n\nFavor Informar um Valor")}},
        {QStringLiteral("Column unknown G.NOVA"),
         {QStringLiteral(
             "Atenção!!! \n\nCampo não encontrado na Tabela do Banco de Dados...\nEfetuar Atualização do "
             "TABDEF...\n\nPode ser Necessário Atualizar o Banco do Exercicio Anterior\n\nErro Campo Não "
             "Encontrado:COLUMN UNKNOWN G.NOVA")}},
        {QStringLiteral("arithmetic exception, numeric overflow, or string truncation"),
         {QStringLiteral(
             "Ocorreram Problemas...\narithmetic exception, numeric overflow, or string truncation")}},
    };
    for (const Caso& c : casos) {
        test::Mensagens msgs;
        TrataErroBanco(c.erro);
        EXPECT_EQ(msgs.textos(), c.mensagens) << c.erro.toStdString();
        // Each of these messages is critical and titled Erro.
        for (const auto& m : msgs.exibidas) {
            EXPECT_EQ(m.titulo, QStringLiteral("Erro"));
            EXPECT_EQ(m.tipo, QMessageBox::Critical);
        }
    }
    // None of these patterns ends the program.
    EXPECT_EQ(fim.vezes, 0);

    // Two patterns in one text: two messages, one after the other.
    test::Mensagens msgs;
    // The text holds both a foreign key and a primary key pattern. The foreign key message comes
    // first, then the primary key one.
    TrataErroBanco(QStringLiteral("violation of FOREIGN KEY constraint \"FK_A\" and PRIMARY KEY \"PK_B\""));
    ASSERT_EQ(msgs.exibidas.size(), 2u);
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("Erro de chave estrangeira:\nFK_A\"")));
    EXPECT_TRUE(msgs.exibidas[1].texto.contains(QStringLiteral("Violação de Chave Primária!")));
}

TEST(TrataErroBanco, DeadlockMostraEEncerraMesmoComOutroPadrao) {
    Encerramento fim;
    test::Mensagens msgs;
    // The text also contains an FK_ name, yet only the deadlock warning is shown.
    const QString erro = QStringLiteral("deadlock; update conflicts with concurrent update; FK_X\"");
    TrataErroBanco(erro);
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(msgs.exibidas[0].tipo, QMessageBox::Warning);
    EXPECT_EQ(
        msgs.exibidas[0].texto,
        QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\n\nTente novamente! Se persistir o "
                       "problema entre em contato com seu representante ou suporte técnico, informando o "
                       "problema abaixo.\n\nDescrição do problema: \n") +
            erro);
    // The handler asked for the program to end exactly once.
    EXPECT_EQ(fim.vezes, 1);
}

TEST(TrataErroBanco, BancoBloqueadoPerguntaAoBancoPorOutraConexao) {
    Encerramento fim;
    const QString bloqueado = QStringLiteral("Operação não permitida, banco de dados bloqueado!");
    {
        // No database where the configuration points: the general message.
        test::PastaProgramaTeste pasta;
        test::Mensagens msgs;
        TrataErroBanco(bloqueado);
        // The configured year folder has no database file, so the text falls to the general
        // message.
        EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral("Ocorreram Problemas...\n") + bloqueado});
    }
    test::PastaProgramaTeste pasta;
    test::Fixture fx;
    // Marks the database as locked, with the user and message the handler must quote.
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, BLOQBANCO, BLOQNOME, BLOQMSG) VALUES ('1', 'P', 'S', 'MARIA', "
            "'Fechamento do mes')");
    // Releases the fixture's connection before its file is copied into the year folder as the
    // configured database.
    fx.conn.reset();
    ASSERT_TRUE(QFile::copy(fx.path, pasta.pastaAno() + QStringLiteral("VELM2015.FDB")));
    {
        test::Mensagens msgs;
        // While the database is locked, any error text, even an unrelated one, becomes the
        // maintenance message naming the user and their note.
        TrataErroBanco(QStringLiteral("Falha catastrófica"));
        EXPECT_EQ(msgs.textos(), QStringList{QStringLiteral(
                                     "Atenção!!! \n\nOperação não permitida, banco de dados bloqueado para "
                                     "manutenção!\n\nA Operação será cancelada.\n\nUsuário responsável pelo "
                                     "bloqueio: MARIA\nMensagem do usuário: Fechamento do mes\n\n"
                                     "Erro:Falha catastrófica")});
    }
    {
        // Unlocked: the text as received, alone.
        auto c = db::Connection::open(test::embeddedAdmin(pasta.pastaAno() + QStringLiteral("VELM2015.FDB")));
        db::Transaction tx = c->begin();
        tx.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N'"));
        tx.commit();
    }
    test::Mensagens msgs;
    TrataErroBanco(bloqueado);
    // Unlocked, the locked-database text is shown with no prefix.
    EXPECT_EQ(msgs.textos(), QStringList{bloqueado});
    // Upper-casing touches a-z only: an accented capital does not match.
    msgs.exibidas.clear();
    TrataErroBanco(QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!"));
    EXPECT_EQ(msgs.textos(),
              QStringList{QStringLiteral(
                  "Ocorreram Problemas...\nOPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!")});
}

// ---------------------------------------------------------------- TVELMDBGrid

TEST(TVELMDBGrid, CoresOrdenacaoPeloTituloEMarcas) {
    // Three rows with IDs 1 to 3, names out of alphabetical order, and every mark N.
    test::Fixture fx;
    fx.conn->executeImmediate(QStringLiteral("CREATE TABLE T_MARCA (ID INTEGER NOT NULL PRIMARY KEY, "
                                             "NOME VARCHAR(20), MARCA VARCHAR(1))"));
    fx.exec("INSERT INTO T_MARCA VALUES (1, 'CARLOS', 'N')");
    fx.exec("INSERT INTO T_MARCA VALUES (2, 'ANA', 'N')");
    fx.exec("INSERT INTO T_MARCA VALUES (3, 'BRUNO', 'N')");
    registers::TableDefinition def;
    def.table = QStringLiteral("T_MARCA");
    auto coluna = [](const char* nome, registers::ColumnType tipo, bool chave = false) {
        registers::Column c;
        c.name = QString::fromLatin1(nome);
        c.type = tipo;
        c.key = chave;
        return c;
    };
    def.columns = {coluna("ID", registers::ColumnType::Integer, true),
                   coluna("NOME", registers::ColumnType::Text), coluna("MARCA", registers::ColumnType::Text)};
    def.selectSql = QStringLiteral("SELECT * FROM T_MARCA ORDER BY ID");
    registers::RowSet tabela(def);
    tabela.open(*fx.conn);
    registers::RowSetModel modelo(tabela);
    TVELMDBGrid grade;
    grade.setModel(&modelo);
    grade.resize(400, 200);
    grade.show();
    // Waits until the grid is on screen so that visualRect and mouse clicks hit real cells.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));

    // Record numbers count from 1: odd rows, even rows, the current row.
    grade.setCurrentIndex(modelo.index(2, 1));
    grade.clearFocus();
    EXPECT_EQ(grade.corDaCelula(modelo.index(0, 0)), QColor(218, 218, 197));
    EXPECT_EQ(grade.corDaCelula(modelo.index(1, 0)), QColor(236, 236, 217));
    EXPECT_EQ(grade.corDaCelula(modelo.index(2, 0)), QColor(192, 220, 192));

    // A click on a title sorts by it; a second click reverses.
    auto nomesNaGrade = [&] {
        QStringList l;
        for (int r = 0; r < modelo.rowCount(); ++r)
            l << modelo.index(r, 1).data().toString();
        return l;
    };
    // Clicking the NOME title sorts ascending and moves the current row to the first one.
    emit grade.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(nomesNaGrade(), (QStringList{"ANA", "BRUNO", "CARLOS"}));
    EXPECT_EQ(grade.currentIndex().row(), 0);
    emit grade.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(nomesNaGrade(), (QStringList{"CARLOS", "BRUNO", "ANA"}));
    EXPECT_TRUE(OrdemDecrescente(&modelo));
    // A different column starts ascending again, here by ID: 1 CARLOS, 2 ANA, 3 BRUNO.
    emit grade.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(nomesNaGrade(), (QStringList{"CARLOS", "ANA", "BRUNO"}));
    EXPECT_FALSE(OrdemDecrescente(&modelo));

    // Check marks: a click on the CampoCK column switches S and N.
    grade.setCampoCK(QStringLiteral("MARCA"));
    grade.setEditarCK(true);
    // MARCA is the third column, index 2, so clicks there toggle the mark.
    ASSERT_EQ(grade.colunaCK(), 2);
    const QRect celula = grade.visualRect(modelo.index(1, 2));
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, celula.center());
    // Row 1 goes from N to S, and a second click returns it to N.
    EXPECT_EQ(tabela.value(1, 2).toString(), QStringLiteral("S"));
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(tabela.value(1, 2).toString(), QStringLiteral("N"));
    // Another column marks nothing unless AutoCheck is on.
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(modelo.index(0, 1)).center());
    EXPECT_EQ(tabela.value(0, 2).toString(), QStringLiteral("N"));

    // Radio marks: the unsaved marks go first, so one row at a time is marked.
    grade.setRadioButton(true);
    EXPECT_FALSE(grade.CheckBox());
    grade.marcaLinha(0);
    grade.marcaLinha(2);
    QStringList marcas;
    for (int r = 0; r < tabela.rowCount(); ++r)
        marcas << tabela.value(r, 2).toString();
    // Marking row 2 first clears the unsaved mark on row 0, so only S is left on row 2.
    EXPECT_EQ(marcas, (QStringList{"N", "N", "S"}));
}

// ---------------------------------------------------------------- grid helpers

TEST(AjustaColunas, LarguraPeloTituloOuPeloTextoMaisLongo) {
    QStandardItemModel m(2, 2);
    m.setHorizontalHeaderLabels({QStringLiteral("CÓDIGO LONGO"), QStringLiteral("N")});
    m.setItem(0, 0, new QStandardItem(QStringLiteral("1")));
    m.setItem(1, 1, new QStandardItem(QStringLiteral("NOME BEM COMPRIDO")));
    QTableView grade;
    grade.setModel(&m);
    AjustaColunas(&grade, &m);
    // The widths match the larger of title length times 10 and longest text times 8. Column 0:
    // 12-character title gives 120, against 8 for "1". Column 1: 17-character text gives 136,
    // against 10 for "N".
    EXPECT_EQ(grade.columnWidth(0), 12 * 10);
    EXPECT_EQ(grade.columnWidth(1), 17 * 8);
    // The first cell is made current after the widths are set.
    EXPECT_EQ(grade.currentIndex(), m.index(0, 0));
}
