// The driver's flags and counters with their values at load.
#include "app/flags.h"

uint8_t turbo_mode = 0;
uint8_t skip_adlib_detection = 0;
uint8_t adlib_present = 0;
// Starts one short of 16, so the frame loop's very first frame already runs a morph step.
uint8_t frame_counter = 15;
// Starts on the last interpolation step, so that first step shows the colours the
// fade-in left in the lens's half; then the cycle holds and picks its first tint.
uint8_t morph_phase = 31;
