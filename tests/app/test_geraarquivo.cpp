// Generation screen: document groups and file list, saved parameters.
#include "apptest.h"
#include "core/recordgroups.h"

#include "app/basedados.h"
#include "app/gerararquivotxt.h"
#include "app/logerros.h"
#include "core/catalogue.h"
#include "engine/archive.h"
#include "support/arquivos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <set>

using namespace velm;
using namespace velm::app;

namespace {

using Grupos = std::set<QString>;

Grupos todosMenos(const Grupos& fora) {
    Grupos g;
    for (const QString& n : sim::groupExtensionsOnScreen())
        if (!fora.count(n)) g.insert(n);
    return g;
}

// Walks the screen's grupos map (key to checkbox) and keeps the keys whose box is checked. The
// result is a std::set, so comparisons ignore the order of the map.
Grupos marcados(const TfrmGeraArquivoTXT& t) {
    Grupos g;
    for (auto it = t.grupos.cbegin(); it != t.grupos.cend(); ++it)
        if (it.value()->isChecked()) g.insert(it.key());
    return g;
}

// Same walk as marcados but on isEnabled, so a case can tell a group the reference has disabled
// from a group that is only unticked.
Grupos habilitados(const TfrmGeraArquivoTXT& t) {
    Grupos g;
    for (auto it = t.grupos.cbegin(); it != t.grupos.cend(); ++it)
        if (it.value()->isEnabled()) g.insert(it.key());
    return g;
}

// Linear search of the file list for the entry whose kCodigoRole data equals codigo. It returns
// nullptr when no entry matches, so callers assert before using the result.
QListWidgetItem* entrada(const TfrmGeraArquivoTXT& t, const QString& codigo) {
    for (int i = 0; i < t.lstArquivos->count(); ++i)
        if (t.lstArquivos->item(i)->data(TfrmGeraArquivoTXT::kCodigoRole).toString() == codigo)
            return t.lstArquivos->item(i);
    return nullptr;
}

// Every entry of the file list is ticked and enabled exactly when its group
// box is ticked.
void confereLista(const TfrmGeraArquivoTXT& t, const Grupos& grupos, const std::string& caso) {
    // An ASSERT failing inside a void helper returns from this helper only; the calling test goes
    // on and the failure is still recorded.
    ASSERT_EQ(t.lstArquivos->count(), 79) << caso;
    for (int i = 0; i < t.lstArquivos->count(); ++i) {
        const QListWidgetItem* item = t.lstArquivos->item(i);
        // An entry's expected state is whether the group stored under kGrupoRole is in the given
        // set, so ticked and enabled must both follow that one answer.
        const bool esperado = grupos.count(item->data(TfrmGeraArquivoTXT::kGrupoRole).toString()) > 0;
        EXPECT_EQ(item->checkState() == Qt::Checked, esperado) << caso << " " << item->text().toStdString();
        // Enabled is read as the ItemIsEnabled bit of the item flags, not as a widget state.
        EXPECT_EQ(bool(item->flags() & Qt::ItemIsEnabled), esperado)
            << caso << " " << item->text().toStdString();
    }
}

// Fixture shared by the tests: a temporary program folder, a message capture, the data module and
// the screen. pasta is declared before dm, so it already exists when dm's initializer calls
// pasta.path().
struct Tela {
    test::PastaProgramaTeste pasta;
    test::Mensagens msgs;
    Tdm dm{HostConfig(pasta.path(), QString())};
    std::unique_ptr<TfrmGeraArquivoTXT> t;
    Tela() { abre(); }
    // Exercicio must be set before the screen is built; the "2015" in the title checked in
    // ListaSegueCatalogo comes from here.
    void abre() {
        dm.Exercicio = QStringLiteral("2015");
        t = std::make_unique<TfrmGeraArquivoTXT>(dm);
    }
    // close() must accept the close, and reset() destroys the old screen before abre() builds the
    // next one. The round-trip test relies on the parameters being in the ini file by the time the
    // new screen reads it.
    void fechaEAbre() {
        EXPECT_TRUE(t->close());
        t.reset();
        abre();
    }
    // The parameter file lives in the folder that pasta.pastaAno() returns, under the fixed name
    // TCMCEPARAM.ini.
    QString ini() const { return pasta.pastaAno() + QStringLiteral("TCMCEPARAM.ini"); }
};

} // namespace

