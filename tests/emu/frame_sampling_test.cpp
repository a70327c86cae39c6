// Input status 1 timing and when display memory reaches a displayed frame.
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"
#include "vga/vga.h"

namespace emutest {
namespace {

class FrameSamplingTest : public EmuTest {};

constexpr double kFrameNs = 1e9 / 70.086;
constexpr double kLineNs = 1e9 / 31468.75;

TEST_F(FrameSamplingTest, RetraceRecursAt70HzAndLastsTwoLines) {
    emu::Nanos first = poll_retrace_start();
    emu::Nanos end = first;
    while (pc::in8(0x3DA) & 0x08) {
        end = machine.now();
    }
    emu::Nanos second = poll_retrace_start();
    emu::Nanos third = poll_retrace_start();
    // Each poll costs 1 us, so an edge is seen within that of its time.
    EXPECT_NEAR(static_cast<double>(second - first), kFrameNs, 1000.0);
    EXPECT_NEAR(static_cast<double>(third - first), 2 * kFrameNs, 1000.0);
    EXPECT_NEAR(static_cast<double>(end - first), 2 * kLineNs, 1000.0);
}

TEST_F(FrameSamplingTest, RetraceBitIsSetOnlyInsideThePulse) {
    emu::Nanos start = poll_retrace_start();
    int set = 0;
    int total = 0;
    while (machine.now() < start + static_cast<emu::Nanos>(kFrameNs) - 2000) {
        set += (pc::in8(0x3DA) & 0x08) ? 1 : 0;
        ++total;
    }
    // 63.6 us of retrace in 14,268 us: one read a microsecond sees about 63 of them.
    EXPECT_NEAR(set, 63, 2);
    EXPECT_GT(total, 14000);
}

TEST_F(FrameSamplingTest, WaitRetraceCalledInsideARetraceReturnsAtTheNextOne) {
    emu::Nanos first = poll_retrace_start();
    ASSERT_TRUE(pc::in8(0x3DA) & 0x08);  // still inside the pulse
    wait_retrace();
    emu::Nanos returned = machine.now();
    EXPECT_NEAR(static_cast<double>(returned - first), kFrameNs, 2000.0);
}

TEST_F(FrameSamplingTest, AWriteRightAfterTheRetraceBeginsShowsInTheNextRefresh) {
    pc::bios_set_mode(0x13);
    poll_retrace_start();
    size_t before = frames.size();
    pc::vram_write8(0, 9);
    run_frames(1);
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_EQ(frames.back().mode, 0x13);
    EXPECT_EQ(frames.back().width, 320);
    EXPECT_EQ(frames.back().height, 200);
    EXPECT_EQ(pixel(frames.back(), 0, 0), 9);
    // The refresh sampled before the retrace had not seen it.
    ASSERT_GE(before, 1u);
    EXPECT_EQ(pixel(frames[before - 1], 0, 0), 0);
}

TEST_F(FrameSamplingTest, TheDisplayIsSampledAsTheActivePeriodEnds) {
    pc::bios_set_mode(0x13);
    poll_retrace_start();
    run_frames(1);
    const emu::Nanos sampled = frames.back().time;
    // Just before the end of the active period the write still makes this refresh.
    emu::Nanos retrace = poll_retrace_start();
    EXPECT_NEAR(static_cast<double>(retrace - sampled), 12 * kLineNs, 1000.0);
    while (machine.now() + 1000 < sampled + static_cast<emu::Nanos>(kFrameNs) - 2000) {
        pc::in8(0x3DA);
    }
    pc::vram_write8(1, 4);
    size_t before = frames.size();
    run_frames(1);
    EXPECT_EQ(pixel(frames[before], 1, 0), 4);
}

// The realtime clock lets a repeated poll skip to the status's next change: the
// program sees the same edges with far fewer reads.
class RealtimeSamplingTest : public EmuTest {
protected:
    RealtimeSamplingTest() : EmuTest(realtime_config()) {
        machine.on_port = [this](const emu::PortAccess&) { ++reads; };
    }
    static emu::Config realtime_config() {
        emu::Config config = quiet_config();
        config.clock = emu::ClockMode::realtime;
        return config;
    }
    int reads = 0;
};

TEST_F(RealtimeSamplingTest, RetracePollsSeeTheSameEdgesWithFewReads) {
    emu::Nanos first = poll_retrace_start();
    reads = 0;
    emu::Nanos second = poll_retrace_start();
    EXPECT_NEAR(static_cast<double>(second - first), kFrameNs, 1000.0);
    EXPECT_LT(reads, 2000);  // a deterministic poll takes over 14,000
}

}  // namespace
}  // namespace emutest
