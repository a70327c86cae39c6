// The web page with a board's content: the prebuilt page's files, its titles (the page's,
// the link previews', the web manifest's names) the board's name, the image beside it
// in content.js, a classic script that defines globalThis.lunagroveContent as the image
// in base64 (a classic script loads from disk, file://, as well as over http, where a
// fetched file would be refused) and globalThis.lunagroveProgram as the EXE's name, which
// the page's DOS prompt line shows, and the service worker's cache named anew.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assettools {

// The standard base64 alphabet with padding.
std::string pack_base64(const std::vector<uint8_t>& bytes);

// The folder's files by name. Throws ToolError for a template without index.html or
// without a <title> in it.
std::map<std::string, std::string> pack_web_files(const std::string& template_dir, const std::vector<uint8_t>& image,
                                                  const std::string& title_utf8, const std::string& program);

}  // namespace assettools
