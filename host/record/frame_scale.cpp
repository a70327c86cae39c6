#include "host/record/frame_scale.h"

#include <algorithm>
#include <cstring>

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
        const uint8_t* row =
            frame.pixels.data() + static_cast<size_t>(static_cast<int64_t>(y) * frame.height / height) * frame.width;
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

namespace {

// Everything about one source size, output size and filter that does not depend on the
// pixels, worked out once: the columns' and rows' taps and which rows are scan-line gaps.
struct Plan {
    int from_width = 0, from_height = 0, width = 0, height = 0;
    Filter filter = Filter::nearest;
    std::vector<Tap> xs, ys;
    std::vector<uint8_t> gap;
};

const Plan& plan_for(const emu::Frame& frame, int width, int height, Filter filter) {
    thread_local Plan plan;
    if (plan.from_width == frame.width && plan.from_height == frame.height && plan.width == width &&
        plan.height == height && plan.filter == filter)
        return plan;
    const bool sharp = filter == Filter::sharp || filter == Filter::crt;
    plan.xs = taps(frame.width, width, sharp ? frame_prescale(frame.width, width) : 1);
    plan.ys = taps(frame.height, height, sharp ? frame_prescale(frame.height, height) : 1);
    plan.gap.assign(static_cast<size_t>(height), 0);
    // The lower half of each source row is a scan line's gap: the output row's centre
    // falls into an odd half-row (as a GPU samples a texture of 2 x height rows).
    if (filter == Filter::crt)
        for (int y = 0; y < height; ++y)
            plan.gap[static_cast<size_t>(y)] = (2 * static_cast<int64_t>(y) + 1) * frame.height / height % 2 == 1;
    plan.from_width = frame.width, plan.from_height = frame.height;
    plan.width = width, plan.height = height, plan.filter = filter;
    return plan;
}

// Source rows stretched across the output width, each made at most once a frame: in
// 256ths of a colour level (`wide`, for rows blended with their neighbour) and rounded
// to bytes (`flat`, for rows that are one source row). Whole-multiple scaling repeats
// most output rows, so most of the output is copies of `flat` rows.
class RowCache {
public:
    RowCache(const emu::Frame& frame, const Plan& plan) : frame_(frame), plan_(plan) {
        const size_t rows = static_cast<size_t>(frame.height);
        span_ = static_cast<size_t>(plan.width) * 3;
        if (wide_.size() < rows * span_) wide_.resize(rows * span_);
        if (flat_.size() < rows * span_) flat_.resize(rows * span_);
        wide_done_.assign(rows, 0);
        flat_done_.assign(rows, 0);
    }

    const uint16_t* wide(int row) {
        uint16_t* out = wide_.data() + static_cast<size_t>(row) * span_;
        if (wide_done_[static_cast<size_t>(row)]) return out;
        wide_done_[static_cast<size_t>(row)] = 1;
        const uint8_t* pixels = frame_.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(frame_.width);
        const uint8_t* palette = frame_.palette.data();
        for (const Tap& tx : plan_.xs) {
            const uint8_t* a = palette + pixels[tx.first] * 3;
            const uint8_t* b = palette + pixels[tx.second] * 3;
            const int wx = tx.weight;
            for (int c = 0; c < 3; ++c) *out++ = static_cast<uint16_t>(a[c] * (256 - wx) + b[c] * wx);
        }
        return out - span_;
    }

    // (v * 256 + 32768) >> 16 of a wide value v is (v + 128) >> 8: the blend's rounding.
    const uint8_t* flat(int row) {
        uint8_t* out = flat_.data() + static_cast<size_t>(row) * span_;
        if (flat_done_[static_cast<size_t>(row)]) return out;
        flat_done_[static_cast<size_t>(row)] = 1;
        const uint16_t* in = wide(row);
        for (size_t i = 0; i < span_; ++i) out[i] = static_cast<uint8_t>((in[i] + 128) >> 8);
        return out;
    }

    size_t span() const { return span_; }

private:
    const emu::Frame& frame_;
    const Plan& plan_;
    size_t span_ = 0;
    static thread_local std::vector<uint16_t> wide_;
    static thread_local std::vector<uint8_t> flat_;
    std::vector<uint8_t> wide_done_, flat_done_;
};

thread_local std::vector<uint16_t> RowCache::wide_;
thread_local std::vector<uint8_t> RowCache::flat_;

}  // namespace

void frame_scale_filtered_into(const emu::Frame& frame, int width, int height, Filter filter,
                               std::vector<uint8_t>* out) {
    if (filter == Filter::nearest || frame.width <= 0 || frame.height <= 0) {
        *out = frame_scale_rgb(frame, width, height);
        return;
    }
    out->resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const Plan& plan = plan_for(frame, width, height, filter);
    RowCache rows(frame, plan);
    const size_t span = rows.span();
    uint8_t* dst = out->data();
    for (int y = 0; y < height; ++y, dst += span) {
        const Tap& ty = plan.ys[static_cast<size_t>(y)];
        if (ty.weight == 0) {
            std::memcpy(dst, rows.flat(ty.first), span);
        } else {
            const uint16_t* top = rows.wide(ty.first);
            const uint16_t* bottom = rows.wide(ty.second);
            const uint32_t wy = static_cast<uint32_t>(ty.weight), wt = 256 - wy;
            for (size_t i = 0; i < span; ++i)
                dst[i] = static_cast<uint8_t>((top[i] * wt + bottom[i] * wy + 32768) >> 16);
        }
        if (plan.gap[static_cast<size_t>(y)])
            for (size_t i = 0; i < span; ++i) dst[i] = static_cast<uint8_t>(dst[i] * kScanlineLevel >> 8);
    }
}

std::vector<uint8_t> frame_scale_filtered(const emu::Frame& frame, int width, int height, Filter filter) {
    std::vector<uint8_t> out;
    frame_scale_filtered_into(frame, width, height, filter, &out);
    return out;
}

void frame_upscaled_size(int width, int height, int* out_width, int* out_height) {
    int factor = width < 640 ? 4 : 2;
    *out_width = width * factor;
    *out_height = *out_width * 3 / 4;
}

}  // namespace host
