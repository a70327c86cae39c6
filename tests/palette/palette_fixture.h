// A bound emulated machine for the palette tests, with the port log attached and small
// helpers for DAC entries and the Picture's palette bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/flags.h"
#include "assets/assets.h"
#include "palette/fades.h"
#include "palette/pulse.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"
#include "tests/support/port_log.h"
#include "vga/random.h"

namespace support {

using Rgb = std::array<uint8_t, 3>;

inline uint8_t* picture_palette() { return Picture + PicturePaletteOffset; }

inline Rgb palette_entry(int entry) {
    const uint8_t* p = picture_palette() + entry * 3;
    return {p[0], p[1], p[2]};
}

inline void set_palette_entry(int entry, Rgb colour) {
    uint8_t* p = picture_palette() + entry * 3;
    p[0] = colour[0];
    p[1] = colour[1];
    p[2] = colour[2];
}

// Sets DAC entries directly through the ports, then forgets those writes.
inline void set_dac_entries(int first, int count, Rgb colour) {
    pc::out8(0x3C8, static_cast<uint8_t>(first));
    for (int i = 0; i < count * 3; ++i) {
        pc::out8(0x3C9, colour[i % 3]);
    }
}

// The DAC writes grouped into bursts, one for each write-index setting.
struct DacBurst {
    int first_entry;
    std::vector<uint8_t> values;
    Rgb entry(int e) const {
        size_t at = static_cast<size_t>((e - first_entry) * 3);
        return {values.at(at), values.at(at + 1), values.at(at + 2)};
    }
};

inline std::vector<DacBurst> dac_bursts(const PortLog& log) {
    std::vector<DacBurst> bursts;
    for (const auto& a : log.accesses()) {
        if (!a.is_out) {
            continue;
        }
        if (a.port == 0x3C8) {
            bursts.push_back({a.value & 0xFF, {}});
        } else if (a.port == 0x3C9 && !bursts.empty()) {
            bursts.back().values.push_back(static_cast<uint8_t>(a.value));
        }
    }
    return bursts;
}

class BoundMachine : public ::testing::Test {
protected:
    BoundMachine()
        : machine_(std::make_unique<emu::Machine>(emu::Config{})),
          bind_(std::make_unique<emu::Binding>(*machine_)),
          log_(std::make_unique<PortLog>(*machine_)) {}
    ~BoundMachine() override { machine_->on_port = nullptr; }

    std::unique_ptr<emu::Machine> machine_;
    std::unique_ptr<emu::Binding> bind_;
    std::unique_ptr<PortLog> log_;
};

}  // namespace support
