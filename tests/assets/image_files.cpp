/*
 * Draws small images from a colour function through libpng and libjpeg, and joins hand-made PNG
 * chunks for a file whose pixel data ends early. Both image writers ask the function for pixels
 * row by row from the top, and throw when the file cannot be opened. The header-only writer frames
 * its fields with be32 and png_chunk and saves them through put_bytes, so its size is only a claim
 * and no pixels are allocated.
 */
#include "tests/assets/image_files.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
// clang-format on

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assettest {

void write_png(const std::string& path, int width, int height, int colour_type, int depth, const PixelColour& colour,
               bool interlaced) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error(path + ": cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, depth, colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // Only whole bytes work here: depth 8 gives 1 and 16 gives 2, while a smaller depth would give
    // 0 and an empty image.
    const int bytes = depth / 8;
    std::vector<uint8_t> image(static_cast<size_t>(width) * height * channels * bytes);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) {
        rows[y] = image.data() + static_cast<size_t>(y) * width * channels * bytes;
        for (int x = 0; x < width; ++x) {
            const auto c = colour(x, y);
            uint8_t values[4] = {c[0], c[1], c[2], c[3]};
            // Grey with alpha has two channels, so alpha moves from index 3 to 1, where green
            // would otherwise be written.
            if (channels == 2) values[1] = c[3];
            // At depth 16 both bytes get the same value, so 0x80 becomes 0x8080: full range stays
            // full range and byte order does not matter.
            for (int k = 0; k < channels; ++k)
                for (int b = 0; b < bytes; ++b) rows[y][(x * channels + k) * bytes + b] = values[k];
        }
    }
    // libpng makes the seven Adam7 passes itself here, which needs all the rows in memory at once.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void write_jpeg(const std::string& path, int width, int height, const PixelColour& colour, bool grey, int orientation,
                bool big_endian, bool cmyk) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error(path + ": cannot be written");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space, so it must be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (orientation) {
        const uint8_t o = static_cast<uint8_t>(orientation);
        const std::vector<uint8_t> exif =
            big_endian ? std::vector<uint8_t>{'E',  'x',  'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                              0x01, 0x12, 0,   3,   0, 0, 0,   1,   0, o,  0, 0, 0, 0, 0, 0}
                       : std::vector<uint8_t>{'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                              0x12, 0x01, 3,   0,   1, 0, 0,   0,   o,  0, 0, 0, 0, 0, 0, 0};
        // libjpeg takes extra markers only between the start of compression and the first
        // scanline.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    // Four bytes a pixel is the widest case, CMYK; grey and RGB fill only the front of the row.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) {
            const auto c = colour(x, static_cast<int>(cinfo.next_scanline));
            for (int k = 0; k < cinfo.input_components; ++k) row[x * cinfo.input_components + k] = c[k];
        }
        JSAMPROW r = row.data();
        // This call advances next_scanline, which both ends the loop and gives the next row's y.
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

namespace {}  // namespace

// Reads exactly four characters of type. The length counts the data alone, so an empty IEND has 0,
// but the CRC covers type and data.
std::string png_chunk(const char* type, const std::string& data) {
    std::string out;
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(n >> s));
    const std::string body = std::string(type, 4) + data;
    out += body;
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(crc >> s));
    return out;
}

namespace {

std::string be32(uint32_t v) {
    std::string out;
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(v >> s));
    return out;
}

}  // namespace

void write_png_header_only(const std::string& path, uint32_t width, uint32_t height) {
    // The explicit length 5 keeps the zero bytes, which would otherwise end the string; with two
    // sizes of 4 bytes the header has its required 13.
    const std::string ihdr = be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    // The IDAT holds just the two-byte zlib header. Its CRC is right, so a reader fails on the
    // missing pixels and not on a damaged chunk.
    put_bytes(path, std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", "x\x9c") +
                        png_chunk("IEND", ""));
}

// A file that cannot be opened reads as an empty string.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces an existing file; binary mode keeps line ends as given, and the temporary stream closes
// the file by the end of the statement.
void put_bytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace assettest
