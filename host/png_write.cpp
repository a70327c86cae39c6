/*
 * Checks the picture's size, writes it through libpng in one pass and removes the file again if
 * any step fails, so that a partial PNG does not stay behind.
 */
#include "host/png_write.h"

#include <png.h>

#include <cstdio>

namespace host {

bool png_write_indexed(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                       const std::array<uint8_t, 768>& palette) {
    // Tested before fopen, whose "wb" would empty an existing file: 320 x 200 needs exactly 64000
    // indices.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // A libpng error jumps back here with a non-zero value, which skips the block and leaves ok
    // false for the clean-up below.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // Fixed settings keep the bytes the same from run to run.
        png_set_compression_level(png, 6);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
        png_set_PLTE(png, info, colours, 256);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that it runs even after a failure; it also reports buffered bytes
    // that could not be written.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace host
