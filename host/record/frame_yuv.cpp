#include "host/record/frame_yuv.h"

#include <cstddef>
#include <cstring>

namespace host {
namespace {

// BT.709's weights, scaled to 219 (luma) and 224 (chroma) levels, in 65536ths.
constexpr int32_t kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int32_t kUr = -6596, kUg = -22189, kUb = 28785;
constexpr int32_t kVr = 28784, kVg = -26145, kVb = -2639;

uint8_t luma(const uint8_t* p) {
    return static_cast<uint8_t>(16 + ((kYr * p[0] + kYg * p[1] + kYb * p[2] + 32768) >> 16));
}

// Of the sums of four pixels' levels: the offset keeps the sum positive before the shift.
uint8_t chroma(int32_t r, int32_t g, int32_t b, int32_t kr, int32_t kg, int32_t kb) {
    return static_cast<uint8_t>(((128 << 18) + (1 << 17) + kr * r + kg * g + kb * b) >> 18);
}

}  // namespace

void frame_yuv420(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height), span = w * 3;
    out->resize(w * h * 3 / 2);
    uint8_t* y_plane = out->data();
    uint8_t* u_plane = y_plane + w * h;
    uint8_t* v_plane = u_plane + w * h / 4;
    // Upscaled pictures repeat whole rows: a row (or pair of rows) like the one before
    // takes that one's samples.
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = rgb + y * span;
        uint8_t* luma_row = y_plane + y * w;
        if (y > 0 && std::memcmp(row, row - span, span) == 0) {
            std::memcpy(luma_row, luma_row - w, w);
            continue;
        }
        for (size_t x = 0; x < w; ++x) luma_row[x] = luma(row + x * 3);
    }
    const size_t half = w / 2;
    for (size_t y = 0; y < h / 2; ++y) {
        const uint8_t* top = rgb + 2 * y * span;
        const uint8_t* bottom = top + span;
        uint8_t* u_row = u_plane + y * half;
        uint8_t* v_row = v_plane + y * half;
        if (y > 0 && std::memcmp(top - 2 * span, top, 2 * span) == 0) {
            std::memcpy(u_row, u_row - half, half);
            std::memcpy(v_row, v_row - half, half);
            continue;
        }
        for (size_t x = 0; x < half; ++x) {
            const size_t at = 6 * x;
            int32_t s[3];
            for (int c = 0; c < 3; ++c) s[c] = top[at + c] + top[at + 3 + c] + bottom[at + c] + bottom[at + 3 + c];
            u_row[x] = chroma(s[0], s[1], s[2], kUr, kUg, kUb);
            v_row[x] = chroma(s[0], s[1], s[2], kVr, kVg, kVb);
        }
    }
}

}  // namespace host
