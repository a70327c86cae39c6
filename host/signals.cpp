/*
 * Waits for SIGINT and SIGTERM on one thread that calls the attached function, so signals_start()
 * must run before other threads exist, as they inherit its blocked mask.
 */
#include "host/signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace host {
namespace {

std::mutex g_lock;
std::function<void()> g_on_signal;
std::atomic<int> g_caught{0};

sigset_t watched() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void take_signals() {
    const sigset_t set = watched();
    for (;;) {
        int number = 0;
        if (sigwait(&set, &number) != 0) continue;
        int none = 0;
        // Keeps the first signal only; later ones still reach the callback.
        g_caught.compare_exchange_strong(none, number);
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_on_signal) g_on_signal();
    }
}

}  // namespace

void signals_start() {
    const sigset_t set = watched();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // The thread waits until the process exits; nothing needs to join it.
    std::thread(take_signals).detach();
}

// The callback runs under g_lock, so it must not call this itself; once a detach returns, no
// callback is running.
void signals_attach(std::function<void()> on_signal) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_on_signal = std::move(on_signal);
    if (g_on_signal && g_caught.load() != 0) g_on_signal();
}

int signals_caught() { return g_caught.load(); }

}  // namespace host
