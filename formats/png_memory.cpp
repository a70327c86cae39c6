/*
 * Turns a palette image into the bytes of a PNG held in a vector, using libpng with a callback
 * that collects its output piece by piece. The image is checked first and its palette converted,
 * then the libpng calls run in a function of their own behind a setjmp. A refused image and a
 * libpng error look the same to the caller: an empty vector.
 */
#include "formats/png_memory.h"

#include <png.h>

namespace formats {
namespace {

void append(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
void no_flush(png_structp) {}
// libpng requires its error function not to return, so this jumps to encode's setjmp; the message
// is dropped.
void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet(png_structp, png_const_charp) {}

struct WriteStruct {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet);
    // Declared after png because members initialise in that order and this one needs it.
    png_infop info = png_create_info_struct(png);
    ~WriteStruct() { png_destroy_write_struct(&png, &info); }
};

// The libpng calls. An error longjmps back to the setjmp here, so this frame holds no
// object with a destructor: the palette and the bytes belong to the caller.
bool encode(png_structp png, png_infop info, const IndexedImage& image, const std::vector<png_color>& colours,
            int level, std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, append, no_flush);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> png_encode_indexed(const IndexedImage& image, int level) {
    std::vector<uint8_t> bytes;
    // The product is taken in size_t: 50000 x 50000 is 2500000000, past a 32-bit int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
        image.palette.empty() || image.palette.size() > 256 || level < 0 || level > 9)
        return bytes;
    std::vector<png_color> colours;
    for (const auto& c : image.palette) colours.push_back({c[0], c[1], c[2]});
    WriteStruct write;
    // An error midway leaves the start of a file in bytes, so they are cleared.
    if (!write.png || !write.info || !encode(write.png, write.info, image, colours, level, &bytes)) bytes.clear();
    return bytes;
}

}  // namespace formats
