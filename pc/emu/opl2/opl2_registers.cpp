// Register decoding: each group's handler stores the fields and refreshes what the
// sample loop derives from them.
#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {

const std::array<ChannelSlots, 9> kChannelSlots = {{
    {0, 3},
    {1, 4},
    {2, 5},
    {6, 9},
    {7, 10},
    {8, 11},
    {12, 15},
    {13, 16},
    {14, 17},
}};

const std::array<uint8_t, 18> kSlotChannel = {0, 1, 2, 0, 1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8, 6, 7, 8};

const std::array<int8_t, 32> kOffsetSlot = {
    0,  1,  2,  3,  4,  5,  -1, -1, 6,  7,  8,  9,  10, 11, -1, -1,
    12, 13, 14, 15, 16, 17, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

Core::Core() {
    for (int ch = 0; ch < 9; ++ch) update_channel(ch);
}

void Core::write(uint8_t index, uint8_t value) {
    registers_[index] = value;
    const uint8_t group = index & 0xE0;
    if (group >= 0x20 && group != 0xA0 && group != 0xC0) {
        // 20h-95h and E0h-F5h: operator registers.
        const int slot = kOffsetSlot[index & 0x1F];
        if (slot < 0) return;
        Operator& op = operators_[slot];
        switch (group) {
            case 0x20: write_20h(op, value); break;
            case 0x40: write_40h(op, value); break;
            case 0x60: write_60h(op, value); break;
            case 0x80: write_80h(op, value); break;
            case 0xE0: write_E0h(op, value); break;
            default: break;
        }
        update_operator(op, channels_[kSlotChannel[slot]]);
        return;
    }
    if (index >= 0xA0 && index <= 0xC8) {
        const int ch = index & 0x0F;
        if (index == 0xBD) return write_BDh(value);
        if (ch > 8) return;
        switch (index & 0xF0) {
            case 0xA0: write_A0h(ch, value); break;
            case 0xB0: write_B0h(ch, value); break;
            case 0xC0: write_C0h(ch, value); break;
            default: break;
        }
        return;
    }
    switch (index) {
        case 0x01: write_01h(value); break;
        case 0x02: timer1_.preset = value; break;
        case 0x03: timer2_.preset = value; break;
        case 0x04: write_04h(value); break;
        case 0x08: write_08h(value); break;
        default: break;
    }
}

// Bit 5 enables waveform writes; the other bits are LSI test bits, left unmodelled.
void Core::write_01h(uint8_t value) { waveform_enable_ = value & 0x20; }

// Bit 6 chooses which F-number bit splits the keyboard for key scale rate.
// Bit 7 is CSM mode: every timer 1 overflow keys all channels for one sample.
void Core::write_08h(uint8_t value) {
    csm_ = value & 0x80;
    note_select_ = value & 0x40;
    for (int ch = 0; ch < 9; ++ch) update_channel(ch);
}

void Core::write_BDh(uint8_t value) {
    deep_tremolo_ = value & 0x80;
    rhythm_ = value & 0x20;
    write_rhythm_keys();
    const bool deep_vibrato = value & 0x40;
    if (deep_vibrato != deep_vibrato_) {
        deep_vibrato_ = deep_vibrato;
        for (int ch = 0; ch < 9; ++ch) update_channel(ch);
    }
}

void Core::write_20h(Operator& op, uint8_t value) {
    op.tremolo = value & 0x80;
    op.vibrato = value & 0x40;
    op.sustain_hold = value & 0x20;
    op.key_scale_rate = value & 0x10;
    op.multiple = value & 0x0F;
    op.tremolo_mask = op.tremolo ? 0xFFFF : 0;
}

void Core::write_40h(Operator& op, uint8_t value) {
    op.key_scale_level = value >> 6;
    op.total_level = value & 0x3F;
}

void Core::write_60h(Operator& op, uint8_t value) {
    op.attack_rate = value >> 4;
    op.decay_rate = value & 0x0F;
}

void Core::write_80h(Operator& op, uint8_t value) {
    op.sustain_level = value >> 4;
    op.release_rate = value & 0x0F;
}

// Waveform writes are dropped unless 01h bit 5 is set; an operator keeps the waveform
// it has when the enable is cleared again.
void Core::write_E0h(Operator& op, uint8_t value) {
    if (waveform_enable_) op.waveform = value & 0x03;
}

void Core::write_A0h(int ch, uint8_t value) {
    Channel& c = channels_[ch];
    c.fnumber = (c.fnumber & 0x300) | value;
    update_channel(ch);
}

void Core::write_B0h(int ch, uint8_t value) {
    Channel& c = channels_[ch];
    c.fnumber = (c.fnumber & 0xFF) | ((value & 0x03) << 8);
    c.block = (value >> 2) & 0x07;
    c.key_on = value & 0x20;
    // The envelope sees the key at its next sample (opl2_envelope.h).
    operators_[kChannelSlots[ch].modulator].key = c.key_on;
    operators_[kChannelSlots[ch].carrier].key = c.key_on;
    update_channel(ch);
}

// The connection is turned into masks here so the sample loop runs one path for both.
void Core::write_C0h(int ch, uint8_t value) {
    Channel& c = channels_[ch];
    c.feedback = (value >> 1) & 0x07;
    c.additive = value & 0x01;
    c.feedback_mask = c.feedback ? -1 : 0;
    c.feedback_shift = c.feedback ? 9 - c.feedback : 0;
    c.modulation_mask = c.additive ? 0 : -1;
    c.output_mask = c.additive ? -1 : 0;
}

}  // namespace emu::opl2
