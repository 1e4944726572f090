// The module's windows: Qt's standard dialogs in Portuguese, and a clear
// refusal where there is no display to open them on.
#include "app/argumentos.h"
#include "core/traducoes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace velm;

// instalaTraducoesQt writes the folder it searched into `pasta`, so the failure message can name
// it. A null result means the Portuguese .qm file was not found there.
TEST(Traducoes, DialogosPadraoEmPortugues) {
    QString pasta;
    QTranslator* t = instalaTraducoesQt(*QCoreApplication::instance(), &pasta);
    ASSERT_TRUE(t) << "qtbase_pt_BR.qm not found in " << pasta.toStdString() << " (qt6-translations-l10n)";
    // The standard buttons take their text from the installed translator. The '&' mnemonic marker
    // is removed before comparing, so a translation that carries one still matches.
    QDialogButtonBox caixa(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(caixa.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Cancelar"));
    EXPECT_EQ(caixa.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Abrir"));
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
              QStringLiteral("Visualizar impressão"));
    // The test removes and deletes the translator it was handed. Later tests in the same process
    // then run without Portuguese texts.
    QCoreApplication::removeTranslator(t);
    delete t;
}

TEST(SemTela, DizQuePrecisaDeUmaTela) {
    // Each case is an environment and a command line, with whether MotivoSemTela should return an
    // empty reason (a display is there). QT_QPA_PLATFORM=xcb with only WAYLAND_DISPLAY set gives
    // no display. A "-platform xcb" argument outweighs QT_QPA_PLATFORM=offscreen.
    struct Caso {
        QStringList ambiente; // NAME=value
        QStringList argumentos;
        bool temTela;
    } casos[] = {
        {{}, {}, false},
        {{"DISPLAY=:0"}, {}, true},
        {{"WAYLAND_DISPLAY=wayland-0"}, {}, true},
        {{"QT_QPA_PLATFORM=offscreen"}, {}, true},
        {{"QT_QPA_PLATFORM=xcb"}, {}, false},
        {{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}, {}, false},
        {{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"}, {}, true},
        {{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:1"}, {}, true},
        {{}, {"velm-tcmce", "-platform", "offscreen"}, true},
        {{"QT_QPA_PLATFORM=offscreen"}, {"velm-tcmce", "-platform", "xcb"}, false},
    };
    for (const Caso& c : casos) {
        QProcessEnvironment env;
        // section 0 is the text before the first '='. section(…, 1) with no end keeps everything
        // after it, so a value holding '=' stays whole.
        for (const QString& v : c.ambiente)
            env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        EXPECT_EQ(app::MotivoSemTela(env, c.argumentos).isEmpty(), c.temTela)
            << c.ambiente.join(' ').toStdString();
    }

    // The program says so and ends, instead of Qt's abort on the platform plugin.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the three variables from the real environment means the child sees no display,
    // wherever the test runs.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(v));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELM_BIN_DIR "/velm-tcmce"), {QStringLiteral("ok"), QStringLiteral("joao")});
    // The child gets 30 seconds. It must end normally with code 1 and print exactly kMsgSemTela on
    // stderr.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).trimmed(), app::kMsgSemTela);
}
