// The chip on the bus: the address latch, virtual time and the sample queue around the
// timeless core.
#include "pc/emu/opl2/opl2.h"

#include <algorithm>

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_line_out.h"

namespace emu {

// Each access first brings the core up to its virtual time, then touches the chip, so the core's
// sample count serves as the clock. New samples pass through the line output stage into a queue,
// which drain empties from the front. With synthesis off the same path runs the timers and queues
// nothing.
struct Opl2::Impl {
    opl2::Core core;
    opl2::LineOut line_out;
    uint8_t address = 0;
    std::vector<int16_t> queue;
    size_t head = 0;  // first undrained sample in `queue`
    bool synthesis = true;
    std::vector<std::pair<int, WriteObserver>> observers;
    int next_observer = 0;
};

Opl2::Opl2() : impl_(std::make_unique<Impl>()) {}
Opl2::~Opl2() = default;

// Sample n sounds at n * 1e9 / 49716 ns; the samples below t are the first
// ceil(t * 49716 / 1e9), computed wide so no rounding accumulates.
uint64_t Opl2::samples_before(Nanos t) {
    // In 64 bits the product would overflow after about 4.3 days of virtual time. Rounding up
    // counts a sample that has begun: t = 20114 gives 1, t = 20115 gives 2.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(t) * kSampleRate;
    return static_cast<uint64_t>((scaled + 999'999'999u) / 1'000'000'000u);
}

void Opl2::write_address(Nanos t, uint8_t index) {
    advance_to(t);
    impl_->address = index;
}

void Opl2::write_data(Nanos t, uint8_t value) {
    advance_to(t);
    impl_->core.write(impl_->address, value);
    // Observers run after the core has taken the value, and must not add or remove observers, as
    // that changes the vector being walked.
    for (const auto& [id, observer] : impl_->observers) observer(t, impl_->address, value);
}

int Opl2::add_write_observer(WriteObserver observer) {
    impl_->observers.emplace_back(impl_->next_observer, std::move(observer));
    return impl_->next_observer++;
}

void Opl2::remove_write_observer(int id) {
    std::erase_if(impl_->observers, [id](const auto& entry) { return entry.first == id; });
}

uint8_t Opl2::read_status(Nanos t) {
    advance_to(t);
    return impl_->core.status();
}

uint8_t Opl2::reg(uint8_t index) const { return impl_->core.reg(index); }

void Opl2::advance_to(Nanos t) {
    const uint64_t target = samples_before(t);
    const uint64_t done = impl_->core.samples();
    // A time at or before the last sample made changes nothing; the chip never runs backwards.
    if (target <= done) return;
    const size_t count = static_cast<size_t>(target - done);
    if (!impl_->synthesis) {
        impl_->core.timers_only(count);
        return;
    }
    auto& q = impl_->queue;
    const size_t at = q.size();
    q.resize(at + count);
    impl_->core.generate(q.data() + at, count);
    impl_->line_out.process(q.data() + at, count);
}

// Takes effect from the next advance_to; samples already queued stay.
void Opl2::set_synthesis(bool on) { impl_->synthesis = on; }

size_t Opl2::drain(int16_t* out, size_t max) {
    auto& q = impl_->queue;
    const size_t n = std::min(max, q.size() - impl_->head);
    std::copy_n(q.data() + impl_->head, n, out);
    impl_->head += n;
    // Storage is reused only once everything is taken: with 100 queued, draining 60 leaves head at
    // 60, and the next 60 asked for yields 40 and resets both.
    if (impl_->head == q.size()) {
        q.clear();
        impl_->head = 0;
    }
    return n;
}

size_t Opl2::queued() const { return impl_->queue.size() - impl_->head; }

}  // namespace emu
