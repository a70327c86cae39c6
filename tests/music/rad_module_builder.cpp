/*
 * Collects the parts of a test module through chained setters and turns them into one byte image.
 * The setters only store values; build lays everything out in a single pass: header, optional
 * description, instrument records, order list, pattern table, pattern data. Setter order therefore
 * does not matter, except that instrument records keep the order of their calls. A second pattern
 * call with the same number replaces the first.
 */
#include "tests/music/rad_module_builder.h"

#include <stdexcept>

namespace radtest {

Entry note(uint8_t channel, uint8_t octave, uint8_t value, uint8_t instrument, uint8_t effect, uint8_t parameter) {
    return Entry{channel, octave, value, instrument, effect, parameter};
}

Entry effect(uint8_t channel, uint8_t effect, uint8_t parameter, uint8_t instrument) {
    return Entry{channel, 0, 0, instrument, effect, parameter};
}

Instrument test_instrument(uint8_t carrier_level) {
    Instrument bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(0x10 + i);
    }
    bytes[2] = carrier_level;
    return bytes;
}

ModuleBuilder& ModuleBuilder::speed(uint8_t ticks) {
    speed_ = ticks;
    return *this;
}

ModuleBuilder& ModuleBuilder::description(std::string text) {
    has_description_ = true;
    description_ = std::move(text);
    return *this;
}

ModuleBuilder& ModuleBuilder::flags(uint8_t raw) {
    // Replaces the flags byte alone. The description text is still written only if description()
    // was called, so a raw value with bit 7 set needs that call too.
    has_flags_override_ = true;
    flags_override_ = raw;
    return *this;
}

ModuleBuilder& ModuleBuilder::signature(std::string first16) {
    // Cut or padded to exactly 16 bytes, which keeps the version at offset 16 and the flags at 17.
    first16.resize(16, ' ');
    signature_ = std::move(first16);
    return *this;
}

ModuleBuilder& ModuleBuilder::version(uint8_t value) {
    version_ = value;
    return *this;
}

ModuleBuilder& ModuleBuilder::instrument(uint8_t number, Instrument bytes) {
    instruments_.emplace_back(number, bytes);
    return *this;
}

ModuleBuilder& ModuleBuilder::orders(std::vector<uint8_t> entries) {
    orders_ = std::move(entries);
    return *this;
}

ModuleBuilder& ModuleBuilder::pattern(uint8_t number, Pattern pattern) {
    patterns_[number] = std::move(pattern);
    return *this;
}

namespace {

void append_entry(std::vector<uint8_t>& out, const Entry& e, bool last) {
    out.push_back(static_cast<uint8_t>((e.channel & 0x0F) | (last ? 0x80 : 0)));
    // Instrument 17 at octave 4, note 12 gives CCh here (80h for instrument bit 4, 40h, 0Ch); the
    // low four instrument bits make 10h in the next byte.
    out.push_back(static_cast<uint8_t>(((e.instrument & 0x10) << 3) | ((e.octave & 7) << 4) | (e.note & 0x0F)));
    out.push_back(static_cast<uint8_t>(((e.instrument & 0x0F) << 4) | (e.effect & 0x0F)));
    if ((e.effect & 0x0F) != 0) {
        out.push_back(e.parameter);
    }
}

void append_pattern(std::vector<uint8_t>& out, const Pattern& p) {
    for (size_t l = 0; l < p.lines.size(); ++l) {
        const Line& line = p.lines[l];
        // The end of a line is marked on its last entry, so a line without entries could not be
        // ended.
        if (line.entries.empty()) {
            throw std::invalid_argument("a stored line holds at least one entry");
        }
        bool last_line = l + 1 == p.lines.size();
        out.push_back(static_cast<uint8_t>((line.number & 0x7F) | (last_line ? 0x80 : 0)));
        for (size_t e = 0; e < line.entries.size(); ++e) {
            append_entry(out, line.entries[e], e + 1 == line.entries.size());
        }
    }
    out.insert(out.end(), p.trailing.begin(), p.trailing.end());
}

}  // namespace

std::vector<uint8_t> ModuleBuilder::build() const {
    std::vector<uint8_t> out(signature_.begin(), signature_.end());
    out.push_back(version_);
    uint8_t flags = static_cast<uint8_t>((speed_ & 0x1F) | (has_description_ ? 0x80 : 0));
    out.push_back(has_flags_override_ ? flags_override_ : flags);
    if (has_description_) {
        out.insert(out.end(), description_.begin(), description_.end());
        out.push_back(0);
    }
    for (const auto& [number, bytes] : instruments_) {
        out.push_back(number);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(orders_.size()));
    out.insert(out.end(), orders_.begin(), orders_.end());
    // 32 two-byte offsets from the start of the module, low byte first. Pattern numbers must stay
    // below 32, and each start must fit in 16 bits. Patterns never given keep offset 0.
    size_t table = out.size();
    out.resize(out.size() + 64, 0);
    for (const auto& [number, pattern] : patterns_) {
        // Skipping here also drops the pattern's trailing bytes.
        if (pattern.lines.empty()) {
            continue;  // offset 0: a pattern that holds no lines
        }
        size_t start = out.size();
        out[table + 2 * number] = static_cast<uint8_t>(start & 0xFF);
        out[table + 2 * number + 1] = static_cast<uint8_t>(start >> 8);
        append_pattern(out, pattern);
    }
    return out;
}

}  // namespace radtest
