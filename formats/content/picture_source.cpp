/*
 * Compiles an indexed image into one block, pixels first and palette behind them, and tests its
 * colours on the way. Pixels and palette entries are copied before the fixed entries and the
 * sprite ramp are tested, because both tests read the converted colours out of the block itself.
 * Refusals are gathered while the work goes on, so one run can name many faults; only a wrong
 * image size ends it at once. The fixed entries live in one shared table that is built on first
 * use.
 */
#include "formats/content/picture_source.h"

#include "formats/content/source_error.h"
#include "formats/dac_colour.h"

namespace assettools {
namespace {

std::string rgb_text(uint8_t r, uint8_t g, uint8_t b) {
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

std::string entry_place(int e, const std::string& role) {
    return "palette entry " + std::to_string(e) + " (" + role + ")";
}

// The sprite ramp runs from yellow to orange: red stays 63, green only falls, blue only
// rises, between the two fixed ends. Its orange end already refused is not named twice.
void check_sprite_ramp(const uint8_t* pal, bool end_refused, const std::string& file, SourceRefusals& refusals) {
    // Entry 105 has its own fixed check, so the walk starts at 106 and compares each entry with
    // the one before. Equal green or blue passes: after 63,58,0 an entry of 63,54,1 or 63,58,0 is
    // accepted, 63,59,0 is refused.
    for (int e = 106; e <= SpriteRampLast - (end_refused ? 1 : 0); ++e) {
        const uint8_t* c = &pal[3 * e];
        const uint8_t* p = &pal[3 * (e - 1)];
        if (c[0] != 63 || c[1] > p[1] || c[2] < p[2])
            refusals.add(file, entry_place(e, SpriteRampRole),
                         "must keep red 63 with green falling and blue rising from 105 to 114, is " +
                             rgb_text(c[0], c[1], c[2]));
    }
}

}  // namespace

const std::vector<FixedEntry>& picture_fixed_entries() {
    static const std::vector<FixedEntry> entries = [] {
        std::vector<FixedEntry> e = {{0, 0, 0, 0, "black"},
                                     {1, 25, 25, 25, "a star grey"},
                                     {2, 37, 37, 37, "a star grey"},
                                     {3, 50, 50, 50, "a star grey"},
                                     {4, 63, 63, 63, "white, the stars' flash and the title scroll"},
                                     {5, 63, 0, 0, "red, the band's frame lines"},
                                     {6, 63, 63, 0, "the pulsing yellow"},
                                     {21, 34, 4, 2, "a spot colour of the balls"},
                                     {22, 5, 4, 14, "a spot colour of the balls"},
                                     {105, 63, 63, 0, "the balls' ramp, its yellow end"},
                                     {114, 63, 22, 3, "the balls' ramp, its orange end"}};
        // Appends entries 115 to 127; i = 3 gives entry 118 the colour 63,47,0.
        for (int i = 0; i < 13; ++i) e.push_back({115 + i, 63, WaveRampGreen[i], 0, "the wave scroll's ramp"});
        return e;
    }();
    return entries;
}

std::vector<uint8_t> picture_compile(const formats::IndexedImage& image, const std::string& file,
                                     SourceRefusals& refusals) {
    std::vector<uint8_t> block(PictureWidth * PictureRows + 768, 0);
    if (image.width != PictureWidth || image.height != PictureImageRows) {
        refusals.add(file, "header",
                     "image is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", not 320x159");
        // Stops here because the loops below index the pixels by the fixed size, not by the
        // image's own.
        return block;
    }
    for (int y = 0; y < PictureImageRows; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            const uint8_t v = image.pixels[y * PictureWidth + x];
            if (v >= PictureLowEntries)
                refusals.add(file, "pixel " + std::to_string(x) + "," + std::to_string(y),
                             "index " + std::to_string(v) + " is not 0..127");
            else
                block[y * PictureWidth + x] = v;
        }
    uint8_t* pal = &block[PictureWidth * PictureRows];
    for (size_t e = 0; e < image.palette.size(); ++e) {
        const auto& c = image.palette[e];
        // Entries from 128 up are only tested for black; their bytes in the block keep the zeros
        // it was made with.
        if (e >= PictureLowEntries) {
            if (c[0] || c[1] || c[2])
                refusals.add(file, entry_place(static_cast<int>(e), "the lens's tinted copy of 0-127"),
                             "entries 128-255 must be black");
            continue;
        }
        for (int k = 0; k < 3; ++k) pal[3 * e + k] = formats::dac_from_8bit(c[k]);
    }
    bool ramp_end_refused = false;
    for (const FixedEntry& f : picture_fixed_entries()) {
        const uint8_t* c = &pal[3 * f.index];
        // A palette too short for the entry is refused even where the block's zeros would match,
        // as for entry 0, black.
        if (f.index >= static_cast<int>(image.palette.size()) || c[0] != f.r || c[1] != f.g || c[2] != f.b) {
            refusals.add(file, entry_place(f.index, f.role),
                         "must be " + rgb_text(f.r, f.g, f.b) + ", is " + rgb_text(c[0], c[1], c[2]));
            ramp_end_refused |= f.index == SpriteRampLast;
        }
    }
    check_sprite_ramp(pal, ramp_end_refused, file, refusals);
    return block;
}

std::vector<uint8_t> picture_compile(const formats::IndexedImage& image, const std::string& file) {
    SourceRefusals refusals;
    std::vector<uint8_t> block = picture_compile(image, file, refusals);
    // Gets past here only when nothing was refused.
    refusals.throw_first();
    return block;
}

}  // namespace assettools
