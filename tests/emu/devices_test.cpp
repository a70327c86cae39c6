// The devices on their own, without a machine around them: each answers its ports at
// a given time and names its next event.
#include <gtest/gtest.h>

#include "pc/emu/pic.h"
#include "pc/emu/pit.h"
#include "pc/emu/vga/vga.h"

namespace emutest {
namespace {

TEST(Devices, PitEdgesFollowTheLoadedCountFromItsLoadTime) {
    emu::Pit pit;
    EXPECT_EQ(pit.next_event(), 54'925'402u);  // 65536 clocks after power-on
    pit.write(0x43, 0x36, 1'000);
    EXPECT_EQ(pit.next_event(), emu::kNever);  // stopped until the count arrives
    pit.write(0x40, 0x37, 2'000);
    pit.write(0x40, 0x5D, 3'000);  // 5D37h = 23863 clocks: 20 ms
    EXPECT_EQ(pit.next_event(), 3'000u + 19'999'464u);
    pit.event();
    EXPECT_EQ(pit.next_event(), 3'000u + 39'998'928u);
    pit.write(0x43, 0x00, 13'000'000);  // latch: half-way through a period, mode 3 counts twice
    uint16_t count = static_cast<uint16_t>(pit.read(0x40, 14'000'000) | pit.read(0x40, 15'000'000) << 8);
    EXPECT_NEAR(count, 23863 - (12'997'000ull * 1193182 / 1'000'000'000 * 2) % 23863, 1);
}

TEST(Devices, PicHoldsIrq0UntilEoiAndHonoursTheMask) {
    emu::Pic pic;
    EXPECT_EQ(pic.next_event(), emu::kNever);
    pic.raise_irq0();
    pic.write(0x21, 0x01, 0);  // masked
    EXPECT_FALSE(pic.irq0_pending());
    pic.write(0x21, 0x00, 0);
    ASSERT_TRUE(pic.irq0_pending());
    EXPECT_EQ(pic.irq0_acknowledge(), 0x08);
    EXPECT_TRUE(pic.irq0_in_service());
    pic.raise_irq0();
    EXPECT_FALSE(pic.irq0_pending());  // in service: the next request waits
    pic.write(0x20, 0x20, 0);          // non-specific EOI
    EXPECT_TRUE(pic.irq0_pending());
}

TEST(Devices, VgaRefreshesOnItsOwnScheduleWithNobodyLooking) {
    emu::Vga vga;
    vga.set_mode(0x03);
    const emu::Nanos first = emu::vga_line_start(emu::kActiveLines);
    EXPECT_EQ(vga.next_event(), first);
    vga.refresh(nullptr);
    EXPECT_EQ(vga.next_event(), emu::vga_line_start(emu::kLinesPerFrame + emu::kActiveLines));
    emu::Frame frame;
    vga.refresh(&frame);
    EXPECT_EQ(frame.number, 1u);
    EXPECT_EQ(frame.time, emu::vga_line_start(emu::kLinesPerFrame + emu::kActiveLines));
    EXPECT_EQ(frame.width, 720);
    // Retrace: lines 412 and 413; the status changes where the pulse begins.
    const emu::Nanos pulse = emu::vga_line_start(emu::kRetraceFirstLine);
    EXPECT_EQ(emu::Vga::status(pulse - 1) & 0x08, 0);
    EXPECT_EQ(emu::Vga::status(pulse) & 0x08, 0x08);
    EXPECT_EQ(emu::Vga::status_change_after(pulse - 1), pulse);
}

// The status holds from any time up to the change status_change_after names, and
// differs there: checked across two refreshes, at times that fall on every phase.
TEST(Devices, VgaStatusHoldsUntilItsNamedChange) {
    int changes_seen = 0;
    for (emu::Nanos t = 1; t < 2 * 14'268'000; t += 997) {
        const uint8_t now = emu::Vga::status(t);
        emu::Nanos change = 0;
        ASSERT_EQ(emu::Vga::status_span(t, &change), now) << t;
        ASSERT_GT(change, t);
        ASSERT_NE(emu::Vga::status(change), now) << t;
        for (int k = 1; k <= 8; ++k) {
            ASSERT_EQ(emu::Vga::status(t + (change - 1 - t) * k / 8), now) << t << " " << k;
        }
        changes_seen += emu::Vga::status(change) & 0x08 ? 1 : 0;
    }
    EXPECT_GT(changes_seen, 0);  // the retrace's beginning was among them
}

// status_since names the change the status holds from, and status_reach the first time
// a masked value reads, as the spans status_span gives find them: across two refreshes.
TEST(Devices, VgaStatusSinceAndReachAgreeWithItsSpans) {
    const std::pair<uint8_t, uint8_t> wanted[] = {{0x08, 0x08}, {0x08, 0x00}, {0x01, 0x01}, {0x01, 0x00},
                                                  {0x09, 0x09}, {0x09, 0x01}, {0x09, 0x00}, {0x00, 0x00}};
    for (emu::Nanos t = 1; t < 2 * 14'268'000; t += 997) {
        const emu::Nanos since = emu::Vga::status_since(t);
        ASSERT_LE(since, t);
        ASSERT_EQ(emu::Vga::status_change_after(since), emu::Vga::status_change_after(t)) << t;
        ASSERT_NE(emu::Vga::status(since - 1), emu::Vga::status(t)) << t;
        for (const auto& [mask, value] : wanted) {
            emu::Nanos at = t;
            while ((emu::Vga::status(at) & mask) != value) {
                at = emu::Vga::status_change_after(at);
            }
            ASSERT_EQ(emu::Vga::status_reach(t, mask, value), at) << t << " " << int{mask} << " " << int{value};
        }
        ASSERT_EQ(emu::Vga::status_reach(t, 0x10, 0x10), emu::kNever);
        ASSERT_EQ(emu::Vga::status_reach(t, 0x08, 0x01), emu::kNever);
    }
}

}  // namespace
}  // namespace emutest
