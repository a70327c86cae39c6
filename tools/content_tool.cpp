// lunagrove_content <dir> <stock_dir> <out.lgc> [<out.cpp>]: a content folder as one
// content image, each source from <dir> where it holds one and from <stock_dir> where
// it does not; with <out.cpp>, also as the embedded StockContentImage.
#include <cstdio>
#include <string>

#include "tools/common/tool_files.h"
#include "formats/content/content_compile.h"

using namespace assettools;

namespace {

// On a DOS build the array has a section of its own and the full capacity, so that a
// prebuilt executable holds room for any image and its place can be found.
std::string embedded(const std::vector<uint8_t>& image) {
    return "// Generated from a content folder by lunagrove_content; edit the sources, not this file.\n"
           "#include \"assets/stock_content.h\"\n\n" +
           cpp_array("LUNAGROVE_CONTENT_SECTION const uint8_t StockContentImage[ContentImageCapacity]", image);
}

int body(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: lunagrove_content <dir> <stock_dir> <out.lgc> [<out.cpp>]\n");
        return 2;
    }
    std::string error;
    const auto image = content_compile(argv[1], argv[2], error);
    if (!image) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    write_file(argv[3], std::string(image->begin(), image->end()));
    if (argc == 5) write_file(argv[4], embedded(*image));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
