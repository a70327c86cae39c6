// The board's settings and the EndPage compiler: characters, 00h, colour grid, 00h,
// board.txt.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_split.h"
#include "formats/content/board_settings.h"
#include "tools/common/tool_error.h"
#include "formats/content/text_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzzsplit::split(data, size, 3);
    try {
        const assettools::BoardSettings board = assettools::board_read(parts[2], "board.txt");
        assettools::end_page_compile(parts[0], "endpage.txt", parts[1], "endpage_colours.txt", board);
    } catch (const assettools::ToolError&) {
    }
    return 0;
}
