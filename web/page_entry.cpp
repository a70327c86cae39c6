// The functions the page's script calls.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "web/page_run.h"

namespace {

// DOS keeps at most 126 characters of the tail, printable ones from a keyboard.
std::string dos_tail(const char* text) {
    std::string tail;
    for (const char* p = text; *p && tail.size() < 125; ++p)
        if (*p >= 0x20 && *p < 0x7F) tail += *p;
    return tail.empty() ? tail : " " + tail;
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

EMSCRIPTEN_KEEPALIVE int lg_run(int adlib, double ticks, const char* tail, int deterministic, const char* keys,
                                double stop_at, double digest_window) {
    web::PageOptions options;
    options.adlib = adlib != 0;
    options.ticks = ticks >= 0 && ticks < 4294967296.0 ? static_cast<uint32_t>(ticks) : 0;
    options.command_tail = dos_tail(tail);
    options.deterministic = deterministic != 0;
    options.keys = key_times(keys);
    options.stop_at = stop_at > 0 ? stop_at : 0;
    options.digest_window = digest_window > 0 ? digest_window : 0;
    return web::page_run(options);
}

}  // extern "C"
