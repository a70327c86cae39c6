// The native program as a child process for the end-to-end tests: run to its end with
// what it printed, or started and then signalled, waited for and read back.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace support {

struct Outcome {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

struct Child {
    pid_t pid = -1;
    std::filesystem::path err_path;  // its standard error (standard output is dropped)
};

// Runs lunagrove with `args` to its end; `unset` names environment variables to remove
// and `set` ones to give (name=value).
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
            const std::vector<std::string>& set = {});

// Runs lunagrove on a pseudo-terminal (TERM=xterm, or `term`) and returns what the
// terminal got; standard error goes to the terminal too with `with_stderr`, nowhere otherwise.
Outcome run_on_terminal(const std::vector<std::string>& args, bool with_stderr = false,
                        const std::string& term = "xterm");

// Starts lunagrove with `args`; `set` adds environment variables (name=value).
Child child_start(const std::vector<std::string>& args, const std::vector<std::string>& set = {});

// Waits for it; the exit code, or 128 + the signal that killed it.
int child_wait(Child& child);

// Waits (polling) until `path` exists or the child has ended; true when it exists.
bool child_wait_for_file(const Child& child, const std::filesystem::path& path);

// Waits until frame `number` of a running capture into `capture_dir` has been written
// (the run makes its files in a hidden folder there and moves them in at the end).
bool child_wait_for_frame(const Child& child, const std::filesystem::path& capture_dir, int number);

std::string read_file(const std::filesystem::path& path);

// Every file below `dir` by its relative path, with its bytes.
std::map<std::string, std::string> read_tree(const std::filesystem::path& dir);

// A fresh empty folder for one test.
std::filesystem::path scratch(const std::string& name);

// `text` with every "@" standing for the test's scratch folder `dir`, and the same for
// each argument of a command line.
std::string scratch_expand(const std::string& text, const std::filesystem::path& dir);
std::vector<std::string> scratch_expand(const std::vector<std::string>& args, const std::filesystem::path& dir);

}  // namespace support
