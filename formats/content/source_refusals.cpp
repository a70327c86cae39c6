/*
 * Collects refusals in the order they arrive, with a count for each file and one for the run. All
 * ways of adding meet in add_line, which goes on counting past the per-file limit but stops
 * keeping lines, so lines can later say how many were left out.
 */
#include "formats/content/source_refusals.h"

#include <exception>

#include "formats/content/source_error.h"
#include "formats/rad_file.h"

namespace assettools {

void SourceRefusals::add(const std::string& file, const std::string& place, const std::string& rule) {
    add_line(file, file + ": " + place + ": " + rule);
}

void SourceRefusals::add_line(const std::string& file, const std::string& line) {
    ++count_;
    for (FileCount& f : files_)
        if (f.file == file) {
            if (++f.count <= FileMost) kept_.push_back(line);
            return;
        }
    files_.push_back({file, 1});
    kept_.push_back(line);
}

void SourceRefusals::attempt(const std::string& file, const std::function<void()>& read) {
    try {
        // RadError is caught apart because its line is made by describe with the file's name,
        // while what() is taken as a finished line.
        read();
    } catch (const formats::RadError& e) {
        add_line(file, e.describe(file));
    } catch (const std::exception& e) {
        add_line(file, e.what());
    }
}

std::vector<std::string> SourceRefusals::lines() const {
    std::vector<std::string> out = kept_;
    // A file with 53 refusals shows 50 lines, then "and 3 more refusals".
    for (const FileCount& f : files_)
        if (f.count > FileMost)
            out.push_back(f.file + ": and " + std::to_string(f.count - FileMost) + " more refusals" +
                          (enough() ? " (the reading stopped there)" : ""));
    return out;
}

void SourceRefusals::throw_first() const {
    if (!kept_.empty()) throw ToolError(kept_.front());
}

}  // namespace assettools
