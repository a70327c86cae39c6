// The intro's entry points: the only names of the intro that a host or a DOS entry calls.
#pragma once

#include <cstdint>

// The whole run, from the start-up report to the end page.
void intro_main();
// The embedded tune alone: the player on the 50 Hz timer until a key.
void music_main();
// The RAD module that intro_main and music_main play, in place of the embedded one. It
// must have passed the module validator and outlive the run.
void intro_use_module(const uint8_t* module);
// The content image (assets/content_layout.h) that intro_main and music_main show, in
// place of the embedded one; nullptr goes back to the embedded one. It must have
// passed the content image validator and outlive the run. Its tune gives way to a
// module named through intro_use_module.
void intro_use_content(const uint8_t* image);
// The content image the next run shows: the one named through intro_use_content, else
// the embedded one. A host reads the board's name from it (the window's title).
const uint8_t* intro_content();

// Where the tune stands: the order list's entry (0-based) of the pattern playing, the
// list's length and the pattern's line (0..63); all 0 before a module is loaded. For a
// host's status line; it reads the player's state and changes nothing.
struct MusicPosition {
    uint16_t order;
    uint16_t orders;
    uint8_t line;
};
MusicPosition music_position();

// The first two steps of intro_main on their own, for the tests and fuzz targets.
void parse_options();
void run_startup_checks();
