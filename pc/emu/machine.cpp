// The machine's life: power-on as DOS leaves it, running a program, host requests,
// what the host reads after a run, and the per-thread binding that pc:: calls reach it through.
#include "pc/emu/machine.h"

#include <stdexcept>

#include "pc/emu/machine_impl.h"

namespace emu {

// Runs a program on the emulated PC and gives its host the controls around that run. A
// thread-local pointer names the machine in use; run and linger set it through a Binding, while
// run_for expects it set already. Programs end by exceptions that unwind their frames, which run
// turns into a return code or an empty result. Keys, stop requests and host changes are only
// recorded, each followed by events_moved so that the new state is noticed.
thread_local Machine::Impl* t_bound = nullptr;

namespace {
// `duration` after `now`, kNever for ever.
Nanos later(Nanos now, Nanos duration) { return duration >= kNever - now ? kNever : now + duration; }
}  // namespace

void bound_missing() { throw std::logic_error("pc:: called with no emulated PC bound to this thread"); }

Machine::Impl::Impl(Machine& machine, const Config& cfg) : owner(machine), config(cfg) {
    if (config.adlib) {
        opl = std::make_unique<Opl2>();
        opl->set_synthesis(false);  // until a sound sink is set
    }
    bios_init();
    dos_start();
}

Machine::Machine(const Config& config) : impl_(std::make_unique<Impl>(*this, config)) {}

Machine::~Machine() = default;

// A program that simply returns keeps code 0. A stop leaves before the prompt is printed, so the
// screen stays as the program left it.
std::optional<uint8_t> Machine::run(void (*program)()) {
    Binding binding(*this);
    uint8_t code = 0;
    try {
        program();
    } catch (const DosExit& exit) {
        code = exit.code;
    } catch (const StopRequested&) {
        return std::nullopt;
    }
    impl_->dos_prompt_return();
    return code;
}

void Machine::run_for(Nanos duration) {
    if (t_bound != impl_.get()) {
        throw std::logic_error("run_for needs the machine bound to this thread");
    }
    // The end time saturates: at now = 10, a duration of kNever gives kNever, where a plain sum
    // would wrap to 9 and end the wait at once. StopRequested passes through to the caller here,
    // unlike in linger.
    impl_->idle_until(later(impl_->now, duration), nullptr, false);
}

bool Machine::linger(Nanos duration) {
    Binding binding(*this);
    try {
        impl_->idle_until(later(impl_->now, duration), nullptr, false);
    } catch (const StopRequested&) {
        return false;
    }
    return true;
}

Nanos Machine::now() const { return impl_->now; }

void Machine::schedule_key(Nanos at, uint16_t scan_and_char) {
    impl_->scheduled_keys.emplace(at, scan_and_char);
    impl_->events_moved();
}

void Machine::press_key(uint16_t scan_and_char) {
    impl_->host_keys.push_back(scan_and_char);
    impl_->events_moved();
}

void Machine::request_stop() {
    impl_->stop = true;
    impl_->events_moved();
}

void Machine::host_attach(HostPort* host, Nanos first_grant) {
    impl_->host = host;
    // The host's answers are asked once and kept, so a host that changes them must be attached
    // again.
    impl_->host_frames = host && host->takes_frames();
    impl_->host_sound = host && host->takes_sound();
    impl_->granted = first_grant;
    impl_->synthesis_update();
    impl_->events_moved();
}

uint8_t Machine::video_mode() const { return impl_->vga.mode(); }

bool Machine::text_blink() const { return impl_->vga.ac.blink(); }

// The text cells of the page the CRTC shows (planes 0 and 1, word addressing).
std::array<uint16_t, 80 * 25> Machine::text_cells() const {
    std::array<uint16_t, 80 * 25> cells{};
    const Vga& v = impl_->vga;
    uint32_t start = v.crtc.start_address();
    for (uint32_t i = 0; i < cells.size(); ++i) {
        // Cells lie two bytes apart in each plane and wrap at 64 KB: start 7FFFh with i = 1 gives
        // 10000h, masked to 0.
        uint32_t at = ((start + i) * 2) & 0xFFFF;
        cells[i] = static_cast<uint16_t>(v.plane(0, at) | v.plane(1, at) << 8);
    }
    return cells;
}

void Machine::cursor(uint8_t* row, uint8_t* column) const { impl_->video_get_cursor(0, row, column); }

std::string Machine::dos_output() const { return impl_->dos_out; }

Opl2* Machine::opl() { return impl_->opl.get(); }

namespace {
thread_local std::vector<Machine::Impl*> t_previous;
}

// Bindings nest, so they must end in reverse order on the thread that made them.
Binding::Binding(Machine& machine) {
    t_previous.push_back(t_bound);
    t_bound = machine.impl_.get();
}

Binding::~Binding() {
    t_bound = t_previous.back();
    t_previous.pop_back();
}

}  // namespace emu
