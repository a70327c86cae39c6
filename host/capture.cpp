/*
 * Records a run into one folder: open() prepares the folder and opens the index and the WAV,
 * frame() and sound() add to it while the run lasts, and close() or discard() ends it. A non-null
 * index_ marks the capture as open; without it the recording calls do nothing. A failed image
 * write latches failed_, which stops further frames and makes close() remove the capture's files
 * instead of keeping a partial set.
 */
#include "host/capture.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "formats/png_indexed.h"

namespace host {
namespace fs = std::filesystem;

// The files this folder gets; only these are cleared from an earlier run.
bool Capture::is_capture_file(const std::string& name) {
    if (name == "index.txt" || name == "sound.wav" || name == "dos-output.bin") return true;
    // Six characters of prefix, six of number and four of suffix make 16, as in frame-000042.png.
    return name.size() == 16 && name.rfind("frame-", 0) == 0 && name.substr(12) == ".png";
}

std::string Capture::frame_name(uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", number);
    return name;
}

bool Capture::open(const std::string& dir, uint32_t sample_rate, std::string* error) {
    std::error_code ec;
    // Asked before create_directories, because afterwards a folder made here looks like one that
    // was already there; only a folder made here is removed again.
    created_dir_ = !fs::exists(dir, ec);
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        created_dir_ = false;
        *error = "cannot create the capture folder " + dir + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && is_capture_file(entry.path().filename().string())) fs::remove(entry.path(), ec);
    dir_ = dir;
    index_ = std::fopen((dir + "/index.txt").c_str(), "wb");
    if (!index_ || !wav_.open(dir + "/sound.wav", sample_rate)) {
        *error = "cannot write into the capture folder " + dir + ": " + std::strerror(errno);
        discard();
        return false;
    }
    return true;
}

void Capture::frame(const emu::Frame& frame) {
    if (!index_ || failed_) return;
    std::string name = frame_name(frame.number);
    if (!formats::png_write_indexed(dir_ + "/" + name, frame.width, frame.height, frame.pixels, frame.palette)) {
        failed_ = true;
        failure_ = "cannot write " + dir_ + "/" + name + ": " + std::strerror(errno);
        return;
    }
    // Written after the image, so that no line names an image whose writing failed. The frame's
    // time is in nanoseconds and the index holds microseconds.
    std::fprintf(index_, "%" PRIu64 " %" PRIu64 " %02X %s\n", frame.number, static_cast<uint64_t>(frame.time / 1000),
                 frame.mode, name.c_str());
}

void Capture::sound(const int16_t* samples, size_t count) {
    if (index_) wav_.write(samples, count);
}

bool Capture::failed() const {
    return index_ && (failed_ || wav_.failed() || std::ferror(index_) != 0);
}

void Capture::remove_files() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_, ec))
        if (entry.is_regular_file() && is_capture_file(entry.path().filename().string())) fs::remove(entry.path(), ec);
    if (created_dir_) fs::remove(dir_, ec);
    created_dir_ = false;
}

bool Capture::close(const std::string& dos_output, std::string* error) {
    if (!index_) return true;
    bool ok = !failed_;
    // ok stands last in these steps so that each close still runs after an earlier failure. ferror
    // has to come before fclose, which ends the stream.
    ok = std::ferror(index_) == 0 && ok;
    ok = std::fclose(index_) == 0 && ok;
    index_ = nullptr;
    ok = wav_.close() && ok;
    std::FILE* out = std::fopen((dir_ + "/dos-output.bin").c_str(), "wb");
    ok = out && std::fwrite(dos_output.data(), 1, dos_output.size(), out) == dos_output.size() && ok;
    if (out) ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        *error = (failed_ ? failure_ : "cannot finish the capture in " + dir_) + "; the capture is removed";
        remove_files();
    }
    return ok;
}

void Capture::discard() {
    if (index_) std::fclose(index_);
    index_ = nullptr;
    wav_.close();
    if (dir_.empty()) return;
    std::error_code ec;
    fs::remove(dir_ + "/index.txt", ec);
    fs::remove(dir_ + "/sound.wav", ec);
    if (created_dir_) fs::remove(dir_, ec);  // only when empty, as we made it
    created_dir_ = false;
}

// A capture still open here is finished with an empty dos-output.bin; after close() or discard()
// index_ is null and this does nothing.
Capture::~Capture() {
    std::string ignored;
    close("", &ignored);
}

}  // namespace host
