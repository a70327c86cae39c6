#include "formats/png_indexed.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "formats/format_error.h"
#include "formats/png_read_struct.h"

namespace formats {
namespace {

// libpng reports through png_read_struct.h's functions instead of printing, so a
// refusal stays one line.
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
struct ByteSource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void png_take(png_structp png, png_bytep out, png_size_t size) {
    ByteSource* from = static_cast<ByteSource*>(png_get_io_ptr(png));
    if (size > from->size - from->at) png_error(png, "file ends early");
    std::memcpy(out, from->data + from->at, size);
    from->at += size;
}

const char* png_decode(png_structp png, png_infop info, ByteSource* from, IndexedImage* image,
                       std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return "is not a readable PNG file";
    png_set_read_fn(png, from, png_take);
    png_set_user_limits(png, PngPixelLimit, PngPixelLimit);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    static_assert(PngPixelLimit == 16777216, "the refusal names the limit");
    // The header alone can ask for gigabytes: it is held to the limit before anything is made.
    if (static_cast<uint64_t>(width) * height > PngPixelLimit) return "holds more than 16777216 pixels";
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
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

void png_append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void png_flush_nothing(png_structp) {}

// The libpng calls of a write, under the same rule as png_decode: the file's bytes into
// `out`, so nothing is opened until they are all there.
bool png_encode(png_structp png, png_infop info, std::string* out, const ImageView& image, int level) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, png_append, png_flush_nothing);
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

bool png_encode_view(const ImageView& image, int level, std::string* out) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixel_count != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
        image.colours.size() > 256 || level < 0 || level > 9)
        return false;
    out->clear();
    WriteStruct write;
    return write.png && write.info && png_encode(write.png, write.info, out, image, level);
}

bool write_all(int fd, const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// A device or FIFO is written as it is and never removed; only a regular file this
// call opened is removed again after a failed write.
bool png_write_view(const std::string& path, const ImageView& image, int level) {
    std::string bytes;
    if (!png_encode_view(image, level, &bytes)) return false;
    struct stat before {};
    const bool direct = lstat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (direct ? 0 : O_CREAT | O_TRUNC), 0666);
    if (fd < 0) return false;
    struct stat opened {};
    const bool ours = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    bool ok = write_all(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    struct stat now {};
    if (!ok && ours && lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        unlink(path.c_str());
    return ok;
}

}  // namespace

IndexedImage png_decode_indexed(const std::vector<uint8_t>& bytes, const std::string& name) {
    PngReadStruct read;
    IndexedImage image;
    std::vector<png_bytep> rows;
    ByteSource from{bytes.data(), bytes.size(), 0};
    const char* refusal = png_decode(read.png, read.info, &from, &image, &rows);
    if (refusal && read.message.text[0])
        throw FormatError(name, "header", std::string(refusal) + " (" + read.message.text + ")");
    if (refusal) throw FormatError(name, "header", refusal);
    return image;
}

IndexedImage png_read_indexed(const std::string& path) {
    // Non-blocking, so that a FIFO is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FormatError(path, "open", "cannot be read");
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::vector<uint8_t> bytes;
    if (regular) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) != 0;)
            if (n > 0)
                got += static_cast<size_t>(n);
            else if (errno != EINTR)
                break;
        bytes.resize(got);
    }
    ::close(fd);
    if (!regular) throw FormatError(path, "open", "is not a regular file");
    return png_decode_indexed(bytes, path);
}

namespace {

ImageView indexed_view(const IndexedImage& image) {
    ImageView view{image.width, image.height, image.pixels.data(), image.pixels.size(), {}};
    for (const auto& c : image.palette) view.colours.push_back({c[0], c[1], c[2]});
    return view;
}

}  // namespace

bool png_write_indexed(const std::string& path, const IndexedImage& image, int level) {
    if (image.palette.empty()) return false;
    return png_write_view(path, indexed_view(image), level);
}

bool png_encode_indexed(const IndexedImage& image, std::string* bytes, int level) {
    if (image.palette.empty()) return false;
    return png_encode_view(indexed_view(image), level, bytes);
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
