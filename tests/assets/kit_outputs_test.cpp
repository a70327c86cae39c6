// Where the kit's files go: a device node named as an output is written and stays a
// device whatever fails, a link stays a link, an output that is also an input is refused
// before anything is written, and a failed `new` leaves no folder behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/assets/asset_fixture.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"

namespace {

namespace fs = std::filesystem;
using assettest::run_command;

std::string kit(const std::string& words) { return std::string(LUNAGROVE_KIT_TOOL) + " " + words; }

fs::path fresh_folder(const std::string& name) {
    const fs::path dir = fs::path(assettest::scratch_file("kit-outputs-mark", "")).parent_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A "full" device of our own (1,7) in the test's folder; empty where we may not make one.
fs::path full_node(const fs::path& dir) {
    const fs::path node = dir / "FULL";
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return {};
    return node;
}

bool still_full_node(const fs::path& node) {
    struct stat st {};
    return lstat(node.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 7);
}

TEST(KitOutputs, DeviceNamedAsAnOutputIsWrittenAndKept) {
    const fs::path dir = fresh_folder("kit-device");
    const fs::path node = full_node(dir);
    if (node.empty()) GTEST_SKIP() << "making a device node needs root (mknod: " << std::strerror(errno) << ")";
    const fs::path content = dir / "content";
    ASSERT_EQ(run_command(kit("new " + content.string())).code, 0);
    const std::string words[] = {"check " + content.string() + " " + node.string(), "new " + node.string()};
    const std::string messages[] = {node.string() + ": write: No space left on device\n",
                                    node.string() + ": is not a folder\n"};
    for (int i = 0; i < 2; ++i) {
        const auto r = run_command(kit(words[i]));
        EXPECT_EQ(r.code, 1) << words[i];
        EXPECT_EQ(r.err, messages[i]) << words[i];
        EXPECT_TRUE(still_full_node(node)) << words[i];
    }
    // Every kind of file the tools write, in the tool's own output path.
    EXPECT_THROW(assettools::write_file(node.string(), "bytes"), assettools::ToolError);
    EXPECT_TRUE(still_full_node(node));
    const fs::path link = dir / "link-to-full";
    fs::create_symlink(node, link);
    EXPECT_THROW(assettools::write_file(link.string(), "bytes"), assettools::ToolError);
    EXPECT_TRUE(still_full_node(node));
    EXPECT_TRUE(fs::is_symlink(link));
}

// A sheet named through a link replaces the file the link names, as a whole at the end:
// the link stays, and so do the file's permission bits.
TEST(KitOutputs, LinkStaysALinkAndTheFileKeepsItsMode) {
    const fs::path dir = fresh_folder("kit-link");
    const fs::path content = dir / "content";
    ASSERT_EQ(run_command(kit("new " + content.string())).code, 0);
    const fs::path victim = dir / "sheet.png", link = dir / "link.png";
    std::ofstream(victim) << "old";
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("sheet.png", link);
    const auto r = run_command(kit("check " + content.string() + " " + link.string()));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_all(victim).substr(1, 3), "PNG");
    EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left: " << entry.path();
}

// An output that is a source of the same run, or two outputs that are one file, is one
// line and exit code 2; nothing is written.
TEST(KitOutputs, OutputThatIsAnInputIsRefused) {
    const fs::path dir = fresh_folder("kit-clash");
    const fs::path content = dir / "content";
    ASSERT_EQ(run_command(kit("new " + content.string())).code, 0);
    const std::string picture = read_all(content / "picture.png");
    fs::create_symlink(content / "board.txt", dir / "board-link");
    struct Case {
        std::string words, line;
    } cases[] = {
        {"check " + content.string() + " " + (content / "picture.png").string(),
         (content / "picture.png").string() + ": write: is also an input (" + (content / "picture.png").string() +
             ")\n"},
        {"check " + content.string() + " " + (dir / "board-link").string(),
         (dir / "board-link").string() + ": write: is also an input (" + (content / "board.txt").string() + ")\n"},
    };
    for (const Case& c : cases) {
        const auto r = run_command(kit(c.words));
        EXPECT_EQ(r.code, 2) << c.words;
        EXPECT_EQ(r.err, c.line) << c.words;
    }
    EXPECT_TRUE(read_all(content / "picture.png") == picture) << "the picture was changed";
    EXPECT_TRUE(fs::is_symlink(dir / "board-link"));
    EXPECT_FALSE(fs::exists(content / "preview.png"));
    const auto twice = run_command(std::string(LUNAGROVE_RAD_TOOL) + " compile " +
                                   assettest::scratch_file("kit-clash.txt", assettest::tiny_score()) + " " +
                                   (dir / "same.cpp").string() + " " + (dir / "same.cpp").string());
    EXPECT_EQ(twice.code, 2);
    EXPECT_EQ(twice.err, (dir / "same.cpp").string() + ": write: is named twice as an output\n");
    EXPECT_FALSE(fs::exists(dir / "same.cpp"));
}

// A source that is a FIFO or a device is refused at once, never waited on or read for ever.
TEST(KitOutputs, SourceThatIsNoRegularFileIsRefused) {
    const fs::path dir = fresh_folder("kit-fifo");
    const fs::path content = dir / "content";
    ASSERT_EQ(run_command(kit("new " + content.string())).code, 0);
    fs::remove(content / "board.txt");
    ASSERT_EQ(mkfifo((content / "board.txt").c_str(), 0644), 0);
    fs::remove(content / "font.txt");
    fs::create_symlink("/dev/zero", content / "font.txt");
    const auto r = run_command(kit("check " + content.string() + " " + (dir / "sheet.png").string()));
    EXPECT_EQ(r.code, 1);
    const std::string c = content.string();
    EXPECT_NE(r.err.find(c + "/board.txt: open: is not a regular file\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c + "/font.txt: open: is not a regular file\n"), std::string::npos) << r.err;
    const auto picture = run_command(std::string(LUNAGROVE_PICTURE_TOOL) + " " + (content / "board.txt").string() +
                                     " " + (dir / "out.cpp").string());
    EXPECT_EQ(picture.code, 1);
    EXPECT_EQ(picture.err, (content / "board.txt").string() + ": open: is not a regular file\n");
    EXPECT_FALSE(fs::exists(dir / "out.cpp"));
}

// Texts saved by an editor that starts them with a UTF-8 byte-order mark are read as
// without it.
TEST(KitOutputs, TextsWithAByteOrderMarkAreAccepted) {
    const fs::path dir = fresh_folder("kit-bom");
    const fs::path content = dir / "content";
    ASSERT_EQ(run_command(kit("new " + content.string())).code, 0);
    for (const char* name : {"board.txt", "title.txt", "endpage.txt", "tune.txt"}) {
        const std::string text = read_all(content / name);
        std::ofstream(content / name, std::ios::binary) << "\xEF\xBB\xBF" << text;
    }
    const auto r = run_command(kit("check " + content.string()));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// A file limit stands in for a full disk: the folder `new` made goes again.
TEST(KitOutputs, FailedNewLeavesNoFolder) {
    const fs::path dir = fresh_folder("kit-full");
    const fs::path content = dir / "made" / "content";
    const auto r = run_command("sh -c 'ulimit -f 1; trap \"\" XFSZ; exec " + kit("new " + content.string()) + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(": write: File too large\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "made"));
}

}  // namespace
