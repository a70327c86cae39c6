// The window's sound: an SDL2 audio device fed from the OPL2's 49,716 Hz samples,
// resampled to the device's rate by an SDL_AudioStream.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace host {

class AudioOut {
public:
    // Opens the default device with a buffer of `buffer_frames`. False with `error`
    // when there is none; the show then runs silent.
    bool open(uint32_t source_rate, uint32_t buffer_frames, std::string* error);
    // Called from the emulation thread with each block of new samples.
    void push(const int16_t* samples, size_t count);
    void close();
    ~AudioOut() { close(); }

private:
    static void callback(void* self, Uint8* out, int bytes);

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioStream* stream_ = nullptr;
    std::mutex lock_;
    int max_queued_bytes_ = 0;
    uint32_t source_rate_ = 0;
    bool started_ = false;
};

}  // namespace host
