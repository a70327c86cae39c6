/*
 * Sets up the machine that the emulator tests share and moves its clock on, either by polling a
 * port or by running it in steps. Frames reach the tests through the on_frame callback, which
 * appends a copy of each to the list that run_frames counts.
 */
#include "tests/emu/emu_fixture.h"

#include "pc/pc.h"

namespace emutest {

emu::Config quiet_config() {
    emu::Config config;
    config.adlib = false;
    return config;
}

void opl_key_on_note() {
    const uint8_t note[][2] = {{0x20, 0x01}, {0x40, 0x00}, {0x60, 0xF0}, {0x80, 0x77}, {0x23, 0x01},
                               {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x77}, {0xA0, 0x98}, {0xB0, 0x31}};
    for (const auto& w : note) {
        pc::out8(0x388, w[0]);
        pc::out8(0x389, w[1]);
    }
}

EmuTest::EmuTest() : EmuTest(quiet_config()) {}

EmuTest::EmuTest(const emu::Config& config) : machine(config), binding(machine) {
    machine.on_frame = [this](const emu::Frame& frame) { frames.push_back(frame); };
}

emu::Nanos EmuTest::poll_retrace_start() {
    // A retrace already under way is waited out first, so only a fresh rising edge counts.
    while (pc::in8(0x3DA) & 0x08) {
    }
    for (;;) {
        // Taken before the read, so the result excludes that read's own cost.
        emu::Nanos at = machine.now();
        if (pc::in8(0x3DA) & 0x08) {
            return at;
        }
    }
}

void EmuTest::run_frames(size_t count) {
    size_t target = frames.size() + count;
    while (frames.size() < target) {
        // Steps of 1 ms are far shorter than a refresh of about 14 ms, so the loop stops before an
        // extra frame arrives.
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
