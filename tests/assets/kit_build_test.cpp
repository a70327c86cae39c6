// lunagrove-kit build: the release folder from a fresh content folder (its listing, the
// zip read back with libzip, the executable equal to pack's, the end page equal to the
// export's, the video's size), an earlier release replaced, and each refusal in one line
// with nothing written.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "formats/png_indexed.h"
#include "tests/assets/asset_fixture.h"
#include "tools/kit/release.h"
#include "tools/kit/release_texts.h"

namespace {

namespace fs = std::filesystem;
using assettest::run_command;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// The archive's files in their order, read through libzip.
std::vector<std::pair<std::string, std::string>> zip_files(const fs::path& path) {
    std::vector<std::pair<std::string, std::string>> files;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) return files;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(archive, i, 0);
        const zip_int64_t got = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f) zip_fclose(f);
        files.push_back({st.name, got == static_cast<zip_int64_t>(st.size) ? bytes : std::string("(unread)")});
    }
    zip_close(archive);
    return files;
}

// Within the file area's limits: 10 lines of 45 characters, DOS line ends, no control
// codes but the line ends.
void expect_diz_fits(const std::string& diz) {
    ASSERT_GE(diz.size(), 2u);
    EXPECT_EQ(diz.substr(diz.size() - 2), "\r\n");
    size_t lines = 0;
    for (size_t at = 0; at < diz.size(); ++lines) {
        const size_t end = diz.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << diz;
        const std::string line = diz.substr(at, end - at);
        EXPECT_LE(line.size(), assettools::DizLineMost) << line;
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; }))
            << line;
        at = end + 2;
    }
    EXPECT_LE(lines, assettools::DizLinesMost) << diz;
}

