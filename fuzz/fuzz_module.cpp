// A module file as --module takes it: the validator, then, for a module it accepts, the
// loader and some thousand player ticks. The module lies in a buffer of exactly its
// size, so a read past its end is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/core/module_option.h"
#include "music/rad.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "tests/support/intro_state.h"

namespace {

// About 80 seconds of the tune at 50 ticks a second; enough to pass every order of a
// small module several times over.
constexpr int kTicks = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    if (!host::module_check(bytes, "fuzz").empty()) return 0;
    std::unique_ptr<uint8_t[]> module(new uint8_t[size]);
    std::memcpy(module.get(), data, size);

    static emu::Machine machine(emu::Config{});
    machine.on_sound([](const int16_t*, size_t) {});  // someone listens: the chip synthesises
    emu::Binding bind(machine);
    support::intro_state_reset();
    if (!rad_load(module.get())) __builtin_trap();  // the validator accepted it
    int16_t samples[1024];
    for (int t = 0; t < kTicks; ++t) {
        rad_tick();
        if (t % 256 == 0)
            while (machine.opl()->drain(samples, 1024) != 0) {
            }
    }
    while (machine.opl()->drain(samples, 1024) != 0) {
    }
    return 0;
}
