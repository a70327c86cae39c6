// The functions the page's script calls.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/intro.h"
#include "formats/content_image.h"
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

// A content image for the show in place of the embedded one, checked whole first: 1
// when the show will use it (a copy kept for the page's life), 0 with its one line on
// stderr when it is refused.
EMSCRIPTEN_KEEPALIVE int lg_content(const uint8_t* data, int size) {
    static std::vector<uint8_t> image;
    std::vector<uint8_t> bytes(data, data + (size > 0 ? size : 0));
    const std::string error = formats::content_image_error(bytes, "content.js");
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 0;
    }
    image = std::move(bytes);
    intro_use_content(image.data());
    return 1;
}

}  // extern "C"
