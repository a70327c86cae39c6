// The machine behind Machine: a bus with the devices on it (each a class of its own
// file), the RAM with the BIOS and DOS services, and one scheduler for their events.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/emu/host_port.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/emu/pic.h"
#include "pc/emu/pit.h"
#include "pc/emu/vga/vga.h"
#include "pc/pc.h"

namespace emu {

struct Machine::Impl {
    explicit Impl(Machine& owner, const Config& config);

    Machine& owner;
    Config config;
    Nanos now = 0;

    std::vector<uint8_t> ram = std::vector<uint8_t>(1u << 20);
    Vga vga;
    Pic pic;
    Pit pit;
    uint16_t flags = 0x0202;

    std::unique_ptr<Opl2> opl;
    std::optional<uint8_t> opl_status_override;

    std::vector<pc::InterruptHandler> entries;
    std::string dos_out;

    // Events.
    Frame frame;
    std::multimap<Nanos, uint16_t> scheduled_keys;
    Nanos next_sound = kSoundInterval;

    // Sound (sound.cpp).
    std::vector<int16_t> sound_block = std::vector<int16_t>(4096);
    uint64_t silence_out = 0;  // samples of silence handed out (no card)
    SoundSink sink;            // Machine::on_sound
    void sound_pump(Nanos t);  // the samples before `t` to the sink and the host
    void sound_deliver(const int16_t* samples, size_t count);
    bool sound_taken() const { return sink || (host && host_sound); }
    void synthesis_update();  // the OPL2 synthesises while someone takes the sound

    // The host: keys it pressed, its stop request, and the virtual time it granted;
    // what it takes (asked when attached); the BIOS buffer's slots that hold its keys,
    // oldest first, so that it learns when the program takes one.
    std::vector<uint16_t> host_keys;
    std::vector<uint16_t> host_key_slots;
    bool stop = false;
    HostPort* host = nullptr;
    bool host_frames = false;
    bool host_sound = false;
    Nanos granted = kNever;
    bool limit_reached = false;

    // ---- scheduler (scheduler.cpp) ----
    // Every pc:: call brackets its access with these: enter() stops on request, runs
    // the due events and delivers a pending interrupt; leave() charges the cost.
    // Most accesses find nothing due before `next_due`: one compare.
    void enter() {
        if (now >= next_due || irq0_deliverable()) {
            enter_slow();
        }
    }
    void enter_slow();
    void leave(Nanos cost) { now += cost; }
    // No event comes before this time: events_run() sets it from the event sources;
    // anything that may move an event (a port write, a key, a grant, a stop request)
    // calls events_moved(), so the next access asks the sources afresh.
    Nanos next_due = 0;
    void events_moved() { next_due = 0; }
    // Block operations (a copy, a fill) are interrupted as a string instruction is:
    // interrupt_due() is when IRQ 0 would next be taken (kNever while it cannot be);
    // interrupt_take() raises the timer's edges up to now and runs the handler. Other
    // events wait for the block's end.
    Nanos interrupt_due() const;
    void interrupt_take();
    void events_run();         // every event due at `now`, in time order
    Nanos next_event() const;  // earliest pending event
    // A CPU looping until done() or `target`; with force_if it runs with interrupts
    // enabled, as the BIOS's own waits do.
    void idle_until(Nanos target, bool (*done)(const Impl&), bool force_if);
    void check_stop();
    void host_keys_take();
    void host_yield();  // the grant is used up: the host paces and grants more

    // ---- memory (memory.cpp) ----
    uint8_t mem_read(uint32_t linear);
    void mem_write(uint32_t linear, uint8_t value);
    uint16_t bda16(uint16_t offset) const;
    void bda16_set(uint16_t offset, uint16_t value);

    // ---- ports (ports.cpp) ----
    // The bus's one port map; input status 1 is its first entry and is read here inline:
    // a retrace wait reads nothing else, hundreds of thousands of times a second.
    uint8_t port_in(uint16_t port) { return port == 0x3DA ? status_in() : port_in_mapped(port); }
    uint8_t port_in_mapped(uint16_t port);
    void port_out(uint16_t port, uint8_t value);
    void port_report(uint16_t port, bool is_out, uint16_t value, uint8_t width) {
        if (owner.on_port) {
            owner.on_port(PortAccess{now, port, is_out, value, width});
        }
    }

    bool irq0_deliverable() const { return (flags & kFlagIf) && pic.irq0_pending(); }
    void status_poll(uint8_t status);  // realtime: a repeated 3DAh poll skips ahead (clock.cpp)
    // One 3DAh read of a wait for (status & mask) == value that no port observer sees,
    // with the reads after it that could not end the wait skipped (status_wait.cpp).
    uint8_t status_wait_read(uint8_t mask, uint8_t value);
    void status_wait_exact(uint8_t mask, uint8_t value);
    void status_wait_realtime(Nanos read_at, uint8_t mask, uint8_t value);
    Nanos status_poll_time = kNever;  // when the last 3DAh read started
    uint8_t status_poll_value = 0;
    // 3DAh: a retrace wait reads nothing else.
    uint8_t status_in() {
        uint8_t value = vga.read_status(now);
        if (config.clock == ClockMode::realtime) {
            status_poll(value);
        }
        return value;
    }

    // ---- interrupts (interrupts.cpp) ----
    void interrupt_deliver();          // IRQ 0 acknowledged: run vector 08h
    void far_call(pc::FarPtr target);  // runs the code at a far address as a handler
    pc::FarPtr vector(uint8_t number) const;
    pc::FarPtr entry_for(pc::InterruptHandler handler);
    void bios_timer_tick();

    // ---- BIOS and DOS (bios_video.cpp, bios_keyboard.cpp, dos.cpp) ----
    void bios_init();
    void video_set_mode(uint8_t mode);
    void video_scroll_up(uint8_t page, uint8_t attribute);
    void video_set_cursor(uint8_t page, uint8_t row, uint8_t column);
    void video_get_cursor(uint8_t page, uint8_t* row, uint8_t* column) const;
    void video_write_cells(uint8_t page, uint8_t row, uint8_t column, const uint8_t* cells, uint16_t count);
    void video_teletype(uint8_t ch);
    uint8_t video_display_combination() const;
    bool key_put(uint16_t scan_and_char, bool from_host = false);
    std::optional<uint16_t> key_peek() const;
    uint16_t key_wait();
    void dos_print(const char* text);
    void dos_start();
    void dos_prompt_return();
};

// The machine bound to the calling thread, or an exception when there is none.
extern thread_local Machine::Impl* t_bound;
[[noreturn]] void bound_missing();
inline Machine::Impl& bound() {
    if (!t_bound) {
        bound_missing();
    }
    return *t_bound;
}

}  // namespace emu
