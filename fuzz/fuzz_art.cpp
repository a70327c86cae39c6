// ANSI art for the end page on any bytes, as .ans and as .bin; art that is read must
// write out and read back to the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/common/tool_error.h"
#include "tools/pages/art_read.h"
#include "tools/pages/art_write.h"

namespace {

void round_trip(const std::vector<uint8_t>& cells) {
    std::string written;
    try {
        written = assettools::ansi_write(cells, "FUZZ", "art.ans");
    } catch (const assettools::ToolError&) {
        return;  // a control code in a cell: refused, as it should be
    }
    if (assettools::ansi_read(std::vector<uint8_t>(written.begin(), written.end()), "art.ans") != cells) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    for (auto read : {assettools::ansi_read, assettools::bin_read}) {
        try {
            round_trip(read(bytes, "art"));
        } catch (const assettools::ToolError&) {
        }
    }
    return 0;
}
