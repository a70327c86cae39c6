// An 8-bit indexed PNG encoded into memory, for a tool that hands its outputs to one
// writer (tools/common/tool_files.h) rather than writing files itself.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/png_indexed.h"

namespace formats {

// The file's bytes; empty when the image is not whole (no pixels, a pixel count that is
// not width x height, no colours or over 256).
std::vector<uint8_t> png_encode_indexed(const IndexedImage& image, int level = PngDefaultLevel);

}  // namespace formats
