/*
 * Starts the program at LUNAGROVE_BIN as a child process and brings back its exit code and output.
 * run and child_start share spawn, which sends the outputs to files; run_on_terminal forks onto a
 * pseudo-terminal instead and reads it until it closes. The exit codes come from wait_for, which
 * reaps the child. The child_wait_for calls only look at a child, so they go before child_wait,
 * which clears its pid.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace support {
namespace fs = std::filesystem;

namespace {

// Copies the inherited environment without the names in either list, then appends `set`, so a
// value given there replaces the inherited one: TERM=vt100 is dropped when `set` has TERM=xterm. A
// name in both lists ends up set, because `unset` touches inherited entries alone.
std::vector<std::string> environment(const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const std::string& u : unset) drop = drop || name == u;
        for (const std::string& s : set) drop = drop || name == s.substr(0, s.find('='));
        if (!drop) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

std::vector<std::string> command(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {LUNAGROVE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The pointers lead into the strings' own buffers, so `strings` must outlive them and stay
// unchanged until the exec. The closing null ends the list for posix_spawn and execve.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Standard input from /dev/null, the outputs to the files given (or /dev/null). The
// test runner may block or ignore signals; a child that the test signals starts with the
// defaults (`default_signals`), the others with what the runner has.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& unset,
            const std::vector<std::string>& set, const fs::path& out, const fs::path& err, bool default_signals) {
    std::vector<std::string> argv = command(args);
    std::vector<std::string> env = environment(unset, set);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out_name = out.empty() ? "/dev/null" : out.string();
    const std::string err_name = err.empty() ? "/dev/null" : err.string();
    posix_spawn_file_actions_addopen(&actions, 1, out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    if (default_signals) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    auto argp = pointers(argv);
    auto envp = pointers(env);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno; a failure becomes pid -1,
    // which wait_for turns into exit code -1.
    if (posix_spawn(&pid, argv[0].c_str(), &actions, &attr, argp.data(), envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    // The test on pid comes first because waitpid(-1) would wait for any child and could take
    // another one's status. A child killed by SIGTERM (15) gives 128 + 15 = 143.
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& unset,
            const std::vector<std::string>& set) {
    const fs::path dir = scratch("runner_io");
    Outcome outcome;
    // Files take the output, not pipes, so the child cannot block on a full pipe while this waits;
    // they are read once it has ended.
    outcome.exit_code = wait_for(spawn(args, unset, set, dir / "out", dir / "err", false));
    outcome.out = read_file(dir / "out");
    outcome.err = read_file(dir / "err");
    fs::remove_all(dir);
    return outcome;
}

Outcome run_on_terminal(const std::vector<std::string>& args, bool with_stderr, const std::string& term) {
    std::vector<std::string> argv = command(args);
    std::vector<std::string> env = environment({}, {"TERM=" + term});
    auto argp = pointers(argv);
    auto envp = pointers(env);
    int master = -1;
    struct winsize size = {25, 80, 0, 0};
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    Outcome outcome;
    if (pid < 0) return outcome;
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        if (!with_stderr) dup2(null, 2);
        execve(argp[0], argp.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; 127 is the shell's code for a command it cannot find.
        _exit(127);
    }
    char buffer[4096];
    // Drained before the wait: a child with more output than the terminal buffers would block in
    // write and never end.
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        outcome.out.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    outcome.exit_code = wait_for(pid);
    return outcome;
}

Child child_start(const std::vector<std::string>& args, const std::vector<std::string>& set) {
    static std::atomic<int> started{0};
    Child child;
    // The process id keeps the names of different test processes apart, the counter those of
    // children started by one.
    child.err_path = fs::temp_directory_path() /
                     ("lunagrove_child_err_" + std::to_string(getpid()) + "_" + std::to_string(started++));
    child.pid = spawn(args, {}, set, {}, child.err_path, true);
    return child;
}

int child_wait(Child& child) {
    const int code = wait_for(child.pid);
    // A second child_wait now gives -1, and ended says true, instead of asking about an id the
    // system may have given to another process.
    child.pid = -1;
    return code;
}

namespace {

bool ended(const Child& child) {
    // Asked without reaping it, so that child_wait still gets its status.
    siginfo_t info{};
    // With WNOHANG waitid also returns 0 while the child still runs; si_pid, zeroed beforehand,
    // then stays 0 and tells the two apart. A failed call counts as ended, so that the polling
    // loops stop.
    return child.pid < 0 || waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid != 0;
}

bool staged_frame(const fs::path& capture_dir, const std::string& name) {
    // A capture folder that does not exist yet sets ec and gives an empty range, so the answer is
    // no.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(capture_dir, ec))
        if (entry.path().filename().string().rfind(".lunagrove-", 0) == 0 && fs::exists(entry.path() / name, ec))
            return true;
    return false;
}

}  // namespace

bool child_wait_for_file(const Child& child, const fs::path& path) {
    for (;;) {
        if (fs::exists(path)) return true;
        // Looked for once more, since the child may have made the file and ended after the check
        // above.
        if (ended(child)) return fs::exists(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool child_wait_for_frame(const Child& child, const fs::path& capture_dir, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", number);
    for (;;) {
        if (staged_frame(capture_dir, name)) return true;
        if (ended(child)) return staged_frame(capture_dir, name);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> read_tree(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
    return files;
}

// mkdtemp makes a new folder of its own each call, so tests run side by side (ctest -j, or
// several build trees at once) never share or delete each other's folders.
fs::path scratch(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("lunagrove_" + name + "_XXXXXX")).string();
    // mkdtemp writes the name it chose over the X's in `pattern`, which is why the pattern itself
    // is returned.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
    return pattern;
}

std::string scratch_expand(const std::string& text, const fs::path& dir) {
    std::string out = text;
    for (size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, dir.string());
    return out;
}

std::vector<std::string> scratch_expand(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(scratch_expand(a, dir));
    return out;
}

}  // namespace support
