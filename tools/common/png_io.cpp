/*
 * Moves 8-bit palette images between PNG files and IndexedImage through libpng. Both directions
 * open the file, create libpng's structs and set the setjmp point that its errors jump back to
 * before any transfer. Failures to open, decode or encode leave as a ToolError with the path and
 * the stage.
 */
#include "tools/common/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "tools/common/tool_error.h"

namespace assettools {
namespace {

// Closes the file on return and on throw; the null test covers a failed fopen, whose throw also
// runs this destructor.
struct File {
    FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

}  // namespace

IndexedImage png_read_indexed(const std::string& path) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) throw ToolError(path, "open", "cannot be read");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in any later libpng call lands here, so damaged pixel data gives this message too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw ToolError(path, "header", "is not a readable PNG file");
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    IndexedImage image;
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // Palette images may also have 1, 2 or 4 bits a pixel, which pack several indices into a byte;
    // pixels holds one index a byte.
    if (type != PNG_COLOR_TYPE_PALETTE || depth != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw ToolError(path, "header", "is not an 8-bit indexed image");
    }
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    std::vector<png_bytep> rows(image.height);
    // The row pointers aim into pixels, so libpng decodes in place: at width 320, row 2 starts at
    // byte 640.
    for (int y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + static_cast<size_t>(y) * image.width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

void png_write_indexed(const std::string& path, const IndexedImage& image) {
    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) throw ToolError(path, "open", "cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw ToolError(path, "write", "PNG encoding failed");
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (const auto& c : image.palette) colours.push_back({c[0], c[1], c[2]});
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // Writes out the header and palette set above, so both must be set before it.
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

}  // namespace assettools
