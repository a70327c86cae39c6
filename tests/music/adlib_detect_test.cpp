// The presence test against the emulated card and against fixed status values.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/flags.h"
#include "music/opl.h"
#include "pc/emu/probe.h"
#include "tests/music/music_fixture.h"

namespace radtest {
namespace {

const std::vector<OplWrite> FirstHalf = {{0x04, 0x60}, {0x04, 0x80}};
const std::vector<OplWrite> UpToTimerStart = {{0x04, 0x60}, {0x04, 0x80}, {0x02, 0xFF}, {0x04, 0x21}};

class AdlibDetectTest : public MusicTest {
protected:
    // Status reads that are not part of an opl_write's delays: the detection's own.
    int status_reads = 0;
    int writes_to_data_port = 0;

    void count_ports() {
        machine.on_port = [this](const emu::PortAccess& a) {
            if (a.port == 0x388 && !a.is_out) ++status_reads;
            if (a.port == 0x389 && a.is_out) ++writes_to_data_port;
        };
    }
    int own_status_reads() const { return status_reads - 31 * writes_to_data_port; }
};

TEST_F(AdlibDetectTest, EmulatedCardPassesAndClearsItsTimersAgain) {
    count_ports();
    EXPECT_TRUE(adlib_detect());
    EXPECT_EQ(adlib_present, 1);
    std::vector<OplWrite> expected = UpToTimerStart;
    expected.push_back({0x04, 0x60});
    expected.push_back({0x04, 0x80});
    EXPECT_EQ(take_writes(), expected);
    EXPECT_EQ(own_status_reads(), 1 + 100 + 1);
}

// The status port reads `before` up to the timer-1 preset and `after` from then on.
struct StatusCase {
    const char* name;
    uint8_t before;
    uint8_t after;
    bool passes;
    const std::vector<OplWrite>* writes;  // everything written, to the end or the failure
    int own_reads;                        // 1 when step 3 fails; 1 + 100 + 1 past it
};

const std::vector<OplWrite> AllSix = {{0x04, 0x60}, {0x04, 0x80}, {0x02, 0xFF},
                                      {0x04, 0x21}, {0x04, 0x60}, {0x04, 0x80}};

class AdlibDetectStatus : public AdlibDetectTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AdlibDetectStatus, OnlyC0hAfterTheWaitPassesAndAFailureWritesNothingMore) {
    const StatusCase& c = GetParam();
    emu::Probe::set_opl_status_override(machine, c.before);
    count_ports();
    auto counter = machine.on_port;
    machine.on_port = [this, counter, &c](const emu::PortAccess& a) {
        if (a.port == 0x388 && a.is_out && a.value == 0x02) {
            emu::Probe::set_opl_status_override(machine, c.after);
        }
        counter(a);
    };
    EXPECT_EQ(adlib_detect(), c.passes);
    EXPECT_EQ(adlib_present, c.passes ? 1 : 0);
    EXPECT_EQ(take_writes(), *c.writes);
    EXPECT_EQ(own_status_reads(), c.own_reads);
}

INSTANTIATE_TEST_SUITE_P(StatusValues, AdlibDetectStatus,
                         ::testing::Values(StatusCase{"FFh_FailsAtStep3", 0xFF, 0xFF, false, &FirstHalf, 1},
                                           StatusCase{"80h_FailsAtStep3", 0x80, 0xC0, false, &FirstHalf, 1},
                                           StatusCase{"00h_FailsAtStep7", 0x00, 0x00, false, &UpToTimerStart, 102},
                                           StatusCase{"E0h_FailsAtStep7", 0x00, 0xE0, false, &UpToTimerStart, 102},
                                           StatusCase{"40h_FailsAtStep7", 0x00, 0x40, false, &UpToTimerStart, 102},
                                           StatusCase{"C0h_Passes", 0x00, 0xC0, true, &AllSix, 102},
                                           // Only the three flag bits are looked at.
                                           StatusCase{"1Fh_ThenDFh_Passes", 0x1F, 0xDF, true, &AllSix, 102}),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

// No card at all: the port reads as an empty ISA port and the test fails at once.
class NoCardDetectTest : public ::testing::Test {};

TEST_F(NoCardDetectTest, MachineWithoutCardFailsAtFirstStatusRead) {
    emu::Config config;
    config.adlib = false;
    emu::Machine machine(config);
    emu::Binding binding(machine);
    int data_writes = 0;
    int status_reads = 0;
    machine.on_port = [&](const emu::PortAccess& a) {
        if (a.port == 0x389 && a.is_out) ++data_writes;
        if (a.port == 0x388 && !a.is_out) ++status_reads;
    };
    EXPECT_FALSE(adlib_detect());
    EXPECT_EQ(adlib_present, 0);
    EXPECT_EQ(data_writes, 2);
    EXPECT_EQ(status_reads, 2 * 31 + 1);
}

}  // namespace
}  // namespace radtest