// The file list is built from the catalogue: one entry per row, each formatted by
// sim::tickListEntry.
TEST(GeraArquivoTXT, ListaSegueCatalogo) {
    Tela tela;
    const auto rows = sim::catalogueRows();
    ASSERT_EQ(tela.t->lstArquivos->count(), rows.size());
    EXPECT_EQ(tela.t->lstArquivos->item(0)->text(), sim::tickListEntry(rows[0]));
    EXPECT_EQ(tela.t->lblTitulo->text(), QStringLiteral("TCM - CE  [ S I M  -  2015 ]"));
    EXPECT_EQ(tela.t->windowTitle(), QStringLiteral("Gera Arquivo TXT"));
    // Only the first two tabs at opening; no prints before a run.
    EXPECT_TRUE(tela.t->pgcPrincipal->isTabVisible(0));
    EXPECT_TRUE(tela.t->pgcPrincipal->isTabVisible(1));
    EXPECT_FALSE(tela.t->pgcPrincipal->isTabVisible(2));
    EXPECT_FALSE(tela.t->pgcPrincipal->isTabVisible(3));
    EXPECT_FALSE(tela.t->btnEtiqueta->isEnabled());
    EXPECT_FALSE(tela.t->btnOficio->isEnabled());
    // The first call shows tab 3 and makes it current; the second call hides it again and leaves
    // tab 0 current.
    tela.t->AlternaAbaSQL();
    EXPECT_TRUE(tela.t->pgcPrincipal->isTabVisible(3));
    EXPECT_EQ(tela.t->pgcPrincipal->currentIndex(), 3);
    tela.t->AlternaAbaSQL();
    EXPECT_FALSE(tela.t->pgcPrincipal->isTabVisible(3));
    EXPECT_EQ(tela.t->pgcPrincipal->currentIndex(), 0);
}

// Table-driven: each case applies its actions to a new screen, then checks the ticked groups, the
// enabled groups, the file list and what Parametros returns.
TEST(GeraArquivoTXT, ReferenciaEGruposSincronizamALista) {
    // Reference 0 leaves only these three groups; any monthly reference leaves every group except
    // ORC.
    const Grupos orcamento = {"ORC", "CPF", "BAS"};
    const Grupos mensal = todosMenos({"ORC"});
    struct Caso {
        std::string nome;
        std::function<void(TfrmGeraArquivoTXT&)> acao;
        Grupos marcados;
        Grupos habilitados;
    };
    // Both helpers return actions that act as the user would. click() emits the clicked signal,
    // which a plain setChecked would not.
    auto ref = [](int i) { return [i](TfrmGeraArquivoTXT& t) { t.cboMesSIM->setCurrentIndex(i); }; };
    auto clica = [](const char* g) {
        return [g](TfrmGeraArquivoTXT& t) { t.grupos.value(QLatin1String(g))->click(); };
    };
    const std::vector<Caso> casos = {
        {"00 - Gerar Orçamento", ref(0), orcamento, orcamento},
        {"03 - Março", ref(3), mensal, mensal},
        {"00 depois de um mês",
         [&](TfrmGeraArquivoTXT& t) {
             // A month followed by 0 must end on the budget set alone, so the later reference
             // replaces the earlier group set rather than adding to it.
             ref(5)(t);
             ref(0)(t);
         },
         orcamento, orcamento},
        {"mês depois de 00",
         [&](TfrmGeraArquivoTXT& t) {
             ref(0)(t);
             ref(12)(t);
         },
         mensal, mensal},
        {"00, desmarca Marcar Todos",
         [&](TfrmGeraArquivoTXT& t) {
             ref(0)(t);
             t.CheckTOD->click();
         },
         {},
         orcamento},
        {"00, desmarca e marca Marcar Todos",
         [&](TfrmGeraArquivoTXT& t) {
             ref(0)(t);
             t.CheckTOD->click();
             t.CheckTOD->click();
         },
         orcamento, orcamento},
        {"mês, desmarca e marca Marcar Todos",
         [&](TfrmGeraArquivoTXT& t) {
             ref(1)(t);
             t.CheckTOD->click();
             t.CheckTOD->click();
         },
         mensal, mensal},
        {"mês, desmarca DCD e CTR",
         [&](TfrmGeraArquivoTXT& t) {
             ref(2)(t);
             // Unticking a group by hand keeps it enabled, so DCD and CTR leave marcados while
             // habilitados stays mensal.
             clica("DCD")(t);
             clica("CTR")(t);
         },
         todosMenos({"ORC", "DCD", "CTR"}), mensal},
        // The group box decides over "Marcar/Desmarcar Todos.".
        {"mês, desmarca Marcar/Desmarcar Todos. e um grupo",
         [&](TfrmGeraArquivoTXT& t) {
             ref(4)(t);
             t.CheckMarcaDesmarca->click();
             clica("BAL")(t);
         },
         todosMenos({"ORC", "BAL"}), mensal},
    };
    // A new Tela per case, so the clicks of one case cannot carry into the next.
    for (const Caso& c : casos) {
        Tela tela;
        c.acao(*tela.t);
        EXPECT_EQ(marcados(*tela.t), c.marcados) << c.nome;
        EXPECT_EQ(habilitados(*tela.t), c.habilitados) << c.nome;
        confereLista(*tela.t, c.marcados, c.nome);
        // The run gets the ticked groups and the unticked entries.
        const engine::RunParams p = tela.t->Parametros();
        // The run's group list is turned into a set, so its order does not affect the comparison.
        EXPECT_EQ(Grupos(p.grupos.begin(), p.grupos.end()), c.marcados) << c.nome;
        // Only the number of unticked entries is compared with p.desmarcados, not which codes they
        // are.
        int desmarcadas = 0;
        for (int i = 0; i < tela.t->lstArquivos->count(); ++i)
            desmarcadas += tela.t->lstArquivos->item(i)->checkState() == Qt::Checked ? 0 : 1;
        EXPECT_EQ(int(p.desmarcados.size()), desmarcadas) << c.nome;
    }
}

