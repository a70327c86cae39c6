// lunagrove_rad: the module tool.
//   compile <score.txt> <out.cpp> <out_size.h>   score to the embedded module
//   embed <module.rad> <out.cpp> <out_size.h>    a tracker's module, checked, embedded
//   module <score.txt> <out.rad>                 score to a module file
//   text <module.rad>                            a module back to its score, on stdout
//   check <module.rad>                           the validator alone
#include <cstdio>
#include <string>

#include "tools/common/tool_files.h"
#include "formats/content/rad_score.h"

using namespace assettools;
using namespace radtools;

namespace {

// What the player plays in its own way is said, not refused.
const RadModuleParts& warn(const RadModuleParts& parts, const std::string& source) {
    for (const RadError& w : formats::rad_warnings(parts))
        std::fprintf(stderr, "warning: %s\n", w.describe(source).c_str());
    return parts;
}

void write_embedded(const std::vector<uint8_t>& bytes, const std::string& source, const std::string& cpp,
                    const std::string& header) {
    write_file(cpp, cpp_preamble(source) + cpp_array("const uint8_t RadModule[RadModuleSize]", bytes));
    write_file(header, "#pragma once\n#include <cstdint>\nconstexpr uint32_t RadModuleSize = " +
                           std::to_string(bytes.size()) + ";\n");
}

int body(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const std::string source = argc > 2 ? argv[2] : "";
    try {
        if (command == "compile" && argc == 5) {
            write_embedded(rad_compile(read_text_file(source)), source, argv[3], argv[4]);
        } else if (command == "embed" && argc == 5) {
            const auto bytes = read_binary_file(source);
            warn(rad_read(bytes), source);
            write_embedded(bytes, source, argv[3], argv[4]);
        } else if (command == "module" && argc == 4) {
            const auto bytes = rad_compile(read_text_file(source));
            write_file(argv[3], std::string(bytes.begin(), bytes.end()));
        } else if (command == "text" && argc == 3) {
            std::fputs(rad_text_write(warn(rad_read(read_binary_file(source)), source)).c_str(), stdout);
        } else if (command == "check" && argc == 3) {
            warn(rad_read(read_binary_file(source)), source);
        } else {
            std::fprintf(stderr, "usage: lunagrove_rad compile|embed|module|text|check <file> [outputs]\n");
            return 2;
        }
    } catch (const RadError& e) {
        std::fprintf(stderr, "%s\n", e.describe(source).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
