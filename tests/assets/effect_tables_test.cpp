// Fixed tables kept as data: a slip of a digit here would show as a wrong tint or a
// wrongly coloured scroll row.
#include <gtest/gtest.h>

#include <vector>

#include "assets/assets.h"

namespace {

TEST(EffectTables, MorphTintsSubtractOneOrTwoComponents) {
    const std::vector<uint8_t> expected = {0, 0,  0, 0,  0, 40, 0,  40, 0,  0,  40, 40, 40, 0,
                                           0, 40, 0, 40, 0, 24, 48, 0,  48, 24, 20, 0,  40};
    EXPECT_EQ(std::vector<uint8_t>(MorphTintTable, MorphTintTable + 27), expected);
}

TEST(EffectTables, WaveRowsRunDownTheScrollRampWithDoubledEnds) {
    const std::vector<uint8_t> expected = {115, 115, 116, 117, 118, 119, 120, 121,
                                           121, 122, 123, 124, 125, 126, 127, 127};
    EXPECT_EQ(std::vector<uint8_t>(WaveColourTable, WaveColourTable + 16), expected);
}

}  // namespace
