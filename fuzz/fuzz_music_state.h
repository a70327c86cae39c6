// The player's and the timer's statics put back to their load values, so that each
// input meets the player as a freshly loaded program would.
#pragma once

void fuzz_music_state_reset();
