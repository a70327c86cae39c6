// INT 16h and the BIOS keyboard buffer at 0040:001Eh: 16 words in a ring with head and
// tail pointers, so that 15 keys fit; a key arriving at a full buffer is lost.
#include <limits>

#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr uint16_t kHead = 0x1A;
constexpr uint16_t kTail = 0x1C;
constexpr uint16_t kStart = 0x80;
constexpr uint16_t kEnd = 0x82;

}  // namespace

bool Machine::Impl::key_put(uint16_t scan_and_char, bool from_host) {
    uint16_t tail = bda16(kTail);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= bda16(kEnd)) {
        next = bda16(kStart);
    }
    if (next == bda16(kHead)) {
        return false;
    }
    bda16_set(tail, scan_and_char);
    bda16_set(kTail, next);
    if (from_host) host_key_slots.push_back(tail);
    return true;
}

std::optional<uint16_t> Machine::Impl::key_peek() const {
    uint16_t head = bda16(kHead);
    if (head == bda16(kTail)) {
        return std::nullopt;
    }
    return bda16(head);
}

// Waits with interrupts enabled, as the BIOS does, until a key is there.
uint16_t Machine::Impl::key_wait() {
    idle_until(
        std::numeric_limits<Nanos>::max(), [](const Impl& m) { return m.key_peek().has_value(); }, true);
    uint16_t head = bda16(kHead);
    uint16_t key = bda16(head);
    uint16_t next = static_cast<uint16_t>(head + 2);
    bda16_set(kHead, next >= bda16(kEnd) ? bda16(kStart) : next);
    if (!host_key_slots.empty() && host_key_slots.front() == head) {
        host_key_slots.erase(host_key_slots.begin());
        if (host) host->key_taken(now, key);
    }
    return key;
}

}  // namespace emu
