#include "tools/picture/picture_import.h"

#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "formats/dac_colour.h"
#include "tools/common/tool_error.h"
#include "tools/picture/image_rows.h"
#include "formats/content/picture_source.h"

namespace assettools {
namespace {

// The picture's 320x159 pixels on a 4:3 screen of 320x200: each pixel is 6/5 as tall as
// wide, so the picture is 320 / (159 x 6/5) as wide as tall.
constexpr double PixelHeight = 6.0 / 5.0;
constexpr double PictureAspect = PictureWidth / (PictureImageRows * PixelHeight);

struct Span {
    double first, size;
};

// Where the source is read from and where in the picture it goes, in pixels of each.
struct Placement {
    Span src_x, src_y;
    int dst_x, dst_y, dst_w, dst_h;
};

Placement place(int w, int h, PictureShape shape) {
    const double aspect = static_cast<double>(w) / h;
    Placement p{{0, static_cast<double>(w)}, {0, static_cast<double>(h)}, 0, 0, PictureWidth, PictureImageRows};
    if (shape == PictureShape::Crop) {
        if (aspect > PictureAspect)
            p.src_x = {(w - h * PictureAspect) / 2, h * PictureAspect};
        else
            p.src_y = {(h - w / PictureAspect) / 2, w / PictureAspect};
    } else if (aspect > PictureAspect) {
        p.dst_h = std::max(1, static_cast<int>(std::lround(PictureWidth / aspect / PixelHeight)));
        p.dst_y = (PictureImageRows - p.dst_h) / 2;
    } else {
        p.dst_w = std::max(1, static_cast<int>(std::lround(PictureImageRows * PixelHeight * aspect)));
        p.dst_x = (PictureWidth - p.dst_w) / 2;
    }
    return p;
}

// Each output pixel is the average of the source area it covers, parts of pixels
// weighted by the part covered: sharp when scaling down by any factor, and the rows
// are taken one at a time.
struct Weight {
    int src;
    float share;
};
std::vector<std::vector<Weight>> cover(Span src, int dst_size, int src_size) {
    std::vector<std::vector<Weight>> out(dst_size);
    const double step = src.size / dst_size;
    for (int d = 0; d < dst_size; ++d) {
        const double a = src.first + d * step, b = a + step;
        for (int s = std::max(0, static_cast<int>(a)); s < src_size && s < b; ++s) {
            const double part = std::min<double>(b, s + 1) - std::max<double>(a, s);
            if (part > 0) out[d].push_back({s, static_cast<float>(part / step)});
        }
    }
    return out;
}

// Rows and columns of the image as shown (turned upright) go in one at a time, in any
// order: the sums do not depend on it.
class AreaScaler {
public:
    AreaScaler(const Placement& p, int shown_w, int shown_h)
        : p_(p),
          columns_(cover(p.src_x, p.dst_w, shown_w)),
          rows_(cover(p.src_y, p.dst_h, shown_h)),
          by_column_(feeds(columns_, shown_w)),
          by_row_(feeds(rows_, shown_h)),
          sums_(static_cast<size_t>(p.dst_w) * p.dst_h * 3, 0.0f),
          line_(std::max(p.dst_w, p.dst_h) * 3) {}

    // A shown row y, its pixels left to right.
    void add_row(const uint8_t* rgba, int y) {
        if (by_row_[y].empty()) return;
        along(rgba, columns_);
        for (const Weight& w : by_row_[y])
            for (int x = 0; x < p_.dst_w; ++x)
                for (int k = 0; k < 3; ++k) sum(x, w.src, k) += line_[3 * x + k] * w.share;
    }
    // A shown column x, its pixels top to bottom.
    void add_column(const uint8_t* rgba, int x) {
        if (by_column_[x].empty()) return;
        along(rgba, rows_);
        for (const Weight& w : by_column_[x])
            for (int y = 0; y < p_.dst_h; ++y)
                for (int k = 0; k < 3; ++k) sum(w.src, y, k) += line_[3 * y + k] * w.share;
    }

