// The native side of the web page's tests, reading a native headless capture:
//   web_check digest CAPTURE_DIR SECONDS [FROM]
//                                          the page's digests (web/show_digest.h) of
//                                          the capture's first SECONDS (or all of a
//                                          shorter one), as JSON; with FROM, of the
//                                          SECONDS from virtual second FROM (a capture
//                                          made with --at, whose sound begins there)
//   web_check blur SHOT.png FRAME.png      of the screenshot's lit pixels (not black),
//                                          the share in no colour of the frame: the
//                                          edges the browser's scaling blurred
//   web_check compare SHOT.png FRAME.png   exit 0 when the browser's screenshot equals
//                                          the captured frame scaled by whole multiples
#include <png.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/png_indexed.h"
#include "web/show_digest.h"

namespace {

// Exit code 2 means the tool could not do its work, apart from the 1 that compare gives for
// pictures that differ.
int fail(const std::string& why) {
    std::fprintf(stderr, "web_check: %s\n", why.c_str());
    return 2;
}

// Flattens the palette to three bytes a colour, so entry 5 lands at bytes 15 to 17; entries the
// image lacks stay black.
std::array<uint8_t, 768> palette_of(const formats::IndexedImage& image) {
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < image.palette.size() && i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = image.palette[i][c];
    return palette;
}

// The capture's sound.wav: 16-bit mono PCM after a 44-byte header.
std::vector<int16_t> wav_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    // Low byte first: 0x34 0x12 gives 0x1234. The uint8_t casts keep a low byte of 0x80 or more
    // from spreading its sign into the high half. An odd last byte is dropped, and a missing or
    // short file gives no samples.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return samples;
}

int digest(const std::string& dir, double seconds, double from) {
    // Times become whole microseconds, the unit of the index. With 5 seconds from 10, the digest
    // gets length 5000000 and start 10000000, and frames stop at 15000000.
    const uint64_t from_us = static_cast<uint64_t>(std::llround(from * 1e6));
    const uint64_t end_us = from_us + static_cast<uint64_t>(std::llround(seconds * 1e6));
    web::ShowDigest digest(end_us - from_us, from_us);
    std::ifstream index(dir + "/index.txt");
    if (!index) return fail("no index.txt in " + dir);
    std::string line;
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        uint64_t number = 0, time_us = 0;
        std::string mode, name;
        if (!(fields >> number >> time_us >> mode >> name)) return fail("bad index line: " + line);
        // The end is exclusive, and stopping here relies on the index being in time order. Frames
        // before `from` are still handed to the digest.
        if (time_us >= end_us) break;
        formats::IndexedImage image = formats::png_read_indexed(dir + "/" + name);
        digest.frame(number, time_us, static_cast<uint8_t>(std::stoul(mode, nullptr, 16)), image.width, image.height,
                     image.pixels.data(), palette_of(image));
    }
    std::vector<int16_t> samples = wav_samples(dir + "/sound.wav");
    digest.sound(samples.data(), samples.size());
    std::printf("%s\n", digest.json().c_str());
    return 0;
}

bool read_rgb(const std::string& path, png_image* image, std::vector<uint8_t>* rgb) {
    *image = {};
    // libpng wants the struct zeroed and its version set before the read begins. The format is set
    // between begin and finish, so that libpng converts to three bytes a pixel and PNG_IMAGE_SIZE
    // counts them.
    image->version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(image, path.c_str())) return false;
    image->format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(*image));
    return png_image_finish_read(image, nullptr, rgb->data(), 0, nullptr) != 0;
}

int compare(const std::string& shot_path, const std::string& frame_path) {
    png_image shot;
    std::vector<uint8_t> rgb;
    if (!read_rgb(shot_path, &shot, &rgb)) return fail("cannot read " + shot_path);
    formats::IndexedImage frame = formats::png_read_indexed(frame_path);
    int w = static_cast<int>(shot.width), h = static_cast<int>(shot.height);
    // Each direction is checked by itself, so the two scales may differ. A screenshot smaller than
    // the frame leaves a remainder and is refused, so kx and ky are at least 1.
    if (w % frame.width || h % frame.height)
        return fail("the screenshot's " + std::to_string(w) + "x" + std::to_string(h) +
                    " is no whole multiple of the frame's size");
    int kx = w / frame.width, ky = h / frame.height;
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Goes back from the screenshot to the frame: at scale 2 by 2 of a 320-wide frame,
            // pixel 5,3 comes from 2,1, which is index 1 * 320 + 2 = 322.
            const auto& colour = frame.palette[frame.pixels[static_cast<size_t>(y / ky) * frame.width + x / kx]];
            const uint8_t* got = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            if (got[0] != colour[0] || got[1] != colour[1] || got[2] != colour[2]) {
                if (differing++ == 0)
                    std::fprintf(stderr, "first difference at %d,%d: %d %d %d, expected %d %d %d\n", x, y, got[0],
                                 got[1], got[2], colour[0], colour[1], colour[2]);
            }
        }
    std::printf("%ldx%ld scale, %ld of %ld pixels differ\n", static_cast<long>(kx), static_cast<long>(ky), differing,
                static_cast<long>(w) * h);
    return differing == 0 ? 0 : 1;
}

}  // namespace

// Compares colours without regard to position, so the screenshot may have any scale. The share
// does not affect the exit code, which is 0 once both pictures are read.
int blur(const std::string& shot_path, const std::string& frame_path) {
    png_image shot;
    std::vector<uint8_t> rgb;
    if (!read_rgb(shot_path, &shot, &rgb)) return fail("cannot read " + shot_path);
    formats::IndexedImage frame = formats::png_read_indexed(frame_path);
    std::set<uint32_t> colours;
    // Collected from the pixels, not the palette, so a palette entry the frame never uses does not
    // count as one of its colours.
    for (uint8_t index : frame.pixels) {
        const auto& c = frame.palette[index];
        colours.insert(static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2]);
    }
    long lit = 0, blurred = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        uint32_t colour = static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2];
        if (colour == 0) continue;
        ++lit;
        if (!colours.count(colour)) ++blurred;
    }
    // With 200 lit pixels and 30 of them blurred this prints 15.0 %; an all-black screenshot
    // prints 0.0 instead of dividing by zero.
    std::printf("%ld of %ld lit pixels blurred (%.1f %%)\n", blurred, lit, lit ? 100.0 * blurred / lit : 0.0);
    return 0;
}

int main(int argc, char** argv) {
    // A standard exception from below, such as std::stoul's on a mode that is not a number, ends
    // as a message and exit code 2.
    try {
        if ((argc == 4 || argc == 5) && std::string(argv[1]) == "digest")
            return digest(argv[2], std::atof(argv[3]), argc == 5 ? std::atof(argv[4]) : 0.0);
        if (argc == 4 && std::string(argv[1]) == "blur") return blur(argv[2], argv[3]);
        if (argc == 4 && std::string(argv[1]) == "compare") return compare(argv[2], argv[3]);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return fail(
        "usage: web_check digest CAPTURE_DIR SECONDS [FROM] | compare SHOT.png FRAME.png | blur SHOT.png FRAME.png");
}
