// A RAD 1.0 module held as its parts, for the host-side tools: reading and validating the
// stored bytes, writing them, and the text score form that a person edits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace radtools {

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
    std::array<uint8_t, 11> registers{};
    Place place;
};

constexpr uint8_t RadJumpBit = 0x80;
constexpr int RadPatternCount = 32;
constexpr int RadLineCount = 64;
constexpr int RadChannelCount = 9;

struct RadModuleParts {
    std::array<uint8_t, 16> signature{};
    uint8_t version = 0x10;
    uint8_t flags = 0;                       // bit 7 (description) follows `description`
    std::optional<std::string> description;  // without its 00h terminator
    std::vector<RadInstrument> instruments;  // in stored order
    std::vector<uint8_t> orders;
    std::vector<Place> order_places;
    std::array<RadPattern, RadPatternCount> patterns;

    uint8_t speed() const { return flags & 0x1F; }
};

// Walks the whole module against its size and returns its parts; throws RadError with
// the offset of the first byte that breaks a rule.
RadModuleParts rad_read(const std::vector<uint8_t>& bytes);

// The rules about content that hold for a module from either source: note values,
// defined instruments, pattern breaks, order entries and jump targets.
void rad_check(const RadModuleParts& parts);

// The stored module: header, description, instruments, order list, pattern offset
// table, then the patterns in number order.
std::vector<uint8_t> rad_write(const RadModuleParts& parts);

// The score text; rad_text_read(rad_text_write(m)) gives m back, and for a score in
// its written form the text comes back unchanged.
std::string rad_text_write(const RadModuleParts& parts);
RadModuleParts rad_text_read(std::string_view text);

// Reads, checks, writes and reads back: the bytes of a valid module from a score.
std::vector<uint8_t> rad_compile(std::string_view text);

}  // namespace radtools
