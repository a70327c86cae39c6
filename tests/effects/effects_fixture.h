// Fixtures for the effects' tests: the intro's effect state back at its load values,
// the Backdrop filled with a known pattern and put back afterwards, and an emulated PC
// for the tests that read the Screen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/emu/machine.h"

namespace effectstest {

// The effects' statics as the program loads them (tables that init fills stay as they are).
void reset_effect_state();

// A Backdrop pixel pattern in 0..127 with few repeats nearby, so that a wrong source
// offset shows as a wrong value.
uint8_t pattern_pixel(uint32_t offset);

class BackdropTest : public ::testing::Test {
protected:
    BackdropTest();
    ~BackdropTest() override;

    uint8_t backdrop(int column, int row) const;
    void fill_pattern(int first_row, int rows);

    std::vector<uint8_t> saved_picture_;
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
