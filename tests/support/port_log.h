// Records what the intro does at the ports of an emulated machine, in a form the tests
// can compare: the DAC writes decoded to (entry, component, value), the retrace waits
// counted, and every other access kept as it came.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/emu/machine.h"

namespace support {

struct DacWrite {
    int entry;
    int component;  // 0 red, 1 green, 2 blue
    uint8_t value;
};

// The input status reads of a retrace wait are the bulk of a run's port traffic; they
// are folded into a count of waits as they come instead of being stored.
class PortLog {
public:
    explicit PortLog(emu::Machine& machine) {
        machine.on_port = [this](const emu::PortAccess& access) { record(access); };
    }

    void clear() {
        accesses_.clear();
        waits_before_.clear();
        retrace_waits_ = 0;
    }

    const std::vector<emu::PortAccess>& accesses() const { return accesses_; }

    // For each kept access, how many retrace waits had ended before it.
    const std::vector<int>& waits_before() const { return waits_before_; }

    // A wait ends at the first read with the retrace bit set after one with it clear.
    int retrace_waits() const { return retrace_waits_; }

    std::vector<DacWrite> dac_writes() const {
        std::vector<DacWrite> writes;
        int entry = 0;
        int component = 0;
        for (const auto& a : accesses_) {
            if (!a.is_out) {
                continue;
            }
            if (a.port == 0x3C8) {
                entry = a.value & 0xFF;
                component = 0;
            } else if (a.port == 0x3C9) {
                writes.push_back({entry, component, static_cast<uint8_t>(a.value)});
                if (++component == 3) {
                    component = 0;
                    entry = (entry + 1) & 0xFF;
                }
            }
        }
        return writes;
    }

    // The values written to one register behind an index port, from 16-bit index and
    // value writes and from byte pairs alike.
    std::vector<uint8_t> register_writes(uint16_t index_port, uint8_t index) const {
        std::vector<uint8_t> values;
        int selected = -1;
        for (const auto& a : accesses_) {
            if (!a.is_out) {
                continue;
            }
            if (a.port == index_port && a.width == 16) {
                selected = a.value & 0xFF;
                if (selected == index) {
                    values.push_back(static_cast<uint8_t>(a.value >> 8));
                }
            } else if (a.port == index_port) {
                selected = a.value & 0xFF;
            } else if (a.port == index_port + 1 && selected == index) {
                values.push_back(static_cast<uint8_t>(a.value));
            }
        }
        return values;
    }

    int count(uint16_t port, bool is_out) const {
        int n = 0;
        for (const auto& a : accesses_) {
            n += (a.port == port && a.is_out == is_out) ? 1 : 0;
        }
        return n;
    }

    // Outputs and inputs on ports in [first, last].
    int count_range(uint16_t first, uint16_t last) const {
        int n = 0;
        for (const auto& a : accesses_) {
            n += (a.port >= first && a.port <= last) ? 1 : 0;
        }
        return n;
    }

private:
    void record(const emu::PortAccess& access) {
        if (access.port == 0x3DA && !access.is_out) {
            bool in_retrace = (access.value & 0x08) != 0;
            if (in_retrace && saw_clear_) {
                ++retrace_waits_;
            }
            saw_clear_ = !in_retrace;
            return;
        }
        accesses_.push_back(access);
        waits_before_.push_back(retrace_waits_);
    }

    std::vector<emu::PortAccess> accesses_;
    std::vector<int> waits_before_;
    int retrace_waits_ = 0;
    bool saw_clear_ = false;
};

}  // namespace support
