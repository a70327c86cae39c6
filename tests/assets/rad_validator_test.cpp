// The module validator and the score reader refuse each broken rule with one line that
// names the place: a byte offset in a module, a line in a score.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/assets/asset_fixture.h"
#include "formats/content/rad_score.h"

namespace {

using namespace radtools;

// Gives the tables one string to compare: the error's text with "m.rad" as the file name, or the
// word "accepted". An exception that is not a RadError passes through and fails the running test.
std::string refusal_of_module(const std::vector<uint8_t>& bytes) {
    try {
        rad_read(bytes);
    } catch (const RadError& e) {
        return e.describe("m.rad");
    }
    return "accepted";
}

std::string refusal_of_score(const std::string& text) {
    try {
        rad_compile(text);
    } catch (const RadError& e) {
        return e.describe("score.txt");
    }
    return "accepted";
}

// The tiny module's layout: instruments at 18 and 30, the list's end at 42, order
// length at 43, order entries at 44 and 45, offset table at 46, pattern 0 at 110:
// line 0 (110), entry ch 0 (111-114), entry ch 8 (115-117), line 5 (118), entries
// at 119-121 and 122-125.
struct ModuleCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    // The whole expected line, compared character for character: the refusal in the first table,
    // the first warning in the second.
    const char* message;
};

TEST(RadValidator, RefusesEachBrokenRuleAtItsOffset) {
    const std::vector<uint8_t> valid = rad_compile(assettest::tiny_score());
    // The cases index the module by literal offsets. A score that compiled to another length would
    // put the damage on the wrong bytes, so the test stops here.
    ASSERT_EQ(valid.size(), 126u);
    ASSERT_EQ(refusal_of_module(valid), "accepted");
    const ModuleCase cases[] = {
        {"signature", [](auto& m) { m[3] = '!'; }, "m.rad: offset 0x0000: signature does not start with \"RAD \""},
        {"version", [](auto& m) { m[16] = 0x11; }, "m.rad: offset 0x0010: version is not 10h"},
        {"header cut", [](auto& m) { m.resize(17); }, "m.rad: offset 0x0011: module ends inside the header"},
        {"description without end",
         [](auto& m) {
             // The top bit of byte 17 announces a description, which then starts at 18; the OR
             // keeps the other bits. The cut leaves bytes 18 and 19, neither of them 00h, so the
             // search for the terminator runs into the end at 20 (14h).
             m[17] |= 0x80;
             m.resize(20);
         },
         "m.rad: offset 0x0014: module ends inside the description (no 00h terminator)"},
        {"instrument 32", [](auto& m) { m[18] = 32; }, "m.rad: offset 0x0012: instrument number 32 is not 1..31"},
        {"empty order list", [](auto& m) { m[43] = 0; }, "m.rad: offset 0x002B: order list is empty (length 0)"},
        {"pattern 40", [](auto& m) { m[44] = 40; }, "m.rad: offset 0x002C: pattern number 40 is not 0..31"},
        {"jump first", [](auto& m) { m[44] = 0x81; }, "m.rad: offset 0x002C: first order entry is a jump marker"},
        {"jump too far", [](auto& m) { m[45] = 0x82; },
         "m.rad: offset 0x002D: jump target 2 is not below the order length"},
        {"jump to itself", [](auto& m) { m[45] = 0x81; },
         "m.rad: offset 0x002D: jump markers from position 1 lead round to each other and never to a pattern"},
        {"offset table cut", [](auto& m) { m.resize(60); },
         "m.rad: offset 0x003C: module ends inside the pattern offset table (14 of its 64 bytes)"},
        {"pattern offset",
         [](auto& m) {
             // Table entries are two bytes, low byte first. This makes 0005h, which lies before
             // the pattern data at 110.
             m[46] = 5;
             m[47] = 0;
         },
         "m.rad: offset 0x002E: pattern 0 offset lies outside the pattern data"},
        {"offset past the end",
         [](auto& m) {
             // Entry 1 becomes 1000h, or 4096, beyond the 126 bytes. The message names the entry's
             // own place, 46 + 2 = 48 (30h).
             m[48] = 0x00;
             m[49] = 0x10;
         },
         "m.rad: offset 0x0030: pattern 1 offset lies outside the pattern data"},
        {"line 64", [](auto& m) { m[110] = 64; }, "m.rad: offset 0x006E: line number 64 is not 0..63"},
        {"lines out of order", [](auto& m) { m[118] = 0x80; }, "m.rad: offset 0x0076: line 0 is not after line 0"},
        {"channel 9", [](auto& m) { m[111] = 0x09; }, "m.rad: offset 0x006F: channel 9 is not 0..8"},
        {"channel bits", [](auto& m) { m[111] = 0x20; }, "m.rad: offset 0x006F: channel byte bits 6-4 are not 0"},
        {"entry cut", [](auto& m) { m.resize(124); }, "m.rad: offset 0x007C: module ends inside a channel entry"},
        {"parameter cut", [](auto& m) { m.resize(125); },
         "m.rad: offset 0x007D: module ends inside a channel entry's parameter"},
    };
    for (const ModuleCase& c : cases) {
        std::vector<uint8_t> m = valid;
        c.damage(m);
        EXPECT_EQ(refusal_of_module(m), c.message) << c.what;
    }
}

