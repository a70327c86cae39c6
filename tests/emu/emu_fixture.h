// A bound emulated PC for the machine's own tests, with every displayed frame kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/emu/machine.h"

namespace emutest {

emu::Config quiet_config();  // no AdLib card: the machine alone

// Keys on a note on channel 0 through ports 388h and 389h of the bound machine: both
// operators at full level, the fastest attack and no decay, so the tone holds.
void opl_key_on_note();

class EmuTest : public ::testing::Test {
protected:
    EmuTest();
    explicit EmuTest(const emu::Config& config);

    // Polls 3DAh until bit 3 rises; returns the time of the read that saw it.
    emu::Nanos poll_retrace_start();
    // Lets the clock run until `count` more frames have been sampled.
    void run_frames(size_t count);
    uint8_t pixel(const emu::Frame& frame, int x, int y) const;
    // The pixel at (line, dot) of a 9x16 text cell.
    uint8_t cell_pixel(const emu::Frame& frame, int row, int column, int line, int dot) const;

    emu::Machine machine;
    emu::Binding binding;
    std::vector<emu::Frame> frames;
};

}  // namespace emutest
