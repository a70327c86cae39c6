// The effects' tables that no content source changes, kept as data.
#include <cstdint>
#include <vector>

#include "formats/content/content_compile.h"

namespace assettools {
namespace {

using namespace content_layout;

// (red, green, blue) amounts that the morph subtracts from the picture's colours.
const std::vector<uint8_t> MorphTints = {
    0, 0, 0, 0, 0, 40, 0, 40, 0, 0, 40, 40, 40, 0, 0, 40, 0, 40, 0, 24, 48, 0, 48, 24, 20, 0, 40,
};

// Glyph rows 0 to 15 of the wave scroll: palette entries 115 (yellow) to 127 (red).
const std::vector<uint8_t> WaveColours = {115, 115, 116, 117, 118, 119, 120, 121,
                                          121, 122, 123, 124, 125, 126, 127, 127};

// The balls come near (the large image, 19 wide, at 1666 in the sheet) for orbit
// angles 32 to 95 and are small (17 wide, at 0) for the rest.
constexpr int NearFirst = 32, NearLast = 95;
constexpr uint8_t SmallWidth = 17, LargeWidth = 19;
constexpr uint16_t SmallBase = 0, LargeBase = 1666;

}  // namespace

void content_fixed_tables(formats::ContentImage& image) {
    image[BlockMorphTintTable] = MorphTints;
    image[BlockWaveColourTable] = WaveColours;
    std::vector<uint8_t> widths(256);
    std::vector<uint16_t> offsets(256);
    for (int angle = 0; angle < 256; ++angle) {
        const bool near = angle >= NearFirst && angle <= NearLast;
        widths[angle] = near ? LargeWidth : SmallWidth;
        offsets[angle] = near ? LargeBase : SmallBase;
    }
    image[BlockSpriteSizeTable] = widths;
    image[BlockSpriteImageTable] = formats::content_bytes(offsets);
}

}  // namespace assettools
