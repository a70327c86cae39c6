// A content image as --content FILE takes it: the validator, then, for an image it
// accepts, the intro's loader, the scrollers' tables unrolled from its texts and the
// player's loader on its tune. The image lies in a buffer of exactly its size, so a
// read past its end is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "assets/assets.h"
#include "effects/scroller.h"
#include "formats/content_image.h"
#include "music/rad.h"
#include "pc/emu/machine.h"
#include "tests/support/intro_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    if (!formats::content_image_error(bytes, "fuzz").empty()) return 0;
    std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
    std::memcpy(image.get(), data, size);

    static emu::Machine machine(emu::Config{});
    emu::Binding bind(machine);
    support::intro_state_reset();
    content_load(image.get());
    scroller_init();
    if (!rad_load(RadModule)) __builtin_trap();  // the validator accepted its tune
    return 0;
}
