// The module validator that --module runs, on a table of damaged modules: each one is
// refused with the offset of the byte that breaks a rule, in one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/core/module_option.h"
#include "formats/content/rad_score.h"

namespace {

// Two patterns, the second the last thing in the file; one instrument; a description.
constexpr const char* kScore = R"(signature "RAD robust test "
description "d"
speed 6
instrument 01  21  31  4F  0A  F1  F2  53  74  05  00  00
order 0 1
pattern 0
00 | C-4 01 --- | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
10 | ==4 -- --- | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
63 | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
pattern 1
00 | D-4 01 C40 | E-4 01 --- | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
63 | --- -- D00 | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
)";

// Where the sections of kScore's module begin.
struct Layout {
    // The 16 signature bytes, the version byte at 16 and the flags byte at 17 come first. The
    // other offsets stay 0 until layout_of fills them in.
    uint32_t description = 18;
    uint32_t instruments = 0;
    uint32_t order_length = 0;
    uint32_t offset_table = 0;
    uint32_t pattern0 = 0;
    uint32_t pattern1 = 0;
};

// Walks the sections in file order, each start following from the one before. The 12 is an
// instrument's number and its 11 register bytes, so the instruments start at 20, the order length
// is at 33 and, with two order entries, the offset table begins at 36. The module must be
// undamaged, since the order length and the pattern offsets are read from its bytes.
Layout layout_of(const std::vector<uint8_t>& m) {
    Layout l;
    l.instruments = l.description + 2;        // "d" and its 00h
    l.order_length = l.instruments + 12 + 1;  // one instrument, then the 00h end
    l.offset_table = l.order_length + 1 + m[l.order_length];
    // Offsets are stored low byte first, two bytes for each pattern, so pattern 1's entry is at
    // table bytes 2 and 3.
    l.pattern0 = m[l.offset_table] | m[l.offset_table + 1] << 8;
    l.pattern1 = m[l.offset_table + 2] | m[l.offset_table + 3] << 8;
    return l;
}

// Compiled on the first call and then shared, so tests copy it before they change anything.
const std::vector<uint8_t>& good_module() {
    static const std::vector<uint8_t> bytes = radtools::rad_compile(kScore);
    return bytes;
}

// One way to spoil the good module and the refusal it must cause. Both functions get the layout of
// the undamaged module, but offset sees the bytes after the damage, which matters where the answer
// is the new size.
struct Broken {
    const char* name;
    std::function<void(std::vector<uint8_t>&, const Layout&)> damage;
    std::function<uint32_t(const std::vector<uint8_t>&, const Layout&)> offset;  // of the refusal
    const char* rule_part;
};

// Returns a new vector, so the result may be assigned back to m. size must not exceed m.size().
std::vector<uint8_t> cut(const std::vector<uint8_t>& m, uint32_t size) { return {m.begin(), m.begin() + size}; }

const std::vector<Broken>& broken_modules() {
    using M = std::vector<uint8_t>;
    using L = Layout;
    // A cut is refused at the new size, the offset of the first missing byte, and a bad value as a
    // rule where it stands. Two cases differ: a wrong signature is reported at 0 although byte 3
    // changes, and a missing bit 7 shows only at the end of the file. In an order entry bit 7
    // marks a jump to the position in the low bits: 0x81 at position 1 leads to itself, and 0x85
    // asks for position 5 in a list of two.
    static const std::vector<Broken> cases = {
        {"truncated in the signature", [](M& m, const L&) { m = cut(m, 10); }, [](const M&, const L&) { return 10u; },
         "inside the signature"},
        {"truncated before the flags", [](M& m, const L&) { m = cut(m, 17); }, [](const M&, const L&) { return 17u; },
         "inside the header"},
        {"truncated in the description", [](M& m, const L& l) { m = cut(m, l.description + 1); },
         [](const M&, const L& l) { return l.description + 1; }, "description"},
        {"truncated in an instrument", [](M& m, const L& l) { m = cut(m, l.instruments + 5); },
         [](const M&, const L& l) { return l.instruments + 5; }, "instrument's register bytes"},
        {"truncated before the instrument list's end", [](M& m, const L& l) { m = cut(m, l.order_length - 1); },
         [](const M&, const L& l) { return l.order_length - 1; }, "instrument list"},
        {"truncated in the order list", [](M& m, const L& l) { m = cut(m, l.order_length + 1); },
         [](const M&, const L& l) { return l.order_length + 1; }, "order list"},
        // Refused as a cut table, not for pattern 0's offset that lies past the cut.
        {"truncated in the offset table", [](M& m, const L& l) { m = cut(m, l.offset_table + 7); },
         [](const M&, const L& l) { return l.offset_table + 7; },
         "ends inside the pattern offset table (7 of its 64 bytes)"},
        {"truncated in the offset table's first entry", [](M& m, const L& l) { m = cut(m, l.offset_table + 1); },
         [](const M&, const L& l) { return l.offset_table + 1; }, "pattern offset table"},
        {"truncated in the last pattern's first line", [](M& m, const L& l) { m = cut(m, l.pattern1 + 3); },
         [](const M&, const L& l) { return l.pattern1 + 3; }, "channel entry"},
        {"truncated before the last entry's parameter", [](M& m, const L&) { m.pop_back(); },
         [](const M& m, const L&) { return static_cast<uint32_t>(m.size()); }, "parameter"},
        {"pattern offset past the end",
         [](M& m, const L& l) { m[l.offset_table + 2] = 0xF0, m[l.offset_table + 3] = 0x7F; },
         [](const M&, const L& l) { return l.offset_table + 2; }, "pattern 1 offset lies outside"},
        {"pattern offset inside the offset table",
         [](M& m, const L& l) { m[l.offset_table] = static_cast<uint8_t>(l.offset_table); },
         [](const M&, const L& l) { return l.offset_table; }, "pattern 0 offset lies outside"},
        {"jump marker to itself", [](M& m, const L& l) { m[l.order_length + 2] = 0x81; },
         [](const M&, const L& l) { return l.order_length + 2; }, "lead round to each other"},
        {"jump past the order list", [](M& m, const L& l) { m[l.order_length + 2] = 0x85; },
         [](const M&, const L& l) { return l.order_length + 2; }, "not below the order length"},
        {"order entry beyond pattern 31", [](M& m, const L& l) { m[l.order_length + 1] = 0x20; },
         [](const M&, const L& l) { return l.order_length + 1; }, "pattern number 32"},
        // Bit 7 of the line byte marks a pattern's last line; without it the reader
        // takes the bytes after the pattern (here: none) for another line.
        {"last line of the last pattern without bit 7", [](M& m, const L&) { m[m.size() - 5] &= 0x7F; },
         [](const M& m, const L&) { return static_cast<uint32_t>(m.size()); }, "pattern line"},
        {"line number beyond 63", [](M& m, const L& l) { m[l.pattern0] = 64; },
         [](const M&, const L& l) { return l.pattern0; }, "line number 64"},
        {"channel beyond 8", [](M& m, const L& l) { m[l.pattern0 + 1] = 0x89; },
         [](const M&, const L& l) { return l.pattern0 + 1; }, "channel 9"},
        {"version 1.1", [](M& m, const L&) { m[16] = 0x11; }, [](const M&, const L&) { return 16u; }, "version"},
        {"signature", [](M& m, const L&) { m[3] = '_'; }, [](const M&, const L&) { return 0u; }, "signature"},
    };
    return cases;
}

