// A channel's sound: instrument, volume and pitch, written through the register shadows.
#include "music/opl.h"
#include "music/rad.h"

namespace {

// Register group offsets from a 20h-group register, in the order the instrument's
// bytes are written: modulator first, then carrier, group by group.
struct RadInstrumentWrite {
    uint8_t group;    // 00h, 20h, 40h, 60h or C0h above the 20h group
    uint8_t carrier;  // 0 for the modulator, 3 for the carrier
    uint8_t byte;     // index into the instrument's 11 bytes
};

constexpr RadInstrumentWrite RadInstrumentOrder[10] = {
    {0x00, 0, 1}, {0x00, 3, 0}, {0x20, 0, 3}, {0x20, 3, 2},  {0x40, 0, 5},
    {0x40, 3, 4}, {0x60, 0, 7}, {0x60, 3, 6}, {0xC0, 0, 10}, {0xC0, 3, 9},
};
constexpr uint8_t RadInstrumentCarrierLevel = 2;
constexpr uint8_t RadInstrumentConnection = 8;

}  // namespace

uint16_t rad_get_pitch(uint8_t channel) {
    const RadChannel& c = rad_channels[channel];
    uint16_t block = (c.key_block >> 2) & 0x07;
    uint16_t fnum = static_cast<uint16_t>(((c.key_block & 0x03) << 8) | c.fnum_low);
    return static_cast<uint16_t>(block * RadOctaveSteps + fnum - RadFnumBase);
}

void rad_set_pitch(uint8_t channel, uint16_t pitch) {
    if (pitch > RadPitchMax) {
        pitch = RadPitchMax;
    }
    RadChannel& c = rad_channels[channel];
    uint16_t block = pitch / RadOctaveSteps;
    uint16_t fnum = static_cast<uint16_t>(pitch % RadOctaveSteps + RadFnumBase);
    c.key_block = static_cast<uint8_t>((c.key_block & 0xE0) | ((block * 4) & 0xFF) | (fnum >> 8));
    opl_write(static_cast<uint8_t>(0xB0 + channel), c.key_block);
    c.fnum_low = static_cast<uint8_t>(fnum & 0xFF);
    opl_write(static_cast<uint8_t>(0xA0 + channel), c.fnum_low);
}

// An instrument the module does not define leaves the channel as it was.
void rad_load_instrument(uint8_t channel, uint8_t instrument) {
    uint16_t p = instrument < RadInstrumentSlots ? rad_player.instrument_table[instrument] : 0;
    if (p == 0) {
        return;
    }
    const uint8_t* bytes = rad_player.module + p;
    rad_channels[channel].carrier_level = bytes[RadInstrumentCarrierLevel];
    uint8_t m = OperatorTable[channel];
    for (const RadInstrumentWrite& w : RadInstrumentOrder) {
        opl_write(static_cast<uint8_t>(m + w.group + w.carrier), bytes[w.byte]);
    }
    opl_write(static_cast<uint8_t>(0xC0 + channel), bytes[RadInstrumentConnection]);
}

// Only the carrier's level moves; the modulator keeps what the instrument set.
void rad_set_volume(uint8_t channel, uint8_t volume) {
    if (volume >= 64) {
        volume = 63;
    }
    RadChannel& c = rad_channels[channel];
    c.carrier_level = static_cast<uint8_t>((c.carrier_level & 0xC0) | (volume ^ 0x3F));
    opl_write(static_cast<uint8_t>(OperatorTable[channel] + 0x23), c.carrier_level);
}
