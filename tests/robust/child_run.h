// The native program as a child process that a test can signal while it runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace robust {

struct Child {
    pid_t pid = -1;
    std::filesystem::path err_path;  // its standard error (standard output is dropped)
};

// Starts lunagrove with `args`; `set` adds environment variables (name=value).
Child child_start(const std::vector<std::string>& args, const std::vector<std::string>& set = {});

// Waits for it; the exit code, or 128 + the signal that killed it.
int child_wait(Child& child);

// Waits (polling) until `path` exists or the child has ended; true when it exists.
bool child_wait_for_file(const Child& child, const std::filesystem::path& path);

std::string read_file(const std::filesystem::path& path);

// A fresh, empty folder for one test.
std::filesystem::path scratch_dir(const std::string& name);

}  // namespace robust
