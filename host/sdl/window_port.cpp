/*
 * Hands each refresh and block of sound to the recordings first, then to whichever live outputs
 * are present.
 */
#include "host/sdl/window_port.h"

namespace host {

void WindowPort::frame(const emu::Frame& frame) {
    session_.frame(frame);
    if (music_status_) music_status_->update(frame.time);
    mailbox_.put(frame);
}

void WindowPort::sound(const int16_t* samples, size_t count) {
    session_.sound(samples, count);
    if (audio_) audio_->push(samples, count);
}

}  // namespace host