TEST(RadValidator, AcceptsTheEdgesOfEachRange) {
    const std::vector<uint8_t> valid = rad_compile(assettest::tiny_score());
    const std::function<void(std::vector<uint8_t>&)> edges[] = {
        [](auto& m) {
            // The high half of this byte is instrument 1, the low half effect D, and byte 114 its
            // parameter. A parameter of 64, one more, is the warning case in the next test.
            m[113] = 0x1D;
            m[114] = 63;
        },                               // break to the last line
        [](auto& m) { m[112] = 0x7C; },  // octave 7, note 12
        [](auto& m) { m[112] = 0x01; },  // octave 0, note 1
        [](auto& m) { m[118] = 0xBF; },  // last stored line 63
        [](auto& m) {
            m[4] = 0;
            m[15] = 0xFF;
        },                               // bytes 4-15 are anything
        [](auto& m) { m[113] = 0x0F; },  // instrument 0, effect F with its parameter
    };
    for (size_t i = 0; i < std::size(edges); ++i) {
        std::vector<uint8_t> m = valid;
        edges[i](m);
        EXPECT_EQ(refusal_of_module(m), "accepted") << "case " << i;
    }
}

// What the player plays in its own defined way is accepted, with one warning line a
// kind that names the first place.
TEST(RadValidator, WarnsOfWhatThePlayerDefines) {
    const std::vector<uint8_t> valid = rad_compile(assettest::tiny_score());
    EXPECT_TRUE(formats::rad_warnings(rad_read(valid)).empty());
    // A warning about a channel entry names the entry's first byte, 6Fh, though the damage is at
    // 112, 113 or 114. The note byte has the octave in bits 4-6 and the note in the low four, so
    // 4Dh is octave 4 with note 13, one past the last pitch.
    const ModuleCase cases[] = {
        {"instrument twice", [](auto& m) { m[30] = 1; },
         "m.rad: offset 0x001E: instrument 1 is defined again; the player uses the last definition"},
        {"note 13", [](auto& m) { m[112] = 0x4D; },
         "m.rad: offset 0x006F: note value 13 has no pitch; the player keys the channel off"},
        {"note 14", [](auto& m) { m[112] = 0x4E; },
         "m.rad: offset 0x006F: note value 14 has no pitch; the player keys the channel off"},
        {"note 0 with octave", [](auto& m) { m[112] = 0x40; },
         "m.rad: offset 0x006F: note value 0 has no pitch; the player keys the channel off"},
        {"undefined instrument", [](auto& m) { m[113] = 0x2C; },
         "m.rad: offset 0x006F: instrument 2 is not defined; the player loads nothing for it"},
        {"undefined twice",
         [](auto& m) {
             // 2Ch keeps effect C, so the parameter at 114 still belongs to this entry; 20h has no
             // effect, so the entry at 119 stays three bytes long. The two finds fold into one
             // line with a count.
             m[113] = 0x2C;
             m[121] = 0x20;
         },
         "m.rad: offset 0x006F: instrument 2 is not defined; the player loads nothing for it (2 times)"},
        {"break to 64",
         [](auto& m) {
             m[113] = 0x1D;
             m[114] = 64;
         },
         "m.rad: offset 0x006F: pattern break to line 64 (not 0..63); the player ignores it"},
    };
    for (const ModuleCase& c : cases) {
        std::vector<uint8_t> m = valid;
        c.damage(m);
        // Checked first because the read below stands outside a try: a refusal there would throw
        // out of the test.
        ASSERT_EQ(refusal_of_module(m), "accepted") << c.what;
        // (Instrument 17 renamed 1 also leaves the notes that name 17 without one.)
        const auto warnings = formats::rad_warnings(rad_read(m));
        ASSERT_FALSE(warnings.empty()) << c.what;
        EXPECT_EQ(warnings[0].describe("m.rad"), c.message) << c.what;
    }
}

