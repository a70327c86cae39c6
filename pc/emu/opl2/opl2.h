// The OPL2 (YM3812) of an AdLib card, as the emulated PC sees it at 388h/389h.
//
// Every access carries its virtual time; the synthesis produces the samples up to that
// time before the access takes effect, so a register write is heard from the sample of
// its time on. Output is mono, signed 16-bit, at the chip's 49,716 Hz, as the card's
// line output gives it (AC-coupled: opl2_line_out.h); the chip's own DAC signal is the
// core's (opl2_core.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace emu {

class Opl2 {
public:
    using Nanos = uint64_t;
    static constexpr uint32_t kSampleRate = 49716;

    Opl2();
    ~Opl2();
    Opl2(const Opl2&) = delete;
    Opl2& operator=(const Opl2&) = delete;

    void write_address(Nanos t, uint8_t index);  // port 388h
    void write_data(Nanos t, uint8_t value);     // port 389h
    uint8_t read_status(Nanos t);                // port 388h

    uint8_t reg(uint8_t index) const;  // the register file as last written

    // Told of every data write with the register the address latch selects and the
    // write's time (a VGM log, tests). Observers run inside write_data, in the order
    // they were added; the id removes one again.
    using WriteObserver = std::function<void(Nanos t, uint8_t reg, uint8_t value)>;
    int add_write_observer(WriteObserver observer);
    void remove_write_observer(int id);

    // Synthesises every sample whose time is below `t` into the output queue.
    void advance_to(Nanos t);
    // With synthesis off (nobody listens) advance_to runs the timers alone: the status
    // and the register file stay exact, no samples are queued. On by default.
    void set_synthesis(bool on);
    // Moves up to `max` queued samples to `out`; returns how many.
    size_t drain(int16_t* out, size_t max);
    size_t queued() const;

    // Number of samples whose time is below `t`: sample n is at n * 1e9 / 49716 ns.
    static uint64_t samples_before(Nanos t);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
