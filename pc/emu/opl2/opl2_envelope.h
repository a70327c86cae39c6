// The envelope generator: one step of one operator per sample. Inline, as the sample
// loop calls it 18 times a sample.
#pragma once

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {
namespace envelope {

// An attack step of size 1, 2 or 4 moves the level by 1/8, 1/4 or 1/2 of its distance
// to 0 (the chip adds the inverted level shifted right).
constexpr std::array<uint8_t, 5> kAttackShift = {0, 3, 2, 0, 1};
constexpr uint16_t kMuteLevel = 504;
constexpr uint8_t kInstantAttack = 60;

inline void key_on(Operator& op) {
    op.state = EgState::attack;
    op.phase = 0;
    if (op.rate[0] >= kInstantAttack) op.level = 0;
}

}  // namespace envelope

// A key-on starts the attack only from the release state, so a retrigger needs the key
// to be seen off for at least one sample; the level carries over from the release.
// `counter_zeros` is the trailing zero count of the chip's envelope counter this sample
// (envelope_counter_zeros), which picks the rates that step.
inline void envelope_step(Operator& op, bool key, uint8_t counter_zeros) {
    if (key) {
        if (op.state == EgState::release) envelope::key_on(op);
    } else if (op.state != EgState::release) {
        op.state = EgState::release;
    }

    // Worked on in locals and stored once: the level and state share a word.
    EgState state = op.state;
    int level = op.level;
    const uint8_t rate = op.rate[static_cast<int>(state)];
    const uint8_t size = kEnvelopeSteps[rate][counter_zeros];
    if (state != EgState::attack) {
        level += size;
    } else if (size != 0 && rate < envelope::kInstantAttack) {
        // A rate raised to 60 or more during the attack freezes it.
        level += (~level) >> envelope::kAttackShift[size];
    }

    if (state == EgState::attack && level == 0) state = EgState::decay;
    if (state == EgState::decay && (level >> 4) == op.sustain_band) state = EgState::sustain;
    if (state != EgState::attack && level >= envelope::kMuteLevel) level = 511;
    op.level = static_cast<uint16_t>(level);
    op.state = state;
}

}  // namespace emu::opl2
