// The functions the page's script calls: the address parameters one by one, their
// check, then the run.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/intro.h"
#include "formats/content_image.h"
#include "pc/emu/machine.h"
#include "web/page_params.h"
#include "web/page_run.h"

namespace {

std::vector<std::pair<std::string, std::string>> g_params;
web::ParamsResult g_parsed;
std::string g_reply;

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

extern "C" {

// One parameter of the address, in order.
EMSCRIPTEN_KEEPALIVE void lg_param(const char* name, const char* value) { g_params.emplace_back(name, value); }

// Checks the parameters given; JSON: {"error": "..."} or what the page needs to know
// of them ({"deterministic":..,"bench":..,"showFrom":..,"stop":..,"digest":..}).
EMSCRIPTEN_KEEPALIVE const char* lg_params(double host_ticks) {
    g_parsed = web::params_parse(g_params, static_cast<uint32_t>(host_ticks));
    g_params.clear();
    if (!g_parsed.error.empty()) {
        g_reply = "{\"error\":" + json_string(g_parsed.error) + "}";
    } else {
        const web::PageOptions& o = g_parsed.options;
        g_reply = std::string("{\"deterministic\":") + (o.deterministic ? "true" : "false") +
                  ",\"bench\":" + (g_parsed.bench ? "true" : "false") + ",\"adlib\":" + (o.adlib ? "true" : "false") +
                  ",\"ticks\":" + std::to_string(o.ticks) + ",\"showFrom\":" + number(web::page_show_from(o)) +
                  ",\"stop\":" + number(o.stop_at) + ",\"digest\":" + number(o.digest_window) + "}";
    }
    return g_reply.c_str();
}

// Runs the intro with the parameters lg_params accepted.
EMSCRIPTEN_KEEPALIVE int lg_run() { return web::page_run(g_parsed.options); }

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

// The program a board's page runs, as the kit named its EXE: the DOS prompt line shows
// it. 1 when taken, 0 with its one line on stderr when refused.
EMSCRIPTEN_KEEPALIVE int lg_program(const char* name) {
    const std::string error = web::page_program_set(g_parsed.options, name);
    if (error.empty()) return 1;
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
}

}  // extern "C"
