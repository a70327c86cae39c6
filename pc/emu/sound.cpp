// The one sound pump: the OPL2 is advanced and drained here, at the scheduler's sound
// events and on a flush, never from the display's refresh.
#include <algorithm>

#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

// Whole sample periods elapsed by `t`: how long a card-less machine's silence runs.
uint64_t sample_periods(Nanos t) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t) * Opl2::kSampleRate / 1'000'000'000u);
}

}  // namespace

void Machine::Impl::sound_deliver(const int16_t* samples, size_t count) {
    if (sink) sink(samples, count);
    if (host && host_sound) host->sound(samples, count);
}

void Machine::Impl::sound_pump(Nanos t) {
    if (opl) {
        opl->advance_to(t);
        // Nobody listening: the samples stay queued for a caller that drains the chip.
        if (!sound_taken()) return;
        while (size_t n = opl->drain(sound_block.data(), sound_block.size())) {
            sound_deliver(sound_block.data(), n);
        }
        return;
    }
    if (!sound_taken()) return;
    std::fill(sound_block.begin(), sound_block.end(), int16_t{0});
    for (uint64_t due = sample_periods(t); silence_out < due;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(sound_block.size(), due - silence_out));
        silence_out += n;
        sound_deliver(sound_block.data(), n);
    }
}

void Machine::Impl::synthesis_update() {
    if (opl) opl->set_synthesis(sound_taken());
}

void Machine::on_sound(SoundSink sink) {
    impl_->sink = std::move(sink);
    impl_->synthesis_update();
}

const Machine::SoundSink& Machine::sound_sink() const { return impl_->sink; }

void Machine::sound_flush() { impl_->sound_pump(impl_->now); }

}  // namespace emu
