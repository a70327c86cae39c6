/*
 * Runs the program as a separate process and reports how it ended. child_start leaves the process
 * id in a Child; a test may then poll for a file or send a signal, and calls child_wait once to
 * reap the process and get its result. Error output goes to a file that the caller reads and
 * removes.
 */
#include "tests/robust/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace robust {
namespace fs = std::filesystem;

namespace {

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until the spawn. The null pointer ends the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

Child child_start(const std::vector<std::string>& args, const std::vector<std::string>& set) {
    Child child;
    child.err_path = fs::temp_directory_path() / ("lunagrove_robust_err_" + std::to_string(getpid()) + "_" +
                                                  std::to_string(reinterpret_cast<uintptr_t>(&child) & 0xFFFF));
    std::vector<std::string> argv = {LUNAGROVE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), set.begin(), set.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, child.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The test runner may block or ignore signals; the child starts with the defaults.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags the mask and the default set above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    auto argp = pointers(argv);
    auto envp = pointers(env);
    // A failed spawn leaves the id unspecified, so -1 marks it for the functions below.
    if (posix_spawn(&child.pid, argv[0].c_str(), &actions, &attr, argp.data(), envp.data()) != 0) child.pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

int child_wait(Child& child) {
    int status = 0;
    // The check on pid matters: waitpid with -1 would reap any child of the test process.
    if (child.pid < 0 || waitpid(child.pid, &status, 0) < 0) return -1;
    child.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool child_wait_for_file(const Child& child, const fs::path& path) {
    for (;;) {
        if (fs::exists(path)) return true;
        // Ended? Asked without reaping it, so that child_wait still gets its status.
        siginfo_t info{};
        // With WNOHANG, si_pid stays 0 while the child runs. The file is looked up once more
        // because the child may have made it just before ending.
        if (child.pid < 0 || waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != 0)
            return fs::exists(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that can't be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

fs::path scratch_dir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("lunagrove_robust_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace robust
