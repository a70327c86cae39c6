// One channel entry of a line: key-off, instrument, key-on, then the entry's effect.
#include "music/opl.h"
#include "music/rad.h"

namespace {

constexpr uint8_t RadKeyOn = 0x20;
constexpr uint8_t RadEffectTonePortamento = 3;

bool rad_note_has_fnum(uint8_t n) { return n >= 1 && n <= 12; }

uint16_t rad_note_pitch(uint8_t octave, uint8_t n) {
    return static_cast<uint16_t>(octave * RadOctaveSteps + FNumberTable[n - 1] - RadFnumBase);
}

// Below 50 the volume falls by the parameter each tick; from 50 on it rises by
// parameter - 50 (so 50 itself is no slide).
int8_t rad_volume_slide_of(uint8_t parameter) {
    if (parameter < 50) {
        return static_cast<int8_t>(parameter);
    }
    return static_cast<int8_t>(static_cast<uint8_t>(0 - (parameter - 50)));
}

void rad_key_on(uint8_t channel, uint8_t octave, uint8_t n) {
    RadChannel& c = rad_channels[channel];
    uint16_t fnum = FNumberTable[n - 1];
    c.fnum_low = static_cast<uint8_t>(fnum & 0xFF);
    c.key_block = static_cast<uint8_t>(RadKeyOn | (octave << 2) | (fnum >> 8));
    opl_write(static_cast<uint8_t>(0xA0 + channel), c.fnum_low);
    opl_write(static_cast<uint8_t>(0xB0 + channel), c.key_block);
}

void rad_key_off(uint8_t channel) {
    RadChannel& c = rad_channels[channel];
    c.key_block = static_cast<uint8_t>(c.key_block & ~RadKeyOn);
    opl_write(static_cast<uint8_t>(0xB0 + channel), c.key_block);
}

// ---- The effect table: each returns the break it asks for, or RadNoBreak. ----

using RadEffect = uint8_t (*)(uint8_t channel, uint8_t parameter);

uint8_t rad_effect_none(uint8_t, uint8_t) { return RadNoBreak; }

uint8_t rad_effect_slide_up(uint8_t channel, uint8_t parameter) {
    rad_channels[channel].pitch_slide = static_cast<int8_t>(parameter);
    return RadNoBreak;
}

uint8_t rad_effect_slide_down(uint8_t channel, uint8_t parameter) {
    rad_channels[channel].pitch_slide = static_cast<int8_t>(static_cast<uint8_t>(0 - parameter));
    return RadNoBreak;
}

uint8_t rad_effect_tone_portamento(uint8_t channel, uint8_t parameter) {
    RadChannel& c = rad_channels[channel];
    if (parameter != 0) {
        c.porta_speed = parameter;
    }
    c.porta_active = 1;
    return RadNoBreak;
}

uint8_t rad_effect_portamento_volume_slide(uint8_t channel, uint8_t parameter) {
    RadChannel& c = rad_channels[channel];
    c.volume_slide = rad_volume_slide_of(parameter);
    c.porta_active = 1;
    return RadNoBreak;
}

uint8_t rad_effect_volume_slide(uint8_t channel, uint8_t parameter) {
    rad_channels[channel].volume_slide = rad_volume_slide_of(parameter);
    return RadNoBreak;
}

uint8_t rad_effect_set_volume(uint8_t channel, uint8_t parameter) {
    rad_set_volume(channel, parameter);
    return RadNoBreak;
}

uint8_t rad_effect_pattern_break(uint8_t, uint8_t parameter) {
    return parameter < RadLinesPerPattern ? parameter : RadNoBreak;
}

// Takes effect on the line that carries it: the line's length is set after it is played.
uint8_t rad_effect_set_speed(uint8_t, uint8_t parameter) {
    rad_player.speed = parameter;
    return RadNoBreak;
}

constexpr RadEffect RadEffectTable[16] = {
    rad_effect_none,                     // 0
    rad_effect_slide_up,                 // 1
    rad_effect_slide_down,               // 2
    rad_effect_tone_portamento,          // 3
    rad_effect_none,                     // 4
    rad_effect_portamento_volume_slide,  // 5
    rad_effect_none,                     // 6
    rad_effect_none,                     // 7
    rad_effect_none,                     // 8
    rad_effect_none,                     // 9
    rad_effect_volume_slide,             // A
    rad_effect_none,                     // B
    rad_effect_set_volume,               // C
    rad_effect_pattern_break,            // D
    rad_effect_none,                     // E
    rad_effect_set_speed,                // F
};

}  // namespace

uint8_t rad_play_note(uint8_t channel, uint8_t note, uint8_t inst_effect, uint8_t parameter) {
    uint8_t effect = inst_effect & 0x0F;
    uint8_t n = note & 0x0F;
    uint8_t octave = (note >> 4) & 0x07;
    if (note != 0) {
        // A tone portamento note is only a target: nothing is keyed, nothing loaded.
        if (effect == RadEffectTonePortamento) {
            if (rad_note_has_fnum(n)) {
                RadChannel& c = rad_channels[channel];
                c.porta_target = rad_note_pitch(octave, n);
                c.porta_active = 1;
                if (parameter != 0) {
                    c.porta_speed = parameter;
                }
            }
            return RadNoBreak;
        }
        rad_key_off(channel);
        uint8_t instrument = static_cast<uint8_t>(((note & 0x80) >> 3) | (inst_effect >> 4));
        if (instrument != 0) {
            rad_load_instrument(channel, instrument);
        }
        // Key-off (15) and the values without an F-number (0, 13, 14) stay keyed off.
        if (rad_note_has_fnum(n)) {
            rad_key_on(channel, octave, n);
        }
    }
    return RadEffectTable[effect](channel, parameter);
}
