// The band's Backdrop rows, cleared every frame and copied whole to the Screen.
#include "assets/assets.h"
#include "effects/block.h"
#include "effects/stars.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t BandOffset = 161 * 320;  // rows 161 to 198
constexpr uint16_t BandBytes = 38 * 320;
constexpr uint16_t FramedBandOffset = 160 * 320;  // rows 160 to 199, with the frame lines
constexpr uint16_t FramedBandBytes = 40 * 320;

}  // namespace

void band_clear() { block_fill(Picture + BandOffset, 0, BandBytes); }

void band_copy() { pc::vram_copy(BandOffset, Picture + BandOffset, BandBytes); }

void band_copy_framed() { pc::vram_copy(FramedBandOffset, Picture + FramedBandOffset, FramedBandBytes); }