TEST(BrokenModule, TheGoodOneIsAccepted) {
    // An empty message means that the module is accepted.
    EXPECT_EQ(host::module_check(good_module(), "m.rad"), "");
    const Layout l = layout_of(good_module());
    // The layout the cases rely on: pattern 1 last, ending in line 63 with one D00 entry.
    ASSERT_GT(l.pattern1, l.pattern0);
    // The last line takes five bytes: line, channel, two for note, instrument and effect, and the
    // parameter. The cases that touch size - 5 or size - 1, or pop the last byte, depend on this.
    ASSERT_EQ(good_module()[good_module().size() - 5], 0x80 | 63);
}

TEST(BrokenModule, EachIsRefusedAtItsOffsetInOneLine) {
    for (const Broken& b : broken_modules()) {
        SCOPED_TRACE(b.name);
        std::vector<uint8_t> m = good_module();
        // Taken before the damage, because a cut may remove the very bytes that layout_of reads.
        const Layout l = layout_of(m);
        b.damage(m, l);
        const std::string message = host::module_check(m, "module m.rad");
        char where[32];
        // Here m is already damaged, so a case that answers m.size() gives the shortened length.
        // The colon in the text keeps a longer number from matching.
        std::snprintf(where, sizeof where, "offset 0x%04X: ", b.offset(m, l));
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(message.rfind("module m.rad: ", 0), 0u) << message;
        EXPECT_NE(message.find(where), std::string::npos) << message;
        EXPECT_NE(message.find(b.rule_part), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Pattern 1 ends the file with no spare bytes, so each shorter prefix lacks something the format
// needs, from the empty file up to one byte short. The full size is left out because it is the
// good module.
TEST(BrokenModule, EveryTruncationIsRefused) {
    const std::vector<uint8_t>& m = good_module();
    for (uint32_t size = 0; size < m.size(); ++size)
        EXPECT_NE(host::module_check(cut(m, size), "m"), "") << "cut to " << size << " bytes";
}

TEST(BrokenModule, LargerThanTheFormatAllows) {
    std::vector<uint8_t> m = good_module();
    // 65,536 bytes, one more than the limit; the added bytes are zeros.
    m.resize(0x10000);
    EXPECT_NE(host::module_check(m, "m").find("larger than 65535"), std::string::npos);
}

// What the player plays in its own defined way is accepted with a warning line.
TEST(BrokenModule, WhatThePlayerDefinesIsAcceptedWithAWarning) {
    using M = std::vector<uint8_t>;
    struct Case {
        const char* name;
        std::function<void(M&, const Layout&)> change;
        const char* warning_part;
    };
    // The high half of the byte at pattern0 + 3 is the instrument, so 0x20 asks for number 2 where
    // only 1 is defined. The note is the low half of the byte before it, and the mask keeps the
    // rest. The last byte of the file is the parameter of D00; 64 is one past the last line, 63.
    const Case cases[] = {
        {"undefined instrument", [](M& m, const Layout& l) { m[l.pattern0 + 3] = 0x20; },
         "instrument 2 is not defined"},
        {"note value 13", [](M& m, const Layout& l) { m[l.pattern0 + 2] = (m[l.pattern0 + 2] & 0xF0) | 13; },
         "note value 13"},
        {"break to line 64", [](M& m, const Layout&) { m[m.size() - 1] = 64; }, "pattern break to line 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M m = good_module();
        c.change(m, layout_of(m));
        std::vector<std::string> warnings;
        EXPECT_EQ(host::module_check(m, "module m.rad", &warnings), "");
        // Exactly one warning, and fatal otherwise, since the next checks read warnings[0].
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("module m.rad: offset 0x", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(c.warning_part), std::string::npos) << warnings[0];
    }
}

}  // namespace
