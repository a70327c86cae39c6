// --video: the show and its sound encoded by Debian's ffmpeg program.
//
// Frames go to ffmpeg as YUV 4:2:0 (BT.709) through a pipe while the show runs (video
// only, into a temporary file beside the target); the sound is kept in a temporary raw
// file; a second ffmpeg run puts both into the target file. The last frame is held at the
// end (with silence) so that the final screen can be read.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/core/options.h"
#include "host/record/out_file.h"
#include "host/record/spawn.h"
#include "pc/emu/machine.h"

namespace host {

class VideoOut {
public:
    // The VGA's 70.086 Hz: 25.175 MHz over 800 x 449 dots, as a fraction.
    static constexpr const char* kFrameRate = "125875/1796";
    static constexpr uint64_t kRateNumerator = 125875, kRateDenominator = 1796;

    // Starts the encoder; false with `error` when ffmpeg is missing or the file
    // cannot be written.
    bool open(const std::string& path, uint32_t sample_rate, const VideoSettings& settings, std::string* error);
    bool is_open() const { return encoder_.pid >= 0; }
    void frame(const emu::Frame& frame);
    void sound(const int16_t* samples, size_t count);
    // True once ffmpeg or the sound file took no more: the run should stop.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Encodes into a temporary file beside the target; commit() puts it in place.
    bool close(std::string* error);
    bool commit(std::string* error);
    void undo() { replacement_.undo(); }
    void settle() { replacement_.settle(); }
    // Removes the temporary files, never the target.
    void discard();
    ~VideoOut();

private:
    std::string path_;
    std::string out_tmp_;
    Replacement replacement_;  // out_tmp_ onto the target
    std::string failure_;
    std::string ffmpeg_;
    std::string video_tmp_;
    std::string audio_tmp_;
    uint32_t rate_ = 0;
    VideoSettings settings_;
    std::vector<uint8_t> rgb_;   // the newest frame scaled
    std::vector<uint8_t> last_;  // and as encoded (YUV 4:2:0), for the hold
    uint64_t frames_ = 0;
    uint64_t samples_ = 0;
    void write_frame(const std::vector<uint8_t>& rgb);
    void write_sound(const int16_t* samples, size_t count);
    void hold_last();
    Child encoder_;
    std::FILE* audio_ = nullptr;
    // ffmpeg's own messages, which name our temporary files: only their reason is shown.
    std::FILE* messages_ = nullptr;
    std::string encoder_reason();
    void encoder_failed(int error_number);
};

}  // namespace host
