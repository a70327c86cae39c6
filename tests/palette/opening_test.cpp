// The opening drop-in: unchained layout, the picture in the planes, and the bounce.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/flags.h"
#include "palette/opening.h"
#include "palette/pulse.h"
#include "palette_fixture.h"
#include "pc/emu/probe.h"
#include "tests/support/intro_state.h"

namespace {

using namespace support;

// 159 rows of 80 bytes, since a row of 320 pixels takes 80 bytes in each of four planes. The
// picture is stored from here, so this start address puts its first row at the top of the screen.
constexpr uint16_t RestAddress = 12720;

// Start addresses in the order written, each from its low and high byte, with the
// number of retrace waits that had ended before it.
struct AddressWrite {
    uint16_t address;
    int after_wait;
};

// Relies on the low byte (index 0Dh) being written before the high byte (0Ch), which completes an
// address. For 12720, or 31B0h, the words are B00Dh and then 310Ch. A low of -1 means that no low
// byte is pending.
std::vector<AddressWrite> start_addresses(const PortLog& log) {
    std::vector<AddressWrite> writes;
    int low = -1;
    for (size_t i = 0; i < log.accesses().size(); ++i) {
        const auto& a = log.accesses()[i];
        if (!a.is_out || a.port != 0x3D4 || a.width != 16) continue;
        uint8_t index = a.value & 0xFF;
        uint8_t value = static_cast<uint8_t>(a.value >> 8);
        if (index == 0x0D) {
            low = value;
        } else if (index == 0x0C) {
            EXPECT_GE(low, 0) << "high byte written before the low byte";
            writes.push_back({static_cast<uint16_t>(value << 8 | low), log.waits_before()[i]});
            low = -1;
        }
    }
    return writes;
}

// The bounce worked out from its description: pass p (0, 1, 2), move k (0 to 126) has
// amplitude 158 - 64 p - k / 2 and moves by round(127 cos(pi k / 64)) x A / 127 rows.
std::vector<uint16_t> expected_bounce() {
    std::vector<uint16_t> addresses;
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k < 127; ++k) {
            int amplitude = 158 - 64 * pass - k / 2;
            // The first two passes run their full 127 moves, with amplitudes 158 to 95 and 94 to
            // 31. The third starts at 30 and reaches 0 at k = 60, so it adds 60 moves: 314 in all.
            if (amplitude <= 0) return addresses;
            int v = static_cast<int>(std::lround(127 * std::cos(M_PI * k / 64)));
            // Integer division drops the fraction toward zero, the same rounding that
            // bounce_displacement is tested for.
            int d = v * amplitude / 127;
            addresses.push_back(static_cast<uint16_t>(RestAddress + 80 * d));
        }
    }
    return addresses;
}

struct DisplacementCase {
    int8_t v;
    uint8_t amplitude;
    int16_t d;
};

// For v = -117 and amplitude 2 the product is -234, and -234 / 127 gives -1; rounding down would
// give -2 and put the picture one row off.
const DisplacementCase DisplacementCases[] = {
    {127, 158, 158},    // the very first move
    {-127, 127, -127},  // the lowest point
    {-117, 2, -1},      // negative products truncate toward zero
    {-122, 1, 0},      {117, 2, 1}, {-1, 126, 0}, {-126, 126, -125}, {0, 158, 0},
};

TEST(BounceDisplacement, TruncatesTowardZeroOnBothSides) {
    for (const DisplacementCase& c : DisplacementCases) {
        EXPECT_EQ(bounce_displacement(c.v, c.amplitude), c.d) << "v " << int(c.v) << " A " << int(c.amplitude);
    }
}

class Opening : public BoundMachine {
protected:
    void SetUp() override { pc::bios_set_mode(0x13); }
};