fs::path scratch(const std::string& name) {
    const fs::path dir = fs::path(assettest::scratch_file(name + "-mark", "")).parent_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A fresh folder as a sysop makes one: `new`, then the test board's sources over it.
fs::path board_folder(const fs::path& work) {
    const fs::path folder = work / "board";
    EXPECT_EQ(run_command(std::string(LUNAGROVE_KIT_TOOL) + " new " + folder.string()).code, 0);
    for (const auto& entry :
         fs::directory_iterator(fs::path(LUNAGROVE_ASSETS_DIR).parent_path() / "tests/content/board"))
        fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
    return folder;
}

const std::string Kit = LUNAGROVE_KIT_TOOL;

TEST(KitBuildTexts, DizKeepsItsLimitsForTheLongestSettings) {
    const std::string longest_name(assettools::BoardNameMost, 'W'), longest(assettools::BoardCallMost, '9');
    const struct {
        assettools::BoardSettings board;
        std::vector<std::string> shown;
    } cases[] = {
        {{longest_name, longest, std::string(assettools::BoardCallMost, 'x')}, {longest_name, longest}},
        {{longest_name, "", "telnet bbs.example.net:2323"}, {"telnet bbs.example.net:2323"}},
        {{"\xB0\xB1 MOON \xB2\xDB", "+1 555 0100", ""}, {"\xB0\xB1 MOON \xB2\xDB", "DIAL +1 555 0100"}},
    };
    for (const auto& c : cases) {
        const std::string diz = assettools::release_diz(c.board);
        expect_diz_fits(diz);
        for (const std::string& part : c.shown) EXPECT_NE(diz.find(part), std::string::npos) << diz;
        const std::string readme = assettools::release_readme(c.board, "CRATERRM");  // the longest name
        EXPECT_NE(readme.find("cycles=fixed 10000\r\n"), std::string::npos);
        EXPECT_NE(readme.find("CRATERRM /NS"), std::string::npos);
        std::istringstream lines(readme);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;  // and its CR
    }
}

TEST(KitBuild, ReleaseFolderHoldsWhatItListsAndReplacesAnEarlierOne) {
    const fs::path work = scratch("kit-build");
    const fs::path folder = board_folder(work), out = work / "release";
    const auto built = run_command(Kit + " build " + folder.string() + " " + out.string());
    ASSERT_EQ(built.code, 0) << built.err;
    const bool video = run_command("command -v ffmpeg >/dev/null").code == 0;
    std::set<std::string> expected = {".lunagrove-release", "MOONBASE.EXE", "web",         "moonbase.lgc",
                                      "moonbase.png",       "MOONBASE.ANS", "MOONBASE.ZIP"};
    if (video) expected.insert("moonbase.mp4");
    EXPECT_EQ(listing(out), expected);

    // The executable, the image and the page as pack writes them.
    ASSERT_EQ(run_command(Kit + " pack " + folder.string() + " " + (work / "packed").string()).code, 0);
    for (const char* name : {"MOONBASE.EXE", "moonbase.lgc", "web/index.html", "web/content.js"})
        EXPECT_EQ(bytes_of(out / name), bytes_of(work / "packed" / name)) << name;
    ASSERT_EQ(run_command(Kit + " endpage --export " + folder.string() + " " + (work / "page.ans").string()).code, 0);
    EXPECT_EQ(bytes_of(out / "MOONBASE.ANS"), bytes_of(work / "page.ans"));
    const formats::IndexedImage shot = formats::png_read_indexed((out / "moonbase.png").string());
    EXPECT_EQ(shot.width * 1000 + shot.height, 320 * 1000 + 200);

    const auto zipped = zip_files(out / "MOONBASE.ZIP");
    ASSERT_EQ(zipped.size(), 3u);
    EXPECT_EQ(zipped[0].first, "MOONBASE.EXE");
    EXPECT_EQ(zipped[0].second, bytes_of(out / "MOONBASE.EXE"));
    EXPECT_EQ(zipped[1].first, "FILE_ID.DIZ");
    expect_diz_fits(zipped[1].second);
    EXPECT_EQ(zipped[1].second.rfind("MOONBASE BBS\r\n", 0), 0u) << zipped[1].second;
    EXPECT_NE(zipped[1].second.find("DIAL +44 1632 960777\r\n"), std::string::npos) << zipped[1].second;
    EXPECT_EQ(zipped[2].first, "README.TXT");
    EXPECT_NE(zipped[2].second.find("dosbox MOONBASE.EXE"), std::string::npos);

    if (video) {
        const auto probe = run_command(
            "test \"$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height "
            "-of csv=p=0 '" +
            (out / "moonbase.mp4").string() + "')\" = 1280,960");
        EXPECT_EQ(probe.code, 0) << "the video is not 1280x960";
    }

    // Again under another name, where no ffmpeg is found: the earlier release's files
    // give way to the new ones, and a video is only noted as left out.
    const fs::path bin = work / "bin";
    fs::create_directories(bin);
    const auto again = run_command("PATH=" + bin.string() + " " + Kit + " build --exe-name MOON " + folder.string() +
                                   " " + out.string() + " 2>&1 >/dev/null | grep -c 'the video is not made'");
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(listing(out), (std::set<std::string>{".lunagrove-release", "MOON.EXE", "web", "moon.lgc", "moon.png",
                                                   "MOON.ANS", "MOON.ZIP"}));
    EXPECT_EQ(bytes_of(out / ".lunagrove-release"), "MOON.EXE\nweb\nmoon.lgc\nmoon.png\nMOON.ANS\nMOON.ZIP\n");
}

// Each refusal is one line (a refused folder's as check gives them), and nothing is
// written or removed.
TEST(KitBuild, RefusalsWriteNothing) {
    const fs::path work = scratch("kit-build-refused");
    const fs::path folder = board_folder(work);
    fs::create_directories(work / "other");
    std::ofstream(work / "other/notes.txt") << "mine\n";
    std::ofstream(work / "file") << "mine\n";
    const fs::path refused = work / "refused";
    fs::copy(folder, refused);
    std::ofstream(refused / "board.txt", std::ios::app) << "phone 555-CALL\n";
    std::ofstream(refused / "picure.png") << "";
    const auto check = run_command(Kit + " check " + refused.string() + " " + (work / "sheet.png").string());
    ASSERT_EQ(check.code, 1);
    const struct {
        std::string words;
        int code;
        std::string err;
    } cases[] = {
        {(work / "file").string(), 1, (work / "file").string() + ": is a file, not a folder\n"},
        {(work / "other").string(), 1,
         (work / "other/notes.txt").string() +
             ": release folder: is not part of an earlier release: give a new or an empty folder\n"},
        {(folder / "out").string(), 1,
         (folder / "out").string() + ": release folder: lies in the content folder " + folder.string() +
             ", which may hold only its sources\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_command(Kit + " build " + folder.string() + " " + c.words);
        EXPECT_EQ(r.code, c.code) << c.words;
        EXPECT_EQ(r.err, c.err);
    }
    const auto r = run_command(Kit + " build " + refused.string() + " " + (work / "new").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, check.err);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_FALSE(fs::exists(work / "new") || fs::exists(folder / "out"));
    EXPECT_EQ(listing(work / "other"), std::set<std::string>{"notes.txt"});
    EXPECT_EQ(run_command(Kit + " build " + folder.string()).code, 2);
}

// Ended by a signal while the show renders: the kit stops the renders, removes its
// scratch folder and ends by the signal, with nothing written.
TEST(KitBuild, SignalWhileRenderingLeavesNothing) {
    const fs::path work = scratch("kit-build-signal");
    const fs::path folder = board_folder(work), out = work / "release", tmp = work / "tmp";
    fs::create_directories(tmp);
    // The kit in a process group of its own, as a shell's job is, and the signal to it.
    const auto r =
        run_command("TMPDIR=" + tmp.string() + " setsid " + Kit + " build " + folder.string() + " " + out.string() +
                    " >/dev/null 2>&1 & pid=$!; sleep 2; kill -TERM -$pid; wait $pid; "
                    "test $? = 143");
    EXPECT_EQ(r.code, 0) << "the kit did not end by the signal";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the scratch folder was left";
    EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out)) << "a part of the release was written";
}

}  // namespace
