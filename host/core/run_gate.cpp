/*
 * Passes keys, stops and pauses from other threads to the machine when it yields, and paces it
 * against the steady clock. One mutex guards the requests and the pair of origins that maps clock
 * time to virtual time.
 */
#include "host/core/run_gate.h"

namespace host {

RunGate::RunGate(emu::Machine& machine, Pacing pacing) : machine_(machine), pacing_(pacing) {
    origin_reset(machine.now());
}

RunGate::~RunGate() {
    if (attached_) machine_.host_attach(nullptr, emu::kNever);
}

void RunGate::attach() {
    attached_ = true;
    machine_.host_attach(this, grant_after(machine_.now()));
}

// Only queues the key; the machine sees it at its next yield.
void RunGate::press(uint16_t scan_and_char) {
    std::lock_guard<std::mutex> guard(lock_);
    keys_.push_back(scan_and_char);
    wake_.notify_all();
}

void RunGate::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
    wake_.notify_all();
}

bool RunGate::pause_toggle() {
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = !paused_;
    wake_.notify_all();
    return paused_;
}

emu::Nanos RunGate::virtual_now() {
    std::lock_guard<std::mutex> guard(lock_);
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - clock_origin_).count();
    return virtual_origin_ + static_cast<emu::Nanos>(elapsed > 0 ? elapsed : 0);
}

// Needs lock_ held. stop_ is never cleared, so later yields repeat the request.
void RunGate::deliver() {
    for (uint16_t key : keys_) machine_.press_key(key);
    keys_.clear();
    if (stop_) machine_.request_stop();
}

void RunGate::origin_reset(emu::Nanos now) {
    clock_origin_ = Clock::now();
    virtual_origin_ = now;
}

RunGate::Clock::time_point RunGate::due(emu::Nanos t) const {
    return clock_origin_ + std::chrono::nanoseconds(t - virtual_origin_);
}

// Paced: the machine is ahead of the clock, so wait until the clock catches up; a key,
// a stop or a pause cuts the wait short. A pause holds the machine here, and the clock
// starts afresh after it.
emu::Nanos RunGate::yield(emu::Nanos now, emu::Nanos) {
    std::unique_lock<std::mutex> guard(lock_);
    if (pacing_ == Pacing::none) {
        deliver();
        return grant_after(now);
    }
    if (paused_) {
        // A stop also ends a pause, or a paused machine could never finish.
        wake_.wait(guard, [this] { return !paused_ || stop_; });
        origin_reset(now);
    }
    const Clock::time_point clock_now = Clock::now();
    if (clock_now > due(now) + std::chrono::nanoseconds(kLagReset)) {
        origin_reset(now);
    } else if (clock_now < due(now)) {
        // The predicate covers requests made before the wait began, so no wake-up is lost.
        wake_.wait_until(guard, due(now), [this] { return stop_ || paused_ || !keys_.empty(); });
    }
    deliver();
    return grant_after(now);
}

emu::Nanos RunGate::grant_after(emu::Nanos now) const {
    if (pacing_ == Pacing::none) return now + kUnpacedSlice;
    // Rounds up to the next multiple, always past `now`: with a slice of 40, both 80 and 100 give
    // 120.
    return (now / kPacedSlice + 1) * kPacedSlice;
}

}  // namespace host