// With reference 3 chosen, one entry is unticked by hand. Clicking DCD off and on again must tick
// it back and remove it from the run's unticked list.
TEST(GeraArquivoTXT, EntradaDesmarcadaVoltaComOGrupo) {
    Tela tela;
    tela.t->cboMesSIM->setCurrentIndex(3);
    QListWidgetItem* e601 = entrada(*tela.t, QStringLiteral("601"));
    ASSERT_NE(e601, nullptr);
    e601->setCheckState(Qt::Unchecked); // the user unticks one file
    // Setting the item's check state with no group click is enough for Parametros to report it, so
    // Parametros reads the live item states.
    EXPECT_TRUE(tela.t->Parametros().desmarcados.contains(QStringLiteral("601")));
    EXPECT_FALSE(tela.t->Parametros().desmarcados.contains(QStringLiteral("602")));
    tela.t->grupos.value(QStringLiteral("DCD"))->click();
    tela.t->grupos.value(QStringLiteral("DCD"))->click();
    EXPECT_EQ(e601->checkState(), Qt::Checked);
    EXPECT_FALSE(tela.t->Parametros().desmarcados.contains(QStringLiteral("601")));
}

// With no parameter file: no reference, send type at index 0, no person responsible, Consolidar
// and TOD ticked, every group ticked, and empty path and municipality boxes.
TEST(GeraArquivoTXT, ParametrosPadraoSemArquivo) {
    Tela tela;
    ASSERT_FALSE(QFile::exists(tela.ini()));
    TfrmGeraArquivoTXT& t = *tela.t;
    EXPECT_EQ(t.cboMesSIM->currentIndex(), -1);
    EXPECT_EQ(t.ComboTipoEnvio->currentIndex(), 0);
    EXPECT_EQ(t.ComboTipoEnvio->currentText(), QStringLiteral("X - Padrão"));
    EXPECT_EQ(t.ComboResponsavel->currentIndex(), -1);
    EXPECT_TRUE(t.CheckConsolidar->isChecked());
    EXPECT_TRUE(t.CheckTOD->isChecked());
    EXPECT_EQ(marcados(t), todosMenos({}));
    EXPECT_TRUE(t.edCaminho->text().isEmpty());
    EXPECT_TRUE(t.edMunicipio->text().isEmpty());
}

