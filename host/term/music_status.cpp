/*
 * Formats the tune's position and the elapsed time, and keeps one terminal line showing them. Each
 * update compares the new text with shown_, the last one written, and writes only on a difference.
 */
#include "host/term/music_status.h"

#include <unistd.h>

#include <cstdio>

#include "app/intro.h"

namespace host {

std::string music_status_text(emu::Nanos t) {
    MusicPosition at = music_position();
    unsigned seconds = static_cast<unsigned>(t / 1000000000u);
    char text[96];
    if (at.orders == 0) {
        std::snprintf(text, sizeof text, "no tune playing, %u:%02u", seconds / 60, seconds % 60);
        return text;
    }
    std::snprintf(text, sizeof text, "order %u of %u, line %u, %u:%02u", at.order + 1u, unsigned(at.orders),
                  unsigned(at.line), seconds / 60, seconds % 60);
    return text;
}

MusicStatusLine::MusicStatusLine() : enabled_(isatty(STDERR_FILENO) == 1) {}

void MusicStatusLine::update(emu::Nanos t) {
    if (!enabled_) return;
    std::string text = music_status_text(t);
    if (text == shown_) return;
    shown_ = text;
    // The carriage return starts over on the same line, and the erase sequence removes the tail of
    // a longer earlier text.
    std::fprintf(stderr, "\rlunagrove: %s\x1b[K", text.c_str());
    std::fflush(stderr);
}

MusicStatusLine::~MusicStatusLine() {
    if (enabled_ && !shown_.empty()) std::fprintf(stderr, "\r\x1b[K");
}

}  // namespace host
