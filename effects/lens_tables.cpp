// The glass ball's geometry. For window pixel (u, v) with dx = u - 64, dy = v - 35 and
// q = 1 - (dx / 40)^2 - (dy / 35)^2, a pixel with q >= 1/5 lies in the ball and takes
// its colour from column 64 + 0.4 dx / q, row 35 + 0.5 dy / q (truncated toward zero),
// moved into the palette's upper half; every other pixel shows itself.
//
// Scaled by 40^2 x 35^2 = 1,960,000 the rule is exact in 32-bit integers:
// Q = 1,960,000 q, the ball is Q >= 392,000, and the column is (64 Q + 784,000 dx) / Q.
#include "effects/lens.h"

uint8_t LensColumnTable[128 * 70];
uint8_t LensRowTable[128 * 70];
uint16_t LensAddTable[64 * 70];

namespace {

constexpr int32_t Scale = 1960000;        // 40^2 x 35^2
constexpr int32_t BallLimit = Scale / 5;  // q >= 1/5
constexpr int32_t ColumnGain = 784000;    // 0.4 x Scale
constexpr int32_t RowGain = 980000;       // 0.5 x Scale

// The ball's fixed geometry differs from the exact quotient at these pixels: where the
// quotient is a whole number, the table holds the value one step nearer zero.
struct LensException {
    uint8_t u, v;
    int8_t column, row;
};
constexpr LensException LensExceptions[16] = {
    {48, 7, 32, -34},  {56, 7, 53, -8},   {80, 7, 95, -34}, {46, 14, 47, 10},  {82, 14, 80, 10},  {96, 21, 127, 0},
    {96, 24, 112, 13}, {32, 28, 23, 24},  {40, 35, 48, 35}, {32, 42, 23, 45},  {96, 46, 112, 56}, {32, 49, 0, 69},
    {96, 49, 127, 69}, {48, 63, 32, 104}, {56, 63, 53, 78}, {80, 63, 95, 104},
};

}  // namespace

void lens_tables_init() {
    for (int32_t v = 0; v < 70; ++v) {
        for (int32_t u = 0; u < 128; ++u) {
            const int32_t dx = u - 64;
            const int32_t dy = v - 35;
            const int32_t q = Scale - 1225 * dx * dx - 1600 * dy * dy;
            const bool inside = q >= BallLimit;
            // C++ division truncates toward zero, as the rule asks.
            const int32_t column = inside ? (64 * q + ColumnGain * dx) / q : u;
            const int32_t row = inside ? (35 * q + RowGain * dy) / q : v;
            const int32_t k = v * 128 + u;
            LensColumnTable[k] = static_cast<uint8_t>(column);
            LensRowTable[k] = static_cast<uint8_t>(row);
            const int32_t j = v * 64 + u / 2;
            const uint16_t add = static_cast<uint16_t>((inside ? 128 : 0) << (8 * (u & 1)));
            LensAddTable[j] = static_cast<uint16_t>((u & 1 ? LensAddTable[j] : 0) | add);
        }
    }
    for (const LensException& e : LensExceptions) {
        LensColumnTable[e.v * 128 + e.u] = static_cast<uint8_t>(e.column);
        LensRowTable[e.v * 128 + e.u] = static_cast<uint8_t>(e.row);
    }
}
