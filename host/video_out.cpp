/*
 * Makes a video file with two ffmpeg runs. During play, frame feeds raw pictures to the encoder
 * and sound appends samples to a raw file beside the output. close waits for the encoder, then
 * starts a second run that joins both, copying the pictures and encoding the sound; the working
 * files go whether or not it succeeds.
 */
#include "host/video_out.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/frame_scale.h"

namespace host {

bool VideoOut::open(const std::string& path, uint32_t sample_rate, std::string* error) {
    ffmpeg_ = spawn_find("ffmpeg");
    if (ffmpeg_.empty()) {
        *error = "--video needs the ffmpeg program; install the Debian package ffmpeg (apt-get install ffmpeg)";
        return false;
    }
    // Finds an unwritable path now instead of after the whole recording. It also empties a file
    // already there.
    std::FILE* probe = std::fopen(path.c_str(), "wb");
    if (!probe) {
        *error = "cannot write the video file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);
    path_ = path;
    rate_ = sample_rate;
    // The process number keeps two programs recording to the same path from sharing working files.
    std::string stem = path + ".lunagrove-" + std::to_string(getpid());
    video_tmp_ = stem + "-video.mkv";
    audio_tmp_ = stem + "-sound.raw";
    audio_ = std::fopen(audio_tmp_.c_str(), "wb");
    std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    if (audio_)
        encoder_ = spawn_start({ffmpeg_, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo",
                                "-pix_fmt", "rgb24", "-video_size", size, "-framerate", kFrameRate, "-i", "pipe:0",
                                "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
                                video_tmp_},
                               true);
    if (!audio_ || encoder_.pid < 0) {
        *error = "cannot start ffmpeg for " + path;
        discard();
        return false;
    }
    return true;
}

void VideoOut::frame(const emu::Frame& frame) {
    if (!encoder_.input) return;
    // Raw video has no frame headers, so each picture must have exactly the size given to ffmpeg,
    // or all later ones would be cut at the wrong byte.
    std::vector<uint8_t> rgb = frame_scale_rgb(frame, kWidth, kHeight);
    std::fwrite(rgb.data(), 1, rgb.size(), encoder_.input);
}

void VideoOut::sound(const int16_t* samples, size_t count) {
    if (audio_) std::fwrite(samples, sizeof(int16_t), count, audio_);
}

bool VideoOut::close(std::string* error) {
    if (encoder_.pid < 0) return true;
    bool ok = spawn_wait(encoder_) == 0;
    // Flushes the last samples, which the second run has to find in the file.
    ok = std::fclose(audio_) == 0 && ok;
    audio_ = nullptr;
    if (ok) {
        // The raw sound carries no description of itself, so its sample format, rate and single
        // channel are stated here.
        Child mux = spawn_start({ffmpeg_, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", video_tmp_,
                                 "-f", "s16le", "-ar", std::to_string(rate_), "-ac", "1", "-i", audio_tmp_, "-c:v",
                                 "copy", "-c:a", "aac", "-b:a", "192k", path_},
                                false);
        ok = spawn_wait(mux) == 0;
    }
    std::remove(video_tmp_.c_str());
    std::remove(audio_tmp_.c_str());
    if (!ok) {
        *error = "ffmpeg could not write the video file " + path_;
        std::remove(path_.c_str());
    }
    return ok;
}

// Gives up a recording: the output goes too, including the empty file open made. Names still empty
// are skipped, as open can fail early.
void VideoOut::discard() {
    if (encoder_.pid >= 0) spawn_wait(encoder_);
    if (audio_) std::fclose(audio_);
    audio_ = nullptr;
    if (!video_tmp_.empty()) std::remove(video_tmp_.c_str());
    if (!audio_tmp_.empty()) std::remove(audio_tmp_.c_str());
    if (!path_.empty()) std::remove(path_.c_str());
}

VideoOut::~VideoOut() {
    if (encoder_.pid >= 0) discard();
}

}  // namespace host
