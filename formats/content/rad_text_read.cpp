// Reads the score text back into a module's parts; every refusal names the text line.
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>

#include "formats/content/rad_score.h"
#include "formats/content/rad_text_format.h"

namespace radtools {
namespace {

constexpr int RadLastLine = 63;
// The pattern of the grid lines that follow a refused pattern header: they are passed
// over rather than each refused again.
constexpr int PatternRefused = -2;

// Holds what must outlast a single text line. A parsing method leaves a bad line by throwing
// through fail; rad_text_read catches that and hands it to refuse. What the line had stored before
// the throw stays, so parts counts only while refusals is 0.
struct TextReader {
    RadModuleParts parts;
    uint32_t line_number = 0;
    int pattern = -1;  // the pattern whose grid lines follow, -1 before the first
    int previous_line = -1;
    // Set by the pattern header, so a pattern whose grid holds no entries still counts as written.
    bool seen_pattern[RadPatternCount] = {};
    bool seen_signature = false, seen_speed = false, seen_order = false;

    const RadRefuse* refuse_to = nullptr;
    size_t refusals = 0;
    bool read_on = true;

    [[noreturn]] void fail(const std::string& rule) const { throw RadError({true, line_number}, rule); }
    // Once told to stop, nothing more is said.
    void refuse(const RadError& e) {
        if (!read_on) return;
        ++refusals;
        read_on = (*refuse_to)(e);
    }
    void refuse(const std::string& rule) { refuse(RadError({true, line_number}, rule)); }

    // Runs of white space count as one, so columns may be padded freely. No word is empty, which
    // is why callers may look at w[0][0] once there is a word.
    static std::vector<std::string> split(std::string_view s) {
        std::vector<std::string> words;
        std::istringstream in{std::string(s)};
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }

    // Leading zeros are fine, so "01" is 1. from_chars stops at the first character that is no
    // digit, hence the test of end: "12x" would otherwise pass as 12. An overflow shows in ec.
    int number(const std::string& word, int low, int high, const char* what) const {
        int v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        if (ec != std::errc() || end != word.data() + word.size() || v < low || v > high)
            fail(std::string(what) + " \"" + word + "\" is not " + std::to_string(low) + ".." + std::to_string(high));
        return v;
    }

    int hex_byte(const std::string& word) const {
        int v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v, 16);
        if (word.size() != 2 || ec != std::errc() || end != word.data() + 2)
            fail("register byte \"" + word + "\" is not two hex digits");
        return v;
    }

