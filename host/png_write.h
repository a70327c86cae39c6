// PNG files through libpng: 8-bit indexed images with a 256-entry palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes `pixels` (width x height indices, row by row) with `palette` (256 x R, G, B)
// to `path`. Returns false (and leaves no file) when it cannot be written.
bool png_write_indexed(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                       const std::array<uint8_t, 768>& palette);

}  // namespace host
