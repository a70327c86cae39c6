// The emulated PC behind pc/pc.h in the native build: a 386 with VGA, 8259A, 8253 PIT,
// BIOS, DOS and an OPL2 card, on a virtual clock.
//
// The host (host/) and the tests drive it through this class. The intro itself never
// sees it: it calls the pc:: free functions, which act on the machine bound to the
// calling thread (see Binding below).
//
// Virtual time. Every pc:: call costs virtual time before it returns:
//   port access (8 or 16 bit)             1 us     (kPortCost)
//   display memory                        0.1 us a byte (kVramByteCost)
//   peek/poke, flags, cli/sti             0.1 us   (kMemoryCost)
//   BIOS or DOS service call              20 us    (kServiceCost)
//   entering an interrupt handler         2 us     (kInterruptCost)
// An access takes effect at the time it starts; the clock then moves on by its cost.
// Waits (INT 16h 00h with an empty buffer) let the clock jump on to the next event.
//
// Events, in time order, are handled at the start of every pc:: call: the display is
// sampled (on_frame), PIT edges raise IRQ 0, scheduled and host keys enter the BIOS
// buffer, the sound is pumped, the host's grant runs out (HostPort::yield). A pending
// IRQ 0 is then delivered while the interrupt flag is set, IRQ 0 is unmasked and not
// in service.
//
// The machine owns no thread, lock or wall clock: every member is called on the thread
// that runs it. A host that paces it, takes keys from elsewhere or stops it from
// elsewhere does so inside its HostPort::yield (host_port.h).
//
// Display timing: both modes refresh with 449 lines of 800 dots at 25.175 MHz
// (70.086 Hz). Lines 0-399 are active; the frame is sampled when line 400 begins;
// the vertical retrace (3DAh bit 3) covers lines 412 and 413.
//
// Memory map seen through peek/poke: the vector table and BIOS data area as a PC has
// them (vector 08h at F000:FEA5, the BIOS's own tick handler); 0A0000h-0BFFFFh reach
// display memory through the graphics controller's memory map (as vram_* does); the
// program segment prefix lives at segment kPspSegment; interrupt_entry hands out far
// addresses in segment kEntrySegment.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace emu {

class Opl2;
class HostPort;

enum class CpuClass { i8086, i286, i386 };
enum class VideoCard { vga, ega };
// realtime: a host paces the machine against a clock, so a poll of 3DAh that repeats
// the one before may skip to the status's next change (fewer reads, the same values).
enum class ClockMode { deterministic, realtime };

struct Config {
    CpuClass cpu = CpuClass::i386;
    VideoCard video = VideoCard::vga;
    bool adlib = true;
    uint32_t ticks_at_power_on = 0;        // BIOS tick counter at 0040:006Ch at power-on
    std::string command_tail;              // as DOS builds it: leading blank, at most 126 chars
    std::string command_line = "LUNAGRV";  // what the DOS prompt line shows before the tail
    ClockMode clock = ClockMode::deterministic;
    // When set, the first pc:: call at or after this virtual time throws StopRequested,
    // so run() returns std::nullopt. Headless hosts use it to end a program that would
    // otherwise wait for a key for ever.
    std::optional<uint64_t> time_limit;
};

// Virtual time is counted in nanoseconds from power-on.
using Nanos = uint64_t;
inline constexpr Nanos kNever = ~Nanos{0};  // an event that is not scheduled

inline constexpr uint16_t kFlagIf = 0x0200;  // the interrupt flag in the flags register
// The BIOS tick counter at 0040:006Ch rolls over to 0 at this count (midnight).
inline constexpr uint32_t kBiosTicksPerDay = 0x1800B0;

inline constexpr Nanos kPortCost = 1000;
inline constexpr Nanos kVramByteCost = 100;
inline constexpr Nanos kMemoryCost = 100;
inline constexpr Nanos kServiceCost = 20000;
inline constexpr Nanos kInterruptCost = 2000;

inline constexpr Nanos kSoundInterval = 5'000'000;  // on_sound's blocks: 5 ms of sound

inline constexpr uint16_t kPspSegment = 0x1000;
inline constexpr uint16_t kEntrySegment = 0xD000;

