// The opening drop-in: the picture is put once into the unchained layout, well away
// from the visible window, and moved only by changing the CRTC start address.
#include "palette/opening.h"

#include "assets/assets.h"
#include "effects/sine.h"
#include "palette/pulse.h"
#include "pc/pc.h"
#include "vga/vga.h"
#include "vga/vga_ports.h"

namespace {

using vga::CrtcIndexPort;
using vga::SequencerIndexPort;

constexpr uint8_t SequencerMapMask = 0x02;
constexpr uint8_t SequencerMemoryMode = 0x04;
constexpr uint8_t CrtcStartHigh = 0x0C;
constexpr uint8_t CrtcStartLow = 0x0D;
constexpr uint8_t CrtcOffset = 0x13;
constexpr uint8_t CrtcUnderline = 0x14;
constexpr uint8_t CrtcModeControl = 0x17;

constexpr uint8_t UnchainedMemoryMode = 0x06;  // chain-4 and odd/even off, extended memory on
constexpr uint8_t AllPlanes = 0x0F;
constexpr uint8_t DoublewordOff = 0x00;
constexpr uint8_t ByteAddressing = 0xE3;
constexpr uint8_t RowPitchWords = 0x28;  // 80 bytes a plane row in byte addressing
constexpr uint32_t DisplayMemoryWindow = 65536;

constexpr int PictureRows = 159;
constexpr int PictureWidth = 320;
constexpr int PlaneRowBytes = 80;
constexpr uint16_t RestAddress = 12720;     // the picture's row 0 on the top screen row
constexpr uint16_t HiddenAddress = 0x7D00;  // plane row 400: cleared memory only

constexpr uint8_t StartAmplitude = 159;
constexpr uint8_t PassEnd = 127;
constexpr int BounceSineFirst = 64;  // a cosine: the sine from a quarter turn, every 2nd entry
constexpr int BounceAmplitudeScale = 127;

// Index and value in one 16-bit write to the index port.
void register_write(uint16_t index_port, uint8_t index, uint8_t value) {
    pc::out16(index_port, static_cast<uint16_t>(value << 8 | index));
}

void start_address_write(uint16_t address) {
    register_write(CrtcIndexPort, CrtcStartLow, static_cast<uint8_t>(address & 0xFF));
    register_write(CrtcIndexPort, CrtcStartHigh, static_cast<uint8_t>(address >> 8));
}

// One plane row gathered from every fourth picture byte, then written in one copy.
uint8_t PlaneRow[PlaneRowBytes];

void plane_load(int plane) {
    register_write(SequencerIndexPort, SequencerMapMask, static_cast<uint8_t>(1 << plane));
    for (int y = 0; y < PictureRows; ++y) {
        const uint8_t* source = Picture + y * PictureWidth + plane;
        for (int k = 0; k < PlaneRowBytes; ++k) {
            PlaneRow[k] = source[4 * k];
        }
        pc::vram_copy(static_cast<uint16_t>(RestAddress + PlaneRowBytes * y), PlaneRow, PlaneRowBytes);
    }
}

}  // namespace

// The signed division truncates toward zero, which keeps the swing symmetric about
// the rest position: -v gives exactly -d.
int16_t bounce_displacement(int8_t v, uint8_t amplitude) {
    return static_cast<int16_t>(v * amplitude / BounceAmplitudeScale);
}

void enter_unchained_mode() {
    register_write(SequencerIndexPort, SequencerMemoryMode, UnchainedMemoryMode);
    register_write(SequencerIndexPort, SequencerMapMask, AllPlanes);
    pc::vram_fill(0, 0, DisplayMemoryWindow);  // all four planes at once
    register_write(CrtcIndexPort, CrtcUnderline, DoublewordOff);
    register_write(CrtcIndexPort, CrtcModeControl, ByteAddressing);
    register_write(CrtcIndexPort, CrtcOffset, RowPitchWords);
}

// The window shows only cleared memory while the planes fill.
void load_picture_planes() {
    start_address_write(HiddenAddress);
    wait_retrace();
    for (int plane = 3; plane >= 0; --plane) {
        plane_load(plane);
    }
}

// The amplitude falls by 1 every second step; a pass of 127 moves and one pass-end
// step lowers it by 64, and the bounce ends when it reaches 0, with the window at rest.
void bounce_picture() {
    uint8_t amplitude = StartAmplitude;
    uint8_t k = 0;
    for (;;) {
        wait_retrace();
        opening_pulse_step();
        if ((k & 1) == 0) {
            --amplitude;
            if (amplitude == 0) {
                return;
            }
        }
        if (k == PassEnd) {
            k = 0;
            continue;
        }
        int8_t v = SineTable[BounceSineFirst + 2 * k];
        ++k;
        int16_t d = bounce_displacement(v, amplitude);
        start_address_write(static_cast<uint16_t>(RestAddress + PlaneRowBytes * d));
    }
}
