// One run of the intro on the page's emulated PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace web {

struct PageOptions {
    bool adlib = true;
    uint32_t ticks = 0;               // BIOS tick counter at power-on (seeds the random source)
    std::string command_tail;         // as DOS builds it: leading blank, at most 126 characters
    std::string program = "LUNAGRV";  // the command the DOS prompt line shows (a board's EXE name)
    // Deterministic: the machine's clock as in the native headless runner, keys only at
    // `keys` (virtual seconds); otherwise the page's clock paces it and its keys reach it.
    bool deterministic = false;
    std::vector<double> keys;
    double stop_at = 0;        // virtual seconds; 0 runs until the program ends
    double digest_window = 0;  // virtual seconds of frames and sound digested; 0: none
    // A moment of the show: the machine presses the start key itself (at
    // host::kAtStartKey) and the page sees frames and sound from `at` seconds after it;
    // the digests' window begins there too.
    std::optional<double> at;
};

// Runs the intro, then a few refreshes of the DOS prompt it returns to. Returns the
// program's exit code, or -1 when the stop time ended it.
int page_run(const PageOptions& options);

}  // namespace web