    // Works on the raw text, not on split words, so that runs of blanks between the quotes
    // survive. A backslash must begin \xNN: \x22 puts in a quote and \x5C a backslash.
    std::string quoted(std::string_view rest) const {
        size_t i = rest.find('"');
        if (i == std::string_view::npos) fail("expected a quoted text");
        std::string out;
        for (++i; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '"') {
                if (rest.find_first_not_of(" \t", i + 1) != std::string_view::npos)
                    fail("text after the closing quote");
                return out;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (i + 1 < rest.size() && rest[i + 1] == 'x' && i + 3 < rest.size() &&
                std::isxdigit(static_cast<unsigned char>(rest[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(rest[i + 3]))) {
                out.push_back(static_cast<char>(std::stoi(std::string(rest.substr(i + 2, 2)), nullptr, 16)));
                i += 3;
            } else {
                fail("escape is not \\xNN");
            }
        }
        fail("quoted text has no closing quote");
    }

    void signature(std::string_view rest) {
        const std::string s = quoted(rest);
        if (s.size() != 16) fail("signature is not 16 bytes");
        if (s.compare(0, 4, "RAD ") != 0) fail("signature does not start with \"RAD \"");
        std::memcpy(parts.signature.data(), s.data(), 16);
        seen_signature = true;
    }

    void description(std::string_view rest) {
        const std::string s = quoted(rest);
        if (s.find('\0') != std::string::npos) fail("description holds a 00h byte");
        parts.description = s;
        // Set even for an empty text, so "" and no description line remain different.
        parts.flags |= RadFlagDescription;
    }

    void instrument(const std::vector<std::string>& w) {
        if (w.size() != 13) fail("instrument needs a number and 11 register bytes");
        RadInstrument inst;
        inst.number = static_cast<uint8_t>(number(w[1], 1, 31, "instrument number"));
        inst.place = {true, line_number};
        for (int i = 0; i < 11; ++i) inst.registers[i] = static_cast<uint8_t>(hex_byte(w[2 + i]));
        parts.instruments.push_back(inst);
    }

    void order(const std::vector<std::string>& w) {
        if (seen_order) fail("second order list");
        // Set before the entries are read, so a list with a bad entry is not reported as missing
        // at the end as well.
        seen_order = true;
        for (size_t i = 1; i < w.size(); ++i) {
            // ">5" stores 5 with the jump marker set, a plain "5" stores pattern 5; a lone ">"
            // leaves an empty word that number refuses.
            if (w[i][0] == '>')
                parts.orders.push_back(
                    static_cast<uint8_t>(RadJumpMarker | number(w[i].substr(1), 0, 127, "jump target")));
            else
                parts.orders.push_back(static_cast<uint8_t>(number(w[i], 0, 31, "pattern number")));
            // Grows in step with orders, so entry i has its place at index i; rad_text_read relies
            // on that.
            parts.order_places.push_back({true, line_number});
        }
        if (parts.orders.empty()) fail("order list is empty");
    }

    // A grid runs to its line 63 (the writer gives every line): one that stops short is
    // a score cut inside it.
    void end_pattern() {
        if (pattern < 0 || previous_line == RadLastLine) return;
        // Uses refuse, not fail, so that the header of the next pattern, which brought the reader
        // here, is still read.
        refuse("pattern " + std::to_string(pattern) + " ends " +
               (previous_line < 0 ? std::string("without a grid line") : "at line " + std::to_string(previous_line)) +
               "; its grid runs to line 63 (is the score cut short?)");
    }

    void begin_pattern(const std::vector<std::string>& w) {
        end_pattern();
        pattern = PatternRefused;  // until its number is read
        previous_line = -1;
        // A failure from here on leaves PatternRefused in place, which makes grid_line pass over
        // the lines below.
        if (w.size() != 2) fail("pattern needs its number");
        const int read = number(w[1], 0, 31, "pattern number");
        if (seen_pattern[read]) fail("pattern " + w[1] + " is written twice");
        seen_pattern[read] = true;
        pattern = read;
    }

    // Builds the note byte: bit 7 is the instrument number's bit 4, bits 4 to 6 the octave, the
    // low four bits the note. With instrument 17, "C#4" gives 80h | 40h | 1 = C1h. "---" still
    // carries bit 7, or an instrument without a note would lose it.
    uint8_t note(const std::string& word, uint8_t instrument) const {
        const uint8_t high = instrument >= 16 ? 0x80 : 0;
        if (word == "---") return high;
        if (word.size() == 3 && word[0] == '=' && word[1] == '=' && word[2] >= '0' && word[2] <= '7')
            return static_cast<uint8_t>(high | ((word[2] - '0') << 4) | 15);
        for (int n = 0; n < 12; ++n) {
            // C (note 12) belongs to the block below its octave.
            const int low = n == 11 ? 1 : 0, high_octave = n == 11 ? 8 : 7;
            if (word.size() == 3 && word.compare(0, 2, RadNoteNames[n]) == 0 && word[2] >= '0' + low &&
                word[2] <= '0' + high_octave)
                return static_cast<uint8_t>(high | ((word[2] - '0' - low) << 4) | (n + 1));
        }
        // "?93": a note byte without a pitch (value 0, 13 or 14), as the writer spells it.
        if (word.size() == 3 && word[0] == '?') {
            int v = 0;
            const auto [end, ec] = std::from_chars(word.data() + 1, word.data() + 3, v, 16);
            // "?1D" passes, its low digit being 13; "?00" is refused, as a byte without any note
            // is spelt "---".
            const int n = v & 0x0F;
            if (ec == std::errc() && end == word.data() + 3 && (v & 0x7F) != 0 && (n == 0 || n == 13 || n == 14))
                return static_cast<uint8_t>(high | (v & 0x7F));
        }
        fail("note \"" + word + "\" is not a note name with octave 0..7 (C 1..8), ==octave, ?hex or ---");
    }

    // The first character is the effect in hexadecimal, the rest the parameter in decimal: "C40"
    // is effect 12 with 40, "1123" effect 1 with 123. "D5" is too short and must be "D05"; small
    // letters are refused.
    void effect(const std::string& word, RadEntry& e) const {
        if (word == "---") return;
        const char* letters = "0123456789ABCDEF";
        const char* at = word.empty() ? nullptr : std::strchr(letters, word[0]);
        if (!at || word[0] == '0' || word.size() < 3)
            fail("effect \"" + word + "\" is not an effect 1..F with a decimal parameter");
        e.inst_effect = static_cast<uint8_t>(e.inst_effect | (at - letters));
        e.parameter = static_cast<uint8_t>(number(word.substr(1), 0, 255, "effect parameter"));
    }

    // Takes note, instrument and effect. The instrument is read first because its number is split:
    // 17 puts 1 in the upper half of inst_effect and its remaining bit in the note byte.
    RadEntry entry(int channel, const std::vector<std::string>& w) const {
        RadEntry e;
        e.channel = static_cast<uint8_t>(channel);
        e.place = {true, line_number};
        const uint8_t inst = w[1] == "--" ? 0 : static_cast<uint8_t>(number(w[1], 1, 31, "instrument"));
        e.note = note(w[0], inst);
        e.inst_effect = static_cast<uint8_t>((inst & 0x0F) << 4);
        effect(w[2], e);
        return e;
    }

    RadLine begin_line(const std::string& number_text) {
        RadLine line;
        line.number = static_cast<uint8_t>(number(number_text, 0, 63, "line number"));
        line.place = {true, line_number};
        if (line.number <= previous_line)
            fail("line " + number_text + " is not after line " + std::to_string(previous_line));
        previous_line = line.number;
        return line;
    }

    // "12 ! 3 C-4 01 --- ! 1 ...": entries in the order they are stored.
    void listed_line(const std::vector<std::string>& w) {
        RadLine line = begin_line(w[0]);
        // Takes five words at a time, from 1, 6, 11 and so on; the test of i + 4 refuses a group
        // that breaks off.
        for (size_t i = 1; i < w.size(); i += 5) {
            if (w[i] != "!" || i + 4 >= w.size())
                fail("listed line needs \"! <channel> <note> <instrument> <effect>\" entries");
            line.entries.push_back(entry(number(w[i + 1], 0, 8, "channel"), {w[i + 2], w[i + 3], w[i + 4]}));
        }
        parts.patterns[pattern].lines.push_back(line);
    }

    void grid_line(std::string_view text) {
        if (pattern == PatternRefused) return;
        if (pattern < 0) fail("grid line outside a pattern");
        const auto words = split(text);
        if (words.size() > 1 && words[1] == "!") return listed_line(words);
        std::vector<std::string> fields;
        size_t start = 0;
        // Keeps empty fields, so "||" cannot shift the later cells to another channel. Nine bars
        // give ten fields.
        for (;;) {
            const size_t bar = text.find('|', start);
            fields.emplace_back(
                text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        if (fields.size() != RadChannelCount + 1) fail("grid line needs a line number and 9 cells");
        const auto head = split(fields[0]);
        if (head.size() != 1) fail("grid line needs a line number");
        RadLine line = begin_line(head[0]);
        for (int ch = 0; ch < RadChannelCount; ++ch) {
            const auto w = split(fields[1 + ch]);
            if (w.size() != 3) fail("cell of channel " + std::to_string(ch) + " needs note, instrument and effect");
            // An absent cell stores nothing, while "--- -- ---" stores an entry whose note and
            // effect are zero.
            if (w[0] == "..." && w[1] == ".." && w[2] == "...") continue;
            line.entries.push_back(entry(ch, w));
        }
        // A line without entries is not stored, though begin_line has counted it towards the full
        // grid.
        if (!line.entries.empty()) parts.patterns[pattern].lines.push_back(line);
    }

    void read_line(std::string_view text) {
        const auto w = split(text);
        // Only a # at the start makes a comment; further on it belongs to note names such as C#.
        if (w.empty() || w[0][0] == '#') return;
        const std::string& key = w[0];
        const std::string_view rest = text.substr(text.find(key) + key.size());
        if (std::isdigit(static_cast<unsigned char>(key[0]))) return grid_line(text);
        // Also true after a refused pattern header (-2): the other keywords have to stand before
        // the first pattern.
        if (pattern != -1 && key != "pattern") fail("\"" + key + "\" inside a pattern");
        if (key == "signature") return signature(rest);
        if (key == "description") return description(rest);
        if (key == "speed") {
            if (w.size() != 2) fail("speed needs one number");
            // Replaces the low five bits and keeps the upper three, so the speed and flag lines
            // may come in either order: 40h with speed 6 becomes 46h.
            parts.flags = static_cast<uint8_t>((parts.flags & 0xE0) | number(w[1], 0, 31, "speed"));
            seen_speed = true;
            return;
        }
        if (key == "slow-timer") {
            parts.flags |= 0x40;
            return;
        }
        if (key == "flag-bit-5") {
            parts.flags |= 0x20;
            return;
        }
        if (key == "instrument") return instrument(w);
        if (key == "order") return order(w);
        if (key == "pattern") return begin_pattern(w);
        fail("unknown keyword \"" + key + "\"");
    }
};

}  // namespace

RadModuleParts rad_text_read(std::string_view text, const RadRefuse& refuse) {
    TextReader r;
    r.refuse_to = &refuse;
    size_t start = 0;
    while (start < text.size() && r.read_on) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++r.line_number;
        std::string_view line = text.substr(start, end - start);
        // Left in, the carriage return would count as text after a closing quote.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a score saved with DOS line ends
        try {
            r.read_line(line);
        } catch (const RadError& e) {
            r.refuse(e);
        }
        start = end + 1;
    }
    if (!r.read_on) return r.parts;
    // Faults of the whole score are placed on the line after the last. The last pattern is closed
    // here, as no header follows it.
    ++r.line_number;
    r.end_pattern();
    // Waits until the end because the patterns stand below the order list. Jump entries are passed
    // over, and the range test guards the index into seen_pattern.
    for (size_t i = 0; i < r.parts.orders.size(); ++i) {
        const uint8_t o = r.parts.orders[i];
        if (!(o & RadJumpMarker) && o < RadPatternCount && !r.seen_pattern[o])
            r.refuse(RadError(r.parts.order_places[i], "order entry " + std::to_string(i) + " names pattern " +
                                                           std::to_string(o) + ", which has no grid"));
    }
    if (!r.seen_signature) r.refuse("no signature");
    if (!r.seen_speed) r.refuse("no speed");
    if (!r.seen_order) r.refuse("no order list");
    // The module's own rules are checked on a whole score only: parts left out by a
    // refused line would break them for no fault of their own.
    if (r.refusals == 0) {
        try {
            rad_check(r.parts);
        } catch (const RadError& e) {
            r.refuse(e);
        }
    }
    return r.parts;
}

RadModuleParts rad_text_read(std::string_view text) {
    std::optional<RadError> first;
    RadModuleParts parts = rad_text_read(text, [&](const RadError& e) {
        first = e;
        return false;
    });
    if (first) throw *first;
    return parts;
}

std::optional<std::vector<uint8_t>> rad_compile(std::string_view text, const RadRefuse& refuse) {
    bool refused = false;
    // The returned parts do not tell whether they are whole, so the wrapper notes that a refusal
    // came by and passes on the caller's answer.
    const RadModuleParts parts = rad_text_read(text, [&](const RadError& e) {
        refused = true;
        return refuse(e);
    });
    if (refused) return std::nullopt;
    std::vector<uint8_t> bytes = rad_write(parts);
    try {
        rad_read(bytes);  // the stored form must pass the validator as it stands
    } catch (const RadError& e) {
        refuse(e);
        return std::nullopt;
    }
    return bytes;
}

std::vector<uint8_t> rad_compile(std::string_view text) {
    std::optional<RadError> first;
    std::optional<std::vector<uint8_t>> bytes = rad_compile(text, [&](const RadError& e) {
        first = e;
        return false;
    });
    if (first) throw *first;
    // bytes is empty only after a refusal, and then first is set and thrown above.
    return *bytes;
}

}  // namespace radtools