// Values set on the screen are written to the ini file when it closes, read back by the next
// screen, and a key of another screen is left untouched.
TEST(GeraArquivoTXT, ParametrosIdaEVolta) {
    Tela tela;
    {
        // The editor choice belongs to another screen: it must survive.
        IniFile ini;
        // Written before the screen reopens. It is checked again after the screen has saved, so
        // saving must keep keys it does not set itself.
        ini.writeString(QStringLiteral("TCMCE"), QStringLiteral("BLOCO_NOTAS"),
                        QStringLiteral("/usr/bin/editor"));
        ASSERT_TRUE(ini.save(tela.ini()));
    }
    tela.fechaEAbre();
    TfrmGeraArquivoTXT* t = tela.t.get();
    t->edCaminho->setText(QStringLiteral("/srv/sim/"));
    t->edMunicipio->setText(QStringLiteral("057"));
    t->edEmpresa->setText(QStringLiteral("1"));
    t->lblNome->setText(QStringLiteral("1 - PREFEITURA"));
    t->ComboResponsavel->setCurrentIndex(1);
    t->ComboTipoEnvio->setCurrentIndex(2);
    t->CheckConsolidar->setChecked(false);
    // Both groups start ticked (see ParametrosPadraoSemArquivo), so one click each unticks them.
    t->grupos.value(QStringLiteral("DCD"))->click();
    t->grupos.value(QStringLiteral("RPP"))->click();
    tela.fechaEAbre();

    {
        IniFile ini;
        ASSERT_TRUE(ini.load(tela.ini()));
        const QString s = QStringLiteral("TCMCE");
        EXPECT_EQ(ini.readString(s, QStringLiteral("CAMINHO")), QStringLiteral("/srv/sim/"));
        EXPECT_EQ(ini.readString(s, QStringLiteral("UNIDADE")), QStringLiteral("057"));
        EXPECT_EQ(ini.readString(s, QStringLiteral("EMPRESA")), QStringLiteral("1"));
        EXPECT_EQ(ini.readString(s, QStringLiteral("NEMPRESA")), QStringLiteral("1 - PREFEITURA"));
        // The defaults (99, or the opposite bool) differ from the expected values, so a missing
        // key fails the check instead of passing. REFERENCIA is -1 because no month was chosen.
        EXPECT_EQ(ini.readInteger(s, QStringLiteral("REFERENCIA"), 99), -1);
        EXPECT_EQ(ini.readInteger(s, QStringLiteral("RESPONSAVELENVIO"), 99), 1);
        EXPECT_EQ(ini.readInteger(s, QStringLiteral("TIPOENVIO"), 99), 2);
        EXPECT_FALSE(ini.readBool(s, QStringLiteral("CheckConsolidar"), true));
        EXPECT_FALSE(ini.readBool(s, QStringLiteral("CheckDCD"), true));
        EXPECT_FALSE(ini.readBool(s, QStringLiteral("CheckRPP"), true));
        EXPECT_TRUE(ini.readBool(s, QStringLiteral("CheckBAS"), false));
        EXPECT_TRUE(ini.readBool(s, QStringLiteral("CheckTOD"), false));
        EXPECT_EQ(ini.readString(s, QStringLiteral("BLOCO_NOTAS")), QStringLiteral("/usr/bin/editor"));
    }

    // fechaEAbre destroyed the previous screen, so t must be taken again from tela.t before it is
    // used.
    t = tela.t.get();
    EXPECT_EQ(t->edCaminho->text(), QStringLiteral("/srv/sim/"));
    EXPECT_EQ(t->edMunicipio->text(), QStringLiteral("057"));
    EXPECT_EQ(t->edEmpresa->text(), QStringLiteral("1"));
    EXPECT_EQ(t->lblNome->text(), QStringLiteral("1 - PREFEITURA"));
    EXPECT_EQ(t->cboMesSIM->currentIndex(), -1);
    EXPECT_EQ(t->ComboResponsavel->currentIndex(), 1);
    EXPECT_EQ(t->ComboTipoEnvio->currentIndex(), 2);
    EXPECT_FALSE(t->CheckConsolidar->isChecked());
    // Without a reference the saved groups come back as they were.
    EXPECT_EQ(marcados(*t), todosMenos({"DCD", "RPP"}));
    confereLista(*t, todosMenos({"DCD", "RPP"}), "reaberta");

    // With a reference saved, opening applies its rule to the groups.
    t->cboMesSIM->setCurrentIndex(0);
    // Reopening with reference 0 saved: the rule for reference 0 overrides the saved DCD and RPP
    // choices and gives the three budget groups, ticked and enabled.
    tela.fechaEAbre();
    t = tela.t.get();
    EXPECT_EQ(t->cboMesSIM->currentIndex(), 0);
    EXPECT_EQ(marcados(*t), (Grupos{"ORC", "CPF", "BAS"}));
    EXPECT_EQ(habilitados(*t), (Grupos{"ORC", "CPF", "BAS"}));
    confereLista(*t, {"ORC", "CPF", "BAS"}, "reaberta 00");
}

