// lunagrove_glyphs <out.glyphs> <font.psf.gz>...
// The text mode's code page 437 glyphs as a file of their own (formats/text_font.h), so
// that the kit draws its preview without the console fonts of the build machine.
#include <cstdio>
#include <string>

#include "formats/text_font.h"
#include "tools/common/tool_files.h"

using namespace assettools;

namespace {

int body(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lunagrove_glyphs <out.glyphs> <font.psf.gz>...\n");
        return 2;
    }
    const formats::TextGlyphs glyphs = formats::text_font_load(std::vector<std::string>(argv + 2, argv + argc));
    std::string bytes;
    for (const auto& glyph : glyphs) bytes.append(glyph.begin(), glyph.end());
    write_file(argv[1], bytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
