// The tint cycle of the lens's half of the palette: 32 steps from the start colours
// (WorkPalette's upper half) to the target (the Picture palette's upper half), 16 steps
// of hold, then a fresh target. Entries 0-127 are never written.
#include "palette/morph.h"

#include "app/flags.h"
#include "assets/assets.h"
#include "palette/fades.h"
#include "palette/palette_bytes.h"
#include "pc/pc.h"
#include "vga/random.h"

namespace {

using namespace palette;

constexpr uint8_t HoldFirst = 32;
constexpr uint8_t CycleEnd = 48;
constexpr uint8_t TintCount = 9;
constexpr uint8_t LensFirstEntry = 128;

// One step's colours, computed first and then sent to the DAC in one burst.
uint8_t MorphDacBytes[HalfBytes];

}  // namespace

// The difference is signed and the shift arithmetic, so the value never passes the
// target from either side.
void morph_step() {
    int k = morph_phase;
    if (k >= HoldFirst && k < CycleEnd) {
        return;
    }
    if (k >= CycleEnd) {
        morph_phase = 0;
        morph_pick_target();
        k = 0;
    }
    const uint8_t* target = picture_palette();
    for (uint16_t j = UpperHalfFirstByte; j < PaletteBytes; ++j) {
        int s = WorkPalette[j];
        int t = target[j];
        MorphDacBytes[j - UpperHalfFirstByte] = static_cast<uint8_t>(s + (((t - s) * k) >> 5));
    }
    pc::out8(DacWriteIndexPort, LensFirstEntry);
    pc::out8_block(DacDataPort, MorphDacBytes, HalfBytes);
}

// Each cycle starts where the last one was aimed; the target is the picture's own
// colours less one tint, clamped at 0.
void morph_pick_target() {
    uint8_t* palette = picture_palette();
    for (uint16_t j = UpperHalfFirstByte; j < PaletteBytes; ++j) {
        WorkPalette[j] = palette[j];
    }
    const uint8_t* tint = MorphTintTable + random_below(TintCount) * 3;
    for (uint16_t j = 0; j < HalfBytes; ++j) {
        uint8_t own = palette[j];
        uint8_t less = tint[j % 3];
        palette[UpperHalfFirstByte + j] = own > less ? static_cast<uint8_t>(own - less) : 0;
    }
}
