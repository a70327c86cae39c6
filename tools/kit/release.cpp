#include "tools/kit/release.h"

#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <pthread.h>

#include <csignal>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "formats/content/content_check.h"
#include "formats/content/content_set.h"
#include "formats/content_image.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "tools/kit/kit_spawn.h"
#include "tools/kit/pack.h"
#include "tools/kit/release_texts.h"
#include "tools/kit/release_zip.h"
#include "tools/pages/art_write.h"

namespace assettools {
namespace {

namespace fs = std::filesystem;

// The video: the show from the key at 1 s to the key at 41 s, then the end page; the
// screenshot: the first frame 20 s into the show.
const std::vector<std::string> VideoRun = {"--keys", "1,41"};
const std::vector<std::string> ShotRun = {"--at", "20", "--limit", "20.55"};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return s;
}

// A file the show's program wrote: read whole, not as one of the kit's sources.
std::string read_made(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw ToolError(path, "read", "was not written");
    return bytes.str();
}

std::string last_line(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

// The ending signals (Ctrl+C, a kill) held back while the shows render, so that the
// kit stops them and removes its scratch folder first; a signal that came is taken at
// the end as it would have been at once, and nothing is written.
struct SignalsHeld {
    sigset_t held, before;
    SignalsHeld() {
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &before);
    }
    bool came() const {
        sigset_t pending;
        sigpending(&pending);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            if (sigismember(&pending, s) && !sigismember(&before, s)) return true;
        return false;
    }
    // The folders the build made, taken away again (they are still empty) before the
    // signal ends the kit.
    std::vector<std::string> made;
    ~SignalsHeld() {
        if (came())
            for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
};

// A folder for the show's outputs, removed with all it holds at the end.
struct Scratch {
    std::string path;
    Scratch() {
        std::string name = (fs::temp_directory_path() / "lunagrove-release-XXXXXX").string();
        if (!mkdtemp(name.data())) throw ToolError(name, "folder", "cannot be made");
        path = name;
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

// Every refusal of the folder, as check gives them: its names, then its sources.
ContentBlocks folder_check(const std::string& folder, const std::string& stock, std::vector<std::string>& refusals) {
    SourceRefusals names;
    content_names_check(folder, names);
    const std::vector<std::string> name_lines = names.lines();
    refusals.insert(refusals.end(), name_lines.begin(), name_lines.end());
    ContentBlocks blocks = content_check(content_resolve(folder, stock));
    refusals.insert(refusals.end(), blocks.refusals.begin(), blocks.refusals.end());
    return blocks;
}

// The entries of an earlier release in `out` (none for a new or empty folder); refuses
// a file, a folder of other things, and a folder inside the content folder.
std::set<std::string> earlier_release(const std::string& out, const std::string& folder) {
    std::error_code error;
    const fs::path real_out = fs::weakly_canonical(out, error), real_folder = fs::canonical(folder, error);
    const std::string inside = real_out.lexically_relative(real_folder).string();
    if (!inside.empty() && inside.rfind("..", 0) != 0)
        throw ToolError(out, "release folder",
                        "lies in the content folder " + folder + ", which may hold only its sources");
    if (!fs::exists(fs::symlink_status(out, error))) return {};
    if (!fs::is_directory(out, error)) throw ToolError(path_refusal(out, true));
    std::set<std::string> listed;
    std::ifstream list(out + "/" + ReleaseListName);
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line.find('/') == std::string::npos && line != "." && line != "..") listed.insert(line);
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        if (name != ReleaseListName && !listed.count(name))
            throw ToolError(entry.path().string(), "release folder",
                            "is not part of an earlier release: give a new or an empty folder");
    }
    return listed;
}

std::vector<std::string> show_words(const ReleaseRequest& request, const std::vector<std::string>& run) {
    // Paths joined to their options, so that none is taken for an option of its own.
    std::vector<std::string> words = {
        request.show_program,         "--no-config", "--headless", "--ticks", "0", "--no-end-page",
        "--content=" + request.folder};
    words.insert(words.end(), run.begin(), run.end());
    return words;
}

// A started show; one not waited for (the build failed on the way) is stopped, so that
// nothing goes on writing into the scratch folder.
struct Running {
    pid_t pid = 0;
    int wait() {
        const int code = spawn_wait(pid);
        pid = 0;
        return code;
    }
    ~Running() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            spawn_wait(pid);
        }
    }
};

