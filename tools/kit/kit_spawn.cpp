/*
 * Starts programs with posix_spawn, waits for them, and looks names up in PATH. spawn_logged
 * returns at once with a process id that the caller hands to spawn_wait, while spawn_run does both
 * steps. A failure to start is thrown as ToolError; how the program ended comes back as a number.
 */
#include "tools/kit/kit_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tools/common/tool_error.h"

extern char** environ;

namespace assettools {
namespace {

pid_t start(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions,
            const posix_spawnattr_t* attributes = nullptr) {
    // The pointers lead into argv's own strings, which must stay unchanged until posix_spawn
    // returns. The list needs its closing null.
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    pid_t pid = 0;
    // words[0] is used as a path, with no search of PATH. The error is the return value, not
    // errno.
    const int error = posix_spawn(&pid, words[0], actions, attributes, words.data(), environ);
    if (error != 0) throw ToolError(argv[0], "start", std::strerror(error));
    return pid;
}

}  // namespace

pid_t spawn_logged(const std::vector<std::string>& argv, const std::string& log) {
    // The program takes the ending signals as it would from a shell, whatever the kit
    // holds back for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, ending;
    sigemptyset(&none);
    sigemptyset(&ending);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, s);
    // Both settings are needed: the empty mask unblocks signals, and the default set undoes
    // ignored ones, which a new program would otherwise inherit.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ending);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so standard output is already the log when
    // standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    try {
        const pid_t pid = start(argv, &actions, &attributes);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return pid;
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        throw;
    }
}

int spawn_run(const std::vector<std::string>& argv) { return spawn_wait(start(argv, nullptr)); }

int spawn_wait(pid_t pid) {
    int status = 0;
    // An interrupted wait is tried again; any other failure gives 127.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 127;
    // An exit with code 3 gives 3; an end by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string spawn_find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    // The <= lets a trailing empty entry count: "/bin:" has size 5, so the second round starts at
    // 5, finds an empty folder and tries "./name". An unset or empty PATH gives that one round
    // too.
    for (size_t at = 0; at <= folders.size();) {
        const size_t end = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, end - at);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

}  // namespace assettools
