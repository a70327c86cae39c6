// The phases of one run, in the order intro_main calls them.
#pragma once

#include <cstdint>

// The RAD module show_start and music_main play: the content's RadModule unless a host
// named another through intro_use_module before the run (then show_module).
extern const uint8_t* show_module;
const uint8_t* show_tune();

// The content image of the run: the embedded StockContentImage unless a host named
// another through intro_use_content. show_content_load puts its blocks in place, first
// thing in every run, so a run starts from the stored Picture however often it runs.
extern const uint8_t* show_content;
void show_content_load();

void show_start_up();                // options, checks, report, key wait, text fade
void show_opening();                 // mode 13h, drop-in and bounce, white flash
void show_start();                   // music, lens and sprites, first morph step, fade-in
void show_frame_loop();              // frames until a key waits
[[noreturn]] void show_shut_down();  // fade-out, music off, the EndPage, exit
