// lunagrove-kit pack: a board's content put into the prebuilt targets, no compiler run.
//   OUT/<NAME>.EXE   the DOS template with the image in its slot, packed
//   OUT/web/         the web page with the image beside it (where the kit has the page)
//   OUT/<name>.lgc   the image itself, for lunagrove --content
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

struct PackRequest {
    std::string source;    // a content folder, or a content image (.lgc)
    std::string out;       // the folder written to
    std::string exe_name;  // empty: made from the board's name
    std::string data_dir;  // the kit's data (tools/common/tool_data.h)
};

struct PackReport {
    std::vector<std::string> refusals;  // the source's one-line refusals; nothing is written
    std::vector<std::string> notes;     // what was left out, and why
    std::vector<std::string> written;   // the paths, in the order above
    size_t web_bytes = 0;               // the page's size, its gzip copies for servers aside
    std::string name;                   // the executable's 8.3 name, without .EXE
    std::string exe;                    // the executable's bytes
    std::vector<uint8_t> image;         // the content image's bytes
};

// Throws ToolError for a template that is missing or not the kit's, and for a folder
// that cannot be written; a refused source is reported, not thrown.
PackReport content_pack(const PackRequest& request);

}  // namespace assettools
