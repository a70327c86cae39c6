// One run of the emulated PC with everything the command line asked to record:
// trace, capture, VGM log, video, and the sound pumped out of the OPL2.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/options.h"
#include "host/record/capture.h"
#include "host/record/trace.h"
#include "host/record/vgm_write.h"
#include "host/record/video_out.h"
#include "pc/emu/machine.h"

namespace host {

class Session {
public:
    explicit Session(const Options& options);

    // Opens every output file before anything runs; on failure removes what it made
    // and returns false with a one-line `error` (empty when a signal ended the wait
    // for a FIFO's reader).
    bool open(std::string* error);
    emu::Config machine_config() const;

    // Installs the trace's and the VGM log's observers on the machine.
    void attach(emu::Machine& machine);
    // What the recordings take, which the host's port passes on (emu::HostPort).
    bool takes_frames() const { return capture_.is_open() || video_.is_open(); }
    bool takes_sound() const { return takes_frames(); }
    void frame(const emu::Frame& frame);
    void sound(const int16_t* samples, size_t count) { record_sound(samples, count); }

    // What else a failed write does besides stopping the machine (the window closes).
    void on_failure(std::function<void()> stop) { on_failure_ = std::move(stop); }

    // After the run: the last sound, dos-output.bin, the VGM file, the video. Every
    // recording is finished and put in place, or, when one write failed, none is kept
    // and `error` names the file and the reason.
    bool finish(emu::Machine& machine, std::string* error);
    // For a run that was refused: removes every file open() made.
    void discard();

private:
    // After a failed write: the first failure ends the run. A recording whose reader
    // went away ends it as SIGPIPE would.
    void check_writes();
    bool commit_all(std::string* error);
    void record_sound(const int16_t* samples, size_t count);

    const Options& options_;
    TraceWriter trace_;
    Capture capture_;
    OutFile vgm_file_;
    std::optional<VgmLog> vgm_;
    VideoOut video_;
    std::function<void()> on_failure_;
    emu::Machine* machine_ = nullptr;
    // --at: frames before this virtual time (microseconds) and the samples before it
    // are left out of the capture and the video.
    uint64_t record_from_us_ = 0;
    uint64_t samples_seen_ = 0;
    std::string failure_;
    bool reader_gone_ = false;
};

// The BIOS tick count of the host clock's time of day (18.2065 ticks a second).
uint32_t session_host_ticks();

}  // namespace host
