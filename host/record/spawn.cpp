/*
 * Finds a program on PATH, starts it with fork and exec, and collects its exit status. The caller
 * writes to the child's input stream, if it asked for one, and hands the child back to be waited
 * for, which also closes that stream.
 */
#include "host/record/spawn.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace host {

std::string spawn_find(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // With <=, an empty PATH or one that ends in a colon still yields its last, empty entry, which
    // stands for the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

Child spawn_start(const std::vector<std::string>& argv, bool pipe_input, int error_fd) {
    Child child;
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the write end out of the children, where it would hold off end of input;
    // dup2 clears the flag on the copy made as standard input.
    if (pipe_input && pipe2(fds, O_CLOEXEC) != 0) return child;
    std::vector<char*> args;
    // Built before the fork, as allocating in the child of a threaded process may deadlock. The
    // pointers borrow from argv.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // A child that dies early must not kill us with SIGPIPE on the next frame: the
    // write fails with EPIPE instead. Blocked, not ignored, so that a SIGPIPE sent from
    // outside still reaches the signal thread.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (error_fd >= 0) dup2(error_fd, STDERR_FILENO);
        if (pipe_input)
            dup2(fds[0], STDIN_FILENO);
        else {
            int null = open("/dev/null", O_RDONLY);
            if (null >= 0) dup2(null, STDIN_FILENO);
        }
        execv(args[0], args.data());
        // Reached only when execv fails. _exit leaves the parent's copied stdio buffers unflushed,
        // and the caller learns of the failure as status 127 from spawn_wait().
        _exit(127);
    }
    if (pipe_input) {
        // With this read end left open, writes after the child's death would fill the pipe and
        // block instead of failing with EPIPE.
        close(fds[0]);
        if (pid < 0) {
            close(fds[1]);
            return child;
        }
        child.input = fdopen(fds[1], "wb");
    }
    child.pid = pid;
    return child;
}

int spawn_wait(Child& child) {
    // Closing comes first: a child that reads to the end of its input would otherwise never exit.
    if (child.input) std::fclose(child.input);
    child.input = nullptr;
    if (child.pid < 0) return -1;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(child.pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    child.pid = -1;
    if (done < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace host
