// Frames turned into RGB pictures of another size: through their palette, scaled by
// one of the filters.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/options.h"
#include "pc/emu/machine.h"

namespace host {

// `width` x `height` RGB bytes of `frame`, each output pixel the source pixel under it.
std::vector<uint8_t> frame_scale_rgb(const emu::Frame& frame, int width, int height);

// The same as palette indices (the frame's palette still applies).
std::vector<uint8_t> frame_scale_indexed(const emu::Frame& frame, int width, int height);

// `width` x `height` RGB bytes of `frame` through `filter`.
// The scan lines' darker half, in 256ths of the colour.
constexpr int kScanlineLevel = 154;
std::vector<uint8_t> frame_scale_filtered(const emu::Frame& frame, int width, int height, Filter filter);
// The same into `out`, whose memory is reused from one frame to the next.
void frame_scale_filtered_into(const emu::Frame& frame, int width, int height, Filter filter,
                               std::vector<uint8_t>* out);

// The whole multiple that sharp scaling enlarges by before smoothing: the largest one
// that fits `to`, at least 1.
int frame_prescale(int from, int to);

// The 4:3 size a screenshot is upscaled to: 1280x960 for 320x200, 1440x1080 for 720x400.
void frame_upscaled_size(int width, int height, int* out_width, int* out_height);

}  // namespace host
