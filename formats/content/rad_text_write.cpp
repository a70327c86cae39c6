// The score text: header fields, instruments, order list, then each pattern that holds
// lines or that the order list names as a grid of its 64 lines by the nine channels.
#include <cstdio>
#include <sstream>

#include "formats/content/rad_score.h"
#include "formats/content/rad_text_format.h"

namespace radtools {
namespace {

// Bytes outside 20h to 7Eh, the quote and the backslash become \x and two hex digits, so a line
// feed is written \x0A and the text stays on one line. The loop takes each byte as unsigned: a
// negative value would print as eight hex digits and overrun the two-digit form.
std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out + "\"";
}

// The mask keeps the value to two digits, which with the terminating zero fit the buffer.
std::string hex2(unsigned v) {
    char s[4];
    std::snprintf(s, sizeof s, "%02X", v & 0xFF);
    return s;
}

// Two is the least width, not the most: 7 gives "07" and 127 gives "127".
std::string dec2(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "%02u", v);
    return s;
}

// Instrument 0 means none. The usual cell is ten characters, such as "C-4 01 C40"; a parameter of
// 100 or more makes it one wider, since dec2 does not cut.
std::string cell_text(const RadEntry& e) {
    const uint8_t inst = e.instrument();
    const std::string instrument = inst ? dec2(inst) : "--";
    return rad_note_text(e.note) + " " + instrument + " " + rad_effect_text(e.effect(), e.parameter);
}

// Channels must strictly rise, so an equal one fails as well: 1, 3, 3 is refused at the second 3.
// Starting from -1 lets channel 0 come first.
bool in_channel_order(const RadLine& line) {
    int previous = -1;
    for (const RadEntry& e : line.entries) {
        if ((e.channel & RadChannelBits) <= previous) return false;
        previous = e.channel & RadChannelBits;
    }
    return true;
}

// A line whose entries are stored out of channel order (or twice for one channel) is
// written as a list in stored order: "12 ! 3 C-4 01 --- ! 1 ...".
void write_listed_line(std::ostringstream& out, const RadLine& line) {
    out << dec2(line.number);
    for (const RadEntry& e : line.entries) out << " ! " << int(e.channel & RadChannelBits) << " " << cell_text(e);
    out << "\n";
}

// The stored lines are matched to the 64 rows by one cursor, which moves on only when a row
// reaches the number of the line it stands at. The lines must therefore be in ascending order of
// number, each number once.
void write_pattern(std::ostringstream& out, int number, const RadPattern& pattern) {
    out << "\npattern " << number << "\n";
    out << "#  | ch 0       | ch 1       | ch 2       | ch 3       | ch 4       | ch 5       | ch 6       | ch 7       | ch 8\n";
    size_t next = 0;
    for (int l = 0; l < RadLinesPerPattern; ++l) {
        std::string cells[RadChannelCount];
        for (auto& c : cells) c = RadAbsentCell;
        if (next < pattern.lines.size() && pattern.lines[next].number == l) {
            const RadLine& line = pattern.lines[next++];
            // A grid row has one cell per channel and would lose both the stored order and a
            // second entry for a channel, so such a line is listed instead and its grid row is
            // skipped.
            if (!in_channel_order(line)) {
                write_listed_line(out, line);
                continue;
            }
            for (const RadEntry& e : line.entries) cells[e.channel & RadChannelBits] = cell_text(e);
        }
        out << dec2(l);
        for (const auto& c : cells) out << RadCellSeparator << c;
        out << "\n";
    }
}

}  // namespace

// The low four bits are the note and bits 4 to 6 the octave: 41h is "C#4", 4Ch is "C-5" and 4Fh is
// "==4". Bit 7 is left out of these forms, so C1h also reads "C#4".
std::string rad_note_text(uint8_t note) {
    if (note == 0) return "---";
    const uint8_t n = note & 0x0F, octave = (note >> 4) & 7;
    if (n == 15) return "==" + std::to_string(octave);
    // Note 12 is the C above the block's B, so it is named with the next octave.
    if (n >= 1 && n <= 12) return RadNoteNames[n - 1] + std::to_string(octave + (n == 12));
    // A note of 0, 13 or 14 in a byte that is not zero has no name; the whole byte is shown, 4Dh
    // as "?4D".
    return hex2(note).insert(0, 1, '?');
}

// With effect 0 the parameter is not shown, just as rad_write stores none for it. The effect must
// be below 16, as it indexes the sixteen digits directly.
std::string rad_effect_text(uint8_t effect, uint8_t parameter) {
    if (effect == 0) return "---";
    const char letter = "0123456789ABCDEF"[effect];
    return letter + dec2(parameter);
}

std::string rad_text_write(const RadModuleParts& parts) {
    std::ostringstream out;
    out << "# RAD 1.0 module as a score. Cells: note (C#4, stored as block 4 note 1; C-5 is\n"
           "# block 4 note 12; ==4 key off; --- none), instrument\n"
           "# (01..31; -- none), effect with decimal parameter (C40; --- none). \"... .. ...\"\n"
           "# marks a channel without an entry; a line without entries is not stored. A line\n"
           "# stored out of channel order is listed: \"12 ! 3 C-4 01 --- ! 1 ...\".\n";
    // The string is built from the whole range, so a zero byte in the signature is escaped and
    // does not end it.
    out << "signature " << quoted(std::string(parts.signature.begin(), parts.signature.end())) << "\n";
    if (parts.description) out << "description " << quoted(*parts.description) << "\n";
    out << "speed " << int(parts.speed()) << "\n";
    if (parts.flags & 0x40) out << "slow-timer\n";
    if (parts.flags & 0x20) out << "flag-bit-5\n";
    out << "\n#              c23 m20 c43 m40 c63 m60 c83 m80 C0  cE3 mE0\n";
    for (const RadInstrument& inst : parts.instruments) {
        out << "instrument " << dec2(inst.number);
        for (uint8_t r : inst.registers) out << "  " << hex2(r);
        out << "\n";
    }
    out << "\norder";
    for (uint8_t o : parts.orders) {
        if (o & RadJumpMarker)
            out << " >" << int(o & RadJumpTarget);
        else
            out << " " << int(o);
    }
    out << "\n";
    // Every pattern the order list names has its grid, an empty one too.
    bool named[RadPatternCount] = {};
    // Jump entries name a place in the order list and not a pattern, so they mark nothing here. A
    // number past the last pattern is still printed in the order line but gets no grid.
    for (uint8_t o : parts.orders)
        if (!(o & RadJumpMarker) && o < RadPatternCount) named[o] = true;
    for (int n = 0; n < RadPatternCount; ++n)
        if (named[n] || !parts.patterns[n].lines.empty()) write_pattern(out, n, parts.patterns[n]);
    return out.str();
}

}  // namespace radtools
