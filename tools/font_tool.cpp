// lunagrove_font <font.txt> <title.txt> <wave.txt> <out.cpp> <out_sizes.h> [board.txt]
// The column font and the two scroll texts as the scrollers' blocks, {PHONE} in a text
// standing for the board's telephone number and {CONTACT} for its contact.
#include <cstdio>
#include <string>

#include "formats/content/board_settings.h"
#include "tools/common/tool_files.h"
#include "formats/content/font_source.h"

using namespace assettools;

namespace {

// The dimensions are written as names, not numbers: for TitleText the arrays are
// TitleTextFirst[TitleTextCount] and TitleTextWidth[TitleTextCount]. The sizes header written by
// body defines that count, so both outputs have to come from the same run.
std::string text_arrays(const std::string& name, const ScrollText& t) {
    return cpp_array("const uint16_t " + name + "First[" + name + "Count]",
                     std::vector<unsigned>(t.first.begin(), t.first.end())) +
           cpp_array("const uint8_t " + name + "Width[" + name + "Count]", t.width);
}

int body(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "usage: lunagrove_font <font.txt> <title.txt> <wave.txt> <out.cpp> <out_sizes.h> [board.txt]\n");
        return 2;
    }
    const ColumnFont font = font_parse(read_text_file(argv[1]), argv[1]);
    // Without the seventh argument no board file is read and both texts are compiled with default
    // settings.
    const BoardSettings board = argc == 7 ? board_read(read_text_file(argv[6]), argv[6]) : BoardSettings{};
    // Both texts are compiled against the one font that is written out below, so their column
    // positions hold only together with that font.
    const ScrollText title = scroll_text_compile(read_text_file(argv[2]), font, argv[2], board);
    const ScrollText wave = scroll_text_compile(read_text_file(argv[3]), font, argv[3], board);
    write_file(argv[4], cpp_preamble("font.txt, title.txt and wave.txt") +
                            cpp_array("const uint8_t Font[FontColumnCount * 16]", font.bytes) +
                            text_arrays("TitleText", title) + text_arrays("WaveText", wave));
    // Writes one constant as a line of C++, with the value in decimal. The generated type is
    // uint16_t, so values have to stay at or below 65535.
    const auto c16 = [](const char* n, unsigned v) {
        return "constexpr uint16_t " + std::string(n) + " = " + std::to_string(v) + ";\n";
    };
    // Written after the arrays; a text that fails to compile throws earlier, before either output
    // is touched.
    write_file(argv[5], "#pragma once\n#include <cstdint>\n" + c16("FontColumnCount", font.column_count()) +
                            c16("FontBlankColumn", font.blank_column) +
                            c16("TitleTextCount", static_cast<unsigned>(title.first.size())) +
                            c16("TitleTextColumns", title.columns) +
                            c16("WaveTextCount", static_cast<unsigned>(wave.first.size())) +
                            c16("WaveTextColumns", wave.columns));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
