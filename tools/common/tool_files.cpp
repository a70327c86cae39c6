#include "tools/common/tool_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/common/tool_error.h"

namespace assettools {

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(path, "open", "cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> read_binary_file(const std::string& path) {
    const std::string s = read_text_file(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

namespace {

// Outputs written so far, each in a temporary file beside its target: they take their
// places only when the whole tool has succeeded, so a failed tool leaves none.
struct Staged {
    std::string temp;
    std::string path;
};
std::vector<Staged> g_staged;
bool g_in_tool = false;  // outside run_tool a file takes its place at once

void discard_staged() {
    for (const Staged& s : g_staged) std::remove(s.temp.c_str());
    g_staged.clear();
}

void commit_staged() {
    for (const Staged& s : g_staged)
        if (std::rename(s.temp.c_str(), s.path.c_str()) != 0) throw ToolError(s.path, "write", std::strerror(errno));
    g_staged.clear();
}

}  // namespace

void write_file(const std::string& path, const std::string& content) {
    // A device, FIFO or link is written as it is, never replaced (nor read: /dev/full
    // and a FIFO never end).
    struct stat st {};
    const bool exists = lstat(path.c_str(), &st) == 0;
    const bool direct = exists && !S_ISREG(st.st_mode);
    // Unchanged output keeps its time stamp, so nothing that includes it is rebuilt.
    if (exists && !direct) {
        std::ifstream old(path, std::ios::binary);
        std::ostringstream s;
        s << old.rdbuf();
        if (old && s.str() == content) return;
    }
    const size_t slash = path.rfind('/');
    const std::string temp =
        direct ? path : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".tmp-" + std::to_string(getpid());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) throw ToolError(path, "write", std::strerror(errno));
    // Checked after the flush and the close too: a full disk shows only there.
    errno = 0;
    bool ok = std::fwrite(content.data(), 1, content.size(), out) == content.size();
    ok = ok && std::fflush(out) == 0;
    int error = errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        if (!direct) std::remove(temp.c_str());
        throw ToolError(path, "write", std::strerror(error ? error : EIO));
    }
    if (!direct) g_staged.push_back({temp, path});
    if (!g_in_tool) commit_staged();
}

std::string cpp_array(const std::string& declaration, const std::vector<unsigned>& values) {
    std::string out = declaration + " = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out += (i % 16 == 0) ? "\n    " : " ";
        out += std::to_string(values[i]) + ",";
    }
    return out + "\n};\n";
}

std::string cpp_array(const std::string& declaration, const std::vector<uint8_t>& values) {
    return cpp_array(declaration, std::vector<unsigned>(values.begin(), values.end()));
}

std::string cpp_preamble(const std::string& source_name) {
    return "// Generated from " + source_name +
           " by the asset tools; edit the source, not this file.\n"
           "#include \"assets/assets.h\"\n\n";
}

int run_tool(int (*body)(int, char**), int argc, char** argv) {
    g_in_tool = true;
    try {
        const int code = body(argc, argv);
        if (code != 0) {
            discard_staged();
            return code;
        }
        commit_staged();
        return 0;
    } catch (const std::exception& e) {
        discard_staged();
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace assettools
