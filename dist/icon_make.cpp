// Makes the program's icon from the show's picture: a square part of it as the 4:3
// screen shows it (pixels 1.2 times as tall as wide), scaled sharp to SIZE x SIZE.
//   lunagrove_icon PICTURE.png OUT.png SIZE
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "formats/png_indexed.h"
#include "host/record/frame_scale.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lunagrove_icon PICTURE.png OUT.png SIZE\n");
        return 2;
    }
    try {
        formats::IndexedImage picture = formats::png_read_indexed(argv[1]);
        const int size = std::atoi(argv[3]);
        // As many columns as the rows are tall on screen, from the right: the moon and the lantern.
        const int height = picture.height, width = std::min(picture.width, height * 6 / 5);
        const int left = picture.width - width;
        emu::Frame crop;
        crop.width = width;
        crop.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                crop.pixels.push_back(picture.pixels[static_cast<size_t>(y) * picture.width + left + x]);
        for (size_t i = 0; i < picture.palette.size() && i < 256; ++i)
            for (int c = 0; c < 3; ++c) crop.palette[i * 3 + c] = picture.palette[i][c];
        if (size < 16 || !formats::png_write_rgb(argv[2], size, size,
                                                 host::frame_scale_filtered(crop, size, size, host::Filter::sharp))) {
            std::fprintf(stderr, "lunagrove_icon: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lunagrove_icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
