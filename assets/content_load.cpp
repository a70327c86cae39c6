// The content blocks and their loading from a content image.
#include "assets/assets.h"

// Before the first content_load the arrays are zero, the counts 0 and both pointers null. Each
// later load writes over the same storage, so the blocks of only one image are in place at a time.
uint8_t Picture[PicturePixels + PaletteBytes];
uint8_t Banner[54 * 2];
uint8_t EndPage[80 * 24 * 2];
const uint8_t* Font = nullptr;
uint16_t FontColumnCount = 0;
uint16_t FontBlankColumn = 0;
uint16_t TitleTextFirst[content_layout::TextGlyphsMost];
uint8_t TitleTextWidth[content_layout::TextGlyphsMost];
uint16_t TitleTextCount = 0;
uint16_t TitleTextColumns = 0;
uint16_t WaveTextFirst[content_layout::TextGlyphsMost];
uint8_t WaveTextWidth[content_layout::TextGlyphsMost];
uint16_t WaveTextCount = 0;
uint16_t WaveTextColumns = 0;
uint8_t WaveColourTable[16];
uint8_t SpriteSheet[3794];
uint8_t SpriteSizeTable[256];
uint16_t SpriteImageTable[256];
uint8_t MorphTintTable[9 * 3];
const uint8_t* RadModule = nullptr;
uint32_t RadModuleSize = 0;

namespace {

using namespace content_layout;

// Reads byte by byte, so neither the address's alignment nor the host's byte order matters: 34h,
// 12h gives 1234h.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The high half is widened to unsigned before the shift; as a plain int, a value of 8000h or more
// would overflow.
uint32_t get32(const uint8_t* p) { return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16; }
uint32_t least(uint32_t a, uint32_t b) { return a < b ? a : b; }

// A view into the image that owns nothing; the size is in bytes whatever the block's unit.
struct Block {
    const uint8_t* at;
    uint32_t size;
};

// The id indexes the directory directly: BlockFont is 3, so its entry is at 16 + 3 * 8 = 40. The
// stored offset counts from the start of the image.
Block block(const uint8_t* image, BlockId id) {
    const uint8_t* entry = image + HeaderSize + id * DirectoryEntrySize;
    return {image + get32(entry), get32(entry + 4)};
}

// At most `room` bytes: a block larger than its buffer cannot run past it.
void copy(uint8_t* to, uint32_t room, Block from) {
    const uint32_t n = least(room, from.size);
    for (uint32_t i = 0; i < n; ++i) to[i] = from.at[i];
}

// Here `room` counts 16-bit entries, not bytes; an odd last byte in the block is dropped.
void copy_words(uint16_t* to, uint32_t room, Block from) {
    const uint32_t n = least(room, from.size / 2);
    for (uint32_t i = 0; i < n; ++i) to[i] = get16(from.at + 2 * i);
}

// A text's glyphs, as many as keep the unrolled text within the scrollers' tables.
void text_load(const uint8_t* image, BlockId first_id, BlockId width_id, uint16_t* first, uint8_t* width,
               uint16_t& count, uint16_t& columns) {
    const Block firsts = block(image, first_id), widths = block(image, width_id);
    // A glyph needs both its entries, so the shorter list decides: 200 bytes of firsts and 90
    // widths give 90 glyphs.
    const uint32_t most = least(least(firsts.size / 2, widths.size), TextGlyphsMost);
    uint32_t sum = 0, k = 0;
    // Stops at the first glyph that would pass the limit, so the text kept is an unbroken
    // beginning: at a sum of 16380 a width of 4 still fits, a width of 5 ends it.
    for (; k < most && sum + widths.at[k] <= TextColumnsMost; ++k) {
        first[k] = get16(firsts.at + 2 * k);
        width[k] = widths.at[k];
        sum += widths.at[k];
    }
    // Neither cast loses anything: k is at most 2048 and the sum at most 16384.
    count = static_cast<uint16_t>(k);
    columns = static_cast<uint16_t>(sum);
}

}  // namespace

void content_load(const uint8_t* image) {
    copy(Picture, sizeof Picture, block(image, BlockPicture));
    copy(Banner, sizeof Banner, block(image, BlockBanner));
    copy(EndPage, sizeof EndPage, block(image, BlockEndPage));
    const Block font = block(image, BlockFont);
    Font = font.at;
    FontColumnCount = static_cast<uint16_t>(least(font.size / 16, FontColumnsMost));
    FontBlankColumn = get16(image + 12);
    text_load(image, BlockTitleTextFirst, BlockTitleTextWidth, TitleTextFirst, TitleTextWidth, TitleTextCount,
              TitleTextColumns);
    text_load(image, BlockWaveTextFirst, BlockWaveTextWidth, WaveTextFirst, WaveTextWidth, WaveTextCount,
              WaveTextColumns);
    copy(WaveColourTable, sizeof WaveColourTable, block(image, BlockWaveColourTable));
    copy(SpriteSheet, sizeof SpriteSheet, block(image, BlockSpriteSheet));
    copy(SpriteSizeTable, sizeof SpriteSizeTable, block(image, BlockSpriteSizeTable));
    // 256 entries, not sizeof, which would give 512 and let the copy run past the table.
    copy_words(SpriteImageTable, 256, block(image, BlockSpriteImageTable));
    copy(MorphTintTable, sizeof MorphTintTable, block(image, BlockMorphTintTable));
    const Block tune = block(image, BlockRadModule);
    RadModule = tune.at;
    // Not cut to a most, since the module is read in place and fills no buffer.
    RadModuleSize = tune.size;
}
