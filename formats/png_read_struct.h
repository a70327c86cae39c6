// libpng set up to report rather than print: an error is kept as one line of text and
// jumps back to the caller's setjmp (png_jmpbuf), a warning is passed over. The reader of
// indexed PNG files and the kit's reader of any image share it.
#pragma once

#include <png.h>

namespace formats {

// What libpng said about a failure; plain storage, so a jump past it loses nothing.
struct PngMessage {
    char text[200] = "";
};

// The error and warning functions, for a struct whose error pointer is a PngMessage.
void png_error_to_text(png_structp png, png_const_charp message);
void png_warning_ignored(png_structp png, png_const_charp message);

// A read struct and its info, destroyed with it; either is null when libpng could not
// make it.
struct PngReadStruct {
    PngMessage message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, png_error_to_text, png_warning_ignored);
    png_infop info = png_create_info_struct(png);
    PngReadStruct() = default;
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;
    ~PngReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

}  // namespace formats
