// The score text and the module: the tune in assets/ round trips exactly, and the
// text form spells each field of an entry as stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "assets/assets.h"
#include "tests/assets/asset_fixture.h"
#include "formats/content/rad_score.h"

namespace {

using namespace radtools;

TEST(RadScore, TuneRoundTripsTextModuleTextExactly) {
    const std::string score = assettest::read_source("tune.txt");
    const std::vector<uint8_t> module = rad_compile(score);
    EXPECT_EQ(rad_text_write(rad_read(module)), score);
    EXPECT_EQ(rad_write(rad_read(module)), module);
}

TEST(RadScore, EmbeddedModuleIsTheCompiledScore) {
    if (std::filesystem::exists(assettest::built_source_path("tune.rad")))
        GTEST_SKIP() << "a module file is embedded instead";
    const std::vector<uint8_t> module = rad_compile(assettest::read_built_source("tune.txt"));
    EXPECT_EQ(std::vector<uint8_t>(RadModule, RadModule + RadModuleSize), module);
}

TEST(RadScore, EmbeddedModulePassesTheValidator) {
    EXPECT_NO_THROW(rad_read(std::vector<uint8_t>(RadModule, RadModule + RadModuleSize)));
}

// The tune's shape: speed 4 to 6, a loop through a jump marker into the order list,
// and 90 to 120 seconds for the first pass at 50 ticks a second.
TEST(RadScore, TuneLoopsThroughAJumpAndLastsNinetyToOneHundredTwentySeconds) {
    if (assettest::own_content()) GTEST_SKIP() << "another tune is embedded";
    const RadModuleParts parts = rad_read(std::vector<uint8_t>(RadModule, RadModule + RadModuleSize));
    EXPECT_GE(parts.speed(), 4);
    EXPECT_LE(parts.speed(), 6);
    ASSERT_TRUE(parts.orders.back() & RadJumpMarker);
    int patterns = 0;
    for (uint8_t o : parts.orders) patterns += !(o & RadJumpMarker);
    const double seconds = patterns * 64.0 * parts.speed() / 50.0;
    EXPECT_GE(seconds, 90.0);
    EXPECT_LE(seconds, 120.0);
}

// Drums (channels 0-2), bass (3) and a melody (lead 4 or bells 8) strike notes in every
// pattern the order list plays, so no section falls silent in one of them.
TEST(RadScore, EveryPlayedPatternHasDrumsBassAndMelody) {
    if (assettest::own_content()) GTEST_SKIP() << "another tune is embedded";
    const RadModuleParts parts = rad_read(std::vector<uint8_t>(RadModule, RadModule + RadModuleSize));
    for (uint8_t o : parts.orders) {
        if (o & RadJumpMarker) continue;
        int drums = 0, bass = 0, melody = 0;
        for (const RadLine& line : parts.patterns[o].lines)
            for (const RadEntry& e : line.entries) {
                const bool strikes = e.note_value() >= 1 && e.note_value() <= 12 && e.effect() != 3;
                if (!strikes) continue;
                const int ch = e.channel & 0x0F;
                drums += ch <= 2;
                bass += ch == 3;
                melody += ch == 4 || ch == 8;
            }
        EXPECT_GT(drums, 0) << "pattern " << int(o);
        EXPECT_GT(bass, 0) << "pattern " << int(o);
        EXPECT_GT(melody, 0) << "pattern " << int(o);
    }
}

TEST(RadScore, TinyScoreStoresEachFieldAsTheFormatSays) {
    const std::vector<uint8_t> m = rad_compile(assettest::tiny_score());
    const std::vector<uint8_t> head = {'R', 'A', 'D', ' ', 't', 'i', 'n', 'y',  ' ',
                                       'm', 'o', 'd', 'u', 'l', 'e', ' ', 0x10, 0x06};
    ASSERT_GE(m.size(), 18u + 25 + 3 + 64);
    EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 18), head);
    EXPECT_EQ(m[18], 1);
    EXPECT_EQ(m[30], 17);
    EXPECT_EQ(m[42], 0);  // end of the instrument list
    EXPECT_EQ(m[43], 2);  // order length
    EXPECT_EQ(m[44], 0);
    EXPECT_EQ(m[45], 0x80);  // jump to position 0
    const size_t pattern = m[46] | (m[47] << 8);
    EXPECT_EQ(pattern, 46u + 64);
    const std::vector<uint8_t> lines = {
        0x00,                  // line 0
        0x00, 0x4C, 0x1C, 40,  // ch 0: C-5 = block 4 note 12, instrument 1, C40
        0x88, 0xC9, 0x10,      // ch 8, last: A-4 with instrument 17 (bit 4 in the note byte)
        0x85,                  // line 5, the last
        0x00, 0x4F, 0x00,      // ch 0: key off in block 4
        0x81, 0x23, 0x12, 5,   // ch 1, last: D#2, instrument 1, portamento down 5
    };
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + pattern, m.end()), lines);
}

// A tracker may store a line's entries in any order, even one channel twice; the text
// then lists them in stored order, and the module comes back byte for byte.
TEST(RadScore, EntriesOutOfChannelOrderAreListedAndComeBackExactly) {
    RadModuleParts parts = rad_read(rad_compile(assettest::tiny_score()));
    auto& entries = parts.patterns[0].lines[1].entries;
    std::swap(entries[0], entries[1]);
    entries.push_back(entries[1]);
    const std::vector<uint8_t> module = rad_write(parts);
    const std::string text = rad_text_write(rad_read(module));
    EXPECT_NE(text.find("\n05 ! 1 D#2 01 205 ! 0 ==4 -- --- ! 0 ==4 -- ---\n"), std::string::npos) << text;
    EXPECT_EQ(rad_compile(text), module);
    EXPECT_EQ(rad_text_write(rad_text_read(text)), text);
}

TEST(RadScore, DosLineEndsReadTheSame) {
    std::string dos;
    for (char c : assettest::tiny_score()) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(rad_compile(dos), rad_compile(assettest::tiny_score()));
}

TEST(RadScore, DescriptionAndFlagBitsSurviveTheRoundTrip) {
    std::string score = assettest::tiny_score();
    score.insert(score.find("speed"), "description \"two\\x0Alines \\x22quoted\\x22 \\x5C\"\nslow-timer\nflag-bit-5\n");
    const RadModuleParts parts = rad_read(rad_compile(score));
    ASSERT_TRUE(parts.description);
    EXPECT_EQ(*parts.description, "two\nlines \"quoted\" \\");
    EXPECT_EQ(parts.flags, 0x80 | 0x40 | 0x20 | 6);
    const std::string text = rad_text_write(parts);
    EXPECT_EQ(rad_text_write(rad_text_read(text)), text);
}

}  // namespace
