// Runs the lunagrove program for the end-to-end tests and collects what it left.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace runner {

struct Outcome {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs lunagrove with `args`; `unset` names environment variables to remove and
// `set` ones to give (name=value).
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
            const std::vector<std::string>& set = {});

// Runs lunagrove on a pseudo-terminal (TERM=xterm) and returns what the terminal got;
// standard error goes to the terminal too with `with_stderr`, nowhere otherwise.
Outcome run_on_terminal(const std::vector<std::string>& args, bool with_stderr = false);

std::string read_file(const std::filesystem::path& path);

// Every file below `dir` by its relative path, with its bytes.
std::map<std::string, std::string> read_tree(const std::filesystem::path& dir);

// A fresh empty folder for one test.
std::filesystem::path scratch(const std::string& name);

}  // namespace runner
