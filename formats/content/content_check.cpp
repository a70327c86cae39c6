#include "formats/content/content_check.h"

#include <exception>
#include <functional>
#include <utility>

#include "formats/content_image.h"  // the image's limits
#include "formats/png_indexed.h"
#include "formats/content/source_error.h"
#include "formats/content/source_read.h"
#include "formats/content/text_pages.h"
#include "formats/content/picture_source.h"
#include "formats/content/rad_score.h"
#include "formats/content/sprite_source.h"

namespace assettools {
namespace {

// Runs one check; a refusal is kept as its line and the check's result stays empty.
void attempt(ContentBlocks& blocks, const std::string& file, const std::function<void()>& check) {
    try {
        check();
    } catch (const formats::RadError& e) {
        blocks.refusals.push_back(e.describe(file));
    } catch (const std::exception& e) {
        blocks.refusals.push_back(e.what());
    }
}

constexpr uint8_t EffectBreak = 0x0D, EffectSpeed = 0x0F;

// The limits of the content image beyond the sources' own rules, said of the source.
ColumnFont font_within_limits(ColumnFont font, const std::string& file) {
    if (font.column_count() > content_layout::FontColumnsMost)
        throw ToolError(file, "end",
                        "font is " + std::to_string(font.column_count()) + " columns wide, more than " +
                            std::to_string(content_layout::FontColumnsMost));
    return font;
}

ScrollText text_within_limits(ScrollText text, const std::string& file) {
    if (text.first.size() > content_layout::TextGlyphsMost)
        throw ToolError(file, "end",
                        "text has " + std::to_string(text.first.size()) + " characters, more than " +
                            std::to_string(content_layout::TextGlyphsMost));
    if (text.columns > content_layout::TextColumnsMost)
        throw ToolError(file, "end",
                        "text is " + std::to_string(text.columns) + " columns wide, more than " +
                            std::to_string(content_layout::TextColumnsMost));
    return text;
}

}  // namespace

ContentBlocks content_check(const ContentSet& set) {
    ContentBlocks b;
    const auto path = [&](const std::string& name) { return set.paths.at(name); };
    attempt(b, path("board.txt"), [&] { b.board = board_read(read_text_file(path("board.txt")), path("board.txt")); });
    attempt(b, path("picture.png"), [&] {
        b.picture =
            picture_compile(formats::png_decode_indexed(read_binary_file(path("picture.png")), path("picture.png")),
                            path("picture.png"));
    });
    attempt(b, path("sprites.txt"),
            [&] { b.sprites = sprites_compile(read_text_file(path("sprites.txt")), path("sprites.txt")); });
    attempt(b, path("font.txt"), [&] {
        b.font = font_within_limits(font_parse(read_text_file(path("font.txt")), path("font.txt")), path("font.txt"));
    });
    // The texts and the pages need the font and the settings; without them their own
    // checks cannot run, and the refusal above already says why.
    // Without a readable board (already reported) the texts are checked with a number
    // that keeps the rule, so that its fault is not named twice.
    const BoardSettings stand_in{"", "0", ""};
    const BoardSettings& board = b.board ? *b.board : stand_in;
    if (b.font) {
        attempt(b, path("title.txt"), [&] {
            b.title = text_within_limits(
                scroll_text_compile(read_text_file(path("title.txt")), *b.font, path("title.txt"), board),
                path("title.txt"));
        });
        attempt(b, path("wave.txt"), [&] {
            b.wave = text_within_limits(
                scroll_text_compile(read_text_file(path("wave.txt")), *b.font, path("wave.txt"), board),
                path("wave.txt"));
        });
    }
    if (b.board) {
        attempt(b, path("endpage.txt"), [&] {
            b.end_page =
                end_page_compile(read_text_file(path("endpage.txt")), path("endpage.txt"),
                                 read_text_file(path("endpage_colours.txt")), path("endpage_colours.txt"), *b.board);
            b.banner = banner_cells(b.board->name);
        });
    }
    const std::string tune = set.paths.count(set.tune) ? path(set.tune) : set.folder + "/" + set.tune;
    attempt(b, tune, [&] {
        std::vector<uint8_t> bytes =
            set.tune == "tune.rad" ? read_binary_file(tune) : radtools::rad_compile(read_text_file(tune));
        b.tune = formats::rad_read(bytes);
        b.tune_bytes = std::move(bytes);
    });
    return b;
}

double tune_first_pass_seconds(const formats::RadModuleParts& parts) {
    int speed = parts.speed();
    int start_line = 0;
    uint64_t ticks = 0;
    for (uint8_t order : parts.orders) {
        if (order & formats::RadJumpMarker) break;
        const formats::RadPattern& pattern = parts.patterns[order];
        int next_start = 0;
        for (int line = start_line; line < formats::RadLinesPerPattern; ++line) {
            bool broken = false;
            for (const formats::RadLine& stored : pattern.lines) {
                if (stored.number != line) continue;
                for (const formats::RadEntry& e : stored.entries) {
                    if (e.effect() == EffectSpeed && e.parameter != 0) speed = e.parameter;
                    if (e.effect() == EffectBreak) {
                        broken = true;
                        next_start = e.parameter;
                    }
                }
            }
            ticks += static_cast<uint64_t>(speed);
            if (broken) break;
        }
        start_line = next_start;
    }
    return static_cast<double>(ticks) / 50.0;
}

}  // namespace assettools
