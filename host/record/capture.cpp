#include "host/record/capture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {
namespace fs = std::filesystem;

// The files this folder gets; only these count as a capture and are replaced.
bool Capture::is_capture_file(const std::string& name) {
    if (name == "index.txt" || name == "sound.wav" || name == "dos-output.bin") return true;
    return name.size() == 16 && name.rfind("frame-", 0) == 0 && name.substr(12) == ".png";
}

std::string Capture::frame_name(uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", number);
    return name;
}

bool Capture::open(const std::string& dir, uint32_t sample_rate, bool replace, std::string* error) {
    auto refuse = [&](const std::string& why) {
        *error = "cannot use the capture folder " + dir + ": " + why;
        discard();
        return false;
    };
    dir_ = dir;
    replace_ = replace;
    std::error_code ec;
    // Folders that do not exist yet, outermost first, to be made (and removed again).
    std::vector<std::string> missing;
    // "out/" names the folder "out": its parent is not "out" again.
    fs::path start = fs::path(dir).lexically_normal();
    if (start.filename().empty() && start.has_relative_path()) start = start.parent_path();
    for (fs::path p = start; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
        missing.insert(missing.begin(), p.string());
        if (p == p.parent_path()) break;
    }
    for (const std::string& folder : missing) {
        if (mkdir(folder.c_str(), 0777) != 0) return refuse(std::strerror(errno));
        made_dirs_.push_back(folder);
    }
    if (!fs::is_directory(dir, ec)) return refuse("not a folder");
    // Held to the end of the run, so that a second run cannot mix its files into ours.
    lock_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0) return refuse(std::strerror(errno));
    if (flock(lock_, LOCK_EX | LOCK_NB) != 0)
        return refuse(errno == EWOULDBLOCK ? "another run is recording into it" : std::strerror(errno));
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!is_capture_file(name)) continue;
        if (!replace) return refuse("it already holds a capture (" + name + "); give --force to replace it");
        if (!entry.is_regular_file() || entry.is_symlink()) return refuse(name + " is not a regular file");
    }
    if (ec) return refuse(ec.message());
    for (int n = 0; staging_.empty(); ++n) {
        std::string name = dir + "/.lunagrove-" + std::to_string(getpid()) + "-" + std::to_string(n);
        if (mkdir(name.c_str(), 0777) == 0)
            staging_ = name;
        else if (errno != EEXIST || n > 1000)
            return refuse(std::strerror(errno));
    }
    index_ = std::fopen((staging_ + "/index.txt").c_str(), "wb");
    if (!index_) return refuse(std::strerror(errno));
    if (!wav_.open(staging_ + "/sound.wav", sample_rate)) return refuse(std::strerror(errno));
    return true;
}

// zlib's fastest level: a capture writes 70 frames a virtual second, and any fixed
// level gives the same bytes run after run.
constexpr int kFramePngLevel = 1;

// A frame that a worker could not write fails the capture as a direct write would.
void Capture::frames_check() {
    const PngWorkers::Failure f = pngs_.failure();
    if (!f.path.empty()) fail(fs::path(f.path).filename().string(), f.error_number);
}

void Capture::fail(const std::string& name, int error_number) {
    if (failure_.empty())
        failure_ = "cannot write " + dir_ + "/" + name + ": " + std::strerror(error_number ? error_number : EIO);
}

void Capture::frame(const emu::Frame& frame) {
    frames_check();
    if (!index_ || failed()) return;
    std::string name = frame_name(frame.number);
    pngs_.write(staging_ + "/" + name, frame, kFramePngLevel);
    errno = 0;
    if (std::fprintf(index_, "%" PRIu64 " %" PRIu64 " %02X %s\n", frame.number,
                     static_cast<uint64_t>(frame.time / 1000), frame.mode, name.c_str()) < 0)
        fail("index.txt", errno);
}

void Capture::sound(const int16_t* samples, size_t count) {
    if (!index_ || failed()) return;
    wav_.write(samples, count);
    if (wav_.failed()) fail("sound.wav", errno);
}

