// "Log de Erros" tab: filters, sorting by column title, column sizing.
#include "apptest.h"

#include "app/logerros.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

using namespace velm;
using namespace velm::app;

namespace {

// Builds one log row of the given status, type, sequence and id. The error text is "ERRO " plus
// the id, so each row's error differs, and the line text is left empty unless given.
LogRow linha(const char* status, const char* tipo, int seq, const char* id, QString texto = {}) {
    LogRow r;
    r.status = QLatin1String(status);
    r.tipo = QString::fromUtf8(tipo);
    r.seq = seq;
    r.id = QString::fromUtf8(id);
    r.erro = QStringLiteral("ERRO ") + r.id;
    r.linha = texto;
    return r;
}

// Lists the ids of the rows the model currently shows, in the model's order, so one comparison
// checks both which rows pass the filters and how they are sorted.
QStringList ids(const TPainelLogErros& p) {
    QStringList out;
    for (const LogRow& r : p.modelo()->linhasVisiveis())
        out << r.id;
    return out;
}

} // namespace

TEST(LogErros, FiltrosPorTipoEArquivo) {
    TPainelLogErros p;
    p.adicionaArquivo(QStringLiteral("103 - ÓRGÃOS"));
    p.adicionaArquivo(QStringLiteral("104 - UNIDADES"));
    p.carrega({linha("ERRO", "103 - ÓRGÃOS", 7, "A"), linha("ADVERTENCIA", "103 - ÓRGÃOS", 8, "B"),
               linha("ERRO", "104 - UNIDADES", 3, "C"), linha("ADVERTENCIA", "104 - UNIDADES", 2, "D")});
    EXPECT_EQ(p.cboFiltro()->currentText(), QStringLiteral("Erros e Advertências"));
    EXPECT_EQ(p.cboArquivo()->itemText(0), QStringLiteral("TODOS"));
    EXPECT_EQ(ids(p), (QStringList{"A", "B", "C", "D"}));

    // The cases run one after another on the same panel, so each sets both boxes rather than
    // relying on the case before it.
    struct Caso {
        QString filtro, arquivo;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"Erros", "TODOS", {"A", "C"}},
        {"Advertências", "TODOS", {"B", "D"}},
        {"Erros e Advertências", "104 - UNIDADES", {"C", "D"}},
        {"Advertências", "103 - ÓRGÃOS", {"B"}},
        {"", "TODOS", {"A", "B", "C", "D"}},
    };
    // An empty filter text is not an item: findText gives -1 and setCurrentIndex(-1) leaves no
    // filter chosen, and the panel is then expected to show every row.
    for (const Caso& c : casos) {
        p.cboFiltro()->setCurrentIndex(p.cboFiltro()->findText(c.filtro));
        p.cboArquivo()->setCurrentIndex(p.cboArquivo()->findText(c.arquivo));
        EXPECT_EQ(ids(p), c.esperado) << c.filtro.toStdString() << " / " << c.arquivo.toStdString();
    }

    // A new run starts with no rows and only "TODOS".
    p.limpa();
    EXPECT_EQ(p.modelo()->rowCount(), 0);
    EXPECT_EQ(p.cboArquivo()->count(), 1);
}

TEST(LogErros, TituloOrdenaAlternandoETerceiroCliqueVoltaACrescente) {
    TPainelLogErros p;
    // The sequences 10, 2 and 7 sort as texts to "10" < "2" < "7", so only a numeric sort gives C,
    // A, B.
    p.carrega({linha("ERRO", "T", 10, "B"), linha("ERRO", "T", 2, "C"), linha("ERRO", "T", 7, "A")});
    QHeaderView* h = p.grade()->horizontalHeader();
    // Emitting sectionClicked drives the same handler a mouse click on the title would, without a
    // mouse.
    auto clica = [&](int coluna) { emit h->sectionClicked(coluna); };
    clica(colSeq); // numbers, not texts: 2 < 7 < 10
    EXPECT_EQ(ids(p), (QStringList{"C", "A", "B"}));
    clica(colSeq);
    EXPECT_EQ(ids(p), (QStringList{"B", "A", "C"}));
    // A third click on the same title goes back to ascending instead of removing the sort.
    clica(colSeq);
    EXPECT_EQ(ids(p), (QStringList{"C", "A", "B"}));
    clica(colId); // another column starts ascending
    EXPECT_EQ(ids(p), (QStringList{"A", "B", "C"}));
    // After a sort the current cell is expected on the first row.
    EXPECT_EQ(p.grade()->currentIndex().row(), 0);
}

TEST(LogErros, LinhaCortadaEColunasPeloMaiorTexto) {
    TPainelLogErros p;
    // 900 characters, more than the 600 the grid and the detail box show.
    const QString longa(900, QLatin1Char('X'));
    p.carrega({linha("ADVERTENCIA", "103 - ÓRGÃOS", 1, "NUMERO CNPJ DO ORGÃO", longa)});
    const QModelIndex i = p.modelo()->index(0, colLinha);
    EXPECT_EQ(i.data(Qt::DisplayRole).toString().size(), 600);
    p.grade()->setCurrentIndex(i);
    EXPECT_EQ(p.memDetalhe()->toPlainText().size(), 600);
    // Title longer than every text: 10 pixels a character; else 8 a character
    // of the longest text, or what the text really takes when that is more
    // (capitals are wider than 8 pixels): no text is cut.
    EXPECT_EQ(p.grade()->columnWidth(colSeq), 5 * 10);    // "CAMPO"
    EXPECT_EQ(p.grade()->columnWidth(colStatus), 11 * 8); // "ADVERTENCIA"
    // "NUMERO CNPJ DO ORGÃO" has 20 characters, so the floor is 20 times 8, which is 160; the
    // width may be larger when the measured text needs more.
    EXPECT_GE(p.grade()->columnWidth(colId), 20 * 8);     // the ID text
    EXPECT_GE(p.grade()->columnWidth(colLinha), 600 * 8); // the shown part
    const QFontMetrics fm(p.grade()->font());
    EXPECT_GT(p.grade()->columnWidth(colId), fm.horizontalAdvance(QStringLiteral("NUMERO CNPJ DO ORGÃO")));
    EXPECT_GT(p.grade()->columnWidth(colLinha), fm.horizontalAdvance(QString(600, QLatin1Char('X'))));
    // No row fills this column, so its width comes from its title alone: 20 times 10 gives 200.
    EXPECT_EQ(p.grade()->columnWidth(colCorrigir), 20 * 10); // empty values
}
