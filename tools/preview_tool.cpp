// lunagrove_preview: the embedded blocks as a person sees and hears them.
//   images <dir>             picture.png, sprites.png, font.png, endpage.png
//   tune <out.wav> <seconds> the module through the intro's player and the emulated OPL2
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "music/rad.h"
#include "pc/emu/font.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "tools/common/png_io.h"
#include "tools/common/tool_files.h"

using namespace assettools;

namespace {

// Picture holds its palette at PicturePaletteOffset as 256 red, green, blue triples, so entry 22
// is read from bytes 66 to 68 after that offset. dac_to_8bit widens each stored component for the
// PNG.
std::vector<std::array<uint8_t, 3>> picture_palette() {
    std::vector<std::array<uint8_t, 3>> pal(256);
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k) pal[e][k] = dac_to_8bit(Picture[PicturePaletteOffset + 3 * e + k]);
    return pal;
}

// Enlarges by repeating pixels: with s = 2, output columns 4 and 5 both read input column 2. Only
// palette indices are copied, so no blended colours appear and the palette carries over as it is.
// The factor is also a divisor, so it must be at least 1.
IndexedImage scaled(const IndexedImage& in, int s) {
    IndexedImage out{in.width * s, in.height * s, {}, in.palette};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[y * out.width + x] = in.pixels[(y / s) * in.width + x / s];
    return out;
}

// The enlargement reads 320 x 200 indices, so PicturePixels has to cover 64,000 bytes.
void picture_image(const std::string& dir) {
    IndexedImage img{320, 200, std::vector<uint8_t>(Picture, Picture + PicturePixels), picture_palette()};
    png_write_indexed(dir + "/picture.png", scaled(img, 2));
}

// Every ball in both sizes, on the picture's night blue so the transparent pixels show.
void sprite_image(const std::string& dir) {
    // Seven cells of 24 x 20 across and two down give 168 x 40 pixels. The larger ball, 19 x 16,
    // still fits its cell behind the margin of 2 that the drawing adds on the left and at the top.
    IndexedImage img{7 * 24, 2 * 20, std::vector<uint8_t>(7 * 24 * 40, 22), picture_palette()};
    for (int size = 0; size < 2; ++size)
        for (int i = 0; i < 7; ++i) {
            // The sheet packs the balls without gaps. A small one is 17 x 14 = 238 bytes, and
            // seven of them end at 1666, where the large ones of 19 x 16 = 304 bytes begin. Large
            // ball 2 therefore starts at 1666 + 608 = 2274.
            const int w = size ? 19 : 17, h = w - 3, base = size ? 1666 + 304 * i : 238 * i;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t v = SpriteSheet[base + y * w + x];
                    // Index 0 means transparent here, so the prefilled background stays.
                    if (v) img.pixels[(size * 20 + 2 + y) * img.width + i * 24 + 2 + x] = v;
                }
        }
    png_write_indexed(dir + "/sprites.png", scaled(img, 4));
}

// The font's columns in rows of 320, then the title and the start of the wave text as
// the scrollers unroll them, in their colours.
void font_image(const std::string& dir) {
    // Rounds up, so that a last partly filled row still gets its place: 320 columns need one row,
    // 321 need two.
    const int rows_of_font = (FontColumnCount + 319) / 320;
    const int wave_lines = 3;
    // Each text row takes 18 pixels, 16 for the glyphs and 2 left empty as a gap. The single extra
    // row holds the title.
    IndexedImage img{320, 18 * (rows_of_font + 1 + wave_lines), {}, picture_palette()};
    img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
    // The font is stored by column, 16 bytes from top to bottom, so column c starts at c * 16. The
    // colour is a function of the row because the wave text changes colour down its height.
    // Nothing is clipped here: callers must keep x below 320 and top within the image.
    auto column = [&](int x, int top, int c, auto colour) {
        for (int r = 0; r < 16; ++r)
            if (Font[c * 16 + r]) img.pixels[(top + r) * 320 + x] = colour(r);
    };
    for (int c = 0; c < FontColumnCount; ++c) column(c % 320, 18 * (c / 320), c, [&](int) { return c == FontBlankColumn ? 5 : 4; });
    int x = 0, top = 18 * rows_of_font;
    // Both loops test x, so a title wider than the image is cut at its right edge.
    for (int k = 0; k < TitleTextCount && x < 320; ++k)
        for (int w = 0; w < TitleTextWidth[k] && x < 320; ++w, ++x) column(x, top, TitleTextFirst[k] + w, [](int) { return 4; });
    x = 0;
    // Here x counts on across the line ends: 650 is column 10 of the third line.
    for (int k = 0; k < WaveTextCount; ++k)
        for (int w = 0; w < WaveTextWidth[k]; ++w, ++x) {
            const int line = x / 320;
            // This leaves only the inner loop, before x is increased. Once x reaches 960 it stays
            // there, and each remaining character stops at its first column.
            if (line >= wave_lines) break;
            column(x % 320, 18 * (rows_of_font + 1 + line), WaveTextFirst[k] + w, [](int r) { return WaveColourTable[r]; });
        }
    png_write_indexed(dir + "/font.png", scaled(img, 2));
}

