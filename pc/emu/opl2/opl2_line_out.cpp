#include "pc/emu/opl2/opl2_line_out.h"

#include <algorithm>

namespace emu::opl2 {
namespace {

// 2^20 * (1 - exp(-2 pi 5 / 49716)): the held level follows the signal at 5 Hz.
constexpr int64_t kFollow = 663;

}  // namespace

// The held level tracks the signal's slow part, which the output leaves out. Once the
// signal rests at 0 the level ends a fraction of a step from 0, and the output is 0.
void LineOut::process(int16_t* samples, size_t count) {
    int64_t level = level_;
    for (size_t i = 0; i < count; ++i) {
        const int64_t in = int64_t{samples[i]} * 65536;
        level += ((in - level) * kFollow) >> 20;
        const int64_t out = samples[i] - ((level + 32768) >> 16);
        samples[i] = static_cast<int16_t>(std::clamp<int64_t>(out, -32768, 32767));
    }
    level_ = level;
}

}  // namespace emu::opl2
