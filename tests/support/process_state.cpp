/*
 * Reads what a process's threads are doing from /proc, and polls a condition against a deadline.
 */
#include "tests/support/process_state.h"

#include <sys/syscall.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace support {

namespace {

// The system call a thread is in: its number first, or "running" when it is in none.
bool polling(long number) {
#ifdef SYS_poll
    // Some architectures have no poll call of their own, only ppoll.
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

}  // namespace

bool process_polls(pid_t pid) {
    // A process that has gone gives an empty range, hence false.
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "syscall");
        long number = -1;
        // The word "running" fails to parse as a number, so such a thread is passed over.
        if (in >> number && polling(number)) return true;
    }
    return false;
}

bool wait_until(const std::function<bool()>& ready, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace support
