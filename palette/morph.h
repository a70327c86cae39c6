// The slow tint cycle of the lens's palette half.
#pragma once

void morph_step();
void morph_pick_target();