// One displayed refresh: palette indices plus the DAC as it stood (8-bit RGB,
// scaled from the DAC's 6 bits). Text mode is drawn 720x400 through the attribute
// mapping, graphics modes at their own size (320x200 for mode 13h).
struct Frame {
    uint64_t number = 0;
    Nanos time = 0;
    uint8_t mode = 3;  // BIOS mode number in force (03h or 13h)
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;         // width * height indices
    std::array<uint8_t, 768> palette{};  // 256 x (R, G, B), 0..255
    // The refresh whose drawing `pixels` hold: an earlier one's when nothing the picture
    // is drawn from changed since (a still screen is not drawn again).
    uint64_t drawn = 0;
};

struct PortAccess {
    Nanos time;
    uint16_t port;
    bool is_out;
    uint16_t value;
    uint8_t width;  // 8 or 16
};

// Thrown through the intro's frames by pc::dos_exit and by a requested stop; run()
// catches both.
struct DosExit {
    uint8_t code;
};
struct StopRequested {};

class Machine {
public:
    explicit Machine(const Config& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Runs a DOS program (the intro's entry) on this machine until it ends through
    // DOS 4Ch (or returns, which DOS treats as code 0); returns its return code and
    // puts the DOS prompt back below what the program left. A stop request or the
    // time limit ends it early (std::nullopt).
    std::optional<uint8_t> run(void (*program)());

    // Lets virtual time run for `duration` as an idle CPU would (interrupts are taken
    // if the program enabled them). Needs the machine bound to this thread.
    void run_for(Nanos duration);

    // ---- clock and events ----
    Nanos now() const;
    // Into the BIOS buffer at virtual time `at`. A key meeting a full buffer (15 keys)
    // is lost.
    void schedule_key(Nanos at, uint16_t scan_and_char);
    // The key enters the buffer at the next pc:: call.
    void press_key(uint16_t scan_and_char);
    // The next pc:: call throws StopRequested. The request stays: later runs stop at
    // once too.
    void request_stop();
    // The host that grants virtual time: yield() is called when virtual time reaches
    // `first_grant`, and again at every grant it returns; the refreshes, the sound and
    // the keys taken are reported to it as to the observers below (what it takes is
    // asked here). nullptr: time runs unpaced.
    void host_attach(HostPort* host, Nanos first_grant);
    // The final screen: lets virtual time run for `duration` as an idle CPU would, as
    // run_for does, binding itself; false when a stop or the time limit ended it early.
    bool linger(Nanos duration);

    // ---- observers (host and tests) ----
    // All observers run on the machine's thread, inside the pc:: call that reached the
    // time. OPL2 register writes are reported by the chip itself (opl()).
    // Once per refresh. The Frame passed is reused from refresh to refresh: copy what
    // you keep. Without on_frame (or a host that takes frames) no refresh is drawn.
    std::function<void(const Frame&)> on_frame;
    std::function<void(Nanos time)> on_refresh;      // every refresh's time, drawn or not
    std::function<void(const PortAccess&)> on_port;  // every port access
    // Every hardware interrupt the CPU takes: the time it is taken (before the entry's
    // cost) and the vector.
    std::function<void(Nanos, uint8_t vector)> on_interrupt;
    // The sound, mono signed 16-bit at Opl2::kSampleRate (silence without a card), in
    // blocks: every kSoundInterval of virtual time the samples up to that time arrive,
    // so a host consumes them as they come whatever the program does with the display.
    // Setting a sink switches the OPL2's synthesis on, an empty one off: without a sink
    // (or a host that takes sound) it synthesises nothing, while its timers, status and
    // registers still run exactly.
    using SoundSink = std::function<void(const int16_t*, size_t)>;
    void on_sound(SoundSink sink);
    const SoundSink& sound_sink() const;
    // Hands every sample up to now() to on_sound (after a run, before closing a file).
    void sound_flush();

    // ---- what the host shows after a run ----
    uint8_t video_mode() const;                        // BIOS mode in force
    std::array<uint16_t, 80 * 25> text_cells() const;  // char | attr << 8
    bool text_blink() const;                           // attribute bit 7 blinks (rather than a bright background)
    void cursor(uint8_t* row, uint8_t* column) const;  // BIOS cursor of page 0
    std::string dos_output() const;                    // every byte printed via 09h
    Opl2* opl();                                       // nullptr with adlib = false

    // Tests look further inside through Probe (probe.h).
    // The state behind this class, shared by the files of pc/emu only.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    friend struct Binding;
    friend class Probe;
};

// Binds a machine to the calling thread so that pc:: calls reach it; run() binds
// itself. Tests bind a machine to call intro operations one by one.
struct Binding {
    explicit Binding(Machine& machine);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
};

}  // namespace emu
