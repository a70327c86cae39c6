// The texts of a release's zip for BBS file areas: FILE_ID.DIZ (the description a
// board's file area shows: at most 10 lines of at most 45 characters, code page 437)
// and a short README.TXT of how to run the intro. Both with DOS line ends.
#pragma once

#include <string>

#include "formats/content/board_settings.h"

namespace assettools {

constexpr size_t DizLinesMost = 10;
constexpr size_t DizLineMost = 45;

// The board's name, its contact and number from board.txt, and a line of what it is.
std::string release_diz(const BoardSettings& board);

// How to run NAME.EXE on DOS and in DOSBox, and where the web page is.
std::string release_readme(const BoardSettings& board, const std::string& exe_name);

}  // namespace assettools
