// The functions the page's script calls.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/intro.h"
#include "formats/content_image.h"
#include "formats/format_error.h"
#include "formats/rad_file.h"
#include "pc/emu/machine.h"
#include "web/page_run.h"

namespace {

// DOS keeps at most 126 characters of the tail, printable ones from a keyboard.
std::string dos_tail(const char* text) {
    std::string tail;
    for (const char* p = text; *p && tail.size() < 125; ++p)
        if (*p >= 0x20 && *p < 0x7F) tail += *p;
    return tail.empty() ? tail : " " + tail;
}

// A tick count as --ticks takes it: decimal digits, 0 to one day of BIOS ticks less one.
std::optional<uint32_t> tick_count(const char* text) {
    uint64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value >= emu::kBiosTicksPerDay) return std::nullopt;
    }
    if (!*text) return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::vector<double> key_times(const char* list) {
    std::vector<double> times;
    for (const char* p = list; *p;) {
        char* end = nullptr;
        double t = std::strtod(p, &end);
        if (end == p) break;
        if (t >= 0 && t < 1e6) times.push_back(t);
        p = *end == ',' ? end + 1 : end;
    }
    return times;
}

}  // namespace

extern "C" {

// 1 when the image (content.js's) passes the content image's validator: it is kept for
// the page's life and shown by lg_run; otherwise 0 with its one line on stderr. One of
// the few functions that catch on the page (web_targets.cmake): a refusal thrown deep
// in the reader passes every frame between without cleanups, and ends here.
EMSCRIPTEN_KEEPALIVE int lg_content(const uint8_t* bytes, int size) {
    static std::vector<uint8_t> image;
    std::vector<uint8_t> given(bytes, bytes + (size > 0 ? size : 0));
    try {
        formats::content_image_read(given, "content.js");
    } catch (const formats::FormatError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 0;
    } catch (const formats::RadError& e) {
        std::fprintf(stderr, "content.js: block tune: %s\n", e.describe("module").c_str());
        return 0;
    }
    image = std::move(given);
    intro_use_content(image.data());
    return 1;
}

// 2 with one line on stderr for a tick count the native command line would refuse.
EMSCRIPTEN_KEEPALIVE int lg_run(int adlib, const char* ticks, const char* tail, int deterministic, const char* keys,
                                double stop_at, double digest_window) {
    const std::optional<uint32_t> tick = tick_count(ticks);
    if (!tick) {
        std::fprintf(stderr, "ticks: \"%s\" is not a tick count from 0 to %u\n", ticks,
                     static_cast<unsigned>(emu::kBiosTicksPerDay - 1));
        return 2;
    }
    web::PageOptions options;
    options.adlib = adlib != 0;
    options.ticks = *tick;
    options.command_tail = dos_tail(tail);
    options.deterministic = deterministic != 0;
    options.keys = key_times(keys);
    options.stop_at = stop_at > 0 ? stop_at : 0;
    options.digest_window = digest_window > 0 ? digest_window : 0;
    return web::page_run(options);
}

}  // extern "C"
