// The SineTable against its rule: 127 x sin rounded over one period of 256, then the
// first quarter again.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/sine.h"

namespace {

TEST(SineTable, EqualsTheRoundedSineOverOnePeriod) {
    for (int i = 0; i < 256; ++i) {
        const double exact = 127.0 * std::sin(2.0 * std::numbers::pi * i / 256.0);
        EXPECT_EQ(SineTable[i], static_cast<int>(std::lround(exact))) << "entry " << i;
    }
}

TEST(SineTable, RepeatsItsFirstQuarterPastTheEnd) {
    for (int i = 256; i < 320; ++i) EXPECT_EQ(SineTable[i], SineTable[i - 256]) << "entry " << i;
}

TEST(SineTable, HasItsKnownLandmarks) {
    const int8_t start[] = {0, 3, 6, 9, 12, 16, 19, 22};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(SineTable[i], start[i]);
    EXPECT_EQ(SineTable[64], 127);
    EXPECT_EQ(SineTable[128], 0);
    EXPECT_EQ(SineTable[192], -127);
}

}  // namespace
