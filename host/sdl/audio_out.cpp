/*
 * Plays source samples through an SDL device. open() builds the resampler and the cushion from the
 * format SDL granted. push() asks the cushion what to do with a block and queues it in the
 * resampler; SDL's audio thread runs callback(), which lets the cushion measure that queue before
 * draining it. Both threads use the two under lock_, while volume and mute are atomics read at
 * each callback.
 */
#include "host/sdl/audio_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace host {
namespace {

// Sound libraries (ALSA above all) write their own complaints to stderr while SDL
// looks for a device; the host reports the outcome in one line instead.
class QuietStderr {
public:
    // The descriptor itself is redirected, which catches output from C libraries too; the copy in
    // saved_ lets the destructor restore it on every return from open().
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }

private:
    int saved_;
};

}  // namespace

bool AudioOut::open(uint32_t source_rate, uint32_t buffer_frames, emu::Nanos burst, std::string* error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(buffer_frames);
    want.callback = &AudioOut::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The device starts paused, so callback() cannot run before the resampler and cushion below
    // exist; push() starts it with the first block. SDL may grant another rate or channel count,
    // so the code below reads `have`.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        *error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    channels_ = have.channels;
    resampler_.emplace(source_rate, static_cast<uint32_t>(have.freq));
    // The device's buffer in source samples, rounded down: 512 frames at 48,000 Hz from a 49,716
    // Hz source give 530.
    const auto period = static_cast<uint32_t>(uint64_t{have.samples} * source_rate / static_cast<uint32_t>(have.freq));
    const auto burst_samples = static_cast<uint32_t>(static_cast<uint64_t>(burst) * source_rate / 1'000'000'000u);
    cushion_.emplace(period, cushion_margin(burst_samples), burst_samples);
    return true;
}

void AudioOut::push(const int16_t* samples, size_t count) {
    if (!device_ || count == 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    // Plan and pushes share one lock, or a callback in between would change the queue the plan was
    // made for.
    const AudioCushion::Plan plan = cushion_->plan(resampler_->queued(), count);
    if (plan.silence) {
        const std::vector<int16_t> silence(plan.silence, 0);
        resampler_->push(silence.data(), silence.size());
    }
    if (!plan.drop) {
        // A sample dropped or repeated at the block's start keeps the queue at its level.
        if (plan.adjust > 0) resampler_->push(samples, 1);
        const size_t skip = plan.adjust < 0 ? 1 : 0;
        resampler_->push(samples + skip, count - skip);
    }
    if (!started_) {
        SDL_PauseAudioDevice(device_, 0);
        started_ = true;
    }
}

// The device's format is 16-bit (no format change was allowed at the opening).
void AudioOut::callback(void* self, Uint8* out, int bytes) {
    auto* audio = static_cast<AudioOut*>(self);
    std::lock_guard<std::mutex> guard(audio->lock_);
    audio->cushion_->before_pull(audio->resampler_->queued());
    const auto frames = static_cast<size_t>(bytes) / sizeof(int16_t) / static_cast<size_t>(audio->channels_);
    // Muting still pulls samples, at gain 0, so the queue keeps draining at its usual pace. A
    // volume of 70 gives 179 of 256.
    const int gain = audio->muted_ ? 0 : audio->volume_ * 256 / 100;
    const size_t made = audio->resampler_->pull(reinterpret_cast<int16_t*>(out), frames, audio->channels_, gain);
    const size_t filled = made * static_cast<size_t>(audio->channels_) * sizeof(int16_t);
    std::memset(out + filled, 0, static_cast<size_t>(bytes) - filled);
}

void AudioOut::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

std::optional<std::string> audio_volume_key(AudioOut& audio, const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_F6:
            // Repeats are ignored, or holding F6 would flip the mute back and forth.
            if (!key.repeat) audio.set_muted(!audio.muted());
            break;
        case SDL_SCANCODE_F7:
            audio.set_volume(audio.volume() - 10);
            audio.set_muted(false);
            break;
        case SDL_SCANCODE_F8:
            audio.set_volume(audio.volume() + 10);
            audio.set_muted(false);
            break;
        default: return std::nullopt;
    }
    if (audio.muted()) return std::string("Sound off (F6 for on)");
    return "Volume " + std::to_string(audio.volume()) + " %";
}

}  // namespace host