bool Capture::close(const std::string& dos_output, std::string* error) {
    if (!index_) return true;
    pngs_.wait();
    frames_check();
    errno = 0;
    if ((std::fflush(index_) != 0 || std::ferror(index_) != 0)) fail("index.txt", errno);
    if (std::fclose(index_) != 0) fail("index.txt", errno);
    index_ = nullptr;
    errno = 0;
    if (!wav_.close()) fail("sound.wav", errno);
    if (!failed()) {
        std::FILE* out = std::fopen((staging_ + "/dos-output.bin").c_str(), "wb");
        bool ok = out && std::fwrite(dos_output.data(), 1, dos_output.size(), out) == dos_output.size();
        ok = ok && std::fflush(out) == 0;
        if (!ok) fail("dos-output.bin", errno);
        if (out && std::fclose(out) != 0) fail("dos-output.bin", errno);
    }
    if (failed()) *error = failure_;
    return !failed();
}

// Moves every file of `from` named in `names` into `to`; false with errno set at the
// first that fails, `moved` then naming those that went.
static bool move_files(const std::string& from, const std::string& to, const std::vector<std::string>& names,
                       std::vector<std::string>* moved) {
    for (const std::string& name : names) {
        if (std::rename((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0) return false;
        moved->push_back(name);
    }
    return true;
}

bool Capture::commit(std::string* error) {
    if (staging_.empty()) return true;
    std::error_code ec;
    std::vector<std::string> old, fresh;
    if (replace_)
        for (const auto& entry : fs::directory_iterator(dir_, ec))
            if (is_capture_file(entry.path().filename().string()) && entry.is_regular_file())
                old.push_back(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(staging_, ec)) fresh.push_back(entry.path().filename().string());
    // The earlier capture goes first, into a hidden folder of its own, so that the folder
    // never holds a mixture and a failure can put it back.
    std::vector<std::string> moved_old, moved_new;
    bool ok = true;
    if (!old.empty()) {
        backup_ = staging_ + "-old";
        ok = mkdir(backup_.c_str(), 0700) == 0 && move_files(dir_, backup_, old, &moved_old);
    }
    ok = ok && move_files(staging_, dir_, fresh, &moved_new);
    if (!ok) {
        const int saved = errno;
        const std::string& failed_name =
            moved_old.size() < old.size() ? old[moved_old.size()] : fresh[moved_new.size()];
        std::vector<std::string> ignored;
        move_files(dir_, staging_, moved_new, &ignored);
        move_files(backup_, dir_, moved_old, &ignored);
        if (!backup_.empty()) rmdir(backup_.c_str());
        backup_.clear();
        fail(failed_name, saved);
        *error = failure_;
        return false;
    }
    committed_ = std::move(fresh);
    backed_up_ = std::move(old);
    fs::remove(staging_, ec);
    staging_.clear();
    made_dirs_kept_ = std::move(made_dirs_);  // they hold the capture now
    made_dirs_.clear();
    return true;
}

void Capture::undo() {
    for (const std::string& name : committed_) unlink((dir_ + "/" + name).c_str());
    std::vector<std::string> ignored;
    if (!backup_.empty()) move_files(backup_, dir_, backed_up_, &ignored);
    if (!backup_.empty()) rmdir(backup_.c_str());
    for (auto it = made_dirs_kept_.rbegin(); it != made_dirs_kept_.rend(); ++it) rmdir(it->c_str());
    committed_.clear();
    backed_up_.clear();
    backup_.clear();
    made_dirs_kept_.clear();
    unlock();
}

void Capture::settle() {
    std::error_code ec;
    if (!backup_.empty()) fs::remove_all(backup_, ec);
    committed_.clear();
    backed_up_.clear();
    backup_.clear();
    made_dirs_kept_.clear();
    unlock();
}

void Capture::discard() {
    pngs_.wait();
    if (index_) std::fclose(index_);
    index_ = nullptr;
    wav_.close();
    std::error_code ec;
    // Everything in the staging folder is ours.
    if (!staging_.empty()) fs::remove_all(staging_, ec);
    staging_.clear();
    for (auto it = made_dirs_.rbegin(); it != made_dirs_.rend(); ++it) rmdir(it->c_str());
    made_dirs_.clear();
    settle();  // after a commit: the new capture stays
}

void Capture::unlock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

}  // namespace host
