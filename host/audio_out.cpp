/*
 * Plays mono 16-bit samples on an SDL device through a stream that converts them to the device's
 * rate and channels. open() sets up device, stream and cushion, push() queues blocks and starts
 * the device, and SDL's audio thread drains the stream in callback(). push() and callback() share
 * the stream and the cushion under lock_; the cushion judges from the queue's length when to add
 * silence, drop a block or shift it by one sample.
 */
#include "host/audio_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace host {
namespace {

// Beyond a device period, what the queue keeps before each callback against late blocks.
constexpr uint32_t kMarginMicros = 1500;

// Sound libraries (ALSA above all) write their own complaints to stderr while SDL
// looks for a device; the host reports the outcome in one line instead.
class QuietStderr {
public:
    // dup keeps a second descriptor for the real stderr, which the destructor puts back.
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

bool AudioOut::open(uint32_t source_rate, uint32_t buffer_frames, std::string* error) {
    // Lives until open() returns, so the early returns restore stderr as well.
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
    // Only rate and channel count may differ from the request; the format stays 16-bit, which the
    // gain loop in callback() relies on.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        *error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    stream_ = SDL_NewAudioStream(AUDIO_S16SYS, 1, static_cast<int>(source_rate), have.format, have.channels, have.freq);
    if (!stream_) {
        *error = std::string("no audio resampler: ") + SDL_GetError();
        close();
        return false;
    }
    source_rate_ = source_rate;
    device_rate_ = have.freq;
    frame_bytes_ = SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels;
    // The device period in source samples: 512 frames at 48000 Hz are 533 samples at a source rate
    // of 50000, and the margin is then 75.
    const auto period = static_cast<uint32_t>(uint64_t{have.samples} * source_rate / static_cast<uint32_t>(have.freq));
    cushion_.emplace(period, source_rate * kMarginMicros / 1'000'000);
    return true;
}

// What waits in the stream, in samples of the chip's rate.
int64_t AudioOut::queued_source_samples() const {
    const int bytes = SDL_AudioStreamAvailable(stream_);
    // Bytes become whole device frames first, then source samples: 4800 bytes of 16-bit stereo at
    // 48000 Hz are 1200 frames, or 1250 samples at 50000. Callers hold lock_.
    return int64_t{bytes} / frame_bytes_ * source_rate_ / device_rate_;
}

void AudioOut::push(const int16_t* samples, size_t count) {
    if (!stream_ || count == 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    const AudioCushion::Plan plan = cushion_->plan(queued_source_samples(), count);
    if (plan.silence) {
        // The silence goes in ahead of the block, so it delays these samples and not later ones.
        std::vector<int16_t> silence(plan.silence, 0);
        SDL_AudioStreamPut(stream_, silence.data(), static_cast<int>(silence.size() * sizeof(int16_t)));
    }
    if (!plan.drop) {
        // A sample dropped or repeated at the block's start keeps the queue at its level.
        if (plan.adjust > 0) SDL_AudioStreamPut(stream_, samples, sizeof(int16_t));
        const size_t skip = plan.adjust < 0 ? 1 : 0;
        SDL_AudioStreamPut(stream_, samples + skip, static_cast<int>((count - skip) * sizeof(int16_t)));
    }
    if (!started_) {
        // SDL opens a device paused, so no callback runs before the first block has been handled.
        SDL_PauseAudioDevice(device_, 0);
        started_ = true;
    }
}

void AudioOut::callback(void* self, Uint8* out, int bytes) {
    auto* audio = static_cast<AudioOut*>(self);
    std::lock_guard<std::mutex> guard(audio->lock_);
    // The cushion must see the level before SDL_AudioStreamGet lowers it.
    audio->cushion_->before_pull(audio->queued_source_samples());
    int got = SDL_AudioStreamGet(audio->stream_, out, bytes);
    if (got < 0) got = 0;
    // Zero is silence in signed samples, so a short or failed read plays as a gap and not as stale
    // memory.
    if (got < bytes) std::memset(out + got, 0, static_cast<size_t>(bytes - got));
    // Volume as a gain in 1/256 steps on the device's 16-bit samples.
    const int gain = audio->muted_ ? 0 : audio->volume_ * 256 / 100;
    // Full volume gives 256 and needs no scaling; volume 50 gives 128, which halves each sample.
    if (gain == 256) return;
    auto* s = reinterpret_cast<int16_t*>(out);
    for (int i = 0; i < got / 2; ++i) s[i] = static_cast<int16_t>(s[i] * gain / 256);
}

void AudioOut::close() {
    // Closing the device first ends the callbacks, which would otherwise use the freed stream.
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (stream_) SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
}

// Returns true when the key was one of the sound keys, even if nothing changed.
bool audio_volume_key(AudioOut& audio, const SDL_KeyboardEvent& key) {
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_F6:
            // A held F6 must not flip the mute on each auto-repeat; F7 and F8 do repeat, and both
            // lift the mute.
            if (key.repeat) return true;
            audio.set_muted(!audio.muted());
            break;
        case SDL_SCANCODE_F7: audio.set_volume(audio.volume() - 10); audio.set_muted(false); break;
        case SDL_SCANCODE_F8: audio.set_volume(audio.volume() + 10); audio.set_muted(false); break;
        default: return false;
    }
    if (audio.muted()) {
        std::fprintf(stderr, "lunagrove: sound muted\n");
    } else {
        std::fprintf(stderr, "lunagrove: volume %d %%\n", audio.volume());
    }
    return true;
}

}  // namespace host
