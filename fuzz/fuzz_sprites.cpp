// The sprite sheet compiler on any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/common/tool_error.h"
#include "formats/content/sprite_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        // The length is passed along with the pointer, so 00h bytes reach the compiler; a
        // ToolError counts as a normal refusal.
        assettools::sprites_compile(std::string(reinterpret_cast<const char*>(data), size), "sprites.txt");
    } catch (const assettools::ToolError&) {
    }
    return 0;
}
