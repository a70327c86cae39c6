// The window's sound: an SDL2 audio device fed from the OPL2's 49,716 Hz samples,
// resampled to the device's rate (audio_resample.h), with as little waiting between the
// two as the device allows (audio_cushion.h), and a volume.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "host/sdl/audio_cushion.h"
#include "host/sdl/audio_resample.h"
#include "pc/emu/machine.h"

namespace host {

class AudioOut {
public:
    // Opens the default device with a buffer of `buffer_frames`; `burst` is the most
    // virtual time of sound that is pushed at once (the pacing's grant). False with
    // `error` when there is none; the show then runs silent.
    bool open(uint32_t source_rate, uint32_t buffer_frames, emu::Nanos burst, std::string* error);
    // Called from the emulation thread with each block of new samples.
    void push(const int16_t* samples, size_t count);
    void close();
    ~AudioOut() { close(); }

    // Volume in percent (0-100) and mute, from any thread; they apply at once.
    void set_volume(int percent) { volume_ = percent < 0 ? 0 : percent > 100 ? 100 : percent; }
    int volume() const { return volume_; }
    void set_muted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

private:
    static void callback(void* self, Uint8* out, int bytes);

    SDL_AudioDeviceID device_ = 0;
    std::mutex lock_;
    std::optional<AudioCushion> cushion_;
    std::optional<Resampler> resampler_;
    int channels_ = 0;
    bool started_ = false;
    std::atomic<int> volume_{100};
    std::atomic<bool> muted_{false};
};

// The window's volume keys: F6 mutes and unmutes, F7 and F8 turn the volume down and up
// by 10 %. For one of them, the note to show ("Volume 70 %", "Sound off"); none for
// another key.
std::optional<std::string> audio_volume_key(AudioOut& audio, const SDL_KeyboardEvent& key);

}  // namespace host
