// The window's port to the machine: paced by the steady clock (RunGate), it hands each
// refresh to the recordings and the window's mailbox and the sound to the recordings
// and the audio device, on the machine's thread.
#pragma once

#include <cstdint>
#include <optional>

#include "host/core/run_gate.h"
#include "host/record/session.h"
#include "host/sdl/audio_out.h"
#include "host/sdl/frame_mailbox.h"
#include "host/term/music_status.h"

namespace host {

class WindowPort final : public RunGate {
public:
    // `audio` is null when the show runs silent; `music_status` (--music-only) may be.
    WindowPort(emu::Machine& machine, Session& session, FrameMailbox& mailbox, AudioOut* audio,
               MusicStatusLine* music_status)
        : RunGate(machine, Pacing::steady_clock),
          session_(session),
          mailbox_(mailbox),
          audio_(audio),
          music_status_(music_status) {}

    bool takes_frames() const override { return true; }
    bool takes_sound() const override { return audio_ || session_.takes_sound(); }
    void frame(const emu::Frame& frame) override;
    void sound(const int16_t* samples, size_t count) override;

private:
    Session& session_;
    FrameMailbox& mailbox_;
    AudioOut* audio_;
    MusicStatusLine* music_status_;
};

}  // namespace host