    // Red, green, blue and alpha bytes of the placed area.
    std::vector<uint8_t> rgba() const {
        std::vector<uint8_t> out(static_cast<size_t>(p_.dst_w) * p_.dst_h * 4, 0xFF);
        for (size_t i = 0; i < static_cast<size_t>(p_.dst_w) * p_.dst_h; ++i)
            for (int k = 0; k < 3; ++k)
                out[4 * i + k] = static_cast<uint8_t>(std::clamp(std::lround(sums_[3 * i + k]), 0L, 255L));
        return out;
    }

private:
    // For each shown line, the output lines it feeds (`src` holds the output line).
    static std::vector<std::vector<Weight>> feeds(const std::vector<std::vector<Weight>>& cover, int shown) {
        std::vector<std::vector<Weight>> out(shown);
        for (size_t d = 0; d < cover.size(); ++d)
            for (const Weight& w : cover[d]) out[w.src].push_back({static_cast<int>(d), w.share});
        return out;
    }
    // One line's pixels scaled along it into line_; transparent parts stand on black, as
    // the show's picture does.
    void along(const uint8_t* rgba, const std::vector<std::vector<Weight>>& cover) {
        for (size_t d = 0; d < cover.size(); ++d) {
            float c[3] = {0, 0, 0};
            for (const Weight& w : cover[d]) {
                const uint8_t* px = rgba + 4 * w.src;
                const float a = px[3] / 255.0f * w.share;
                for (int k = 0; k < 3; ++k) c[k] += px[k] * a;
            }
            std::copy(c, c + 3, &line_[3 * d]);
        }
    }
    float& sum(int x, int y, int k) { return sums_[(static_cast<size_t>(y) * p_.dst_w + x) * 3 + k]; }

