// lunagrove_dospack IN OUT: writes the packed executable of the DOS executable IN.
#include <cstdio>
#include <string>

#include "tools/common/tool_files.h"
#include "tools/dospack/dos_pack.h"

namespace {

int body(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lunagrove_dospack IN.EXE OUT.EXE\n");
        return 2;
    }
    std::vector<uint8_t> packed;
    try {
        // Only the packer's own refusals are caught here, to name the input; other exceptions pass
        // on to run_tool.
        packed = dospack::dos_pack(assettools::read_binary_file(argv[1]));
    } catch (const dospack::DosPackError& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    // Reached only after packing has succeeded, so a refused input leaves OUT as it was.
    assettools::write_file(argv[2], std::string(packed.begin(), packed.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return assettools::run_tool(body, argc, argv); }
