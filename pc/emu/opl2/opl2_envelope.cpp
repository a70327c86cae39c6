// The envelope generator: one step of one operator per sample.
#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {
namespace {

// An attack step of size 1, 2 or 4 moves the level by 1/8, 1/4 or 1/2 of its distance
// to 0 (the chip adds the inverted level shifted right).
constexpr std::array<uint8_t, 5> kAttackShift = {0, 3, 2, 0, 1};
constexpr uint16_t kMuteLevel = 504;
constexpr uint8_t kInstantAttack = 60;

void key_on(Operator& op) {
    op.state = EgState::attack;
    op.phase = 0;
    if (op.rate[0] >= kInstantAttack) op.level = 0;
}

}  // namespace

// A key-on starts the attack only from the release state, so a retrigger needs the key
// to be seen off for at least one sample; the level carries over from the release.
void Core::envelope_step(Operator& op) {
    if (op.key) {
        if (op.state == EgState::release) key_on(op);
    } else if (op.state != EgState::release) {
        op.state = EgState::release;
    }

    const uint8_t rate = op.rate[static_cast<int>(op.state)];
    const RateStep& step = kRateSteps[rate];
    if ((sample_ & step.mask) == 0) {
        const uint8_t size = step.sizes[(sample_ >> step.shift) & 7];
        if (op.state != EgState::attack) {
            op.level = static_cast<uint16_t>(op.level + size);
        } else if (size != 0 && rate < kInstantAttack) {
            // A rate raised to 60 or more during the attack freezes it.
            const int level = op.level;
            op.level = static_cast<uint16_t>(level + ((~level) >> kAttackShift[size]));
        }
    }

    if (op.state == EgState::attack && op.level == 0) op.state = EgState::decay;
    if (op.state == EgState::decay && (op.level >> 4) == op.sustain_band) op.state = EgState::sustain;
    if (op.state != EgState::attack && op.level >= kMuteLevel) op.level = 511;
}

}  // namespace emu::opl2
