#include "host/frame_scale.h"

namespace host {

std::vector<uint8_t> frame_scale_indexed(const emu::Frame& frame, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (frame.width <= 0 || frame.height <= 0) return out;
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) columns[x] = static_cast<int>(static_cast<int64_t>(x) * frame.width / width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = frame.pixels.data() +
                             static_cast<size_t>(static_cast<int64_t>(y) * frame.height / height) * frame.width;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) dst[x] = row[columns[x]];
    }
    return out;
}

std::vector<uint8_t> frame_scale_rgb(const emu::Frame& frame, int width, int height) {
    std::vector<uint8_t> indices = frame_scale_indexed(frame, width, height);
    std::vector<uint8_t> out(indices.size() * 3);
    for (size_t i = 0; i < indices.size(); ++i)
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = frame.palette[indices[i] * 3 + c];
    return out;
}

void frame_upscaled_size(int width, int height, int* out_width, int* out_height) {
    int factor = width < 640 ? 4 : 2;
    *out_width = width * factor;
    *out_height = *out_width * 3 / 4;
}

}  // namespace host
