// Lists and grids of the generation screen at the smallest supported window
// (1024 x 700) and maximised: file names and log IDs whole, and the whole
// text of a cut cell in its tooltip.
#include "apptest.h"

#include "app/basedados.h"
#include "app/celulas.h"
#include "app/gerararquivotxt.h"
#include "app/logerros.h"
#include "core/errorlog.h"
#include "core/statuslist.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

using namespace velm;
using namespace velm::app;

namespace {

struct Tela {
    test::PastaProgramaTeste pasta;
    test::Mensagens msgs;
    Tdm dm{HostConfig(pasta.path(), QString())};
    std::unique_ptr<TfrmGeraArquivoTXT> t;
    explicit Tela(QSize tamanho) {
        dm.Exercicio = QStringLiteral("2015");
        t = std::make_unique<TfrmGeraArquivoTXT>(dm);
        t->resize(tamanho);
        t->show();
        QTest::qWait(20);
    }
};

// The tooltip the view shows when the mouse rests on the cell.
QString dica(QAbstractItemView* view, const QModelIndex& index) {
    // Qt hides a tooltip after a delay; the previous one goes at once here.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qstrcmp(w->metaObject()->className(), "QTipLabel") == 0) w->hide();
    const QPoint p = view->visualRect(index).center();
    QHelpEvent e(QEvent::ToolTip, p, view->viewport()->mapToGlobal(p));
    QCoreApplication::sendEvent(view->viewport(), &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

TEST(Larguras, ListaDeStatusMostraOsNomesInteiros) {
    for (const QSize tamanho : {QSize(1024, 700), QSize(1920, 1040)}) {
        Tela tela(tamanho);
        QTreeWidget* lista = tela.t->lvStatus;
        // Many rows: the vertical scroll bar takes its share of the width.
        for (int i = 0; i < 80; ++i) {
            StatusRow r;
            r.arquivo =
                QStringLiteral("%1201503.%2")
                    .arg(QStringList{"OD", "WW", "MM", "BD"}[i % 4], QStringList{"BAS", "BAL", "DCD"}[i % 3]);
            r.descricao = QStringLiteral("109 - Ordenadores de Despesas");
            r.linhas = QStringLiteral("1234");
            r.data = QStringLiteral("31/03/2015");
            r.tamanho = QStringLiteral("2,00 Kb");
            r.caminho = QStringLiteral("/home/usuario/envios/P2015/") + r.arquivo;
            r.estado = FileState::Sucesso;
            tela.t->statusRowAdded(r);
        }
        QTest::qWait(20);
        ASSERT_TRUE(lista->verticalScrollBar()->isVisible());
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            const QModelIndex nome = lista->model()->index(i, 0);
            EXPECT_FALSE(CelulaCortada(lista, nome))
                << tamanho.width() << ": " << nome.data().toString().toStdString();
        }
        EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0) << "the columns fit the visible width";
    }
}

TEST(Larguras, EscolhaDosArquivosCortadosTemODicaInteira) {
    Tela tela(QSize(1024, 700));
    tela.t->pgcPrincipal->setCurrentIndex(1);
    QTest::qWait(20);
    QListWidget* lista = tela.t->lstArquivos;
    int cortados = 0;
    for (int i = 0; i < lista->count(); ++i) {
        const QModelIndex index = lista->model()->index(i, 0);
        const QString texto = lista->item(i)->text();
        lista->scrollToItem(lista->item(i));
        // The entry starts with the file name: that part is always shown.
        const QString nome = texto.section(QLatin1Char(' '), 0, 1);
        EXPECT_LT(lista->fontMetrics().horizontalAdvance(nome + QStringLiteral("...")),
                  lista->visualRect(index).width() - 30)
            << texto.toStdString();
        if (CelulaCortada(lista, index)) {
            ++cortados;
            EXPECT_EQ(dica(lista, index), texto);
        } else {
            EXPECT_EQ(dica(lista, index), QString())
                << "a whole entry needs no tooltip: " << texto.toStdString();
        }
    }
    EXPECT_GT(cortados, 0) << "at this width some titles are cut";
}

TEST(Larguras, LogMostraIdsInteirosECelulasCortadasNaDica) {
    Tela tela(QSize(1024, 700));
    TPainelLogErros* log = tela.t->tabLog;
    std::vector<LogRow> linhas;
    for (const char* id : {"CÓDIGO DA UNIDADE GESTORA", "WWW MMM NÚMERO DO DOCUMENTO", "CPF", "DATA"})
        linhas.push_back({2, kErro, QStringLiteral("101 - Gestores"), QString::fromUtf8(id),
                          QStringLiteral("Valor inválido"), QStringLiteral("X"), QStringLiteral("Corrija"),
                          QStringLiteral("101,\"057\"")});
    log->carrega(linhas);
    tela.t->pgcPrincipal->setTabVisible(tela.t->pgcPrincipal->indexOf(log), true);
    tela.t->pgcPrincipal->setCurrentWidget(log);
    QTest::qWait(20);
    QTableView* grade = log->grade();
    for (int r = 0; r < grade->model()->rowCount(); ++r)
        for (int c = 1; c < grade->model()->columnCount(); ++c)
            EXPECT_FALSE(CelulaCortada(grade, grade->model()->index(r, c)))
                << r << "," << c << " " << grade->model()->index(r, c).data().toString().toStdString();

    // A column the user narrowed: its cut cells show their text on hovering.
    const QModelIndex id = grade->model()->index(0, 3);
    grade->setColumnWidth(3, 40);
    ASSERT_TRUE(CelulaCortada(grade, id));
    EXPECT_EQ(dica(grade, id), id.data().toString());
}
