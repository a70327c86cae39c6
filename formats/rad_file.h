// A RAD 1.0 module file held as its parts: the reader walks the stored bytes whole and
// the validator checks the rules about content, so that a module they accept can be
// handed to the intro's player, which reads it in place and trusts every offset in it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/rad_format.h"

namespace formats {

// Where a part came from: a byte offset in a module or a line number in a score text.
struct Place {
    bool in_text = false;
    uint32_t at = 0;
};

// A rule that the input breaks, with the place it was found.
class RadError : public std::runtime_error {
public:
    RadError(Place place, const std::string& rule);
    Place place;
    std::string rule;
    // "<name>: offset 0x01A2: <rule>" or "<name>:57: <rule>".
    std::string describe(std::string_view name) const;
};

// One channel entry, its bytes as stored: the parameter only counts when the effect is
// not 0.
struct RadEntry {
    uint8_t channel = 0;
    uint8_t note = 0;
    uint8_t inst_effect = 0;
    uint8_t parameter = 0;
    Place place;

    uint8_t effect() const { return inst_effect & 0x0F; }
    uint8_t note_value() const { return note & 0x0F; }
    uint8_t octave() const { return (note >> 4) & 0x07; }
    uint8_t instrument() const { return static_cast<uint8_t>(((note >> 7) << 4) | (inst_effect >> 4)); }
};

struct RadLine {
    uint8_t number = 0;
    std::vector<RadEntry> entries;
    Place place;
};

// A pattern without lines is stored with offset 0.
struct RadPattern {
    std::vector<RadLine> lines;
};

struct RadInstrument {
    uint8_t number = 0;
    std::array<uint8_t, RadInstrumentBytes> registers{};
    Place place;
};

struct RadModuleParts {
    std::array<uint8_t, 16> signature{};
    uint8_t version = RadVersion;
    uint8_t flags = 0;                       // RadFlagDescription follows `description`
    std::optional<std::string> description;  // without its 00h terminator
    std::vector<RadInstrument> instruments;  // in stored order
    std::vector<uint8_t> orders;
    std::vector<Place> order_places;
    std::array<RadPattern, RadPatternCount> patterns;

    uint8_t speed() const { return flags & RadFlagSpeed; }
};

// Walks the whole module against its size and returns its parts; throws RadError with
// the offset of the first byte that breaks a rule.
RadModuleParts rad_read(const std::vector<uint8_t>& bytes);

// The rules about content that hold for a module from either source: everything that
// would make the player read outside the module or its tables (instrument and pattern
// numbers, the first order entry, jump targets) or go round the order list for ever
// inside the interrupt (jump markers that lead only to jump markers).
void rad_check(const RadModuleParts& parts);

// What the module asks for that the player plays in its own defined way, one line a
// kind (at most five), each with its first place: notes naming an instrument that is
// not defined (nothing is loaded), pattern breaks to line 64 or more (ignored), note
// values 0, 13 and 14 (the channel is keyed off), instruments defined again (the last
// definition counts), jumps to a jump marker (followed).
std::vector<RadError> rad_warnings(const RadModuleParts& parts);

}  // namespace formats
