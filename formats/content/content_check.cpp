/*
 * Compiles the sources of a content set one after the other and gathers both the results and the
 * refusals. Each goes through check_source, so a fault in one file does not keep the next from
 * being checked. The order matters: the texts need the font and the board, the end page needs the
 * board, and the banner follows a kept end page. A caller must find the refusals empty before it
 * opens the optionals. A separate function adds up the playing time of a tune already read.
 */
#include "formats/content/content_check.h"

#include <utility>

#include "formats/content/picture_source.h"
#include "formats/content/rad_score.h"
#include "formats/content/source_error.h"
#include "formats/content/source_read.h"
#include "formats/content/source_refusals.h"
#include "formats/content/sprite_source.h"
#include "formats/content/text_pages.h"
#include "formats/content_image.h"  // the image's limits
#include "formats/png_indexed.h"

namespace assettools {
namespace {

// Reads one source with refusals of its own, put after the ones before; what it made
// is kept only when it had none.
template <typename T, typename Read>
void check_source(ContentBlocks& blocks, const std::string& file, std::optional<T>& kept, Read read) {
    // A collector for this source alone: empty() then speaks of this file only, and a file that
    // reaches the limit of refusals does not use up the next one's.
    SourceRefusals refusals;
    std::optional<T> made;
    refusals.attempt(file, [&] { made = read(refusals); });
    if (refusals.empty()) kept = std::move(made);
    for (const std::string& line : refusals.lines()) blocks.refusals.push_back(line);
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

// Measured after compiling, so the telephone number or contact put in for a field counts towards
// both limits.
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
    const std::string board_file = path("board.txt"), picture = path("picture.png"), sprites = path("sprites.txt"),
                      font_file = path("font.txt");
    check_source(b, board_file, b.board,
                 [&](SourceRefusals& r) { return board_read(read_text_file(board_file), board_file, r); });
    check_source(b, picture, b.picture, [&](SourceRefusals& r) {
        return picture_compile(formats::png_decode_indexed(read_binary_file(picture), picture), picture, r);
    });
    check_source(b, sprites, b.sprites,
                 [&](SourceRefusals& r) { return sprites_compile(read_text_file(sprites), sprites, r); });
    // A font with refusals that still holds every glyph it names is enough to check the
    // texts against; it is not kept.
    std::optional<ColumnFont> font_read;
    // font_read is set before the width limit is tested, so a font refused only by that limit
    // still serves to check the texts, though b.font stays empty.
    check_source(b, font_file, b.font, [&](SourceRefusals& r) -> std::optional<ColumnFont> {
        font_read = font_parse(read_text_file(font_file), font_file, r);
        if (font_read) font_within_limits(*font_read, font_file);
        return font_read;
    });
    // Without a readable board (already reported) the texts and the page are checked
    // with a stand-in whose number keeps the rule, so that its fault is not named twice;
    // what they make then is not kept.
    const BoardSettings stand_in{"", "0", ""};
    const BoardSettings& board = b.board ? *b.board : stand_in;
    for (const auto& [name, kept] : {std::pair<const char*, std::optional<ScrollText>*>{"title.txt", &b.title},
                                     std::pair<const char*, std::optional<ScrollText>*>{"wave.txt", &b.wave}}) {
        if (!font_read) break;  // its refusal above already says why
        const std::string file = path(name);
        std::optional<ScrollText> unkept;
        // A text laid out with a refused font goes to unkept and is dropped, but its refusals are
        // still reported.
        check_source(b, file, b.font ? *kept : unkept, [&](SourceRefusals& r) {
            return text_within_limits(scroll_text_compile(read_text_file(file), *font_read, file, board, r), file);
        });
    }
    const std::string chars = path("endpage.txt"), colours = path("endpage_colours.txt");
    std::optional<std::vector<uint8_t>> unkept_page;
    check_source(b, chars, b.board ? b.end_page : unkept_page, [&](SourceRefusals& r) {
        return end_page_compile(read_text_file(chars), chars, read_text_file(colours), colours, board, r);
    });
    // The end page is kept only when the board was, so b.board holds a value here.
    if (b.end_page) b.banner = banner_cells(b.board->name);
    // A tune found in neither folder has no entry in paths, and at would throw outside
    // check_source. A path in the content folder stands in, and the read below meets the missing
    // file.
    const std::string tune = set.paths.count(set.tune) ? path(set.tune) : set.folder + "/" + set.tune;
    check_source(b, tune, b.tune_bytes, [&](SourceRefusals& r) {
        std::optional<std::vector<uint8_t>> bytes;
        if (set.tune == "tune.rad") {
            bytes = read_binary_file(tune);
        } else {
            // The callback records each error under the tune's path and returns false once there
            // are enough of them.
            bytes = radtools::rad_compile(read_text_file(tune), [&](const formats::RadError& e) {
                r.add_line(tune, e.describe(tune));
                return !r.enough();
            });
        }
        // Both kinds of tune meet here: the parts are read from the module's bytes, whether those
        // were loaded or just compiled.
        if (bytes) b.tune = formats::rad_read(*bytes);
        return bytes;
    });
    return b;
}

// Walks the order list as a player would, line by line, adding the current speed in ticks for each
// line. At speed 6, 100 lines make 600 ticks, which is 12 seconds.
double tune_first_pass_seconds(const formats::RadModuleParts& parts) {
    int speed = parts.speed();
    int start_line = 0;
    uint64_t ticks = 0;
    for (uint8_t order : parts.orders) {
        if (order & formats::RadJumpMarker) break;
        const formats::RadPattern& pattern = parts.patterns[order];
        // Stays 0 unless a break names another line, so a pattern played to its end is followed by
        // the next one from the top.
        int next_start = 0;
        for (int line = start_line; line < formats::RadLinesPerPattern; ++line) {
            bool broken = false;
            for (const formats::RadLine& stored : pattern.lines) {
                // A pattern stores lines with their numbers, so a line that is not stored matches
                // nothing here and still takes its ticks below.
                if (stored.number != line) continue;
                for (const formats::RadEntry& e : stored.entries) {
                    if (e.effect() == EffectSpeed && e.parameter != 0) speed = e.parameter;
                    if (e.effect() == EffectBreak) {
                        broken = true;
                        next_start = e.parameter;
                    }
                }
            }
            // Added after the line's effects and before the break is obeyed: a speed change counts
            // from its own line on, and the line holding a break is still played in full.
            ticks += static_cast<uint64_t>(speed);
            if (broken) break;
        }
        start_line = next_start;
    }
    return static_cast<double>(ticks) / 50.0;
}

}  // namespace assettools
