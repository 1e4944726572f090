#pragma once
// SIGINT and SIGTERM as a request to stop. The signals are blocked in every
// thread and taken by one watcher thread with sigwait, so no handler ever
// runs inside other code (the embedded database engine installs its own and
// shuts its connections down); the watcher raises a flag that long work
// reads between rows and between files, then calls the program's own
// reaction.
//
// Files being written are tracked: a process that has to end before the
// work notices the flag removes them on its way out, so no partial file is
// left under its final name.
#include <QString>
#include <functional>

namespace velm::interrupt {

// Blocks SIGINT and SIGTERM in the calling thread (every thread started
// afterwards inherits the mask) and starts the watcher. Call it first in
// main(), before anything starts a thread. `onSignal` runs on the watcher
// thread, after the flag is raised, once per signal.
void install(std::function<void(int signo)> onSignal);

// True once a stop was requested (a signal, or request()).
bool requested();
// The signal that asked, or 0.
int signalNumber();
// Raises the flag as a signal would (tests, and the watcher itself).
void request(int signo);
// Lowers the flag (tests).
void clear();

// A file being written: removed by exitNow() while it is tracked.
void track(const QString& path);
void untrack(const QString& path);

// Ends the process at once with `code`: removes every tracked file, writes
// `message` (when not empty) and a line end on stderr, and exits without
// running anything else. New files cannot be tracked from then on (track()
// waits for the end).
[[noreturn]] void exitNow(int code, const QString& message = {});

} // namespace velm::interrupt
