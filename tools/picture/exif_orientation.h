// The orientation a camera records in a JPEG's Exif block (APP1): how the stored rows
// are turned or mirrored to show the photograph upright.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assettools {

// 1 upright, 2 mirrored left to right, 3 turned half round, 4 mirrored top to bottom,
// 5 mirrored along the main diagonal, 6 turned a quarter clockwise to show, 7 mirrored
// along the other diagonal, 8 turned a quarter anticlockwise to show. 1 where the block
// holds none, or a damaged one.
int exif_orientation(const uint8_t* app1, size_t size);

}  // namespace assettools
