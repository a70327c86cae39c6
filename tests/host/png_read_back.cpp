/*
 * Decodes a PNG with libpng's row-by-row reader: header information first, then the palette if
 * there is one, then the pixels.
 */
#include "png_read_back.h"

#include <cstdio>

DecodedPng read_png(const std::filesystem::path& path) {
    DecodedPng d;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this setjmp with a nonzero value, which skips the
    // reading and goes on to the cleanup.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        d.width = png_get_image_width(png, info);
        d.height = png_get_image_height(png, info);
        d.bit_depth = png_get_bit_depth(png, info);
        d.colour_type = png_get_color_type(png, info);
        png_colorp colours = nullptr;
        if (png_get_PLTE(png, info, &colours, &d.palette_size) != 0)
            d.palette.assign(colours, colours + d.palette_size);
        d.pixels.resize(d.width * d.height);
        for (png_uint_32 y = 0; y < d.height; ++y) png_read_row(png, d.pixels.data() + y * d.width, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return d;
}
