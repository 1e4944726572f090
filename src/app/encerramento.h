#pragma once
// SIGINT and SIGTERM in the desktop module: the program ends as if the user
// closed the main window, a run in progress being cancelled first (the run
// reads the stop flag between rows and between files and removes the file
// it was writing). Message boxes and modal screens open at that moment close
// as their own close buttons would.
class QWidget;

namespace velm::app {

// Call first in main(), before the application object and anything else
// that starts a thread. A signal then acts on the first top-level main
// window (TFrmPrincipalTCMCE).
void InstalaEncerramentoPorSinal();

// What a stop request does on the user-interface thread: raises the stop
// flag, then, as the screens allow, closes the modal screens, waits for the
// run to end and closes `principal`; the event loop then ends. Gives up on a
// window that keeps refusing after a few seconds and ends the event loop
// all the same.
void EncerraPorSinal(QWidget* principal);

} // namespace velm::app
