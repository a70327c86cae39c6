// F5's refusals: what content_reload says (and does not start again) when there is no
// folder to reload, when the run records, and when a source is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/core/content_option.h"
#include "host/core/options.h"

namespace {

namespace fs = std::filesystem;

TEST(ContentReload, RefusalsAreNotesAndNothingStartsAgain) {
    const fs::path dir = fs::temp_directory_path() / ("lunagrove_reload_" + std::to_string(::getpid()));
    const fs::path folder = dir / "board";
    fs::create_directories(folder);
    std::ofstream(folder / "title.txt") << "HELLO ~";
    std::ofstream(dir / "image.lgc") << "LGCI";
    const struct {
        std::string content;
        std::string capture;
        std::string note;
    } cases[] = {
        {"", "", "F5 reloads a content folder (--content DIR)"},
        {(dir / "image.lgc").string(), "", "F5 reloads a content folder (--content DIR)"},
        {folder.string(), (dir / "cap").string(), "F5 reloads only a run that records nothing"},
        {folder.string(), "",
         (folder / "title.txt").string() + ": line 1 column 7: character '~' has no glyph in the font"},
    };
    for (const auto& c : cases) {
        host::Options options;
        options.content = c.content;
        options.capture_dir = c.capture;
        EXPECT_EQ(host::content_reload(options), c.note);
    }
    fs::remove_all(dir);
}

}  // namespace
