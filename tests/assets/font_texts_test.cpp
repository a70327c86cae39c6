// The column font and the two scroll texts as the scrollers read them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "assets/assets.h"
#include "tests/assets/asset_fixture.h"
#include "formats/content/board_settings.h"
#include "formats/content/font_source.h"

namespace {

using assettools::ColumnFont;

TEST(FontBlock, BytesAreClearOrSetAndTheBlankColumnIsClear) {
    for (int i = 0; i < FontColumnCount * 16; ++i) ASSERT_TRUE(Font[i] == 0x00 || Font[i] == 0xFF) << "byte " << i;
    for (int r = 0; r < 16; ++r) EXPECT_EQ(Font[FontBlankColumn * 16 + r], 0) << "row " << r;
}

// Glyphs are bold: every letter and digit has strokes at least two columns wide.
TEST(FontBlock, GlyphsAreBoldAndUseAllSixteenRows) {
    const ColumnFont font = assettools::font_parse(assettest::read_source("font.txt"), "font.txt");
    bool rows_used[16] = {};
    for (const auto& [name, g] : font.glyphs) {
        if (name == "space") continue;
        int widest_run = 0;
        for (int r = 0; r < 16; ++r) {
            int run = 0;
            for (int c = 0; c < g.width; ++c) {
                const bool set = font.bytes[(g.first + c) * 16 + r] != 0;
                rows_used[r] |= set;
                run = set ? run + 1 : 0;
                widest_run = std::max(widest_run, run);
            }
        }
        if (std::isalnum(static_cast<unsigned char>(name[0]))) {
            EXPECT_GE(widest_run, 3) << "glyph " << name;
        }
    }
    for (int r = 0; r < 16; ++r) EXPECT_TRUE(rows_used[r]) << "row " << r;
}

struct TextCase {
    const char* name;
    const uint16_t* first;
    const uint8_t* width;
    const uint16_t& count;  // set as the content loads
    const uint16_t& columns;
};

const TextCase Texts[] = {{"title", TitleTextFirst, TitleTextWidth, TitleTextCount, TitleTextColumns},
                          {"wave", WaveTextFirst, WaveTextWidth, WaveTextCount, WaveTextColumns}};

TEST(ScrollTexts, ReferencesLieInsideTheFontAndAddUpToTheColumnCounts) {
    for (const TextCase& t : Texts) {
        int sum = 0;
        for (int k = 0; k < t.count; ++k) {
            EXPECT_GE(t.width[k], 1) << t.name << " " << k;
            EXPECT_LE(t.first[k] + t.width[k], FontColumnCount) << t.name << " " << k;
            sum += t.width[k];
        }
        EXPECT_EQ(sum, t.columns) << t.name;
        // the column tables are indexed by 16-bit positions
        EXPECT_LE(320 + t.columns + 320, 0xFFFF) << t.name;
    }
}

// Read back through the font's glyph names, the embedded texts say what the sources
// say, with the board's telephone number in the wave text.
TEST(ScrollTexts, DecodeBackToTheirSourceText) {
    const ColumnFont font = assettools::font_parse(assettest::read_built_source("font.txt"), "font.txt");
    std::map<std::pair<int, int>, std::string> names;
    for (const auto& [name, g] : font.glyphs) names[{g.first, g.width}] = name == "space" ? " " : name;
    auto decode = [&](const TextCase& t) {
        std::string s;
        for (int k = 0; k < t.count; ++k) s += names.at({t.first[k], t.width[k]});
        return s;
    };
    const std::string title = decode(Texts[0]), wave = decode(Texts[1]);
    const auto board = assettools::board_read(assettest::read_built_source("board.txt"), "board.txt");
    EXPECT_NE(wave.find(board.phone), std::string::npos) << wave;
    if (assettest::own_content()) return;
    EXPECT_EQ(title.rfind("LUNA GROVE BBS", 0), 0u) << title;
    EXPECT_LT(title.size(), wave.size() / 8);
    EXPECT_NE(wave.find("LUNA GROVE"), std::string::npos);
    EXPECT_EQ(wave.find("{PHONE}"), std::string::npos);
}

}  // namespace
