// The EndPage compiler: characters, 00h, colour grid, 00h, phone.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_split.h"
#include "tools/common/tool_error.h"
#include "tools/pages/text_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzzsplit::split(data, size, 3);
    try {
        assettools::end_page_compile(parts[0], "endpage.txt", parts[1], "endpage_colours.txt", parts[2]);
    } catch (const assettools::ToolError&) {
    }
    return 0;
}
