// lunagrove_pages <endpage.txt> <endpage_colours.txt> <board.txt> <out.cpp>: the Banner
// and the EndPage, with the board's name and contact or number from its settings.
#include <cstdio>

#include "formats/content/board_settings.h"
#include "tools/common/tool_files.h"
#include "formats/content/text_pages.h"

using namespace assettools;

namespace {

int body(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: lunagrove_pages <endpage.txt> <endpage_colours.txt> <board.txt> <out.cpp>\n");
        return 2;
    }
    const BoardSettings board = board_read(read_text_file(argv[3]), argv[3]);
    const auto page = end_page_compile(read_text_file(argv[1]), argv[1], read_text_file(argv[2]), argv[2], board);
    write_file(argv[4], cpp_preamble("endpage.txt and endpage_colours.txt") +
                            cpp_array("const uint8_t Banner[54 * 2]", banner_cells(board.name)) +
                            cpp_array("const uint8_t EndPage[80 * 24 * 2]", page));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
