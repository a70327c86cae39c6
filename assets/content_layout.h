// The content image's layout: one versioned block of every content block the show
// reads, shared by the intro's loader and the host side's reader, writer and validator.
//
//   offset 0   magic "LGCI"
//          4   version (16-bit)
//          6   block count (16-bit), ContentBlockCount
//          8   image size in bytes (32-bit), header and blocks
//         12   the font's blank column (16-bit)
//         14   0 (16-bit)
//         16   directory: for each block id in order, its offset and size (32-bit each)
//   then the blocks, each at a 4-byte boundary, zero bytes between them.
//
// Every number is little-endian. Sizes are in bytes; a block's size gives its count
// (the font's columns, a text's glyphs, the module's bytes), and every count has a
// fixed most so that the intro's buffers stay static.
//
// The embedded image of a DOS build is the array StockContentImage, in the section
// ".content" (between __content_start and __content_end in pc/dos/lunagrv.ld),
// ContentImageCapacity bytes long: an image put in its place (any image up to that
// size, zeros after it) is what that executable shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace content_layout {

constexpr uint8_t Magic[4] = {'L', 'G', 'C', 'I'};
constexpr uint16_t Version = 1;

enum BlockId : uint8_t {
    BlockPicture,         // 64,000 pixels then the 768-byte palette
    BlockBanner,          // 54 (character, attribute) cells
    BlockEndPage,         // 80x24 (character, attribute) cells
    BlockFont,            // 16 bytes a column
    BlockTitleTextFirst,  // 16-bit first column of each glyph
    BlockTitleTextWidth,  // 8-bit width of each glyph
    BlockWaveTextFirst,
    BlockWaveTextWidth,
    BlockWaveColourTable,   // 16 palette entries
    BlockSpriteSheet,       // seven balls in two sizes
    BlockSpriteSizeTable,   // 256 widths
    BlockSpriteImageTable,  // 256 16-bit sheet offsets
    BlockMorphTintTable,    // 9 (red, green, blue)
    BlockRadModule,         // a RAD 1.0 module
    BlockBoardName,         // code page 437 characters, for the carriers (the intro shows it through the pages)
    BlockBoardPhone,        // digits, blanks and + - ( ); empty for a board reached by its contact alone
    ContentBlockCount
};

constexpr uint32_t HeaderSize = 16;
constexpr uint32_t DirectoryEntrySize = 8;
constexpr uint32_t BlocksStart = HeaderSize + ContentBlockCount * DirectoryEntrySize;
constexpr uint32_t BlockAlign = 4;

// The fixed sizes, and the most of those that vary.
constexpr uint32_t PictureSize = 64000 + 768;
constexpr uint32_t BannerSize = 54 * 2;
constexpr uint32_t EndPageSize = 80 * 24 * 2;
constexpr uint32_t FontColumnsMost = 2048;
constexpr uint32_t TextGlyphsMost = 2048;
constexpr uint32_t TextColumnsMost = 16384;  // the widths' sum, each text
constexpr uint32_t WaveColourTableSize = 16;
constexpr uint32_t SpriteSheetSize = 3794;
constexpr uint32_t SpriteSizeTableSize = 256;
constexpr uint32_t SpriteImageTableSize = 256 * 2;
constexpr uint32_t MorphTintTableSize = 9 * 3;
constexpr uint32_t RadModuleMost = 65535;
constexpr uint32_t BoardNameMost = 14;
constexpr uint32_t BoardPhoneMost = 40;

struct BlockLimit {
    uint32_t least, most;  // equal for a fixed size
    uint32_t unit;         // the size is a whole number of these
};

// By block id.
constexpr BlockLimit BlockLimits[ContentBlockCount] = {
    {PictureSize, PictureSize, 1},
    {BannerSize, BannerSize, 1},
    {EndPageSize, EndPageSize, 1},
    {16, FontColumnsMost * 16, 16},
    {2, TextGlyphsMost * 2, 2},
    {1, TextGlyphsMost, 1},
    {2, TextGlyphsMost * 2, 2},
    {1, TextGlyphsMost, 1},
    {WaveColourTableSize, WaveColourTableSize, 1},
    {SpriteSheetSize, SpriteSheetSize, 1},
    {SpriteSizeTableSize, SpriteSizeTableSize, 1},
    {SpriteImageTableSize, SpriteImageTableSize, 2},
    {MorphTintTableSize, MorphTintTableSize, 1},
    {1, RadModuleMost, 1},
    {1, BoardNameMost, 1},
    {0, BoardPhoneMost, 1},
};

constexpr uint32_t align_up(uint32_t n) { return (n + BlockAlign - 1) / BlockAlign * BlockAlign; }

constexpr uint32_t capacity() {
    uint32_t total = BlocksStart;
    for (const BlockLimit& limit : BlockLimits) total += align_up(limit.most);
    return total;
}

}  // namespace content_layout

// The largest image the limits allow: the room a DOS executable keeps for its content.
constexpr uint32_t ContentImageCapacity = content_layout::capacity();
