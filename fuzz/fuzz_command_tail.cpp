// The option scan over any command tail, its length byte included (as a damaged or
// hand-made PSP could hold it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/flags.h"
#include "app/intro.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

// Whether the tail asks for /N<letter>: a slash with an N and the letter after it, all
// inside the tail's length. Every slash is looked at, since the scan does not use up the
// letter after an N ("/N/NS" asks for S).
bool asks_for(const uint8_t* tail, size_t length, char letter) {
    for (size_t i = 0; i + 2 < length; ++i)
        if (tail[i] == '/' && (tail[i + 1] | 0x20) == 'n' && (tail[i + 2] | 0x20) == (letter | 0x20)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 256) return 0;
    static emu::Machine machine(emu::Config{});
    emu::Binding bind(machine);
    const uint8_t length = data[0];
    for (uint16_t i = 0; i < 0x7F; ++i)
        pc::poke8(emu::kPspSegment, static_cast<uint16_t>(0x81 + i), i + 1 < size ? data[i + 1] : 0x0D);
    pc::poke8(emu::kPspSegment, 0x80, length);
    turbo_mode = 0;
    skip_adlib_detection = 0;
    parse_options();
    // Within the 127 bytes DOS gives the tail, the flags follow the rule exactly.
    if (length <= 0x7F) {
        const uint8_t* tail = data + 1;
        const size_t stored = size - 1 < length ? size - 1 : length;
        uint8_t full[0x7F];
        for (size_t i = 0; i < length; ++i) full[i] = i < stored ? tail[i] : 0x0D;
        if (turbo_mode != asks_for(full, length, 'S')) std::abort();
        if (skip_adlib_detection != asks_for(full, length, 'A')) std::abort();
    }
    return 0;
}
