// lunagrove-kit build: a content folder made into a release in one step.
//   OUT/<NAME>.EXE, OUT/web/, OUT/<name>.lgc   as lunagrove-kit pack writes them
//   OUT/<name>.mp4   the show in 1280x960 with its sound, the end page held at the end
//                    (the show's program renders it; left out where ffmpeg is missing)
//   OUT/<name>.png   a frame of the show, as the VGA shows it
//   OUT/<NAME>.ANS   the end page as ANSI art, for the board's logon screen
//   OUT/<NAME>.ZIP   for BBS file areas: the executable, FILE_ID.DIZ and README.TXT
// OUT is made, or is empty, or holds an earlier release (its list, .lunagrove-release,
// names what it wrote); an earlier release's files are replaced when the new one is
// whole, and nothing else is ever removed.
#pragma once

#include <string>
#include <vector>

namespace assettools {

struct ReleaseRequest {
    std::string folder;        // the content folder
    std::string out;           // the release folder
    std::string exe_name;      // empty: made from the board's name
    std::string data_dir;      // the kit's data (tools/common/tool_data.h)
    std::string show_program;  // the installed lunagrove
};

struct ReleaseReport {
    std::vector<std::string> refusals;  // the folder's, one line each as check gives them
    std::vector<std::string> notes;     // what was left out, and why
    std::vector<std::string> written;   // the release's entries, in the order above
};

// The file that lists an earlier release's entries.
constexpr const char* ReleaseListName = ".lunagrove-release";

// Throws ToolError for an OUT that is a file, holds other things or lies in the folder,
// and for a step that fails; a refused folder is reported, and nothing is written.
ReleaseReport release_build(const ReleaseRequest& request);

}  // namespace assettools
