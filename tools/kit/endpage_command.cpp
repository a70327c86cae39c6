/*
 * Converts between ANSI art and the two text grids of a content folder's end page. Both directions
 * work on the same cell array, a character byte followed by an attribute byte for each cell, and
 * both take the board settings from the resolved content set. Import checks everything it can
 * before it writes, so refused art leaves the folder's grids alone.
 */
#include "tools/kit/endpage_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/content/board_settings.h"
#include "formats/content/content_set.h"
#include "formats/content/text_pages.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "tools/pages/art_read.h"
#include "tools/pages/art_write.h"
#include "tools/pages/page_grids.h"

namespace assettools {
namespace {

// The set has to hold an entry for board.txt; at() throws otherwise. The same path is passed on as
// the name for messages.
BoardSettings folder_board(const ContentSet& set) {
    const std::string board = set.paths.at("board.txt");
    return board_read(read_text_file(board), board);
}

// The file it replaces stays beside it as a backup, which the build lets be. The old
// content is read as a plain file, not as one of the tool's sources.
bool replace(const std::string& path, const std::string& content) {
    // The old content is read completely before anything is written. A file that is absent or
    // already equal gets no backup, so repeating the same import does not push an older backup
    // out.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream before;
    if (in) before << in.rdbuf();
    const bool replaced = in && before.str() != content;
    // The backup goes first, so the old content is already on disk when the file itself is
    // overwritten.
    if (replaced) write_file(path + "~", before.str());
    write_file(path, content);
    return replaced;
}

int import(const std::string& art, const std::string& folder, const std::string& defaults) {
    folder_check(folder);
    const BoardSettings board = folder_board(content_resolve(folder, defaults));
    std::vector<uint8_t> cells = art_read_file(art);
    const std::vector<uint8_t> fixed = end_page_fixed_rows(board);
    bool drawn_over = false;
    // Steps by two to compare characters only. A blank in the default colour (0x20, 0x07) counts
    // as nothing drawn, so art that leaves these rows empty causes no notice.
    for (size_t i = 0; i < fixed.size(); i += 2)
        drawn_over |= cells[i] != fixed[i] && !(cells[i] == 0x20 && cells[i + 1] == 0x07);
    // Has to follow the comparison above, which would find no difference once the fixed rows are
    // in place.
    std::copy(fixed.begin(), fixed.end(), cells.begin());
    end_page_check_layout(cells, art);
    const std::string chars = page_characters_text(cells), colours = page_colours_text(cells, art);
    // What the build will make of the grids, before they are written.
    const std::string chars_file = folder + "/endpage.txt", colours_file = folder + "/endpage_colours.txt";
    // A round trip: the grid texts are compiled back and must give the identical cells, colours
    // included.
    if (end_page_compile(chars, chars_file, colours, colours_file, board) != cells)
        throw ToolError(art, "cells", "do not survive the grids");
    // Both grids are written, whichever had a file before.
    const bool chars_replaced = replace(chars_file, chars);
    const bool colours_replaced = replace(colours_file, colours);
    const bool replaced = chars_replaced || colours_replaced;
    std::printf("%s: the end page from %s%s\n", chars_file.c_str(), art.c_str(),
                replaced ? "; the grids before are kept as endpage.txt~ and endpage_colours.txt~" : "");
    if (drawn_over)
        std::printf("%s: rows 0 and 1: the art's own gave way to the title and call rows of board.txt\n", art.c_str());
    return 0;
}

int export_art(const std::string& folder, const std::string& file, const std::string& defaults) {
    folder_check(folder);
    const ContentSet set = content_resolve(folder, defaults);
    const BoardSettings board = folder_board(set);
    const std::string chars = set.paths.at("endpage.txt"), colours = set.paths.at("endpage_colours.txt");
    // Compiling applies the same checks as import's round trip, so grids that break the rules are
    // refused before the output file is written.
    const auto cells = end_page_compile(read_text_file(chars), chars, read_text_file(colours), colours, board);
    write_file(file, ansi_write(cells, board.name, file));
    std::printf("%s: the end page of %s as ANSI art\n", file.c_str(), folder.c_str());
    return 0;
}

}  // namespace

int endpage_command(const std::vector<std::string>& words, const std::string& defaults) {
    if (words.size() == 3 && words[0] == "--export") return export_art(words[1], words[2], defaults);
    // A first word starting with -- is not taken as art, so "--export DIR" without its file gives
    // 2 instead of looking for art by that name.
    if (words.size() == 2 && words[0].rfind("--", 0) != 0) return import(words[0], words[1], defaults);
    return 2;
}

}  // namespace assettools
