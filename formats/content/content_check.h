// Every check the build makes on a content set, without building: each source compiled
// by the same code the build's tools run, every refusal kept (one line each), and what
// compiled kept for the preview sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/content/board_settings.h"
#include "formats/content/content_set.h"
#include "formats/content/font_source.h"
#include "formats/rad_file.h"

namespace assettools {

struct ContentBlocks {
    std::optional<BoardSettings> board;
    std::optional<std::vector<uint8_t>> picture;  // pixels, then the 6-bit palette
    std::optional<std::vector<uint8_t>> sprites;
    std::optional<ColumnFont> font;
    std::optional<ScrollText> title, wave;
    std::optional<std::vector<uint8_t>> banner, end_page;
    std::optional<formats::RadModuleParts> tune;
    std::optional<std::vector<uint8_t>> tune_bytes;  // the module as it is embedded
    std::vector<std::string> refusals;               // "<file>: <place>: <rule>", in source order
};

ContentBlocks content_check(const ContentSet& set);

// Seconds of the tune's first pass through its order list at 50 ticks a second, up to
// its end or its first jump, with its pattern breaks and speed changes.
double tune_first_pass_seconds(const formats::RadModuleParts& parts);

}  // namespace assettools
