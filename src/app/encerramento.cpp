/*
 * Turns a stop signal into an orderly shutdown on the interface thread. tenta polls every 50 ms:
 * it closes modal windows, waits while a TfrmGeraArquivoTXT under the main window is running, then
 * closes the main window. The event loop ends when that close succeeds or after 100 attempts.
 */
#include "app/encerramento.h"

#include "app/gerararquivotxt.h"
#include "app/principaltcmce.h"
#include "core/interrupt.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <memory>

namespace velm::app {

namespace {
constexpr int kIntervaloMs = 50;
constexpr int kTentativas = 100; // 5 seconds

bool rodadaEmCurso(QWidget* principal) {
    for (TfrmGeraArquivoTXT* tela : principal->findChildren<TfrmGeraArquivoTXT*>())
        if (tela->emExecucao()) return true;
    return false;
}

void tenta(QPointer<QWidget> principal, int restantes) {
    if (!principal) {
        QCoreApplication::exit(0);
        return;
    }
    if (restantes <= 0) {
        QCoreApplication::exit(0);
        return;
    }
    auto deNovo = [principal, restantes] {
        // Scheduled with qApp as context, so a retry is dropped if the application object goes
        // away; each retry has one attempt fewer.
        QTimer::singleShot(kIntervaloMs, qApp, [principal, restantes] { tenta(principal, restantes - 1); });
    };
    // A modal message or screen first: it holds the run (or the user) up.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        deNovo();
        return;
    }
    // The run ends at its next row or file.
    if (rodadaEmCurso(principal)) {
        deNovo();
        return;
    }
    // A hidden window counts as already closed; a close the window refuses is retried on the next
    // tick.
    if (!principal->isVisible() || principal->close()) {
        QCoreApplication::exit(0);
        return;
    }
    deNovo();
}
} // namespace

void EncerraPorSinal(QWidget* principal) {
    // A flag already raised by a signal is left as it is; a direct call records SIGTERM.
    if (!velm::interrupt::requested()) velm::interrupt::request(SIGTERM);
    tenta(QPointer<QWidget>(principal), kTentativas);
}

void InstalaEncerramentoPorSinal() {
    velm::interrupt::install([](int signo) {
        // The watcher thread only posts; the windows are the interface thread's.
        QCoreApplication* app = QCoreApplication::instance();
        // With no application object there is nothing to close, so exitNow gets 128 plus the
        // signal number, 143 for SIGTERM (15).
        if (!app) velm::interrupt::exitNow(128 + signo);
        QMetaObject::invokeMethod(
            app,
            [] {
                QWidget* principal = nullptr;
                // When several top-level windows match, the loop keeps the last one listed.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<TFrmPrincipalTCMCE*>(w)) principal = w;
                if (principal)
                    EncerraPorSinal(principal);
                else
                    QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    });
}

} // namespace velm::app