// Text mode as the VGA shows it: 9x16 cells, the ninth column repeating the eighth for
// the line-drawing codes C0h-DFh, blinking cells drawn lit.
void end_page_image(const std::string& dir) {
    static const uint8_t Ega[16][3] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                                       {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                                       {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                                       {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
    IndexedImage img{720, 400, std::vector<uint8_t>(720 * 400, 0), {}};
    for (const auto& c : Ega) img.palette.push_back({c[0], c[1], c[2]});
    // The page has 24 rows, which fill 384 of the 400 pixel rows. The last 16 keep index 0, black.
    for (int cell = 0; cell < 80 * 24; ++cell) {
        const uint8_t ch = EndPage[2 * cell], at = EndPage[2 * cell + 1];
        // The low four bits of the attribute give the foreground and the next three the
        // background: 1Fh is colour 15 on colour 1. Bit 7 is masked off.
        const int fg = at & 15, bg = (at >> 4) & 7, cx = (cell % 80) * 9, cy = (cell / 80) * 16;
        for (int y = 0; y < 16; ++y) {
            const uint8_t bits = emu::kCp437Font[ch][y];
            for (int x = 0; x < 9; ++x) {
                // The highest bit is the leftmost pixel. Column 8 has no bit of its own.
                const bool on = x < 8 ? (bits >> (7 - x)) & 1 : (ch >= 0xC0 && ch <= 0xDF && (bits & 1));
                img.pixels[(cy + y) * 720 + cx + x] = static_cast<uint8_t>(on ? fg : bg);
            }
        }
    }
    png_write_indexed(dir + "/endpage.png", img);
}

void write_wav(const std::string& path, const std::vector<int16_t>& samples) {
    // The bytes are pushed low first, as WAV needs, whatever the byte order of the host.
    auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [](std::string& s, uint16_t v) { s.push_back(static_cast<char>(v)); s.push_back(static_cast<char>(v >> 8)); };
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes. The 36 covers "WAVE" (4), the format chunk
    // (24) and the head of the data chunk (8).
    u32(out, static_cast<uint32_t>(36 + 2 * samples.size()));
    out += "WAVEfmt ";
    // A format chunk of 16 bytes: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // sample frame and 16 bits per sample.
    u32(out, 16); u16(out, 1); u16(out, 1); u32(out, emu::Opl2::kSampleRate); u32(out, 2 * emu::Opl2::kSampleRate); u16(out, 2); u16(out, 16);
    out += "data";
    u32(out, static_cast<uint32_t>(2 * samples.size()));
    for (int16_t s : samples) u16(out, static_cast<uint16_t>(s));
    write_file(path, out);
}

void tune_wav(const std::string& path, double seconds) {
    emu::Machine machine(emu::Config{});
    // The binding is made before rad_load and lasts to the end of the function, so all the
    // player's calls happen while it is in place.
    emu::Binding bind(machine);
    rad_load(RadModule);
    std::vector<int16_t> samples;
    std::vector<int16_t> chunk(4096);
    // Fifty ticks make a second, so 2 seconds are 100 ticks and a started tick counts in full.
    // Zero or less gives a WAV with no samples.
    for (int tick = 0; tick < seconds * 50; ++tick) {
        rad_tick();
        // Time moves on after the tick, so the samples collected below include what this tick has
        // set.
        machine.run_for(20'000'000);
        machine.opl()->advance_to(machine.now());
        // One drain returns at most a chunk, so it repeats until nothing is left. Only the first n
        // samples are new; the rest of the chunk is from earlier calls.
        for (size_t n; (n = machine.opl()->drain(chunk.data(), chunk.size())) > 0;) samples.insert(samples.end(), chunk.begin(), chunk.begin() + n);
    }
    write_wav(path, samples);
}

// argc counts the program name and the command too. A seconds value that is not a number makes
// std::stod throw, and that passes out of here to run_tool.
int body(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "images" && argc == 3) {
        picture_image(argv[2]);
        sprite_image(argv[2]);
        font_image(argv[2]);
        end_page_image(argv[2]);
    } else if (command == "tune" && argc == 4) {
        tune_wav(argv[2], std::stod(argv[3]));
    } else {
        std::fprintf(stderr, "usage: lunagrove_preview images <dir> | tune <out.wav> <seconds>\n");
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_tool(body, argc, argv); }
