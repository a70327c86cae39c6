// The per-tick work of every channel: pitch slide, volume slide, tone portamento.
#include "music/rad.h"

namespace {

// Signed arithmetic, so a slide stops at the ends of the usable range instead of
// wrapping round or carrying into the key-on bit.
void rad_pitch_slide_step(uint8_t channel, int8_t slide) {
    int32_t pitch = static_cast<int16_t>(rad_get_pitch(channel)) + slide;
    if (pitch < 0) {
        pitch = 0;
    } else if (pitch > RadPitchMax) {
        pitch = RadPitchMax;
    }
    rad_set_pitch(channel, static_cast<uint16_t>(pitch));
}

// Positive slides make the channel quieter, negative ones louder; both stop at the ends.
void rad_volume_slide_step(uint8_t channel, int8_t slide) {
    uint8_t volume = static_cast<uint8_t>((rad_channels[channel].carrier_level & 0x3F) ^ 0x3F);
    volume = static_cast<uint8_t>(volume - static_cast<uint8_t>(slide));
    if (slide < 0) {
        if (volume >= 64) {
            volume = 63;
        }
    } else if (volume & 0x80) {
        volume = 0;
    }
    rad_set_volume(channel, volume);
}

// Moves toward the target without overshooting; the arriving tick writes the target.
void rad_portamento_step(uint8_t channel) {
    RadChannel& c = rad_channels[channel];
    int8_t step = static_cast<int8_t>(c.porta_speed);
    uint16_t pitch = rad_get_pitch(channel);
    uint16_t target = c.porta_target;
    if (pitch == target) {
        c.porta_active = 0;
    } else if (pitch > target) {
        // Signed, so a step larger than the pitch itself lands on the target instead of
        // wrapping round to the top of the range.
        int32_t lower = static_cast<int32_t>(pitch) - step;
        if (lower <= target) {
            lower = target;
            c.porta_active = 0;
        }
        pitch = static_cast<uint16_t>(lower);
    } else {
        pitch = static_cast<uint16_t>(pitch + step);
        if (pitch >= target) {
            pitch = target;
            c.porta_active = 0;
        }
    }
    rad_set_pitch(channel, pitch);
}

}  // namespace

void rad_update_effects() {
    for (uint8_t channel = 0; channel < 9; ++channel) {
        const RadChannel& c = rad_channels[channel];
        if (c.pitch_slide != 0) {
            rad_pitch_slide_step(channel, c.pitch_slide);
        }
        if (c.volume_slide != 0) {
            rad_volume_slide_step(channel, c.volume_slide);
        }
        if (c.porta_active != 0) {
            rad_portamento_step(channel);
        }
    }
}
