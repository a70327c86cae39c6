// Child processes fed through their standard input (ffmpeg for --video).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace host {

// The full path of `program` found on PATH, or empty.
std::string spawn_find(const std::string& program);

struct Child {
    pid_t pid = -1;
    std::FILE* input = nullptr;  // the child's standard input; nullptr when not piped
};

// Starts `argv` (argv[0] a path) without a shell; with `pipe_input` its standard input
// is a pipe, and its standard error goes to `error_fd` when one is given. pid -1 when
// it cannot start.
Child spawn_start(const std::vector<std::string>& argv, bool pipe_input, int error_fd = -1);
// Closes the pipe and waits; the child's exit status (-1 when it did not exit normally).
int spawn_wait(Child& child);

}  // namespace host
