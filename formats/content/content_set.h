// A content folder and the sources the build takes from it: each source under its name
// in assets/, taken from the folder where it holds one and from assets/ where it does not.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "formats/content/source_refusals.h"

namespace assettools {

// Every name a content folder may hold (the build's list, assets/content.cmake).
const std::vector<std::string>& content_names();

struct ContentSet {
    std::string folder;
    std::map<std::string, std::string> paths;  // by name: the file the build compiles
    std::string tune;                          // tune.rad when the folder holds one, else tune.txt
    bool from_folder(const std::string& name) const;
};

// Refuses (naming the file) what the folder holds besides the sources: only README
// files, the kit's preview.png and hidden or backup files may stand beside them, and
// only one tune. Each name refused is added to `refusals`; a folder that is none is
// refused at once (ToolError).
void content_names_check(const std::string& folder, SourceRefusals& refusals);
// The same, the first refusal thrown (ToolError).
void content_names_check(const std::string& folder);

ContentSet content_resolve(const std::string& folder, const std::string& defaults);

}  // namespace assettools
