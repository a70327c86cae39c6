// Shared helpers of the asset tests: the sources in assets/, scratch files, and a small
// valid module to break in one place at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettest {

std::string source_path(const std::string& name);  // a file of assets/
std::string read_source(const std::string& name);
// The source the build compiled: the content folder's where it holds one, else assets/.
std::string built_source_path(const std::string& name);
std::string read_built_source(const std::string& name);
// True when the build has a content folder, so the blocks need not be today's content.
bool own_content();
// A file under the test's scratch folder with this content; returns its path.
std::string scratch_file(const std::string& name, const std::string& content);

// The score of a tiny module: two instruments (1 and 17), order 0 >0, pattern 0 with
// entries on lines 0 and 5 (and its empty line 63, where every grid ends).
std::string tiny_score();
// "NN | ... .. ... | ...": a grid line without entries.
std::string empty_line(int number);

// Runs a command line; returns its exit code and what it wrote to stderr.
struct RunResult {
    int code;
    std::string err;
};
RunResult run_command(const std::string& command);

}  // namespace assettest
