// The functions the page's script calls: the address parameters one by one, their
// check, then the run.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

}  // extern "C"
