// The validator: every field of the module is read against the module's size, so a
// damaged or truncated module is refused at the first byte that does not fit.
#include <cstring>

#include "formats/rad_file.h"

namespace formats {
namespace {

// Every read of the module goes through `byte`, which holds the one bounds check. The bytes are
// kept by reference, so the vector must outlive the Reader.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    uint8_t byte(uint32_t at, const char* what) const {
        if (at >= bytes_.size()) fail(at, std::string("module ends inside ") + what);
        return bytes_[at];
    }
    uint16_t word(uint32_t at, const char* what) const {
        // Low byte first: 34h 12h reads as 1234h.
        return static_cast<uint16_t>(byte(at, what) | (byte(at + 1, what) << 8));
    }
    [[noreturn]] void fail(uint32_t at, const std::string& rule) const { throw RadError({false, at}, rule); }
    size_t size() const { return bytes_.size(); }

private:
    const std::vector<uint8_t>& bytes_;
};

// Returns the offset just past the terminator, where the instrument list begins.
uint32_t read_description(const Reader& in, RadModuleParts& parts, uint32_t p) {
    std::string text;
    for (;; ++p) {
        const uint8_t b = in.byte(p, "the description (no 00h terminator)");
        if (b == 0) break;
        text.push_back(static_cast<char>(b));
    }
    // Set even when the text is empty, so a description of no characters stays distinct from none.
    parts.description = text;
    return p + 1;
}

// Returns the offset past the 00h that ends the list. A number that occurs twice is kept both
// times, in stored order.
uint32_t read_instruments(const Reader& in, RadModuleParts& parts, uint32_t p) {
    for (;;) {
        const uint8_t n = in.byte(p, "the instrument list (no 00h end)");
        if (n == 0) return p + 1;
        if (n > 31) in.fail(p, "instrument number " + std::to_string(n) + " is not 1..31");
        RadInstrument inst;
        inst.number = n;
        inst.place = {false, p};
        for (int i = 0; i < RadInstrumentBytes; ++i)
            inst.registers[i] = in.byte(p + 1 + i, "an instrument's register bytes");
        parts.instruments.push_back(inst);
        p += 1 + RadInstrumentBytes;
    }
}

// The length is one byte, so at most 255 entries follow. What they hold is left to rad_check,
// since a jump target can only be judged against the whole list.
uint32_t read_orders(const Reader& in, RadModuleParts& parts, uint32_t p) {
    const uint8_t length = in.byte(p, "the order list length");
    if (length == 0) in.fail(p, "order list is empty (length 0)");
    for (uint32_t i = 0; i < length; ++i) {
        parts.orders.push_back(in.byte(p + 1 + i, "the order list"));
        parts.order_places.push_back({false, p + 1 + i});
    }
    return p + 1 + length;
}

// Moves p past the entry, which takes three bytes or four: inst_effect 20h has effect 0 and ends
// there, while 2Ah has effect 10 and a parameter byte after it.
RadEntry read_entry(const Reader& in, uint32_t& p) {
    RadEntry e;
    e.place = {false, p};
    e.channel = in.byte(p, "a channel entry");
    if (e.channel & 0x70) in.fail(p, "channel byte bits 6-4 are not 0");
    if ((e.channel & RadChannelBits) >= RadChannelCount)
        in.fail(p, "channel " + std::to_string(e.channel & RadChannelBits) + " is not 0..8");
    e.note = in.byte(p + 1, "a channel entry");
    e.inst_effect = in.byte(p + 2, "a channel entry");
    p += 3;
    if (e.effect() != 0) e.parameter = in.byte(p++, "a channel entry's parameter");
    return e;
}

// A pattern carries no length; it ends at the line marked as last. Line numbers must rise and stay
// below 64, so there are at most 64 lines before the walk ends or is refused.
void read_pattern(const Reader& in, RadPattern& pattern, uint32_t p) {
    int previous = -1;
    for (;;) {
        RadLine line;
        line.place = {false, p};
        const uint8_t line_byte = in.byte(p, "a pattern line");
        line.number = line_byte & RadLineNumber;
        if (line.number > 63) in.fail(p, "line number " + std::to_string(line.number) + " is not 0..63");
        if (line.number <= previous)
            in.fail(p, "line " + std::to_string(line.number) + " is not after line " + std::to_string(previous));
        previous = line.number;
        ++p;
        for (;;) {
            const RadEntry e = read_entry(in, p);
            line.entries.push_back(e);
            // Tested after the entry is stored, because the marked entry still belongs to the
            // line; a line therefore holds at least one.
            if (e.channel & RadLastEntry) break;
        }
        pattern.lines.push_back(line);
        // The mark sits in the line's first byte but acts only here, once the line's entries have
        // been read.
        if (line_byte & RadLastLine) return;
    }
}

}  // namespace

// The sections have no fixed offsets after the header: each helper returns where the next one
// starts, so their order must stay as it is. Only the patterns are reached through stored offsets.
RadModuleParts rad_read(const std::vector<uint8_t>& bytes) {
    Reader in(bytes);
    RadModuleParts parts;
    // Comes before any walking; the place given is the first byte beyond the limit.
    if (bytes.size() > RadLargestModule) in.fail(RadLargestModule, "module is larger than 65535 bytes");
    for (int i = 0; i < 16; ++i) parts.signature[i] = in.byte(i, "the signature");
    if (std::memcmp(parts.signature.data(), "RAD ", 4) != 0) in.fail(0, "signature does not start with \"RAD \"");
    parts.version = in.byte(RadVersionOffset, "the header");
    if (parts.version != RadVersion) in.fail(RadVersionOffset, "version is not 10h");
    parts.flags = in.byte(RadFlagsOffset, "the header");
    uint32_t p = RadDescriptionOffset;
    if (parts.flags & RadFlagDescription) p = read_description(in, parts, p);
    p = read_instruments(in, parts, p);
    p = read_orders(in, parts, p);
    const uint32_t table = p;
    const uint32_t data_start = table + 2 * RadPatternCount;
    // The whole table first: a module cut inside it is refused as that, not for the
    // offsets of the patterns it no longer holds.
    if (data_start > bytes.size())
        in.fail(static_cast<uint32_t>(bytes.size()), "module ends inside the pattern offset table (" +
                                                         std::to_string(bytes.size() - table) + " of its 64 bytes)");
    for (int n = 0; n < RadPatternCount; ++n) {
        const uint16_t offset = in.word(table + 2 * n, "the pattern offset table");
        // Leaves the pattern without lines, which is how an unused one is stored.
        if (offset == 0) continue;
        // Pattern data starts right after the table, so a smaller offset would read header,
        // instruments or orders as notes. Two entries may share an offset; the pattern is then
        // read into both.
        if (offset < data_start || offset >= bytes.size())
            in.fail(table + 2 * n, "pattern " + std::to_string(n) + " offset lies outside the pattern data");
        read_pattern(in, parts.patterns[n], offset);
    }
    // Runs last because its rules need the complete order list and patterns; a module that breaks
    // one is refused like a damaged one.
    rad_check(parts);
    return parts;
}

}  // namespace formats