// The order of the register writes is part of the check, as is their form: one 16-bit access with
// the index in the low byte and the value in the high byte.
TEST_F(Opening, UnchainedModeIsSetByIndexAndValueWritesAndClearsAllPlanes) {
    pc::vram_fill(0, 0x5A, 64000);
    log_->clear();
    enter_unchained_mode();
    std::vector<std::pair<uint16_t, uint16_t>> writes;
    for (const auto& a : log_->accesses()) {
        if (a.is_out) {
            EXPECT_EQ(a.width, 16) << "port " << std::hex << a.port;
            writes.push_back({a.port, a.value});
        }
    }
    // 2813h puts 28h into CRTC register 13h: 40 words, the 80 bytes a row that the start addresses
    // count in. 0F02h enables all four planes.
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {0x3C4, 0x0604}, {0x3C4, 0x0F02}, {0x3D4, 0x0014}, {0x3D4, 0xE317}, {0x3D4, 0x2813}};
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(log_->retrace_waits(), 0);
    int dirty = 0;
    for (int plane = 0; plane < 4; ++plane) {
        // Covers the full 64 KB of each plane, well beyond the area that the fill through mode 13h
        // touched.
        for (uint32_t offset = 0; offset < 65536; ++offset) {
            dirty += emu::Probe(*machine_).plane_byte(plane, static_cast<uint16_t>(offset)) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(dirty, 0);
}

TEST(OpeningPlanes, PictureLandsInThePlanesWhileTheWindowShowsClearedMemory) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        emu::Binding bind(machine);
        pc::bios_set_mode(0x13);
        for (int y = 0; y < 159; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Neighbouring columns differ by 7 and neighbouring rows by 13, modulo 128, so a
                // picture shifted by one plane, byte or row shows up as wrong bytes.
                Picture[y * 320 + x] = static_cast<uint8_t>((x * 7 + y * 13) & 0x7F);
            }
        }
        enter_unchained_mode();
        PortLog log(machine);
        load_picture_planes();
        machine.on_port = nullptr;

        auto addresses = start_addresses(log);
        ASSERT_EQ(addresses.size(), 1u);
        // 7D00h is 32000, past the picture's end at 25440. A screen of 200 rows takes 16000 bytes
        // from there and stays within cleared memory while the planes are filled.
        EXPECT_EQ(addresses[0].address, 0x7D00);
        EXPECT_EQ(addresses[0].after_wait, 0) << "moved away before the wait";
        EXPECT_EQ(log.retrace_waits(), 1);
        EXPECT_EQ(log.register_writes(0x3C4, 0x02), (std::vector<uint8_t>{8, 4, 2, 1}));
        int wrong = 0;
        int stray = 0;
        for (int plane = 0; plane < 4; ++plane) {
            for (uint32_t offset = 0; offset < 65536; ++offset) {
                uint8_t got = emu::Probe(machine).plane_byte(plane, static_cast<uint16_t>(offset));
                if (offset >= 12720 && offset < 25440) {
                    int y = static_cast<int>(offset - 12720) / 80;
                    int k = static_cast<int>(offset - 12720) % 80;
                    // Plane p holds the pixels whose column is 4k + p. Offset 12805 is 85 bytes
                    // into the picture: row 1, k = 5, so plane 2 must hold column 22 there.
                    wrong += got != Picture[y * 320 + 4 * k + plane] ? 1 : 0;
                } else {
                    stray += got != 0 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(stray, 0);
    });
}

// The pulse count at the end depends on the pulse's state at load, so each pacing runs from the
// load state in its own call.
TEST(OpeningBounce, SwingsThroughThreePassesAndComesToRest) {
    for (uint8_t turbo : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(turbo ? "turbo" : "paced");
        support::from_load_state([turbo] {
            emu::Machine machine(emu::Config{});
            emu::Binding bind(machine);
            pc::bios_set_mode(0x13);
            turbo_mode = turbo;  // the opening is paced all the same
            enter_unchained_mode();
            load_picture_planes();
            // Attached after load_picture_planes, whose own start address and retrace wait would
            // otherwise be counted with the bounce.
            PortLog log(machine);
            bounce_picture();
            machine.on_port = nullptr;

            EXPECT_EQ(log.retrace_waits(), 317);
            auto writes = start_addresses(log);
            ASSERT_EQ(writes.size(), 314u);
            std::vector<uint16_t> addresses;
            uint16_t lowest = 0xFFFF;
            uint16_t highest = 0;
            for (const auto& w : writes) {
                addresses.push_back(w.address);
                lowest = std::min(lowest, w.address);
                highest = std::max(highest, w.address);
            }
            // 25360 is 158 rows past the rest address, so just the picture's last row shows, at
            // the top of the screen. The lowest address, 2560, is 127 rows before it and puts the
            // picture 127 rows down.
            EXPECT_EQ(addresses.front(), 25360);
            EXPECT_EQ(lowest, 2560);
            EXPECT_EQ(highest, 25360);
            EXPECT_EQ(addresses.back(), RestAddress);
            EXPECT_EQ(addresses, expected_bounce());
            EXPECT_EQ(emu::Probe(machine).crtc(0x0C) << 8 | emu::Probe(machine).crtc(0x0D), RestAddress);

            // Each step writes after its own wait; the pass ends (steps 128 and 256) and
            // the final step write nothing.
            std::vector<int> writes_per_step(318, 0);
            for (const auto& w : writes) {
                // Both bounds are asserted before the value is used as an index; slot 0 of the
                // vector stays unused because steps count from 1.
                ASSERT_GE(w.after_wait, 1);
                ASSERT_LE(w.after_wait, 317);
                ++writes_per_step[w.after_wait];
            }
            for (int step = 1; step <= 317; ++step) {
                // 127 moves and a pass end make 128 steps, twice; the third pass moves in steps
                // 257 to 316, and step 317 closes the bounce.
                bool still = step == 128 || step == 256 || step == 317;
                EXPECT_EQ(writes_per_step[step], still ? 0 : 1) << "step " << step;
            }
            // One pulse step per wait: from load, every 16th call turns and writes nothing.
            EXPECT_EQ(log.count(0x3C8, true), 317 - 317 / 16);
        });
    }
}

}  // namespace
