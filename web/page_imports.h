// What the page's script provides to the host (web_imports.js).
#pragma once

#include <cstdint>

extern "C" {
// The newest refresh: `width` x `height` palette indices and 256 RGB entries.
void web_frame(const uint8_t* pixels, int width, int height, const uint8_t* palette, double number, double time_ms,
               int mode);
// Samples at 49,716 Hz, in order.
void web_sound(const int16_t* samples, int count);
// True when the machine, having reached `time_ms` of virtual time, should give control
// back to the browser (it runs ahead of the page's clock, or has run long enough).
int web_should_wait(double time_ms);
// Gives control back until the page's clock reaches `time_ms` (Asyncify).
void web_wait(double time_ms);
// The next key the page saw: USB usage | modifiers << 16 (the key table's modifier bits, host/core/keymap.h), or -1.
int web_key();
// A report for the page: "digest" (the digest window is complete), "key-taken" (the
// program took a key the page passed on: {"key": scan << 8 | char, "ms": virtual ms}) or "end".
void web_report(const char* kind, const char* json);
}
