// The score text of the module tool: read, checked, written and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/content/rad_score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        radtools::rad_compile(text);
    } catch (const radtools::RadError&) {
    }
    return 0;
}
