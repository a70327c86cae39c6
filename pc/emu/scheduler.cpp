// The scheduler: one table of event sources, each asked when its next event is due and
// run when it comes. Ties go in table order.
#include <algorithm>

#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

using Impl = Machine::Impl;

struct EventSource {
    Nanos (*next)(const Impl&);
    void (*run)(Impl&);
};

Nanos refresh_next(const Impl& m) { return m.vga.next_event(); }
void refresh_run(Impl& m) {
    const Nanos at = m.vga.next_event();
    const bool to_host = m.host && m.host_frames;
    m.vga.refresh(m.owner.on_frame || to_host ? &m.frame : nullptr);
    if (m.owner.on_frame) m.owner.on_frame(m.frame);
    if (to_host) m.host->frame(m.frame);
    if (m.owner.on_refresh) m.owner.on_refresh(at);
}

Nanos timer_next(const Impl& m) { return m.pit.next_event(); }
void timer_run(Impl& m) {
    m.pit.event();
    m.pic.raise_irq0();
}

// The controller only passes requests on; it is asked like every other source.
Nanos pic_next(const Impl& m) { return m.pic.next_event(); }
void pic_run(Impl&) {}

// Keys the host pressed are due at once; keys scheduled at a time, at that time.
Nanos keys_next(const Impl& m) {
    if (!m.host_keys.empty()) return 0;
    return m.scheduled_keys.empty() ? kNever : m.scheduled_keys.begin()->first;
}
void keys_run(Impl& m) {
    if (!m.host_keys.empty()) {
        m.host_keys_take();
        return;
    }
    m.key_put(m.scheduled_keys.begin()->second);
    m.scheduled_keys.erase(m.scheduled_keys.begin());
}

Nanos sound_next(const Impl& m) { return m.next_sound; }
void sound_run(Impl& m) {
    m.sound_pump(m.next_sound);
    m.next_sound += kSoundInterval;
}

// The time limit: the stop check throws once it is reached, after the events already
// due have run.
Nanos limit_next(const Impl& m) { return m.config.time_limit && !m.limit_reached ? *m.config.time_limit : kNever; }
void limit_run(Impl& m) { m.limit_reached = true; }

Nanos grant_next(const Impl& m) { return m.host ? m.granted : kNever; }
void grant_run(Impl& m) { m.host_yield(); }

constexpr EventSource kSources[] = {
    {refresh_next, refresh_run}, {timer_next, timer_run}, {pic_next, pic_run},     {keys_next, keys_run},
    {sound_next, sound_run},     {limit_next, limit_run}, {grant_next, grant_run},
};
constexpr const EventSource& kGrant = kSources[std::size(kSources) - 1];

// The earliest source, or nullptr when none has an event; `skip` is left out.
const EventSource* earliest(const Impl& m, Nanos* at, const EventSource* skip = nullptr) {
    const EventSource* first = nullptr;
    *at = kNever;
    for (const EventSource& source : kSources) {
        Nanos t = &source == skip ? kNever : source.next(m);
        if (t < *at) {
            *at = t;
            first = &source;
        }
    }
    return first;
}

}  // namespace

void Machine::Impl::events_run() {
    for (;;) {
        Nanos at = kNever;
        const EventSource* first = earliest(*this, &at);
        if (!first || at > now) {
            next_due = at;
            return;
        }
        first->run(*this);
    }
}

Nanos Machine::Impl::next_event() const {
    Nanos at = kNever;
    earliest(*this, &at);
    return at;
}

void Machine::Impl::host_yield() {
    Nanos next = kNever;
    earliest(*this, &next, &kGrant);
    granted = std::max(host->yield(now, next), now + 1);
    check_stop();
}

void Machine::Impl::host_keys_take() {
    std::vector<uint16_t> keys;
    keys.swap(host_keys);
    for (uint16_t k : keys) {
        key_put(k, true);
    }
}

}  // namespace emu