    Placement p_;
    std::vector<std::vector<Weight>> columns_, rows_, by_column_, by_row_;
    std::vector<float> sums_, line_;
};

// A stored row of a photograph turned upright by its orientation (exif_orientation.h):
// it is a shown row or a shown column, either way round.
void add_stored_row(AreaScaler& scaler, const ImageHeader& h, const uint8_t* rgba, int y,
                    std::vector<uint8_t>& reversed) {
    const int o = h.orientation;
    const bool backwards = o == 2 || o == 3 || o == 7 || o == 8;
    const uint8_t* line = rgba;
    if (backwards) {
        reversed.resize(static_cast<size_t>(h.width) * 4);
        for (int x = 0; x < h.width; ++x) std::copy(rgba + 4 * x, rgba + 4 * x + 4, &reversed[4 * (h.width - 1 - x)]);
        line = reversed.data();
    }
    if (o <= 4)
        scaler.add_row(line, (o == 3 || o == 4) ? h.height - 1 - y : y);
    else
        scaler.add_column(line, (o == 6 || o == 7) ? h.height - 1 - y : y);
}

struct LiqAttr {
    liq_attr* p = liq_attr_create();
    ~LiqAttr() { liq_attr_destroy(p); }
};
struct LiqImage {
    liq_image* p;
    ~LiqImage() {
        if (p) liq_image_destroy(p);
    }
};
struct LiqResult {
    liq_result* p = nullptr;
    ~LiqResult() {
        if (p) liq_result_destroy(p);
    }
};

// The placed area in the free entries: the quantiser picks as many colours as there are
// free entries, in the DAC's 6 bits, and maps every pixel to one.
void quantise(const std::vector<uint8_t>& rgba, const Placement& p, bool dither, const std::string& file,
              formats::IndexedImage& picture) {
    const std::vector<int> free_entries = picture_free_entries();
    LiqAttr attr;
    liq_set_max_colors(attr.p, static_cast<int>(free_entries.size()));
    liq_set_min_posterization(attr.p, 2);
    LiqImage image{liq_image_create_rgba(attr.p, rgba.data(), p.dst_w, p.dst_h, 0)};
    LiqResult result;
    if (!image.p || liq_image_quantize(image.p, attr.p, &result.p) != LIQ_OK)
        throw ToolError(file, "colours", "cannot be quantised");
    liq_set_dithering_level(result.p, dither ? 1.0f : 0.0f);
    std::vector<uint8_t> indices(static_cast<size_t>(p.dst_w) * p.dst_h);
    if (liq_write_remapped_image(result.p, image.p, indices.data(), indices.size()) != LIQ_OK)
        throw ToolError(file, "colours", "cannot be quantised");
    const liq_palette* colours = liq_get_palette(result.p);
    for (unsigned i = 0; i < colours->count; ++i) {
        const liq_color& c = colours->entries[i];
        picture.palette[free_entries[i]] = {formats::dac_to_8bit(formats::dac_from_8bit(c.r)),
                                            formats::dac_to_8bit(formats::dac_from_8bit(c.g)),
                                            formats::dac_to_8bit(formats::dac_from_8bit(c.b))};
    }
    for (int y = 0; y < p.dst_h; ++y)
        for (int x = 0; x < p.dst_w; ++x)
            picture.pixels[(p.dst_y + y) * PictureWidth + p.dst_x + x] =
                static_cast<uint8_t>(free_entries[indices[static_cast<size_t>(y) * p.dst_w + x]]);
}

}  // namespace

std::vector<int> picture_free_entries() {
    std::vector<bool> taken(PictureLowEntries, false);
    for (const FixedEntry& f : picture_fixed_entries()) taken[f.index] = true;
    for (int e = SpriteRampFirst; e <= SpriteRampLast; ++e) taken[e] = true;
    std::vector<int> free_entries;
    for (int e = 0; e < PictureLowEntries; ++e)
        if (!taken[e]) free_entries.push_back(e);
    return free_entries;
}

std::vector<std::array<uint8_t, 3>> picture_role_palette() {
    std::vector<std::array<uint8_t, 3>> palette(256, {0, 0, 0});
    const auto eight = [](uint8_t r, uint8_t g, uint8_t b) {
        return std::array<uint8_t, 3>{formats::dac_to_8bit(r), formats::dac_to_8bit(g), formats::dac_to_8bit(b)};
    };
    for (int e = SpriteRampFirst; e <= SpriteRampLast; ++e) {
        const uint8_t* c = SpriteRamp[e - SpriteRampFirst];
        palette[e] = eight(c[0], c[1], c[2]);
    }
    for (const FixedEntry& f : picture_fixed_entries()) palette[f.index] = eight(f.r, f.g, f.b);
    return palette;
}

formats::IndexedImage picture_import(const std::string& image_path, const PictureOptions& options, ImageHeader* seen) {
    std::unique_ptr<AreaScaler> scaler;
    Placement placement{};
    ImageHeader stored;
    std::vector<uint8_t> reversed;
    image_read_rows(
        image_path,
        [&](const ImageHeader& h) {
            if (h.width < ImageLeastWidth || h.height < ImageLeastHeight)
                throw ToolError(image_path, "header",
                                "image is " + std::to_string(h.width) + "x" + std::to_string(h.height) + "; at least " +
                                    std::to_string(ImageLeastWidth) + "x" + std::to_string(ImageLeastHeight) +
                                    " pixels");
            stored = h;
            const bool turned = h.orientation >= 5;
            const int shown_w = turned ? h.height : h.width, shown_h = turned ? h.width : h.height;
            placement = place(shown_w, shown_h, options.shape);
            scaler = std::make_unique<AreaScaler>(placement, shown_w, shown_h);
        },
        [&](const uint8_t* rgba, int y) { add_stored_row(*scaler, stored, rgba, y, reversed); });
    formats::IndexedImage picture{PictureWidth, PictureImageRows,
                                  std::vector<uint8_t>(static_cast<size_t>(PictureWidth) * PictureImageRows, 0),
                                  picture_role_palette()};
    quantise(scaler->rgba(), placement, options.dither, image_path, picture);
    if (seen) *seen = stored;
    return picture;
}

}  // namespace assettools
