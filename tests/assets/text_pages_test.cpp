// The Banner and the EndPage, cell by cell where their layout is fixed.
#include <gtest/gtest.h>

#include <string>

#include "assets/assets.h"
#include "tests/assets/asset_fixture.h"
#include "formats/content/board_settings.h"

namespace {

uint8_t ch(int r, int c) { return EndPage[2 * (r * 80 + c)]; }
uint8_t at(int r, int c) { return EndPage[2 * (r * 80 + c) + 1]; }

TEST(Banner, TwentyFiveBlanksThenTheNameBetweenBlinkingSeparators) {
    if (assettest::own_content()) GTEST_SKIP() << "the Banner holds another board's name";
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(Banner[2 * i], 0x20) << i;
        EXPECT_EQ(Banner[2 * i + 1], 0x07) << i;
    }
    const std::string name = "LUNA GROVE BBS";
    // Letter colours alternate over letters only: L U N A  G R O V E  B B S.
    const uint8_t colours[14] = {0x0E, 0x0A, 0x0E, 0x0A, 0x8C, 0x0E, 0x0A, 0x0E, 0x0A, 0x0E, 0x8C, 0x0A, 0x0E, 0x0A};
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(Banner[2 * (25 + 2 * k)], 0xFA) << k;
        EXPECT_EQ(Banner[2 * (25 + 2 * k) + 1], 0x8C) << k;
        EXPECT_EQ(Banner[2 * (26 + 2 * k)], static_cast<uint8_t>(name[k])) << k;
        EXPECT_EQ(Banner[2 * (26 + 2 * k) + 1], colours[k]) << k;
    }
    EXPECT_EQ(Banner[2 * 53], 0xFA);
    EXPECT_EQ(Banner[2 * 53 + 1], 0x8C);
}

// A shorter name than the longest leaves blanks either side in the Banner, which the
// title row fills with its triangles and blocks.
TEST(EndPage, TitleRowFramesTheBannerNameWithTrianglesAndBlinkingBlocks) {
    int first = 25, last = 53;
    while (Banner[2 * first] == 0x20 && Banner[2 * first + 1] == 0x07) ++first, --last;
    for (int c = 0; c < 80; ++c) {
        if (c >= first && c <= last) {
            EXPECT_EQ(ch(0, c), Banner[2 * c]) << c;
            EXPECT_EQ(at(0, c), Banner[2 * c + 1]) << c;
        } else if (c % 2) {
            EXPECT_EQ(ch(0, c), 0xDB) << c;
            EXPECT_EQ(at(0, c), 0xC0) << c;
        } else {
            EXPECT_EQ(ch(0, c), c < first ? 0x10 : 0x11) << c;
            EXPECT_EQ(at(0, c), 0x8C) << c;
        }
    }
}

TEST(EndPage, CallRowHoldsTheTelephoneNumberInLightCyanDigits) {
    // The words stand between the shades, on three of them either side at the most.
    std::string text;
    for (int c = 24; c <= 54; ++c) {
        if ((c <= 26 || c >= 52) && ch(1, c) == 0xB0 && at(1, c) == 0x01) continue;
        text.push_back(static_cast<char>(ch(1, c)));
        const bool digit = ch(1, c) >= '0' && ch(1, c) <= '9';
        EXPECT_EQ(at(1, c), digit ? 0x0B : 0x09) << c;
    }
    const auto board = assettools::board_read(assettest::read_built_source("board.txt"), "board.txt");
    EXPECT_NE(text.find(board.reach()), std::string::npos) << text;
    for (int c = 0; c < 80; ++c) {
        if (c <= 16 || c >= 63) {
            EXPECT_TRUE(ch(1, c) == 0xC4 || ch(1, c) == 0xC2) << c;
            EXPECT_TRUE(at(1, c) == 0x04 || at(1, c) == 0x0C) << c;
        } else if (c <= 21 || c >= 58) {
            EXPECT_EQ(ch(1, c), 0x20) << c;
        } else if (c <= 23 || c >= 55) {
            EXPECT_EQ(ch(1, c), 0xB0) << c;
            EXPECT_EQ(at(1, c), 0x01) << c;
        }
    }
}

// What the credits rows and their rules share: the end dots, the blinking blank, the
// junctions and the double line at column 45.
TEST(EndPage, CreditsAreFramedByRulesJoinedAtColumn45) {
    for (int r : {19, 23}) {
        EXPECT_EQ(ch(r, 0), 0xFA) << r;
        EXPECT_EQ(ch(r, 79), 0xFA) << r;
        EXPECT_EQ(ch(r, 77), 0x20) << r;
        EXPECT_EQ(at(r, 77), 0x84) << r;
        EXPECT_EQ(ch(r, 45), r == 19 ? 0xCB : 0xCA) << r;
    }
    for (int r = 20; r <= 22; ++r) {
        EXPECT_EQ(ch(r, 45), 0xBA) << r;
        EXPECT_EQ(at(r, 45), 0x04) << r;
    }
    for (int c = 14; c <= 24; ++c) EXPECT_EQ(at(19, c), 0x0C) << c;
    for (int c = 53; c <= 64; ++c) EXPECT_EQ(at(19, c), 0x0C) << c;
    for (int c : {14, 24, 53, 64}) EXPECT_EQ(ch(19, c), 0x20) << c;
}

TEST(EndPage, BlankRowBetweenTheBarsKeepsItsFiveBlocks) {
    for (int c = 0; c < 80; ++c) {
        const bool block = c == 19 || c == 20 || c == 41 || c == 59 || c == 60;
        if (block) {
            EXPECT_TRUE(ch(17, c) >= 0xDB && ch(17, c) <= 0xDF) << c;
            EXPECT_EQ(at(17, c), 0x0B) << c;
        } else {
            EXPECT_EQ(ch(17, c), 0x20) << c;
        }
    }
}

// The caption, place and year are centred words in their blues.
TEST(EndPage, CaptionPlaceAndYearAreCentredInBlue) {
    struct Row {
        int row;
        uint8_t colour;
    };
    for (Row r : {Row{2, 0x09}, Row{3, 0x09}, Row{4, 0x09}, Row{13, 0x01}, Row{14, 0x01}}) {
        int first = -1, last = -1;
        for (int c = 20; c < 60; ++c)
            if ((ch(r.row, c) >= 'A' && ch(r.row, c) <= 'Z') || (ch(r.row, c) >= '0' && ch(r.row, c) <= '9')) {
                if (first < 0) first = c;
                last = c;
                EXPECT_EQ(at(r.row, c), r.colour) << r.row << "," << c;
            }
        ASSERT_GE(first, 0) << r.row;
        EXPECT_LE(std::abs((first + last) - 79), 1) << "row " << r.row;
    }
}

}  // namespace
