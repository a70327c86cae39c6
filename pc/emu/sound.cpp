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

void Machine::Impl::sound_pump(Nanos t) {
    if (opl) {
        opl->advance_to(t);
        // Nobody listening: the samples stay queued for a caller that drains the chip.
        if (!sink) return;
        while (size_t n = opl->drain(sound_block.data(), sound_block.size())) {
            sink(sound_block.data(), n);
        }
        return;
    }
    if (!sink) return;
    std::fill(sound_block.begin(), sound_block.end(), int16_t{0});
    for (uint64_t due = sample_periods(t); silence_out < due;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(sound_block.size(), due - silence_out));
        silence_out += n;
        sink(sound_block.data(), n);
    }
}

void Machine::on_sound(SoundSink sink) {
    impl_->sink = std::move(sink);
    if (impl_->opl) {
        impl_->opl->set_synthesis(static_cast<bool>(impl_->sink));
    }
}

const Machine::SoundSink& Machine::sound_sink() const { return impl_->sink; }

void Machine::sound_flush() { impl_->sound_pump(impl_->now); }

}  // namespace emu
