#include "tests/emu/emu_fixture.h"

#include "pc/pc.h"

namespace emutest {

emu::Config quiet_config() {
    emu::Config config;
    config.adlib = false;
    return config;
}

EmuTest::EmuTest() : EmuTest(quiet_config()) {}

EmuTest::EmuTest(const emu::Config& config) : machine(config), binding(machine) {
    machine.on_frame = [this](const emu::Frame& frame) { frames.push_back(frame); };
}

emu::Nanos EmuTest::poll_retrace_start() {
    while (pc::in8(0x3DA) & 0x08) {
    }
    for (;;) {
        emu::Nanos at = machine.now();
        if (pc::in8(0x3DA) & 0x08) {
            return at;
        }
    }
}

void EmuTest::run_frames(size_t count) {
    size_t target = frames.size() + count;
    while (frames.size() < target) {
        machine.run_for(1'000'000);
    }
}

uint8_t EmuTest::pixel(const emu::Frame& frame, int x, int y) const {
    return frame.pixels.at(static_cast<size_t>(y) * frame.width + x);
}

uint8_t EmuTest::cell_pixel(const emu::Frame& frame, int row, int column, int line, int dot) const {
    return pixel(frame, column * 9 + dot, row * 16 + line);
}

}  // namespace emutest
