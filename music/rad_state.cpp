// The player's state and its fixed tables.
#include "music/rad.h"

RadPlayer rad_player = {};

// Tone portamento steps by 1 until a line sets another speed.
RadChannel rad_channels[9] = {
    {0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0},
    {0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0},
    {0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0},
};

const uint16_t FNumberTable[12] = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};

// Modulator operator offsets 00h, 01h, 02h, 08h, 09h, 0Ah, 10h, 11h, 12h.
const uint8_t OperatorTable[9] = {0x20, 0x21, 0x22, 0x28, 0x29, 0x2A, 0x30, 0x31, 0x32};
