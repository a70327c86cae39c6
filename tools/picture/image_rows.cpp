#include "tools/picture/image_rows.h"

// clang-format off
#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <cstring>
#include <vector>

#include "formats/png_read_struct.h"
#include "tools/common/tool_error.h"
#include "tools/picture/exif_orientation.h"

namespace assettools {
namespace {

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

// What libjpeg said about a failure; plain storage, so a jump past it loses nothing.
struct Message {
    char text[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200] = "";
};

enum class Kind { Png, Jpeg, Other };

Kind sniff(std::FILE* f) {
    unsigned char head[8] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::rewind(f);
    static const unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got == 8 && std::memcmp(head, PngSignature, 8) == 0) return Kind::Png;
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Kind::Jpeg;
    return Kind::Other;
}

// An animated PNG carries an acTL chunk before its first IDAT; libpng reads only the
// still image it also holds, which would pass the animation over unnoticed.
bool png_is_animated(std::FILE* f) {
    bool animated = false;
    if (std::fseek(f, 8, SEEK_SET) != 0) return false;
    for (;;) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, f) != 8) break;
        const unsigned long length =
            (static_cast<unsigned long>(chunk[0]) << 24) | (chunk[1] << 16) | (chunk[2] << 8) | chunk[3];
        if (std::memcmp(chunk + 4, "acTL", 4) == 0) animated = true;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || animated) break;
        if (std::fseek(f, static_cast<long>(length) + 4, SEEK_CUR) != 0) break;
    }
    std::rewind(f);
    return animated;
}

// ---- PNG ----

struct Reading {
    const std::function<void(const ImageHeader&)>* header;
    const std::function<void(const uint8_t*, int)>* row;
    const char* refusal = nullptr;  // a rule of ours broken, rather than a damaged file
    std::string header_error;       // what `header` threw
};

// The header callback's refusal is kept and reported once the library is left: an
// exception must not pass through the library's frames.
bool header_accepts(Reading& r, const ImageHeader& h) {
    try {
        (*r.header)(h);
        return true;
    } catch (const std::exception& e) {
        r.header_error = e.what();
        return false;
    }
}

// The libpng calls. An error longjmps back to the setjmp here, so this frame holds no
// object with a destructor (the row buffer belongs to the caller), and the row sink,
// which only accumulates, runs between libpng's calls, never inside them.
bool png_decode(png_structp png, png_infop info, std::FILE* f, Reading* r, std::vector<uint8_t>* buffer) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // the size is ours to refuse
    png_read_info(png, info);
    ImageHeader h{static_cast<int>(png_get_image_width(png, info)), static_cast<int>(png_get_image_height(png, info))};
    const int colour_type = png_get_color_type(png, info);
    h.grey = !(colour_type & PNG_COLOR_MASK_COLOR);
    h.sixteen_bit = png_get_bit_depth(png, info) == 16;
    h.transparency = (colour_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (!header_accepts(*r, h)) return true;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (interlaced && static_cast<long>(h.width) * h.height > ImageMostHeldPixels) {
        r->refusal = "is an interlaced image over 16 megapixels; save it without interlacing";
        return true;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(h.width) * 4;
    buffer->assign(stride * (interlaced ? static_cast<size_t>(h.height) : 1), 0);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h.height; ++y) {
            uint8_t* at = buffer->data() + (interlaced ? y * stride : 0);
            png_read_row(png, at, nullptr);
            if (!interlaced) (*r->row)(at, y);
        }
    png_read_end(png, nullptr);
    if (interlaced)
        for (int y = 0; y < h.height; ++y) (*r->row)(buffer->data() + y * stride, y);
    return true;
}

void png_rows(const std::string& path, std::FILE* f, Reading& r) {
    if (png_is_animated(f)) throw ToolError(path, "header", "is an animated PNG; give a still image");
    formats::PngReadStruct read;
    if (!read.png || !read.info) throw ToolError(path, "open", "cannot be read");
    std::vector<uint8_t> buffer;
    if (!png_decode(read.png, read.info, f, &r, &buffer))
        throw ToolError(path, "data", std::string("is damaged or cut short (") + read.message.text + ")");
}

// ---- JPEG ----

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    Message message;
};

// Errors and warnings alike end the read: libjpeg only warns of a file cut short (and
// fills the rest grey), which would pass a truncated photograph as a whole one.
void jpeg_fail(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message.text);
    std::longjmp(errors->jump, 1);
}
void jpeg_message(j_common_ptr cinfo, int level) {
    if (level < 0) jpeg_fail(cinfo);
}

// Under the same rule as png_decode.
bool jpeg_decode(jpeg_decompress_struct* cinfo, JpegErrors* errors, std::FILE* f, Reading* r, std::vector<uint8_t>* rgb,
                 std::vector<uint8_t>* rgba) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_stdio_src(cinfo, f);
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    ImageHeader h{static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height)};
    h.grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && h.orientation == 1) h.orientation = exif_orientation(m->data, m->data_length);
    if (!header_accepts(*r, h)) return true;
    // Print's colours: libjpeg turns only grey and YCbCr into red, green and blue.
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        r->refusal = "is a CMYK JPEG; save it in RGB";
        return true;
    }
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    rgb->assign(static_cast<size_t>(h.width) * 3, 0);
    rgba->assign(static_cast<size_t>(h.width) * 4, 0xFF);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        JSAMPROW row = rgb->data();
        jpeg_read_scanlines(cinfo, &row, 1);
        for (int x = 0; x < h.width; ++x) std::memcpy(rgba->data() + 4 * x, rgb->data() + 3 * x, 3);
        (*r->row)(rgba->data(), y);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

void jpeg_rows(const std::string& path, std::FILE* f, Reading& r) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpeg_fail;
    errors.mgr.emit_message = jpeg_message;
    std::vector<uint8_t> rgb, rgba;
    const bool ok = jpeg_decode(&cinfo, &errors, f, &r, &rgb, &rgba);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) throw ToolError(path, "data", std::string("is damaged or cut short (") + errors.message.text + ")");
}

std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

void image_read_rows(const std::string& path, const std::function<void(const ImageHeader&)>& header,
                     const std::function<void(const uint8_t* rgba, int y)>& row) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) throw ToolError(path, "open", "cannot be read");
    ImageHeader seen;
    const std::function<void(const ImageHeader&)> sized = [&](const ImageHeader& h) {
        seen = h;
        if (h.width > ImageMostSide || h.height > ImageMostSide)
            throw ToolError(path, "header",
                            "image is " + size_text(h.width, h.height) + "; at most " + std::to_string(ImageMostSide) +
                                " pixels on a side");
        header(h);
    };
    Reading r{&sized, &row, nullptr, {}};
    switch (sniff(file.f)) {
        case Kind::Png: png_rows(path, file.f, r); break;
        case Kind::Jpeg: jpeg_rows(path, file.f, r); break;
        case Kind::Other: throw ToolError(path, "header", "is not a PNG or JPEG file");
    }
    if (!r.header_error.empty()) throw std::runtime_error(r.header_error);
    if (r.refusal) throw ToolError(path, "header", r.refusal);
}

}  // namespace assettools
