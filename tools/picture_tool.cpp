// lunagrove_picture <picture.png> <out.cpp>: the background picture as the Picture block.
#include <cstdio>

#include "tools/common/tool_files.h"
#include "formats/content/picture_source.h"

using namespace assettools;

namespace {

int body(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lunagrove_picture <picture.png> <out.cpp>\n");
        return 2;
    }
    const auto block = picture_compile(formats::png_decode_indexed(read_binary_file(argv[1]), argv[1]), argv[1]);
    // The size in the declaration is fixed text and has to equal the block's length: 320 x 200
    // pixel bytes and 768 palette bytes make 64768.
    write_file(argv[2], cpp_preamble("picture.png") + cpp_array("uint8_t Picture[64768]", block));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
