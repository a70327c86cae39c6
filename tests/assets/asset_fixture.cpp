/*
 * Supplies asset tests with input files and a way to run commands on them. Sources come from one
 * assets directory; the built variant prefers a content directory set for the build and falls back
 * to the first for each file it lacks. Text made up in memory, such as the tiny score, can be
 * written to a scratch file whose path then goes into a command. The command's exit code and error
 * text come back together.
 */
#include "tests/assets/asset_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_path.h"

namespace assettest {

std::string source_path(const std::string& name) { return std::string(LUNAGROVE_ASSETS_DIR) + "/" + name; }

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string read_source(const std::string& name) { return read_whole(source_path(name)); }

bool own_content() { return std::string(LUNAGROVE_CONTENT_SETTING).size() > 0; }

std::string built_source_path(const std::string& name) {
    const std::string own = std::string(LUNAGROVE_CONTENT_SETTING) + "/" + name;
    return own_content() && std::filesystem::exists(own) ? own : source_path(name);
}

std::string read_built_source(const std::string& name) { return read_whole(built_source_path(name)); }

std::string scratch_file(const std::string& name, const std::string& content) {
    const auto dir = support::temp_path("asset_tests");
    std::filesystem::create_directories(dir);
    const auto path = (dir / name).string();
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string tiny_score() {
    return "signature \"RAD tiny module \"\n"
           "speed 6\n"
           "instrument 01  01 01 10 1F F2 F2 45 56 0E 00 00\n"
           "instrument 17  02 02 04 18 F6 F8 F6 F8 0C 00 00\n"
           "order 0 >0\n"
           "pattern 0\n"
           "00 | C-5 01 C40 | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | A-4 17 ---\n"
           "05 | ==4 -- --- | D#2 01 205 | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...\n" +
           empty_line(63);
}

std::string empty_line(int number) {
    char head[8];
    std::snprintf(head, sizeof head, "%02d | ", number);
    return head +
           std::string(
               "... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...\n");
}

RunResult run_command(const std::string& command) {
    const std::string err_file = scratch_file("stderr.txt", "");
    const int status = std::system((command + " 2>" + err_file + " >/dev/null").c_str());
    std::ifstream in(err_file);
    std::ostringstream s;
    s << in.rdbuf();
    // The code is -1 when the status does not report a normal exit, so it cannot be mistaken for a
    // real exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

}  // namespace assettest
