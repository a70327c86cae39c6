// The palette the fades compute into; its upper half also holds the start colours of
// the current morph cycle.
#include "palette/fades.h"

uint8_t WorkPalette[PaletteBytes] = {};
