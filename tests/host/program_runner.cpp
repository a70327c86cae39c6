/*
 * Starts the program under test as a child process and gathers its exit code and output. One way
 * sends the output to files in a scratch folder, the other reads it from a pseudo-terminal; both
 * give the child an edited copy of this process's environment and no input.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace runner {
namespace fs = std::filesystem;

namespace {

// Entries in the set list win: the inherited entry of the same name is dropped before they are
// appended, so no name appears twice on their account. Whole names are compared, so TERM=xterm
// replaces TERM but leaves TERMINFO.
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

// The result points into the given strings and ends with the null that exec needs. The vector must
// outlive it and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Follows the shell's convention for a child killed by a signal: signal 9 gives 137.
int wait_for(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Output goes to files rather than pipes, so a child that writes a lot can't block on a full pipe
// while this process waits for it. If the spawn fails, the exit code stays -1.
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& unset,
            const std::vector<std::string>& set) {
    fs::path dir = scratch("runner_io");
    std::string out_path = (dir / "out").string(), err_path = (dir / "err").string();
    std::vector<std::string> argv = {LUNAGROVE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environment(unset, set);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    auto argp = pointers(argv);
    auto envp = pointers(env);
    Outcome outcome;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data()) == 0)
        outcome.exit_code = wait_for(pid);
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = read_file(out_path);
    outcome.err = read_file(err_path);
    fs::remove_all(dir);
    return outcome;
}

Outcome run_on_terminal(const std::vector<std::string>& args, bool with_stderr) {
    std::vector<std::string> argv = {LUNAGROVE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environment({}, {"TERM=xterm"});
    auto argp = pointers(argv);
    auto envp = pointers(env);
    int master = -1;
    struct winsize size = {25, 80, 0, 0};
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    Outcome outcome;
    if (pid < 0) return outcome;
    if (pid == 0) {
        // Output stays on the terminal that forkpty set up; input, and standard error unless
        // wanted, are moved to /dev/null.
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        if (!with_stderr) dup2(null, 2);
        execve(argp[0], argp.data(), envp.data());
        // Reached only if execve fails. _exit skips the exit handlers and buffers copied from the
        // parent.
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        outcome.out.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    // Waiting comes after the reading, as a child with unread output could block and never exit.
    outcome.exit_code = wait_for(pid);
    return outcome;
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

// The process id keeps test processes running side by side apart. Within one process, asking for
// the same name again empties the earlier folder.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("lunagrove_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace runner
