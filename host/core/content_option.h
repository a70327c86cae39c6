// --content DIR|FILE: the show with a board's own content, without building anything.
//
// A folder is compiled in-process by the content compiler, with every check of the
// kit (each source from the folder where it holds one, else from the stock folder);
// a file is a packed content image, checked whole before the intro sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct Options;

// The image of `path`; false with `error` holding the refusals, one line each.
bool content_read(const std::string& path, std::vector<uint8_t>* image, std::string* error);

// The stock content folder: share/lunagrove/content beside the program (bin/../share
// installed), or the build folder's share/ for a program of that build folder (where
// the build stages it); never the source tree's, so an installed program works alone.
std::string content_stock_dir();

// The command line the program was started with, for content_reload.
void content_remember_command(int argc, char** argv);

// F5 in the window: compiles the content folder again and, when it passes, starts the
// program afresh with the same command line (a new machine and a new intro, as a
// sysop would start it again), so it does not return. Otherwise the note to show:
// the first refusal, or why there is nothing to reload; the old content stays.
std::string content_reload(const Options& options);

}  // namespace host
