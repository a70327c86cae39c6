// The intro's content blocks. They come from one content image (assets/content_layout.h):
// content_load puts its blocks in place at the start of every run, the Picture and the
// small fixed blocks copied into their static buffers (the show draws into the Picture),
// the font and the module read where they stand. The counts that depend on the content
// (font width, scroll text lengths, module size) are set with them, each within its
// fixed most, so every buffer stays static.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/content_layout.h"

// A palette as the DAC takes it: 256 entries of red, green, blue, each 0-63.
constexpr uint16_t PaletteBytes = 768;

// 320x200 pixels, one palette index a byte, rows 0-158 the image and 159-199 zero,
// followed directly by its palette. The show draws into it in place.
constexpr uint32_t PicturePixels = 64000;
constexpr uint32_t PicturePaletteOffset = 64000;
extern uint8_t Picture[PicturePixels + PaletteBytes];

extern uint8_t Banner[54 * 2];        // (character, attribute) cells
extern uint8_t EndPage[80 * 24 * 2];  // (character, attribute) cells, row by row

// Column font: FontColumnCount columns of 16 bytes (00h clear, FFh set); column
// FontBlankColumn is all clear.
extern const uint8_t* Font;
extern uint16_t FontColumnCount;
extern uint16_t FontBlankColumn;

// Scroll texts as glyph references: first font column and width in columns, Count of
// them; Columns is the sum of the widths.
extern uint16_t TitleTextFirst[content_layout::TextGlyphsMost];
extern uint8_t TitleTextWidth[content_layout::TextGlyphsMost];
extern uint16_t TitleTextCount;
extern uint16_t TitleTextColumns;
extern uint16_t WaveTextFirst[content_layout::TextGlyphsMost];
extern uint8_t WaveTextWidth[content_layout::TextGlyphsMost];
extern uint16_t WaveTextCount;
extern uint16_t WaveTextColumns;

extern uint8_t WaveColourTable[16];

// Seven balls: 17x14 images at 238 x i, then 19x16 images at 1666 + 304 x i.
extern uint8_t SpriteSheet[3794];
extern uint8_t SpriteSizeTable[256];    // image width by orbit angle
extern uint16_t SpriteImageTable[256];  // sheet offset by orbit angle

extern uint8_t MorphTintTable[9 * 3];

// The tune: a RAD 1.0 module of RadModuleSize bytes.
extern const uint8_t* RadModule;
extern uint32_t RadModuleSize;

// Puts the blocks of `image` in place. The image is trusted to be well formed (the
// embedded one is built so; a host checks any other whole first): only what keeps the
// buffers within their bounds is checked here. It must outlive the run.
void content_load(const uint8_t* image);
