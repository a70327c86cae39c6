// The column font and a scroll text set in it: font text, 00h, scroll text, 00h, phone
// (the contact too).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_split.h"
#include "tools/common/tool_error.h"
#include "formats/content/font_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzzsplit::split(data, size, 3);
    try {
        const assettools::ColumnFont font = assettools::font_parse(parts[0], "font.txt");
        assettools::scroll_text_compile(parts[1], font, "title.txt", {"", parts[2], parts[2]});
    } catch (const assettools::ToolError&) {
    }
    return 0;
}
