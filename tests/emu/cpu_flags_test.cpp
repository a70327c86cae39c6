// What the flags register reads back after a write, per processor class, and the
// interrupt flag as the machine obeys it.
#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

// One write and the value that must read back from it on the given processor class.
struct FlagsCase {
    emu::CpuClass cpu;
    uint16_t written;
    uint16_t read;
};

// In these cases an 8086 reads bits 12 to 15 as ones, a 286 reads them as zeros, and a 386 keeps
// 12 to 14 but clears 15. Bit 1 reads as one throughout, so 0ED5h comes back as FED7h on the 8086.
// FFFFh on the 286 gives 0FD7h, with bits 3 and 5 clear as well.
TEST(CpuFlags, EachProcessorClassReadsBackItsOwnHighBits) {
    const FlagsCase cases[] = {
        {emu::CpuClass::i8086, 0x0000, 0xF002}, {emu::CpuClass::i8086, 0x7000, 0xF002},
        {emu::CpuClass::i8086, 0x0ED5, 0xFED7}, {emu::CpuClass::i286, 0x0000, 0x0002},
        {emu::CpuClass::i286, 0x7000, 0x0002},  {emu::CpuClass::i286, 0xFFFF, 0x0FD7},
        {emu::CpuClass::i386, 0x0000, 0x0002},  {emu::CpuClass::i386, 0x7000, 0x7002},
        {emu::CpuClass::i386, 0xF000, 0x7002},  {emu::CpuClass::i386, 0x0202, 0x0202},
    };
    for (const FlagsCase& c : cases) {
        // The class is part of the configuration a machine is built from, so each case needs its
        // own machine and binding.
        emu::Config config = quiet_config();
        config.cpu = c.cpu;
        emu::Machine m(config);
        emu::Binding bind(m);
        pc::flags_write(c.written);
        EXPECT_EQ(pc::flags_read(), c.read)
            << "class " << static_cast<int>(c.cpu) << " wrote " << std::hex << c.written;
    }
}

TEST(CpuFlags, BitNineIsTheInterruptFlag) {
    emu::Machine m(quiet_config());
    emu::Binding bind(m);
    EXPECT_TRUE(emu::Probe(m).interrupts_enabled());  // as DOS starts a program
    // Bit 9 is clear in 0002h and set in 0202h, the value written at the end.
    pc::flags_write(0x0002);
    EXPECT_FALSE(emu::Probe(m).interrupts_enabled());
    pc::enable_interrupts();
    EXPECT_EQ(pc::flags_read() & emu::kFlagIf, emu::kFlagIf);
    pc::disable_interrupts();
    EXPECT_EQ(pc::flags_read() & emu::kFlagIf, 0);
    pc::flags_write(0x0202);
    EXPECT_TRUE(emu::Probe(m).interrupts_enabled());
}

}  // namespace
}  // namespace emutest
