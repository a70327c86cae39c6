// The DOS programs the native build can run on the emulated PC.
#pragma once

namespace host {

// The whole intro.
void program_show();
// The embedded tune alone: the player on the 50 Hz timer until a key.
void program_music_only();

}  // namespace host
