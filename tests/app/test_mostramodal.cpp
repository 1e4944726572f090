// Stacked modal screens over their dimmed backgrounds.
#include "apptest.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

using namespace velm::app;

namespace {

// A screen that runs `aoMostrar` once it is on screen.
class TelaTeste : public QDialog {
  public:
    // Runs after the screen is shown. Every screen in the test uses it to open the next level or
    // to close itself.
    std::function<void(TelaTeste&)> aoMostrar;
    bool mostrada = false;

  protected:
    // The callback goes through the event loop with a zero timer, so it runs inside the screen's
    // own modal loop after the show event has finished, not during it.
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        mostrada = true;
        if (aoMostrar) QTimer::singleShot(0, this, [this] { aoMostrar(*this); });
    }
};

// Collects the visible top-level widgets whose object name starts with "FundoModal", which is how
// the test counts the dimmed backgrounds.
QList<QWidget*> fundosVisiveis() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QLatin1String("FundoModal")) && w->isVisible()) out << w;
    return out;
}

} // namespace

TEST(MostraModal, SextoNivelNaoEMostradoERetornaZero) {
    // Ends every modal loop if the stack ever hangs.
    QTimer vigia;
    vigia.setSingleShot(true);
    // If a level never returns, this closes each active modal dialog with result 0 until none is
    // left or the active one is not a dialog. The stack then unwinds and the test fails instead of
    // blocking. It fires after 20 seconds.
    QObject::connect(&vigia, &QTimer::timeout, [] {
        while (QWidget* m = QApplication::activeModalWidget())
            if (auto* d = qobject_cast<QDialog*>(m))
                d->done(0);
            else
                break;
    });
    vigia.start(20000);

    // Six screens, one more than the five levels expected to fit.
    std::vector<std::unique_ptr<TelaTeste>> telas;
    for (int i = 0; i < 6; ++i)
        telas.push_back(std::make_unique<TelaTeste>());
    int resultadoSexto = -1;
    int niveisNoTopo = -1;
    int fundosNoTopo = -1;
    double opacidade = 0;
    std::vector<int> resultados(6, -1);

    // Screens 0 to 3 each open the next screen when shown, store its result, then accept
    // themselves. The stack grows to five levels and unwinds in reverse order.
    for (int i = 0; i < 4; ++i) {
        telas[size_t(i)]->aoMostrar = [&, i](TelaTeste& t) {
            resultados[size_t(i + 1)] = MostraModal(telas[size_t(i + 1)].get());
            t.done(QDialog::Accepted);
        };
    }
    // Screen 4 is the fifth level. It records the levels in use, the visible backgrounds and the
    // first background's opacity, then tries a sixth level.
    telas[4]->aoMostrar = [&](TelaTeste& t) {
        niveisNoTopo = NiveisModaisEmUso();
        const QList<QWidget*> fundos = fundosVisiveis();
        fundosNoTopo = int(fundos.size());
        if (!fundos.isEmpty()) opacidade = fundos.first()->windowOpacity();
        resultadoSexto = MostraModal(telas[5].get());
        t.done(QDialog::Accepted);
    };

    // Returns only after the whole chain has unwound.
    resultados[0] = MostraModal(telas[0].get());
    vigia.stop();

    EXPECT_EQ(niveisNoTopo, 5);
    EXPECT_EQ(fundosNoTopo, 5);
    EXPECT_NEAR(opacidade, 200.0 / 255.0, 0.01);
    // The sixth level is refused: MostraModal gives 0 and the screen never receives a show event.
    EXPECT_EQ(resultadoSexto, 0);
    EXPECT_FALSE(telas[5]->mostrada);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(telas[size_t(i)]->mostrada) << i;
        EXPECT_EQ(resultados[size_t(i)], int(QDialog::Accepted)) << i;
    }
    EXPECT_EQ(NiveisModaisEmUso(), 0);
    // Levels are free again: a new screen is shown.
    TelaTeste outra;
    // The screen closes itself at once, so its own Rejected result must come back through
    // MostraModal.
    outra.aoMostrar = [](TelaTeste& t) { t.done(QDialog::Rejected); };
    EXPECT_EQ(MostraModal(&outra), int(QDialog::Rejected));
    EXPECT_TRUE(outra.mostrada);
}
