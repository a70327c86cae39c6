// Crafted RAD 1.0 modules for the player's tests: a case names its lines and entries,
// the builder lays out the bytes (last-entry and last-line bits included).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace radtest {

struct Entry {
    uint8_t channel = 0;
    uint8_t octave = 0;
    uint8_t note = 0;        // 0 none, 1..12 semitones, 15 key off (any 0..15 allowed)
    uint8_t instrument = 0;  // 0..31; bit 4 goes into the note byte
    uint8_t effect = 0;
    uint8_t parameter = 0;  // stored only when effect is not 0
};

// A note, optionally with instrument and effect.
Entry note(uint8_t channel, uint8_t octave, uint8_t value, uint8_t instrument = 0, uint8_t effect = 0,
           uint8_t parameter = 0);
// An entry with no note (note byte 0, unless the instrument has bit 4).
Entry effect(uint8_t channel, uint8_t effect, uint8_t parameter, uint8_t instrument = 0);

struct Line {
    uint8_t number;
    std::vector<Entry> entries;
};

struct Pattern {
    std::vector<Line> lines = {};
    std::vector<uint8_t> trailing = {};  // raw bytes laid out right after the pattern's data
};

using Instrument = std::array<uint8_t, 11>;

// Bytes 0..10 are 10h + the byte's index, except byte 2 (the carrier level), so every
// register written by an instrument load can be told apart.
Instrument test_instrument(uint8_t carrier_level = 0x05);

class ModuleBuilder {
public:
    ModuleBuilder& speed(uint8_t ticks);            // flags bits 4-0
    ModuleBuilder& description(std::string text);   // sets flags bit 7
    ModuleBuilder& flags(uint8_t raw);              // overrides speed and description bit
    ModuleBuilder& signature(std::string first16);  // bytes 0-15 (padded with blanks)
    ModuleBuilder& version(uint8_t value);
    ModuleBuilder& instrument(uint8_t number, Instrument bytes);
    ModuleBuilder& orders(std::vector<uint8_t> entries);
    ModuleBuilder& pattern(uint8_t number, Pattern pattern);

    std::vector<uint8_t> build() const;

private:
    std::string signature_ = "RAD by test     ";
    uint8_t version_ = 0x10;
    uint8_t speed_ = 1;
    bool has_flags_override_ = false;
    uint8_t flags_override_ = 0;
    bool has_description_ = false;
    std::string description_;
    std::vector<std::pair<uint8_t, Instrument>> instruments_;
    std::vector<uint8_t> orders_ = {0};
    std::map<uint8_t, Pattern> patterns_;
};

}  // namespace radtest
