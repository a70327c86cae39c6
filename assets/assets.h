// The embedded data blocks of the intro. Every block is compiled from the sources in
// assets/ by the tools in tools/ at build time; the counts that depend on the content
// (font width, scroll text lengths, module size) come from the generated header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/asset_sizes.h"  // generated: the content-dependent counts below

// A palette as the DAC takes it: 256 entries of red, green, blue, each 0-63.
constexpr uint16_t PaletteBytes = 768;

// 320x200 pixels, one palette index a byte, rows 0-158 the image and 159-199 zero,
// followed directly by its palette. The show draws into it in place.
constexpr uint32_t PicturePixels = 64000;
constexpr uint32_t PicturePaletteOffset = 64000;
extern uint8_t Picture[PicturePixels + PaletteBytes];

extern const uint8_t Banner[54 * 2];        // (character, attribute) cells
extern const uint8_t EndPage[80 * 24 * 2];  // (character, attribute) cells, row by row

// Column font: FontColumnCount columns of 16 bytes (00h clear, FFh set); column
// FontBlankColumn is all clear.
extern const uint8_t Font[FontColumnCount * 16];

// Scroll texts as glyph references: first font column and width in columns.
extern const uint16_t TitleTextFirst[TitleTextCount];
extern const uint8_t TitleTextWidth[TitleTextCount];
extern const uint16_t WaveTextFirst[WaveTextCount];
extern const uint8_t WaveTextWidth[WaveTextCount];
// TitleTextColumns and WaveTextColumns (sums of the widths) are in asset_sizes.h.

extern const uint8_t WaveColourTable[16];

// Seven balls: 17x14 images at 238 x i, then 19x16 images at 1666 + 304 x i.
extern const uint8_t SpriteSheet[3794];
extern const uint8_t SpriteSizeTable[256];    // image width by orbit angle
extern const uint16_t SpriteImageTable[256];  // sheet offset by orbit angle

extern const uint8_t MorphTintTable[9 * 3];

// The tune: a RAD 1.0 module of RadModuleSize bytes.
extern const uint8_t RadModule[RadModuleSize];
