// The AdLib card at 388h/389h: writes reach the chip and are reported with their time,
// the status override for detection tests, and the empty ports without a card.
#include <vector>

#include "pc/emu/opl2/opl2.h"
#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

struct Write {
    emu::Nanos time;
    uint8_t reg;
    uint8_t value;
};

TEST(OplPorts, DataWritesReachTheChipAndAreReportedWithRegisterAndTime) {
    emu::Machine m(emu::Config{});
    emu::Binding bind(m);
    std::vector<Write> writes;
    m.opl()->add_write_observer([&](emu::Nanos t, uint8_t reg, uint8_t value) { writes.push_back({t, reg, value}); });
    pc::out8(0x388, 0xA0);
    emu::Nanos data_time = m.now();
    pc::out8(0x389, 0x41);
    pc::out8(0x389, 0x42);  // the address stays latched
    pc::out8(0x388, 0xB0);
    pc::out8(0x389, 0x31);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].reg, 0xA0);
    EXPECT_EQ(writes[0].value, 0x41);
    EXPECT_EQ(writes[0].time, data_time);
    EXPECT_EQ(writes[1].reg, 0xA0);
    EXPECT_EQ(writes[1].value, 0x42);
    EXPECT_EQ(writes[2].reg, 0xB0);
    EXPECT_EQ(m.opl()->reg(0xA0), 0x42);
    EXPECT_EQ(m.opl()->reg(0xB0), 0x31);
}

TEST(OplPorts, TheStatusOverrideAnswersEveryStatusRead) {
    emu::Machine m(emu::Config{});
    emu::Binding bind(m);
    emu::Probe::set_opl_status_override(m, 0xC0);
    EXPECT_EQ(pc::in8(0x388), 0xC0);
    EXPECT_EQ(pc::in8(0x388), 0xC0);
    emu::Probe::set_opl_status_override(m, std::nullopt);
    EXPECT_EQ(pc::in8(0x388) & 0xE0, 0x00);  // no timer has run out
}

TEST(OplPorts, WithoutACardBothPortsReadFFhAndWritesGoNowhere) {
    emu::Machine m(quiet_config());
    emu::Binding bind(m);
    pc::out8(0x388, 0x04);
    pc::out8(0x389, 0x60);
    EXPECT_EQ(pc::in8(0x388), 0xFF);
    EXPECT_EQ(pc::in8(0x389), 0xFF);
    EXPECT_EQ(m.opl(), nullptr);
}

TEST(OplPorts, OneHundredStatusReadsOutlastTimer1) {
    emu::Machine m(emu::Config{});
    emu::Binding bind(m);
    pc::out8(0x388, 0x02);
    pc::out8(0x389, 0xFF);  // timer 1 overflows after one 80 us step
    pc::out8(0x388, 0x04);
    pc::out8(0x389, 0x21);  // start timer 1
    for (int i = 0; i < 100; ++i) {
        pc::in8(0x388);
    }
    EXPECT_EQ(pc::in8(0x388) & 0xE0, 0xC0);
}

}  // namespace
}  // namespace emutest
