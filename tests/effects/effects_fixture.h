// Fixtures for the effects' tests: the Backdrop filled with a known pattern, and an
// emulated PC for the tests that read the Screen. Each test starts from the intro's
// state at load (the suites' main puts it back).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/emu/machine.h"

namespace effectstest {

// A Backdrop pixel pattern in 0..127 with few repeats nearby, so that a wrong source
// offset shows as a wrong value.
uint8_t pattern_pixel(uint32_t offset);

class BackdropTest : public ::testing::Test {
protected:
    uint8_t backdrop(int column, int row) const;
    void fill_pattern(int first_row, int rows);
};

// A bound machine in mode 13h that keeps the last displayed frame.
class ScreenTest : public BackdropTest {
protected:
    ScreenTest();

    // Waits for the next refresh and returns the displayed indices (320 x 200).
    const std::vector<uint8_t>& screen();

    emu::Machine machine;
    emu::Binding binding;
    std::optional<emu::Frame> last_frame_;
};

}  // namespace effectstest
