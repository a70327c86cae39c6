/*
 * Ties the recordings the options ask for to one run of the machine. open() creates the outputs
 * before the run, attach() hooks them to the machine's callbacks, and finish() closes them and
 * reports the first failure; discard() instead drops what was made. The trace, the capture and the
 * video take their data as the machine runs, while the VGM log is gathered during the run and
 * saved at the end.
 */
#include "host/session.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "pc/emu/opl2/opl2.h"

namespace host {

constexpr uint32_t kRate = emu::Opl2::kSampleRate;

Session::Session(const Options& options) : options_(options) {}

bool Session::open(std::string* error) {
    if (!options_.trace_file.empty()) {
        if (!trace_.open(options_.trace_file, options_.trace_ports, error)) return false;
        trace_made_ = true;
    }
    if (!options_.vgm_file.empty()) {
        // The log is written at the end; make sure now that it can be.
        std::FILE* probe = std::fopen(options_.vgm_file.c_str(), "wb");
        if (!probe) {
            *error = "cannot write the VGM file " + options_.vgm_file + ": " + std::strerror(errno);
            // vgm_made_ is still false here, so discard() removes the trace but leaves the VGM
            // path alone.
            discard();
            return false;
        }
        std::fclose(probe);
        vgm_.emplace();
        vgm_made_ = true;
    }
    if (!options_.capture_dir.empty() && !capture_.open(options_.capture_dir, kRate, error)) {
        discard();
        return false;
    }
    if (!options_.video_file.empty() && !video_.open(options_.video_file, kRate, options_.video_out, error)) {
        discard();
        return false;
    }
    return true;
}

emu::Config Session::machine_config() const {
    emu::Config config;
    config.cpu = options_.cpu;
    config.video = options_.video;
    config.adlib = options_.adlib;
    // Ticks given in the options win; otherwise the start follows the local time of day and
    // differs between runs.
    config.ticks_at_power_on = options_.ticks ? *options_.ticks : session_host_ticks();
    config.command_tail = options_.command_tail;
    config.clock = options_.headless ? emu::ClockMode::deterministic : emu::ClockMode::realtime;
    return config;
}

// The hooks hold this session and the machine by reference, so both must outlive the last
// callback.
void Session::attach(emu::Machine& machine, std::function<void(const emu::Frame&)> frame_sink,
                     std::function<void(const int16_t*, size_t)> sound_sink) {
    sound_sink_ = std::move(sound_sink);
    if (!options_.trace_file.empty())
        machine.on_port = [this](const emu::PortAccess& access) { trace_.write(access); };
    if (emu::Opl2* opl = machine.opl(); opl && vgm_)
        opl->add_write_observer([this](emu::Nanos t, uint8_t reg, uint8_t value) { vgm_->write(t, reg, value); });
    // Frames are drawn and sound synthesised only for someone who takes them.
    const bool recording = capture_.is_open() || video_.is_open();
    if (recording || frame_sink) {
        machine.on_frame = [this, &machine, frame_sink = std::move(frame_sink)](const emu::Frame& frame) {
            capture_.frame(frame);
            // A capture that can no longer be written (a full disk) ends the run.
            if (capture_.failed()) machine.request_stop();
            video_.frame(frame);
            if (frame_sink) frame_sink(frame);
        };
    }
    if (recording || sound_sink_) {
        machine.on_sound = [this](const int16_t* samples, size_t count) {
            capture_.sound(samples, count);
            video_.sound(samples, count);
            if (sound_sink_) sound_sink_(samples, count);
        };
    }
}

bool Session::finish(emu::Machine& machine, std::string* error) {
    machine.sound_flush();
    bool ok = true;
    std::string failure;
    // Each close still runs after an earlier failure, and only the first reason is kept. `why` is
    // a reference, so it shows the text that close() filled in while the arguments were evaluated.
    auto note = [&](bool step_ok, const std::string& why) {
        if (!step_ok && ok) failure = why;
        ok = ok && step_ok;
    };
    std::string capture_error;
    note(capture_.close(machine.dos_output(), &capture_error), capture_error);
    note(trace_.close(), "cannot finish the trace file " + options_.trace_file);
    if (vgm_) note(vgm_save(options_.vgm_file, vgm_->finish(machine.now())), "cannot write the VGM file " + options_.vgm_file);
    std::string video_error;
    note(video_.close(&video_error), video_error);
    if (!ok) *error = failure;
    return ok;
}

void Session::discard() {
    trace_.close();
    if (trace_made_) std::remove(options_.trace_file.c_str());
    if (vgm_made_) std::remove(options_.vgm_file.c_str());
    // Cleared so that a second call cannot delete files written since under those names.
    trace_made_ = vgm_made_ = false;
    capture_.discard();
    video_.discard();
}

uint32_t session_host_ticks() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint32_t seconds = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    // Timer ticks since midnight, 1193182 / 65536 or about 18.2 a second: noon, 43200 s, gives
    // 786521. The product outgrows 32 bits from 01:00:00 on, hence the 64-bit step.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds) * 1193182 / 65536);
}

}  // namespace host
