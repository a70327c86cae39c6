// Any photograph or drawing made into the board's picture: scaled to 320x159 as the
// show's 4:3 screen shows it (its pixels a fifth taller than wide), quantised into the
// palette entries no effect owns, and the fixed roles written in their places.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/png_indexed.h"
#include "tools/picture/image_rows.h"

namespace assettools {

// Crop fills the picture, cutting what is wider or taller than it; fit shows the whole
// image with black bars.
enum class PictureShape { Crop, Fit };

struct PictureOptions {
    PictureShape shape = PictureShape::Crop;
    bool dither = false;
};

// Smaller images are refused: scaled up further they would show as blocks.
constexpr int ImageLeastWidth = 80, ImageLeastHeight = 40;

// Refuses (ToolError naming the file) what image_read_rows refuses and an image smaller
// than the least size.
// `seen`, when given, gets the image's header.
formats::IndexedImage picture_import(const std::string& image_path, const PictureOptions& options,
                                     ImageHeader* seen = nullptr);

// The entries the image's own colours take: all of 0 to 127 but the fixed roles and the
// balls' ramp.
std::vector<int> picture_free_entries();

// A 256-entry 8-bit palette with every fixed role and the balls' ramp in its place and
// the rest black.
std::vector<std::array<uint8_t, 3>> picture_role_palette();

}  // namespace assettools
