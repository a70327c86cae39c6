#include "host/record/video_out.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/record/frame_scale.h"
#include "host/record/frame_yuv.h"
#include "host/record/out_file.h"

namespace host {
namespace {

// A file name as ffmpeg must see it: it reads "-x.mp4" as an option and "pipe:x.mp4" or
// "http://..." as a protocol, but "file:" and an absolute path only ever as that file.
// x264's speed against file size at one quality: "superfast" encodes about three times as
// fast as "veryfast" for files about twice as large; slower ones hold the whole run back.
constexpr const char* kPreset = "superfast";

std::string ffmpeg_file(const std::string& path) {
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return "file:" + (absolute.empty() ? path : absolute.string());
}

}  // namespace

bool VideoOut::open(const std::string& path, uint32_t sample_rate, const VideoSettings& settings, std::string* error) {
    ffmpeg_ = spawn_find("ffmpeg");
    if (ffmpeg_.empty()) {
        *error = "--video needs the ffmpeg program; install the Debian package ffmpeg (apt-get install ffmpeg)";
        return false;
    }
    // The file is made beside the target and takes its place when the run succeeds.
    formats::OutTarget target;
    if (!out_check(path, "the video file", &target, error)) return false;
    if (target.direct()) {
        *error = "cannot write the video file " + path + ": ffmpeg writes only regular files";
        return false;
    }
    out_tmp_ = out_temp_beside(target, "the video file", error);
    if (out_tmp_.empty()) return false;
    replacement_ = Replacement(out_tmp_, target.real);
    path_ = path;
    rate_ = sample_rate;
    settings_ = settings;
    // Hidden and made exclusively beside the target, as the target's own temporary file.
    formats::OutTarget part = target;
    part.exists = part.regular = false;  // new files: nothing of the target's to keep
    part.real = target.real + ".video.mkv";
    video_tmp_ = out_temp_beside(part, "the video file", error);
    part.real = target.real + ".sound.raw";
    if (!video_tmp_.empty()) audio_tmp_ = out_temp_beside(part, "the video file", error);
    if (audio_tmp_.empty()) {
        discard();
        return false;
    }
    audio_ = std::fopen(audio_tmp_.c_str(), "wb");
    if (!messages_) messages_ = std::tmpfile();
    std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    if (audio_)
        encoder_ = spawn_start({ffmpeg_,
                                "-hide_banner",
                                "-loglevel",
                                "error",
                                "-nostdin",
                                "-y",
                                "-f",
                                "rawvideo",
                                "-pix_fmt",
                                "yuv420p",
                                "-video_size",
                                size,
                                "-framerate",
                                kFrameRate,
                                "-i",
                                "pipe:0",
                                "-c:v",
                                "libx264",
                                "-preset",
                                kPreset,
                                "-crf",
                                std::to_string(settings.crf),
                                "-colorspace",
                                "bt709",
                                "-color_primaries",
                                "bt709",
                                "-color_trc",
                                "bt709",
                                "-color_range",
                                "tv",
                                ffmpeg_file(video_tmp_)},
                               true, messages_ ? fileno(messages_) : -1);
    // A pipe that holds most of a frame lets the show run on while ffmpeg reads (where
    // the system allows it; the default works too, only slower).
    if (encoder_.input) fcntl(fileno(encoder_.input), F_SETPIPE_SZ, 1 << 20);
    if (!audio_ || encoder_.pid < 0) {
        *error = "cannot start ffmpeg for " + path;
        discard();
        return false;
    }
    return true;
}

void VideoOut::frame(const emu::Frame& frame) {
    if (!encoder_.input) return;
    if (failed()) return;
    frame_scale_filtered_into(frame, settings_.width, settings_.height, settings_.filter, &rgb_);
    frame_yuv420(rgb_.data(), settings_.width, settings_.height, &last_);
    write_frame(last_);
}

void VideoOut::write_frame(const std::vector<uint8_t>& rgb) {
    if (!encoder_.input) return;
    if (std::fwrite(rgb.data(), 1, rgb.size(), encoder_.input) != rgb.size() && !failed()) encoder_failed(errno);
    ++frames_;
}

// The reason in ffmpeg's last message ("...: File too large"), which names only our
// temporary files; empty when it said nothing.
std::string VideoOut::encoder_reason() {
    if (!messages_) return {};
    std::fflush(messages_);
    std::string text;
    std::rewind(messages_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, messages_)) > 0;) {
        text.append(buffer, n);
        if (text.size() > 65536) text.erase(0, text.size() - 4096);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string line = text.substr(text.rfind('\n') + 1);
    const size_t colon = line.rfind(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// ffmpeg stopped taking frames: it has ended, and its own reason is the one to give.
void VideoOut::encoder_failed(int error_number) {
    spawn_wait(encoder_);
    const std::string reason = encoder_reason();
    failure_ =
        "cannot write the video file " + path_ + ": " +
        (reason.empty() ? std::string("ffmpeg took no more frames (") + std::strerror(error_number) + ")" : reason);
}

void VideoOut::sound(const int16_t* samples, size_t count) {
    if (!audio_ || failed()) return;
    write_sound(samples, count);
}

void VideoOut::write_sound(const int16_t* samples, size_t count) {
    if (std::fwrite(samples, sizeof(int16_t), count, audio_) != count && !failed())
        failure_ = "cannot write the video file " + path_ + ": " + std::strerror(errno);
    samples_ += count;
}

// The last frame again for the hold time, and silence until the sound is as long as the picture.
void VideoOut::hold_last() {
    if (!last_.empty()) {
        auto extra = static_cast<uint64_t>(settings_.hold_seconds * kRateNumerator / kRateDenominator + 0.5);
        for (uint64_t i = 0; i < extra && !failed(); ++i) write_frame(last_);
    }
    uint64_t wanted = frames_ * kRateDenominator * rate_ / kRateNumerator;
    std::vector<int16_t> silence(4096, 0);
    while (samples_ < wanted && !failed()) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(silence.size(), wanted - samples_));
        write_sound(silence.data(), n);
    }
}

