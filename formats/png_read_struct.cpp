/*
 * Copies libpng's error message into the PngMessage behind its error pointer, cut to 199
 * characters, before the jump.
 */
#include "formats/png_read_struct.h"

#include <cstdio>

namespace formats {

void png_error_to_text(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<PngMessage*>(png_get_error_ptr(png))->text, sizeof(PngMessage::text), "%s", message);
    png_longjmp(png, 1);
}

void png_warning_ignored(png_structp, png_const_charp) {}

}  // namespace formats
