#include "host/audio_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace host {
namespace {

// Samples arrive a refresh (14.3 ms) at a time. The stream starts with a little silence
// so that a late refresh does not starve the device, and drops a block rather than
// let the delay grow: stream and device buffer together stay under about 50 ms.
constexpr int kPrimeMs = 15;
constexpr int kMaxQueuedMs = 36;

// Sound libraries (ALSA above all) write their own complaints to stderr while SDL
// looks for a device; the host reports the outcome in one line instead.
class QuietStderr {
public:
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
    int frame_bytes = SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels;
    max_queued_bytes_ = have.freq * kMaxQueuedMs / 1000 * frame_bytes;
    return true;
}

void AudioOut::push(const int16_t* samples, size_t count) {
    if (!stream_) return;
    std::lock_guard<std::mutex> guard(lock_);
    // Behind the device (the emulation ran ahead): drop this block rather than grow the delay.
    if (SDL_AudioStreamAvailable(stream_) > max_queued_bytes_) return;
    if (!started_) {
        std::vector<int16_t> silence(static_cast<size_t>(source_rate_) * kPrimeMs / 1000, 0);
        SDL_AudioStreamPut(stream_, silence.data(), static_cast<int>(silence.size() * sizeof(int16_t)));
        SDL_PauseAudioDevice(device_, 0);
        started_ = true;
    }
    SDL_AudioStreamPut(stream_, samples, static_cast<int>(count * sizeof(int16_t)));
}

void AudioOut::callback(void* self, Uint8* out, int bytes) {
    auto* audio = static_cast<AudioOut*>(self);
    std::lock_guard<std::mutex> guard(audio->lock_);
    int got = SDL_AudioStreamGet(audio->stream_, out, bytes);
    if (got < 0) got = 0;
    if (got < bytes) std::memset(out + got, 0, static_cast<size_t>(bytes - got));
}

void AudioOut::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (stream_) SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
}

}  // namespace host
