/*
 * Builds both texts as plain strings without touching a file: each function gathers its lines from
 * the board's settings, and dos_lines joins them.
 */
#include "tools/kit/release_texts.h"

#include <vector>

namespace assettools {
namespace {

// Every line gets its own CR LF, the last one too, and an empty string becomes a blank line; the
// lines passed in carry no line end themselves.
std::string dos_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace

// The name fits 14 characters, the contact 25, the number "DIAL " and 25: every line is
// within the file area's 45 without cutting.
std::string release_diz(const BoardSettings& board) {
    // The fixed line has 44 characters; a full number line has only 5 + 25 = 30. An empty contact
    // or number is left out instead of giving a blank line, so the text has two to four lines.
    std::vector<std::string> lines = {board.name, "VGA intro with AdLib music, for DOS on a 386"};
    if (!board.contact.empty()) lines.push_back(board.contact);
    if (!board.phone.empty()) lines.push_back("DIAL " + board.phone);
    return dos_lines(lines);
}

// Lines of at most 79 characters: DOS's TYPE on an 80-column screen shows them unwrapped.
std::string release_readme(const BoardSettings& board, const std::string& exe_name) {
    // The underline is one '=' for each byte of the name. Eight spaces after the bare name take
    // the room of " /NS" and its four spaces, so the descriptions line up whatever the name's
    // length.
    return dos_lines({
        board.name,
        std::string(board.name.size(), '='),
        "",
        exe_name + ".EXE is the board's intro: a VGA show with AdLib (OPL2) music that",
        "ends on the board's page. It needs a 386 with VGA; the music wants an AdLib",
        "or a compatible card.",
        "",
        "On DOS:",
        "  " + exe_name + "        the show; a key ends it on the board's page",
        "  " + exe_name + " /NS    turbo mode (no wait for the vertical retrace)",
        "  " + exe_name + " /NA    no AdLib detection",
        "",
        "In DOSBox: dosbox " + exe_name + ".EXE, or mount the folder and type " + exe_name + ".",
        "Give it a fixed speed in dosbox.conf:",
        "  [cpu]",
        "  core=normal",
        "  cputype=386",
        "  cycles=fixed 10000",
        "cycles=auto runs it at full speed (its start-up code enters protected mode for",
        "a moment): the show keeps its pace, but /NS then runs several times too fast.",
        "Below about 6000 fixed cycles the show runs at half speed; the music keeps its",
        "time.",
        "",
        "In a web browser: the release's web folder holds the same intro as a page. Open",
        "its index.html from disk, or copy the folder to any static web host.",
    });
}

}  // namespace assettools
