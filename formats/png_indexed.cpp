#include "formats/png_indexed.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/format_error.h"

namespace formats {
namespace {

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

// What libpng said about a failure; plain storage, so a jump past it loses nothing.
struct PngMessage {
    char text[160] = "";
};

// libpng reports through these instead of printing, so a refusal stays one line.
void png_error_to_text(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<PngMessage*>(png_get_error_ptr(png))->text, sizeof(PngMessage::text), "%s", message);
    png_longjmp(png, 1);
}
void png_warning_ignored(png_structp, png_const_charp) {}

struct ReadStruct {
    PngMessage message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, png_error_to_text, png_warning_ignored);
    png_infop info = png_create_info_struct(png);
    ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct WriteStruct {
    PngMessage message;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, png_error_to_text, png_warning_ignored);
    png_infop info = png_create_info_struct(png);
    ~WriteStruct() { png_destroy_write_struct(&png, &info); }
};

// What a write needs, borrowed from either kind of caller.
struct ImageView {
    int width;
    int height;
    const uint8_t* pixels;
    size_t pixel_count;
    std::vector<png_color> colours;  // none: RGB, three bytes a pixel
};

// The libpng calls of a read. libpng reports an error by a longjmp back to the setjmp
// here, so this frame holds no object with a destructor: the jump skips none, and the
// caller's image and row table are freed as usual.
const char* png_decode(png_structp png, png_infop info, std::FILE* f, IndexedImage* image,
                       std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return "is not a readable PNG file";
    png_init_io(png, f);
    png_read_info(png, info);
    image->width = static_cast<int>(png_get_image_width(png, info));
    image->height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8)
        return "is not an 8-bit indexed image";
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) image->palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    rows->resize(image->height);
    for (int y = 0; y < image->height; ++y) (*rows)[y] = image->pixels.data() + static_cast<size_t>(y) * image->width;
    png_read_image(png, rows->data());
    return nullptr;
}

// The libpng calls of a write, under the same rule as png_decode.
bool png_encode(png_structp png, png_infop info, std::FILE* f, const ImageView& image, int level) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_compression_level(png, level);
    const bool rgb = image.colours.empty();
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!rgb) png_set_PLTE(png, info, image.colours.data(), static_cast<int>(image.colours.size()));
    png_write_info(png, info);
    const size_t row_bytes = static_cast<size_t>(image.width) * (rgb ? 3 : 1);
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.pixels + static_cast<size_t>(y) * row_bytes);
    png_write_end(png, info);
    return true;
}

bool png_write_view(const std::string& path, const ImageView& image, int level) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixel_count != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
        image.colours.size() > 256 || level < 0 || level > 9)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok;
    {
        WriteStruct write;
        ok = write.png && write.info && png_encode(write.png, write.info, file, image, level);
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace

IndexedImage png_read_indexed(const std::string& path) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) throw FormatError(path, "open", "cannot be read");
    ReadStruct read;
    IndexedImage image;
    std::vector<png_bytep> rows;
    const char* refusal = png_decode(read.png, read.info, file.f, &image, &rows);
    if (refusal && read.message.text[0])
        throw FormatError(path, "header", std::string(refusal) + " (" + read.message.text + ")");
    if (refusal) throw FormatError(path, "header", refusal);
    return image;
}

bool png_write_indexed(const std::string& path, const IndexedImage& image, int level) {
    if (image.palette.empty()) return false;
    ImageView view{image.width, image.height, image.pixels.data(), image.pixels.size(), {}};
    for (const auto& c : image.palette) view.colours.push_back({c[0], c[1], c[2]});
    return png_write_view(path, view, level);
}

bool png_write_indexed(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                       const std::array<uint8_t, 768>& palette, int level) {
    ImageView view{width, height, pixels.data(), pixels.size(), std::vector<png_color>(256)};
    for (int i = 0; i < 256; ++i) view.colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    return png_write_view(path, view, level);
}

bool png_write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int level) {
    if (rgb.size() % 3 != 0) return false;
    return png_write_view(path, {width, height, rgb.data(), rgb.size() / 3, {}}, level);
}

}  // namespace formats
