// A bound emulated PC for the music layer's tests, with every OPL2 register write
// recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "pc/emu/machine.h"

namespace radtest {

struct OplWrite {
    uint8_t reg;
    uint8_t value;
    bool operator==(const OplWrite&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OplWrite& w);

// What loading test_instrument(carrier_level) onto `channel` writes: modulator then
// carrier in each register group from `modulator` (its 20h-group register; the carrier's
// is 3 above), the connection byte last.
std::vector<OplWrite> test_instrument_writes(uint8_t channel, uint8_t modulator, uint8_t carrier_level);

// A note keyed on by a line: a B0h write with the key-on bit after one without it.
struct NoteOn {
    int tick;
    uint8_t channel;
    uint8_t fnum_low;
    uint8_t key_block;
    bool operator==(const NoteOn&) const = default;
};
std::ostream& operator<<(std::ostream& out, const NoteOn& n);

class MusicTest : public ::testing::Test {
protected:
    MusicTest();
    explicit MusicTest(const emu::Config& config);

    // rad_load on a module that this fixture keeps alive; the loader's writes are dropped.
    bool load(std::vector<uint8_t> bytes);
    // Writes recorded since the last call.
    std::vector<OplWrite> take_writes();
    // One rad_tick and the writes it made.
    std::vector<OplWrite> tick();
    // `count` ticks; the notes keyed on, with the tick (from 0) that played them.
    std::vector<NoteOn> notes_on(int count, int first_tick = 0);
    uint8_t chip(uint8_t reg);  // the OPL2 register file

    emu::Machine machine;
    emu::Binding binding;
    std::vector<OplWrite> writes;
    std::vector<uint8_t> module;

private:
    uint8_t key_seen_[9] = {};
};

}  // namespace radtest