// "Verificar Arquivos": the files of the reference chosen in the folder's
// PAAAA, or its archive once they are packed; the rows in the log tab.
TEST(GeraArquivoTXT, VerificarArquivosMostraOsProblemasNoLog) {
    // msgs.exibidas keeps every message shown, so each click of Verificar adds one entry; the
    // checks below expect 1, 2 and 3.
    Tela tela;
    TfrmGeraArquivoTXT* t = tela.t.get();
    QTemporaryDir saida;
    // The files are looked for in the PAAAA subfolder of the path typed in edCaminho.
    const QString pasta = saida.filePath(QStringLiteral("PAAAA"));
    QDir().mkpath(pasta);
    t->edCaminho->setText(saida.path());
    t->edMunicipio->setText(QStringLiteral("057"));
    t->edEmpresa->setText(QStringLiteral("1"));
    t->cboMesSIM->setCurrentIndex(0); // the budget: files of 201501
    t->ComboResponsavel->setCurrentIndex(0);
    // One record of the ORGÃOS file. It is first written with a bare LF ending and later with CR
    // LF.
    const QByteArray linha =
        "\"103\",\"057\",201500,\"02\",\"02\",\"SECRETARIA DE SAUDE\",\"11111111000111\","
        "\"RUA A CENTRO\",\"62.00000\",\"08533334444\",\"00000000000\",\"" +
        QByteArray(50, ' ') + "\"";
    const QString orgaos = pasta + QStringLiteral("/OR201501.BAS");
    // A file of another month in the folder is not this submission's.
    ASSERT_TRUE(test::gravaArquivo(pasta + QStringLiteral("/OR201502.BAS"), "ruim"));

    // The bare LF ending gives the single error below. Only OR201501.BAS counts as verified,
    // although OR201502.BAS is also in the folder.
    ASSERT_TRUE(test::gravaArquivo(orgaos, linha + "\n"));
    t->btnVerificar->click();
    ASSERT_EQ(tela.msgs.exibidas.size(), 1u);
    EXPECT_EQ(tela.msgs.exibidas[0].tipo, QMessageBox::Warning);
    EXPECT_TRUE(
        tela.msgs.exibidas[0].texto.startsWith(QStringLiteral("1 Erro Encontrado. (1 arquivo verificado)")))
        << tela.msgs.exibidas[0].texto.toStdString();
    // A run with errors switches the screen to the log tab.
    EXPECT_EQ(t->pgcPrincipal->currentWidget(), t->tabLog);
    ASSERT_EQ(t->tabLog->modelo()->log().rows().size(), 1u);
    const LogRow& r = t->tabLog->modelo()->log().rows()[0];
    EXPECT_EQ(r.tipo, QStringLiteral("103 - ÓRGÃOS"));
    EXPECT_EQ(r.id, QStringLiteral("OR201501.BAS LINHA 1"));
    EXPECT_EQ(r.erro, QStringLiteral("1 DE 1 LINHAS NÃO TERMINAM EM CR LF."));
    // The log tab's file filter offers the type of the file that had the error.
    EXPECT_GE(t->tabLog->cboArquivo()->findText(QStringLiteral("103 - ÓRGÃOS")), 0);

    // Packed into the submission archive and removed: the archive is checked.
    ASSERT_TRUE(test::gravaArquivo(orgaos, linha + "\r\n"));
    const QString lote = pasta + QStringLiteral("/057201501P000001.zip");
    // The now-correct file is packed into the archive and the loose copy is deleted, so only the
    // archive can supply it.
    ASSERT_TRUE(engine::writeVerifiedZip(lote, pasta, {orgaos}).ok);
    ASSERT_TRUE(QFile::remove(orgaos));
    t->btnVerificar->click();
    ASSERT_EQ(tela.msgs.exibidas.size(), 2u);
    EXPECT_EQ(tela.msgs.exibidas[1].tipo, QMessageBox::Information);
    EXPECT_EQ(tela.msgs.exibidas[1].texto, QStringLiteral("Nenhum erro encontrado (1 arquivo verificado)."));
    // The clean run empties the log, so the row from the first run is gone.
    EXPECT_TRUE(t->tabLog->modelo()->log().rows().empty());

    // Nothing of the reference there.
    ASSERT_TRUE(QFile::remove(lote));
    // With the archive also removed, nothing of 01/2015 is left. The message says so, and
    // OR201502.BAS does not count.
    t->btnVerificar->click();
    ASSERT_EQ(tela.msgs.exibidas.size(), 3u);
    EXPECT_TRUE(tela.msgs.exibidas[2].texto.contains(QStringLiteral("nenhum arquivo SIM de 01/2015")))
        << tela.msgs.exibidas[2].texto.toStdString();
}