// A score can spell a note byte without a pitch, and every pattern the order list
// names has its grid when written, an empty one too.
TEST(RadScoreReader, NoteWithoutPitchAndEmptyNamedPatternComeBack) {
    std::string text = assettest::tiny_score();
    text.replace(text.find("C-5 01"), 6, "?4D 01");
    text.replace(text.find("order 0 >0"), 10, "order 0 2 >0");
    text += "pattern 2\n" + assettest::empty_line(63);
    const RadModuleParts parts = rad_text_read(text);
    EXPECT_EQ(parts.patterns[0].lines[0].entries[0].note, 0x4D);
    const std::string written = rad_text_write(parts);
    EXPECT_NE(written.find("?4D 01"), std::string::npos);
    EXPECT_NE(written.find("pattern 2\n"), std::string::npos);
    // The written text need not match the hand-made one, but reading and writing it again must
    // change nothing, and both readings must give the same module bytes.
    EXPECT_EQ(rad_text_write(rad_text_read(written)), written);
    EXPECT_EQ(rad_write(rad_text_read(written)), rad_write(parts));
}

// The score's eighth line in full. It is a search string, so it must match what tiny_score makes
// character for character. The last two cases swap it for the listed form, where an entry names
// its channel.
constexpr const char* Line8 =
    "05 | ==4 -- --- | D#2 01 205 | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...";

// Kept in a string of its own because the table stores bare pointers: c_str() of a temporary would
// dangle before the loop reads it.
const std::string Line63 = assettest::empty_line(63);

struct ScoreCase {
    const char* from;
    const char* to;
    const char* message;
};

TEST(RadScoreReader, RefusesEachBrokenRuleOnItsLine) {
    const std::string valid = assettest::tiny_score();
    ASSERT_EQ(refusal_of_score(valid), "accepted");
    const ScoreCase cases[] = {
        {"order 0 >0", "order >0 0", "score.txt:5: first order entry is a jump marker"},
        {"order 0 >0", "order 0 >2", "score.txt:5: jump target 2 is not below the order length"},
        {"order 0 >0", "order 0 32", "score.txt:5: pattern number \"32\" is not 0..31"},
        {"order 0 >0", "order", "score.txt:5: order list is empty"},
        {"order 0 >0", "order 0 3 >0", "score.txt:5: order entry 1 names pattern 3, which has no grid"},
        {"C-5 01", "?45 01",
         "score.txt:7: note \"?45\" is not a note name with octave 0..7 (C 1..8), ==octave, ?hex or ---"},
        {"\"RAD tiny", "\"RAX tiny", "score.txt:1: signature does not start with \"RAD \""},
        {"module \"", "module\"", "score.txt:1: signature is not 16 bytes"},
        {"speed 6", "speed 40", "score.txt:2: speed \"40\" is not 0..31"},
        {"01 10 1F", "01 1G 1F", "score.txt:3: register byte \"1G\" is not two hex digits"},
        {"C-5 01", "H-5 01",
         "score.txt:7: note \"H-5\" is not a note name with octave 0..7 (C 1..8), ==octave, ?hex or ---"},
        {"C-5 01", "C-0 01",
         "score.txt:7: note \"C-0\" is not a note name with octave 0..7 (C 1..8), ==octave, ?hex or ---"},
        {"05 |", "00 |", "score.txt:8: line 00 is not after line 0"},
        {"05 |", "64 |", "score.txt:8: line number \"64\" is not 0..63"},
        {"| A-4 17 ---", "", "score.txt:7: grid line needs a line number and 9 cells"},
        {"C40 |", "040 |", "score.txt:7: effect \"040\" is not an effect 1..F with a decimal parameter"},
        {"speed 6", "tempo 6", "score.txt:2: unknown keyword \"tempo\""},
        {"order 0 >0\n", "", "score.txt:9: no order list"},
        {Line63.c_str(), "",
         "score.txt:9: pattern 0 ends at line 5; its grid runs to line 63 (is the score cut short?)"},
        {"order 0 >0\n", "order 0 >0\npattern 1\n",
         "score.txt:7: pattern 1 ends without a grid line; its grid runs to line 63 (is the score cut short?)"},
        {"pattern 0\n", "", "score.txt:6: grid line outside a pattern"},
        {Line8, "05 ! 0 ==4 -- --- ! 9 D#2 01 205", "score.txt:8: channel \"9\" is not 0..8"},
        {Line8, "05 ! 0 ==4 -- --- ! 1 D#2 01",
         "score.txt:8: listed line needs \"! <channel> <note> <instrument> <effect>\" entries"},
    };
    for (const ScoreCase& c : cases) {
        std::string text = valid;
        const size_t at = text.find(c.from);
        // A stale search text would make replace throw at npos; the assertion names the case
        // instead. Where a text occurs more than once, the first match is the one damaged.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::strlen(c.from), c.to);
        EXPECT_EQ(refusal_of_score(text), c.message) << c.from << " -> " << c.to;
    }
}

}  // namespace
