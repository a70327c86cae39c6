// The pulse: the green of entry 6 swings between 63 and 3 in steps of 4. The level is
// kept in the Picture's palette itself; the four variants differ only in where the new
// colour goes.
#include "palette/pulse.h"

#include "palette/palette_bytes.h"
#include "pc/pc.h"

uint8_t pulse_falling = 1;

namespace {

using namespace palette;

constexpr uint16_t PulseGreenByte = 6 * 3 + 1;
constexpr uint16_t TwinFirstByte = 134 * 3;
constexpr uint16_t TwinGreenByte = TwinFirstByte + 1;
constexpr uint8_t PulseEntry = 6;
constexpr uint8_t TwinEntry = 134;
constexpr uint8_t WhiteTwinEntry = 132;  // the lens's copy of white, 4
constexpr uint8_t PulseStep = 4;
constexpr uint8_t PulseTop = 63;
constexpr uint8_t PulseRed = 63;
constexpr uint8_t PulseBlue = 0;

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Moves the level one step; false on a turning call, which changes only the direction.
bool pulse_advance() {
    uint8_t* palette = picture_palette();
    uint8_t level = palette[PulseGreenByte];
    if (pulse_falling == 0) {
        if (level + PulseStep > PulseTop) {
            pulse_falling = 1;
            return false;
        }
        palette[PulseGreenByte] = static_cast<uint8_t>(level + PulseStep);
        return true;
    }
    if (level < PulseStep) {
        pulse_falling = 0;
        return false;
    }
    palette[PulseGreenByte] = static_cast<uint8_t>(level - PulseStep);
    return true;
}

uint8_t pulse_level() { return picture_palette()[PulseGreenByte]; }

void dac_put(uint8_t entry, Rgb colour) {
    pc::out8(DacWriteIndexPort, entry);
    pc::out8(DacDataPort, colour.red);
    pc::out8(DacDataPort, colour.green);
    pc::out8(DacDataPort, colour.blue);
}

Rgb dac_get(uint8_t entry) {
    pc::out8(DacReadIndexPort, entry);
    Rgb colour;
    colour.red = pc::in8(DacDataPort);
    colour.green = pc::in8(DacDataPort);
    colour.blue = pc::in8(DacDataPort);
    return colour;
}

// Entry 132 is white's lens twin, so 63 minus each of its components is what the
// morph's tint takes away; the pulse colour loses the same for its own twin.
uint8_t darken(uint8_t base, uint8_t white_twin) {
    uint8_t loss = static_cast<uint8_t>(PulseTop - white_twin);
    return base > loss ? static_cast<uint8_t>(base - loss) : 0;
}

Rgb tinted_twin() {
    Rgb white = dac_get(WhiteTwinEntry);
    Rgb twin;
    twin.red = darken(PulseRed, white.red);
    twin.green = darken(pulse_level(), white.green);
    twin.blue = darken(PulseBlue, white.blue);
    return twin;
}

Rgb pulse_colour() { return Rgb{PulseRed, pulse_level(), PulseBlue}; }

}  // namespace

void opening_pulse_step() {
    if (!pulse_advance()) {
        return;
    }
    picture_palette()[TwinGreenByte] = pulse_level();
    dac_put(PulseEntry, pulse_colour());
}

// The fade-in computes every DAC entry from the palette, so the palette is enough.
void fade_in_pulse_step() {
    if (!pulse_advance()) {
        return;
    }
    picture_palette()[TwinGreenByte] = pulse_level();
}

void pulse_step() {
    if (!pulse_advance()) {
        return;
    }
    dac_put(PulseEntry, pulse_colour());
    dac_put(TwinEntry, tinted_twin());
}

// The fade-out sends the palette, faded, in its next frame.
void fade_out_pulse_step() {
    if (!pulse_advance()) {
        return;
    }
    Rgb twin = tinted_twin();
    uint8_t* palette = picture_palette();
    palette[TwinFirstByte] = twin.red;
    palette[TwinFirstByte + 1] = twin.green;
    palette[TwinFirstByte + 2] = twin.blue;
}
