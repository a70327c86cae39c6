// The virtual clock: events in time order, interrupt delivery points, idle waits and the
// realtime pacing against the host's steady clock.
#include <algorithm>

#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr Nanos kPaceInterval = 2'000'000;  // realtime: compare clocks every 2 virtual ms
constexpr Nanos kLagReset = 100'000'000;    // a host this far behind starts afresh
}  // namespace

void Machine::Impl::check_stop() {
    if (stop.load(std::memory_order_relaxed)) {
        throw StopRequested{};
    }
    if (config.time_limit && now >= *config.time_limit) {
        throw StopRequested{};
    }
}

void Machine::Impl::host_keys_take() {
    std::vector<uint16_t> keys;
    {
        std::lock_guard<std::mutex> lock(host_mutex);
        keys.swap(host_keys);
        host_keys_pending.store(false, std::memory_order_relaxed);
    }
    for (uint16_t k : keys) {
        key_put(k);
    }
}

void Machine::Impl::enter_slow() {
    check_stop();
    if (host_keys_pending.load(std::memory_order_relaxed)) {
        host_keys_take();
    }
    events_run();
    // A PIT rate faster than its handler returns would deliver interrupts here for
    // ever; a stop request or the time limit still ends the run.
    while (irq0_deliverable()) {
        interrupt_deliver();
        events_run();
        check_stop();
    }
}

Nanos Machine::Impl::interrupt_due() const {
    return (flags & kFlagIf) && pic.irq0_accepted() ? pit.next_event() : kNever;
}

void Machine::Impl::interrupt_take() {
    for (;;) {
        while (pit.next_event() <= now) {
            pit.event();
            pic.raise_irq0();
        }
        if (!irq0_deliverable()) {
            return;
        }
        interrupt_deliver();
        check_stop();
    }
}

void Machine::Impl::events_run() {
    for (;;) {
        Nanos frame_at = vga.next_event();
        Nanos pit_at = pit.next_event();
        Nanos key_at = scheduled_keys.empty() ? kNever : scheduled_keys.begin()->first;
        Nanos first = std::min({frame_at, pit_at, key_at, next_sound});
        if (first > now) {
            next_due = std::min(first, config.time_limit ? *config.time_limit : kNever);
            return;
        }
        if (first == frame_at) {
            const Nanos at = frame_at;
            vga.refresh(owner.on_frame ? &frame : nullptr);
            if (owner.on_frame) {
                owner.on_frame(frame);
            }
            if (owner.on_refresh) {
                owner.on_refresh(at);
            }
        } else if (first == pit_at) {
            pit.event();
            pic.raise_irq0();
        } else if (first == key_at) {
            key_put(scheduled_keys.begin()->second);
            scheduled_keys.erase(scheduled_keys.begin());
        } else {
            sound_pump(next_sound);
            next_sound += kSoundInterval;
        }
    }
}

Nanos Machine::Impl::next_event() const {
    Nanos key_at = scheduled_keys.empty() ? kNever : scheduled_keys.begin()->first;
    Nanos limit = config.time_limit ? *config.time_limit : kNever;
    return std::min({vga.next_event(), pit.next_event(), pic.next_event(), key_at, next_sound, limit});
}

Nanos Machine::Impl::host_virtual_now() const {
    auto elapsed = std::chrono::steady_clock::now() - host_origin;
    return virtual_origin + static_cast<Nanos>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

void Machine::Impl::pace_reset() {
    host_origin = std::chrono::steady_clock::now();
    virtual_origin = now;
    next_pace = now + kPaceInterval;
}

// Virtual time ahead of the host: sleep until the host catches up (a stop request wakes
// the sleeper). Far behind: start the comparison afresh rather than race to catch up.
void Machine::Impl::pace() {
    next_pace = now + kPaceInterval;
    Nanos host_now = host_virtual_now();
    if (host_now > now + kLagReset) {
        pace_reset();
        return;
    }
    if (host_now >= now) {
        return;
    }
    auto due = host_origin + std::chrono::nanoseconds(now - virtual_origin);
    std::unique_lock<std::mutex> lock(host_mutex);
    host_wake.wait_until(lock, due, [this] { return stop.load(); });
}

// Realtime only (the bus calls it in that mode alone): a poll of 3DAh that repeats the
// previous access and its value lets the clock run on to the status's next change (or
// the next event), so a retrace wait costs the host little. The program sees the values
// it would have. Every access costs time, so the previous access was the last poll when
// this one starts one port access after it.
void Machine::Impl::status_poll(uint8_t status) {
    bool repeat = status_poll_time + kPortCost == now && status == status_poll_value;
    status_poll_time = now;
    status_poll_value = status;
    if (repeat) {
        now = std::max(now, std::min(Vga::status_change_after(now), next_event()));
    }
}

void Machine::Impl::idle_until(Nanos target, bool (*done)(const Impl&), bool force_if) {
    uint16_t saved = flags;
    if (force_if) {
        flags |= kFlagIf;
    }
    for (;;) {
        enter();
        if ((done && done(*this)) || now >= target) {
            break;
        }
        Nanos next = std::min(next_event(), target);
        if (config.clock == ClockMode::realtime) {
            auto due = host_origin + std::chrono::nanoseconds(next - virtual_origin);
            {
                std::unique_lock<std::mutex> lock(host_mutex);
                host_wake.wait_until(lock, due, [this] { return stop.load() || host_keys_pending.load(); });
            }
            now = std::max(now, std::min(next, host_virtual_now()));
            next_pace = now + kPaceInterval;
        } else {
            now = std::max(now, next);
        }
    }
    if (force_if) {
        flags = static_cast<uint16_t>((flags & ~kFlagIf) | (saved & kFlagIf));
    }
}

}  // namespace emu
