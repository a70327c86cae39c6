// RGB pictures as the planar 4:2:0 YUV that video encoders take, so the encoder does no
// colour conversion of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

// `width` x `height` RGB bytes (both even) into Y, then U, then V planes: BT.709 studio
// range (Y 16..235, U and V 16..240), each U and V sample from the mean of its 2x2 pixels.
void frame_yuv420(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out);

}  // namespace host
