// lunagrove_sprites <sprites.txt> <out.cpp>: the balls as the SpriteSheet block.
#include <cstdio>

#include "tools/common/tool_files.h"
#include "formats/content/sprite_source.h"

using namespace assettools;

namespace {

int body(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lunagrove_sprites <sprites.txt> <out.cpp>\n");
        return 2;
    }
    const auto sheet = sprites_compile(read_text_file(argv[1]), argv[1]);
    // The size is fixed text in the generated declaration, so a longer sheet would fail to
    // compile. The preamble names plain sprites.txt rather than the path given, which keeps local
    // directories out of the output.
    write_file(argv[2], cpp_preamble("sprites.txt") + cpp_array("const uint8_t SpriteSheet[3794]", sheet));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
