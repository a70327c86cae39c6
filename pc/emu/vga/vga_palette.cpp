// The DAC contents a mode set loads: the 256-colour default of mode 13h and the 64
// EGA colours of the text mode.
#include "pc/emu/vga/vga_palette.h"

#include "formats/text_colours.h"

namespace emu {

namespace {

constexpr uint8_t kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Nine blocks of 24 hues: three brightnesses, each at three saturations. A block is
// given by its five levels, lowest to highest.
constexpr uint8_t kHueLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};

// The hue circle from blue through magenta, red, yellow, green and cyan back towards
// blue, as level numbers (0 lowest, 4 highest) of red, green and blue.
constexpr uint8_t kHueSteps[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                      {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                      {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                      {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

}  // namespace

void vga_palette_256(std::array<std::array<uint8_t, 3>, 256>& dac) {
    for (auto& entry : dac) {
        entry = {0, 0, 0};
    }
    for (int i = 0; i < 16; ++i) {
        dac[i] = {formats::TextColours[i][0], formats::TextColours[i][1], formats::TextColours[i][2]};
        dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
    }
    for (int block = 0; block < 9; ++block) {
        for (int hue = 0; hue < 24; ++hue) {
            auto& entry = dac[32 + block * 24 + hue];
            for (int c = 0; c < 3; ++c) {
                entry[c] = kHueLevels[block][kHueSteps[hue][c]];
            }
        }
    }
}

// Entry bits: 0 blue, 1 green, 2 red at two thirds; 3 blue, 4 green, 5 red at one third.
void vga_palette_text(std::array<std::array<uint8_t, 3>, 256>& dac) {
    for (auto& entry : dac) {
        entry = {0, 0, 0};
    }
    for (int i = 0; i < 64; ++i) {
        auto level = [i](int high_bit, int low_bit) {
            return static_cast<uint8_t>(((i >> high_bit) & 1) * 0x2A + ((i >> low_bit) & 1) * 0x15);
        };
        dac[i] = {level(2, 5), level(1, 4), level(0, 3)};
    }
}

}  // namespace emu
