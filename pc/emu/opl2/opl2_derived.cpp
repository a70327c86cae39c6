// What the sample loop reads, derived from an operator's and its channel's registers:
// phase increments, effective envelope rates, the attenuation offset.
#include <algorithm>

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {
namespace {

// Vibrato offset per LFO position, as a shift of the F-number: the full step is its top
// three bits (deep) or top two, the half step one bit narrower.
constexpr std::array<int, 8> kVibratoSign = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<int, 8> kVibratoHalf = {0, 1, 0, 1, 0, 1, 0, 1};

uint32_t phase_increment(uint32_t fnumber, uint8_t block, uint8_t multiple) {
    return (((fnumber << block) >> 1) * kMultipleTimesTwo[multiple]) >> 1;
}

uint8_t effective_rate(uint8_t rate, int key_scale) {
    if (rate == 0) return 0;
    return static_cast<uint8_t>(std::min(63, 4 * rate + key_scale));
}

}  // namespace

void Core::update_channel(int ch) {
    const Channel& c = channels_[ch];
    update_operator(operators_[kChannelSlots[ch].modulator], c);
    update_operator(operators_[kChannelSlots[ch].carrier], c);
}

void Core::update_operator(Operator& op, const Channel& c) {
    for (int pos = 0; pos < 8; ++pos) {
        int fnumber = c.fnumber;
        if (op.vibrato) {
            const int offset = c.fnumber >> ((deep_vibrato_ ? 7 : 8) + kVibratoHalf[pos]);
            fnumber += kVibratoSign[pos] * offset;  // may pass 3FFh: the sum is a bit wider
        }
        op.increment[pos] = phase_increment(static_cast<uint32_t>(fnumber), c.block, op.multiple);
    }

    const int split_bit = (c.fnumber >> (note_select_ ? 8 : 9)) & 1;
    const int key_scale_number = 2 * c.block + split_bit;
    const int key_scale = op.key_scale_rate ? key_scale_number : key_scale_number >> 2;
    op.rate[static_cast<int>(EgState::attack)] = effective_rate(op.attack_rate, key_scale);
    op.rate[static_cast<int>(EgState::decay)] = effective_rate(op.decay_rate, key_scale);
    op.rate[static_cast<int>(EgState::release)] = effective_rate(op.release_rate, key_scale);
    op.rate[static_cast<int>(EgState::sustain)] = op.sustain_hold ? 0 : op.rate[static_cast<int>(EgState::release)];

    const int ksl_counts = std::max(0, kKeyScaleRom[c.fnumber >> 6] - 8 * (8 - c.block));
    op.level_offset = static_cast<uint16_t>(4 * op.total_level + ksl_counts * kKeyScaleUnits[op.key_scale_level]);
    op.sustain_band = op.sustain_level == 15 ? 31 : op.sustain_level;
}

}  // namespace emu::opl2
