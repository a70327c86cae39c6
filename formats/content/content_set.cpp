/*
 * Settles which files make up a content set. The list of names is fixed at build time;
 * content_names_check holds a folder's entries against it, and content_resolve picks for each name
 * the folder's file or else the default one. Resolving does not check the names, so a caller that
 * wants stray files refused must ask for that separately.
 */
#include "formats/content/content_set.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "formats/content/source_error.h"
#include "formats/content/source_read.h"

namespace assettools {
namespace {

namespace fs = std::filesystem;

bool ends_with(const std::string& s, const char* end) {
    const std::string e = end;
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Besides the sources: notes, the kit's own outputs and inputs (the preview, palette
// files, ANSI art) and hidden or backup files.
bool let_be(const std::string& name) {
    // rfind from position 0 can match only at the start, so this accepts any name that begins with
    // README.
    if (name.rfind("README", 0) == 0 || name == "preview.png" || name[0] == '.' || name.back() == '~') return true;
    for (const char* kind : {".gpl", ".pal", ".ans", ".ANS"})
        if (ends_with(name, kind)) return true;
    return false;
}

std::string names_list() {
    std::string list;
    for (const std::string& n : content_names()) list += (list.empty() ? "" : ", ") + n;
    return list;
}

}  // namespace

const std::vector<std::string>& content_names() {
    // One list, the build's: CMake hands it over as "a,b,c".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::string all = LUNAGROVE_CONTENT_NAMES;
        // Running while at <= size takes in the name after the last comma: for "a,b", at goes 0,
        // 2, 4 and the names are "a" and "b".
        for (size_t at = 0; at <= all.size();) {
            const size_t end = std::min(all.find(',', at), all.size());
            out.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }();
    return names;
}

// Judged by how the path begins, so folder must keep the spelling that content_resolve used to
// build the paths.
bool ContentSet::from_folder(const std::string& name) const {
    const auto it = paths.find(name);
    return it != paths.end() && it->second.rfind(folder + "/", 0) == 0;
}

void content_names_check(const std::string& folder, SourceRefusals& refusals) {
    folder_check(folder);
    std::vector<std::string> present;
    for (const auto& entry : fs::directory_iterator(folder)) present.push_back(entry.path().filename().string());
    // A directory is listed in no set order; sorting makes the refusals come out the same on each
    // run.
    std::sort(present.begin(), present.end());
    const auto& names = content_names();
    for (const std::string& name : present) {
        if (let_be(name) || std::find(names.begin(), names.end(), name) != names.end()) continue;
        const std::string path = folder + "/" + name;
        refusals.add(path, "name", "is not a content source (" + names_list() + ")");
    }
    // The loop judges one name at a time, so two tunes side by side need a test of their own.
    if (fs::exists(folder + "/tune.txt") && fs::exists(folder + "/tune.rad"))
        refusals.add(folder + "/tune.rad", "name", "the folder holds tune.txt as well; keep one tune");
}

void content_names_check(const std::string& folder) {
    SourceRefusals refusals;
    content_names_check(folder, refusals);
    refusals.throw_first();
}

ContentSet content_resolve(const std::string& folder, const std::string& defaults) {
    ContentSet set;
    set.folder = folder;
    for (const std::string& name : content_names()) {
        if (!folder.empty() && fs::exists(folder + "/" + name))
            set.paths[name] = folder + "/" + name;
        else if (fs::exists(defaults + "/" + name))
            set.paths[name] = defaults + "/" + name;
    }
    // Only the folder's own tune.rad counts; one that comes from the defaults is passed over for
    // tune.txt.
    set.tune = set.from_folder("tune.rad") ? "tune.rad" : "tune.txt";
    return set;
}

}  // namespace assettools
