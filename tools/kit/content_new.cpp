/*
 * Makes a starting content folder by copying the default sources into it and adding a README. The
 * target is checked first, then the folders that do not exist yet are noted, created and
 * registered through folder_made, and only then are files written. That order matters, because
 * once the folders exist they can no longer be told from those that were there before.
 */
#include "tools/kit/content_new.h"

#include <filesystem>
#include <vector>

#include "formats/content/content_set.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"

namespace assettools {
namespace {

namespace fs = std::filesystem;

// Written out byte for byte as README.txt. The raw string keeps its line breaks and column
// alignment, so an edit here shows in the file exactly as typed. The limits it quotes are plain
// text, not derived from the code that enforces them, and have to be kept in step by hand.
constexpr char Readme[] = R"(Your board's content for the LUNA GROVE BBS intro
=================================================

Edit any file here; delete one to use the intro's own. Watch the show with it and
check it with
    lunagrove --content THIS-FOLDER
    lunagrove-kit check THIS-FOLDER
(every rule below, and a preview sheet, preview.png), then write the DOS executable,
the web page and the content image with
    lunagrove-kit pack THIS-FOLDER OUT-FOLDER
(with the source tree, every preset builds from it too: -DLUNAGROVE_CONTENT=THIS-FOLDER;
see docs/make-your-own.md).

board.txt          name: 1 to 14 characters of code page 437 (the Banner and the
                   EndPage's title row); phone: digits, blanks and + - ( ), 1 to 31;
                   contact (instead or besides): any code page 437 text of 1 to 31,
                   such as a telnet address; the call row shows the contact if given.
picture.png        320x159, 8-bit indexed, palette entries 0 to 127 only (128 to 255
                   black). Fixed roles: 0 black (0,0,0), 1-3 star greys (25/37/50),
                   4 white, 5 red (63,0,0), 6 the pulsing yellow (63,63,0), 21 and 22
                   the balls' spots (34,4,2 and 5,4,14), 105-114 the balls' ramp from
                   63,63,0 to 63,22,3, 115-127 the wave scroller's ramp from yellow to
                   red. Colours are the DAC's 0 to 63 times 255/63.
                   lunagrove-kit picture IMAGE THIS-FOLDER makes one from any PNG or JPEG.
sprites.txt        seven balls in two sizes, 17x14 and 19x16, one legend character a
                   pixel; '.' is transparent.
font.txt           the scrollers' font: glyphs of 16 rows of '#' and '.', 1 to 255
                   columns wide, a one-column "blank".
title.txt          the flashing title scroll; wave.txt: the wave scroll. Every
                   character needs a glyph in font.txt (a lower-case letter without
                   one uses its capital); {PHONE} stands for board.txt's phone,
                   {CONTACT} for its contact (or phone); a text may be up to 64895
                   font columns wide.
endpage.txt        the end page's characters: 24 rows of 80, UTF-8 with the PC's
                   box-drawing characters; rows 0 and 1 (the title and call rows) are
                   made from board.txt whatever they hold here.
                   lunagrove-kit endpage ART.ANS THIS-FOLDER makes both grids from
                   ANSI art; lunagrove-kit endpage --export THIS-FOLDER FILE.ANS
                   writes the page as ANSI art.
endpage_colours.txt  one colour key a cell for the same 24x80, with its legend
                   ("colour <key> <attribute in hex>").
tune.txt           the music as a score (see its own comments), or put a RAD 1.0
                   module here as tune.rad instead (one of the two).
)";

}  // namespace

void content_new(const std::string& folder, const std::string& defaults) {
    std::error_code error;
    // The error_code forms return false instead of throwing when the path cannot be examined, so
    // such a path gets past both checks and is left to create_directories to report.
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) throw ToolError(path_refusal(folder, true));
    if (fs::exists(folder, error) && !fs::is_empty(folder, error))
        throw ToolError(folder, "name", "exists and is not empty; name a new folder");
    // The folders made here go again when a file cannot be written (a full disk).
    std::vector<fs::path> missing;
    // Walks up from the target to the nearest ancestor that exists. With only a present, a/b/c
    // gives the list a/b, a/b/c: inserting at the front puts parents before children.
    // symlink_status does not follow links, so a dangling link counts as existing. A relative path
    // ends the walk when its parent becomes empty.
    for (fs::path p = fs::path(folder).lexically_normal(); !p.empty() && !fs::exists(fs::symlink_status(p, error));
         p = p.parent_path())
        missing.insert(missing.begin(), p);
    fs::create_directories(folder, error);
    if (error) throw ToolError(folder, "name", "cannot be made (" + error.message() + ")");
    // Registered only once creation has succeeded, and only for folders that were absent before,
    // so a folder the user already had is not on the list.
    for (const fs::path& made : missing) folder_made(made.string());
    for (const std::string& name : content_names()) {
        const std::string from = defaults + "/" + name;
        // A name with no file among the defaults is skipped, not treated as an error.
        if (fs::exists(from)) {
            // Read and written as bytes, so the copy is exact whatever encoding or line ends the
            // source has.
            const std::vector<uint8_t> bytes = read_binary_file(from);
            write_file(folder + "/" + name, std::string(bytes.begin(), bytes.end()));
        }
    }
    write_file(folder + "/README.txt", Readme);
}

}  // namespace assettools
