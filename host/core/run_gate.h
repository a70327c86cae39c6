// The native hosts' side of the machine's port (emu::HostPort): keys, stop requests and
// pauses from any thread reach the machine at its yield, on the machine's own thread;
// the pacing decides how long a yield waits. Each host derives its port from it and adds
// what it takes (frames, sound, keys taken), then attaches it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "pc/emu/host_port.h"
#include "pc/emu/machine.h"

namespace host {

enum class Pacing {
    none,         // virtual time runs as fast as the machine goes (headless)
    steady_clock  // virtual time follows the host's steady clock (the window)
};

class RunGate : public emu::HostPort {
public:
    // Virtual time a yield grants: the machine runs this far ahead of the clock at most.
    // Paced grants end where the sound's blocks do, so every block is made, and reaches
    // the audio device, before its time. Each wake-up of a sleeping thread costs about
    // as much as the machine's work of a few milliseconds, so a grant is long: a key
    // pressed then acts up to a grant later than it would at once (40 ms at most, which
    // nobody sees), the sound's delay is the audio cushion's and stays as it is.
    static constexpr emu::Nanos kPacedSlice = 8 * emu::kSoundInterval;
    static constexpr emu::Nanos kUnpacedSlice = 20'000'000;
    // A clock this far ahead of the machine (a host that stalled) starts afresh rather
    // than letting the machine race to catch up.
    static constexpr emu::Nanos kLagReset = 100'000'000;

    RunGate(emu::Machine& machine, Pacing pacing);
    // Detaches itself when attached.
    ~RunGate() override;
    // Attaches itself to the machine, once it is whole (what it takes is asked then).
    void attach();

    // Any thread.
    void press(uint16_t scan_and_char);
    void stop();
    bool pause_toggle();  // true when it now pauses

    // Any thread: the virtual time the clock stands at now, which a display shows.
    emu::Nanos virtual_now();

    // The machine's thread.
    emu::Nanos yield(emu::Nanos now, emu::Nanos next_event) override;

private:
    using Clock = std::chrono::steady_clock;
    void deliver();                                // keys and the stop request, under the lock
    void origin_reset(emu::Nanos now);             // this virtual time is the clock's now
    Clock::time_point due(emu::Nanos t) const;     // when the clock reaches virtual time t
    emu::Nanos grant_after(emu::Nanos now) const;  // the next grant: a whole slice on, paced

    emu::Machine& machine_;
    const Pacing pacing_;
    bool attached_ = false;
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<uint16_t> keys_;
    bool stop_ = false;
    bool paused_ = false;
    Clock::time_point clock_origin_;
    emu::Nanos virtual_origin_ = 0;
};

}  // namespace host
