#include "host/core/signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace host {
namespace {

// Every signal whose default action ends the process and that comes from outside: the
// ones that end it quietly (the real-time signals among them) and SIGQUIT. SIGPIPE and
// SIGXFSZ raised by a write of this process stay pending on the writing thread; the
// write then fails with EPIPE or EFBIG, which the writers check. The other core-dumping
// signals are left alone: they come from faults of the process itself.
constexpr int kEnding[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE, SIGALRM, SIGTERM,   SIGUSR1, SIGUSR2,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};

std::mutex g_lock;
std::function<void()> g_on_signal;
std::atomic<int> g_caught{0};

sigset_t watched() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : kEnding) sigaddset(&set, number);
    // Not constants: the C library keeps the first few real-time signals for itself.
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
    return set;
}

void take_signals() {
    const sigset_t set = watched();
    for (;;) {
        int number = 0;
        if (sigwait(&set, &number) == 0) signals_note(number);
    }
}

}  // namespace

void signals_start() {
    const sigset_t set = watched();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // The thread waits until the process exits; nothing needs to join it.
    std::thread(take_signals).detach();
}

void signals_attach(std::function<void()> on_signal) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_on_signal = std::move(on_signal);
    if (g_on_signal && g_caught.load() != 0) g_on_signal();
}

void signals_note(int signal_number) {
    int none = 0;
    g_caught.compare_exchange_strong(none, signal_number);
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_on_signal) g_on_signal();
}

int signals_caught() { return g_caught.load(); }

}  // namespace host
