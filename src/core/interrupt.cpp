#include "core/interrupt.h"

#include <QFile>

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace velm::interrupt {
namespace {

std::atomic<int> g_signal{0};

// Tracked files. The mutex is held for good by exitNow(), so a file cannot
// be created after the tracked ones were removed.
std::mutex& filesMutex() {
    static std::mutex* m = new std::mutex; // never destroyed: used up to _exit
    return *m;
}
std::set<QString>& files() {
    static std::set<QString>* s = new std::set<QString>;
    return *s;
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void install(std::function<void(int)> onSignal) {
    static std::once_flag once;
    std::call_once(once, [&] {
        const sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([set, onSignal = std::move(onSignal)] {
            for (;;) {
                int signo = 0;
                if (sigwait(&set, &signo) != 0) continue;
                request(signo);
                if (onSignal) onSignal(signo);
            }
        }).detach();
    });
}

bool requested() {
    return g_signal.load(std::memory_order_relaxed) != 0;
}

int signalNumber() {
    return g_signal.load(std::memory_order_relaxed);
}

void request(int signo) {
    g_signal.store(signo ? signo : SIGTERM, std::memory_order_relaxed);
}

void clear() {
    g_signal.store(0, std::memory_order_relaxed);
}

void track(const QString& path) {
    std::lock_guard<std::mutex> lock(filesMutex());
    files().insert(path);
}

void untrack(const QString& path) {
    std::lock_guard<std::mutex> lock(filesMutex());
    files().erase(path);
}

void exitNow(int code, const QString& message) {
    filesMutex().lock(); // kept: nothing is tracked (or created by a tracker) after this
    for (const QString& f : files())
        ::unlink(QFile::encodeName(f).constData());
    if (!message.isEmpty()) {
        const QByteArray bytes = message.toUtf8() + '\n';
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, bytes.constData(), size_t(bytes.size()));
    }
    ::_exit(code);
}

} // namespace velm::interrupt