void show_finished(Running& show, const std::string& log, const std::string& what, bool limited,
                   const SignalsHeld& signals) {
    const int code = show.wait();
    if (signals.came()) throw ToolError(what, "render", "stopped by a signal; nothing is written");
    if (code == 0 || (limited && code == 3)) return;
    throw ToolError(what, "render",
                    "the show's program ended with " + std::to_string(code) + ": " + last_line(read_made(log)));
}

// The first frame of a capture folder, from its index (number, time, mode, file).
std::string first_frame(const std::string& capture) {
    std::istringstream index(read_made(capture + "/index.txt"));
    std::string number, time, mode, file;
    if (!(index >> number >> time >> mode >> file)) throw ToolError(capture, "screenshot", "holds no frame");
    return read_made(capture + "/" + file);
}

}  // namespace

ReleaseReport release_build(const ReleaseRequest& request) {
    ReleaseReport report;
    std::error_code error;
    folder_check(request.folder);
    const ContentBlocks blocks = folder_check(request.folder, request.data_dir + "/content", report.refusals);
    if (!report.refusals.empty()) return report;
    const std::set<std::string> earlier = earlier_release(request.out, request.folder);
    // The show renders while the kit packs.
    SignalsHeld signals;
    // A new folder goes again if the build fails.
    if (!fs::exists(request.out, error)) {
        signals.made = {request.out, request.out + "/web"};
        for (const std::string& folder : signals.made) folder_made(folder);
    }
    const Scratch scratch;
    const bool video = !spawn_find_on_path("ffmpeg").empty();
    std::vector<std::string> video_words = show_words(request, VideoRun), shot_words = show_words(request, ShotRun);
    video_words.push_back("--video=" + scratch.path + "/show.mp4");
    shot_words.push_back("--capture=" + scratch.path + "/shot");
    Running shot{spawn_logged(shot_words, scratch.path + "/shot.log")};
    Running film{video ? spawn_logged(video_words, scratch.path + "/video.log") : 0};

    const PackReport pack = content_pack({request.folder, request.out, request.exe_name, request.data_dir});
    report.refusals = pack.refusals;
    report.notes = pack.notes;
    report.written = pack.written;
    const std::string stem = request.out + "/" + lower(pack.name), upper = request.out + "/" + pack.name;

    show_finished(shot, scratch.path + "/shot.log", request.folder, true, signals);
    const std::string screenshot = first_frame(scratch.path + "/shot");
    if (film.pid) {
        show_finished(film, scratch.path + "/video.log", request.folder, false, signals);
        write_file(stem + ".mp4", read_made(scratch.path + "/show.mp4"));
        report.written.push_back(stem + ".mp4");
    } else {
        report.notes.push_back("ffmpeg: not on the PATH (Debian's package ffmpeg); the video is not made");
    }
    write_file(stem + ".png", screenshot);
    report.written.push_back(stem + ".png");

    const formats::ContentImage content = formats::content_image_read(pack.image, request.folder);
    const std::vector<uint8_t>& name = content[content_layout::BlockBoardName];
    write_file(upper + ".ANS", ansi_write(content[content_layout::BlockEndPage], std::string(name.begin(), name.end()),
                                          upper + ".ANS"));
    report.written.push_back(upper + ".ANS");
    const std::vector<std::pair<std::string, std::string>> zipped = {
        {pack.name + ".EXE", pack.exe},
        {"FILE_ID.DIZ", release_diz(*blocks.board)},
        {"README.TXT", release_readme(*blocks.board, pack.name)}};
    write_file(upper + ".ZIP", release_zip(zipped, std::time(nullptr), scratch.path + "/release.zip"));
    report.written.push_back(upper + ".ZIP");

    // The release's own list, so that a later build knows what it may replace.
    std::set<std::string> entries;
    std::string list;
    for (const std::string& path : report.written) {
        std::string entry = path.substr(request.out.size() + 1);
        if (!entry.empty() && entry.back() == '/') entry.pop_back();
        entries.insert(entry);
        list += entry + "\n";
    }
    write_file(request.out + "/" + ReleaseListName, list);
    if (signals.came()) throw ToolError(request.out, "release", "stopped by a signal; nothing is written");
    files_commit();
    for (const std::string& entry : earlier)
        if (!entries.count(entry)) fs::remove_all(request.out + "/" + entry, error);
    return report;
}

}  // namespace assettools
