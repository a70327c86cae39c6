// Any PNG or JPEG file read a row at a time as 8-bit red, green, blue and alpha, so that
// a photograph of any size needs memory for a row only (an interlaced PNG, whose rows
// come in passes, is held whole and so is kept smaller). Greyscale, palette and 16-bit
// images come out as the same 8-bit rows; opaque images with alpha 255.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace assettools {

struct ImageHeader {
    int width = 0;  // as stored, before the orientation
    int height = 0;
    int orientation = 1;  // a JPEG's Exif orientation (exif_orientation.h); 1 for a PNG
    bool grey = false, sixteen_bit = false, transparency = false;  // as stored
};

// The largest image taken: a side of at most 16384 pixels, and 16 megapixels held whole.
constexpr int ImageMostSide = 16384;
constexpr long ImageMostHeldPixels = 16L * 1000 * 1000;

// Refuses (ToolError naming the file) what is not a PNG or JPEG file, an animated PNG,
// a damaged or truncated file and a side over ImageMostSide; `header` sees the size
// before anything is allocated for it and may refuse it too. `row` gets the rows top
// down, width x 4 bytes each.
void image_read_rows(const std::string& path, const std::function<void(const ImageHeader&)>& header,
                     const std::function<void(const uint8_t* rgba, int y)>& row);

}  // namespace assettools