bool VideoOut::close(std::string* error) {
    // An encoder that ended early (encoder_failed) still leaves its files to clean up.
    if (encoder_.pid < 0 && !audio_) return true;
    hold_last();
    bool ok = spawn_wait(encoder_) == 0 && !failed();
    ok = audio_ && std::fflush(audio_) == 0 && ok;
    ok = audio_ && std::fclose(audio_) == 0 && ok;
    audio_ = nullptr;
    if (ok) {
        Child mux = spawn_start({ffmpeg_,
                                 "-hide_banner",
                                 "-loglevel",
                                 "error",
                                 "-nostdin",
                                 "-y",
                                 "-i",
                                 ffmpeg_file(video_tmp_),
                                 "-f",
                                 "s16le",
                                 "-ar",
                                 std::to_string(rate_),
                                 "-ac",
                                 "1",
                                 "-i",
                                 ffmpeg_file(audio_tmp_),
                                 "-c:v",
                                 "copy",
                                 "-c:a",
                                 "aac",
                                 "-b:a",
                                 "192k",
                                 ffmpeg_file(out_tmp_)},
                                false, messages_ ? fileno(messages_) : -1);
        ok = spawn_wait(mux) == 0;
    }
    std::remove(video_tmp_.c_str());
    std::remove(audio_tmp_.c_str());
    if (!ok) {
        const std::string reason = encoder_reason();
        *error = failed()         ? failure_
                 : reason.empty() ? "ffmpeg could not write the video file " + path_
                                  : "cannot write the video file " + path_ + ": " + reason;
        discard();
    }
    return ok;
}

bool VideoOut::commit(std::string* error) {
    if (out_tmp_.empty()) return true;
    if (!replacement_.commit()) {
        *error = "cannot write the video file " + path_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    out_tmp_.clear();
    return true;
}

void VideoOut::discard() {
    if (encoder_.pid >= 0) spawn_wait(encoder_);
    if (messages_) std::fclose(messages_);
    messages_ = nullptr;
    if (audio_) std::fclose(audio_);
    audio_ = nullptr;
    if (!video_tmp_.empty()) std::remove(video_tmp_.c_str());
    if (!audio_tmp_.empty()) std::remove(audio_tmp_.c_str());
    if (!out_tmp_.empty()) std::remove(out_tmp_.c_str());
    out_tmp_.clear();
}

VideoOut::~VideoOut() { discard(); }

}  // namespace host
