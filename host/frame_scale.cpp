#include "host/frame_scale.h"

#include <algorithm>

namespace host {
namespace {

// Where one output column (or row) samples: two source pixels and the weight of the
// second, in 256ths.
struct Tap {
    int first, second, weight;
};

// Bilinear sampling of a source of `from` pixels enlarged `factor` times by repeating
// pixels, then stretched to `to`; the same pixel-centre convention as a GPU's sampler.
std::vector<Tap> taps(int from, int to, int factor) {
    std::vector<Tap> out(static_cast<size_t>(to));
    const int64_t grid = static_cast<int64_t>(from) * factor;
    for (int i = 0; i < to; ++i) {
        // Position on the enlarged grid: (i + 0.5) * grid / to - 0.5, as a fraction over 2 * to.
        int64_t num = std::max<int64_t>(0, (2 * static_cast<int64_t>(i) + 1) * grid - to);
        int64_t den = 2 * static_cast<int64_t>(to);
        int64_t cell = num / den;
        int weight = static_cast<int>((num % den) * 256 / den);
        int64_t next = std::min(cell + 1, grid - 1);
        if (cell >= grid - 1) cell = grid - 1, weight = 0;
        out[i] = {static_cast<int>(cell / factor), static_cast<int>(next / factor), weight};
        if (out[i].first == out[i].second) out[i].weight = 0;
    }
    return out;
}

}  // namespace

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

int frame_prescale(int from, int to) { return from > 0 ? std::max(1, to / from) : 1; }

std::vector<uint8_t> frame_scale_filtered(const emu::Frame& frame, int width, int height, Filter filter) {
    if (filter == Filter::nearest || frame.width <= 0 || frame.height <= 0)
        return frame_scale_rgb(frame, width, height);
    bool sharp = filter == Filter::sharp || filter == Filter::crt;
    std::vector<Tap> xs = taps(frame.width, width, sharp ? frame_prescale(frame.width, width) : 1);
    std::vector<Tap> ys = taps(frame.height, height, sharp ? frame_prescale(frame.height, height) : 1);
    std::vector<uint8_t> rgb(frame.pixels.size() * 3);
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = frame.palette[frame.pixels[i] * 3 + c];
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const size_t stride = static_cast<size_t>(frame.width) * 3;
    uint8_t* dst = out.data();
    for (int y = 0; y < height; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        // The lower half of each source row is a scan line's gap: the output row's centre
        // falls into an odd half-row (as a GPU samples a texture of 2 x height rows).
        const bool gap = filter == Filter::crt &&
                         (2 * static_cast<int64_t>(y) + 1) * frame.height / height % 2 == 1;
        uint8_t* row = dst;
        const uint8_t* top = rgb.data() + static_cast<size_t>(ty.first) * stride;
        const uint8_t* bottom = rgb.data() + static_cast<size_t>(ty.second) * stride;
        const int wy = ty.weight;
        for (const Tap& tx : xs) {
            const int wx = tx.weight;
            const size_t a = static_cast<size_t>(tx.first) * 3, b = static_cast<size_t>(tx.second) * 3;
            for (int c = 0; c < 3; ++c) {
                int upper = top[a + c] * (256 - wx) + top[b + c] * wx;
                int lower = bottom[a + c] * (256 - wx) + bottom[b + c] * wx;
                *dst++ = static_cast<uint8_t>((upper * (256 - wy) + lower * wy + 32768) >> 16);
            }
        }
        if (gap)
            for (uint8_t* p = row; p < dst; ++p) *p = static_cast<uint8_t>(*p * kScanlineLevel >> 8);
    }
    return out;
}

void frame_upscaled_size(int width, int height, int* out_width, int* out_height) {
    int factor = width < 640 ? 4 : 2;
    *out_width = width * factor;
    *out_height = *out_width * 3 / 4;
}

}  // namespace host
