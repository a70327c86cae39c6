#include "tools/common/tool_files.h"

#include <cstdio>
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

void write_file(const std::string& path, const std::string& content) {
    // Unchanged output keeps its time stamp, so nothing that includes it is rebuilt.
    std::ifstream old(path, std::ios::binary);
    if (old) {
        std::ostringstream s;
        s << old.rdbuf();
        if (s.str() == content) return;
    }
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw ToolError(path, "write", "cannot be written");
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
    return "// Generated from " + source_name + " by the asset tools; edit the source, not this file.\n"
           "#include \"assets/assets.h\"\n\n";
}

int run_tool(int (*body)(int, char**), int argc, char** argv) {
    try {
        return body(argc, argv);
    } catch (const std::exception& e) {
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
