// The emulated PC's state, shared by the files of pc/emu; each device's operations
// live in the file named after it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/emu/vga_state.h"
#include "pc/pc.h"

namespace emu {

struct Pic {
    uint8_t irr = 0;   // interrupt request register
    uint8_t isr = 0;   // in service
    uint8_t imr = 0;   // mask (21h)
    uint8_t init_step = 0;   // ICW2..ICW4 still to come on 21h
    bool needs_icw4 = false;
    bool single = false;
    bool read_isr = false;  // OCW3 selects which register 20h reads
    uint8_t vector_base = 0x08;  // ICW2: IRQ 0 raises this vector
};

struct Pit {
    bool running = true;
    uint32_t divisor = 65536;   // channel 0 count, 0 written means 65536
    Nanos epoch = 0;            // when the count was loaded
    uint64_t edges = 0;         // rising edges of OUT0 raised since the epoch
    Nanos next_edge = 0;        // time of edge `edges + 1`, or never while stopped
    uint8_t control = 0x36;     // last control word of channel 0
    bool low_written = false;   // lobyte/hibyte: the low byte came first
    uint8_t pending_low = 0;
    bool latched = false;
    uint16_t latch = 0;
    bool read_high = false;
};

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
    uint64_t frame_number = 0;
    Nanos next_frame = 0;
    Frame frame;
    std::multimap<Nanos, uint16_t> scheduled_keys;
    Nanos next_sound = kSoundInterval;

    // Sound (sound.cpp).
    std::vector<int16_t> sound_block = std::vector<int16_t>(4096);
    uint64_t silence_out = 0;  // samples of silence handed out (no card)
    void sound_pump(Nanos t);  // the samples before `t` to on_sound

    // Host side: keys from another thread, the stop request, the realtime pacing.
    std::mutex host_mutex;
    std::condition_variable host_wake;
    std::vector<uint16_t> host_keys;
    std::atomic<bool> host_keys_pending{false};
    std::atomic<bool> stop{false};
    std::chrono::steady_clock::time_point host_origin;
    Nanos virtual_origin = 0;
    Nanos next_pace = 0;

    // ---- clock (clock.cpp) ----
    // Every pc:: call brackets its access with these: enter() stops on request, runs
    // the due events and delivers a pending interrupt; leave() charges the cost.
    void enter();
    void leave(Nanos cost);
    void events_run();              // every event due at `now`
    Nanos next_event() const;       // earliest pending event after `now`
    // A CPU looping until done() or `target`; with force_if it runs with interrupts
    // enabled, as the BIOS's own waits do.
    void idle_until(Nanos target, bool (*done)(const Impl&), bool force_if);
    Nanos host_virtual_now() const;
    void pace();
    void pace_reset();
    void check_stop();
    void host_keys_take();

    // ---- memory (memory.cpp) ----
    uint8_t mem_read(uint32_t linear);
    void mem_write(uint32_t linear, uint8_t value);
    uint16_t bda16(uint16_t offset) const;
    void bda16_set(uint16_t offset, uint16_t value);

    // ---- ports (ports.cpp) ----
    uint8_t port_in(uint16_t port);
    void port_out(uint16_t port, uint8_t value);
    void port_report(uint16_t port, bool is_out, uint16_t value, uint8_t width);

    // ---- PIC and PIT (pic_pit.cpp) ----
    void pic_out(uint16_t port, uint8_t value);
    uint8_t pic_in(uint16_t port);
    void pit_out(uint16_t port, uint8_t value);
    uint8_t pit_in(uint16_t port);
    Nanos pit_edge_time(uint64_t edge) const;  // time of edge n (1-based) since the epoch
    bool irq0_deliverable() const;

    // ---- interrupts (interrupts.cpp) ----
    void interrupt_deliver();  // IRQ 0 acknowledged: run vector 08h
    void far_call(pc::FarPtr target);  // runs the code at a far address as a handler
    pc::FarPtr vector(uint8_t number) const;
    pc::FarPtr entry_for(pc::InterruptHandler handler);
    void bios_timer_tick();

    // ---- VGA (vga_ports.cpp, vga_memory.cpp, vga_modes.cpp, vga_frame.cpp) ----
    uint8_t vga_in(uint16_t port);
    void vga_out(uint16_t port, uint8_t value);
    uint8_t vga_status() const;
    // Realtime only: a poll of 3DAh that repeats the previous access and its value
    // lets the clock run on to the status's next change (or the next event), so a
    // retrace wait costs the host little. The program sees the values it would have.
    void vga_status_poll_skip(uint8_t status);
    uint64_t access_serial = 0;       // counts enter()
    uint64_t status_poll_serial = 0;  // the access of the last 3DAh read
    uint8_t status_poll_value = 0;
    // Display memory through the graphics controller's window (linear 0A0000h-0BFFFFh).
    bool vga_window(uint32_t linear, uint32_t* offset) const;
    void vram_write(uint32_t offset, uint8_t value);
    uint8_t vram_read(uint32_t offset) const;
    void vga_set_mode(uint8_t mode);
    void frame_sample(Nanos at);

    // ---- BIOS and DOS (bios_video.cpp, bios_keyboard.cpp, dos.cpp) ----
    void bios_init();
    void video_set_mode(uint8_t mode);
    void video_scroll_up(uint8_t page, uint8_t attribute);
    void video_set_cursor(uint8_t page, uint8_t row, uint8_t column);
    void video_get_cursor(uint8_t page, uint8_t* row, uint8_t* column) const;
    void video_write_cells(uint8_t page, uint8_t row, uint8_t column, const uint8_t* cells,
                           uint16_t count);
    void video_teletype(uint8_t ch);
    uint8_t video_display_combination() const;
    bool key_put(uint16_t scan_and_char);
    std::optional<uint16_t> key_peek() const;
    uint16_t key_wait();
    void dos_print(const char* text);
    void dos_start();
    void dos_prompt_return();
};

// The machine bound to the calling thread, or an exception when there is none.
Machine::Impl& bound();

}  // namespace emu
