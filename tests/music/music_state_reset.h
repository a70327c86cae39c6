// The player's, the timer's and the detection's statics put back as the program loads
// them, so each case (or fuzz input) meets the player as a freshly loaded program would.
#pragma once

namespace radtest {

void reset_music_state();

}  // namespace radtest
