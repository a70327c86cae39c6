// The deterministic clock: the same program and inputs give the same frames, the same
// sound samples and the same port trace, access for access.
#include <functional>
#include <string>
#include <vector>

#include "pc/emu/host_port.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

uint8_t tick_count = 0;

void tick_handler() {
    ++tick_count;
    pc::out8(0x20, 0x20);
}

// Prints, waits for a key, draws in mode 13h at the retrace with a 50 Hz timer.
void small_show() {
    pc::dos_print("press a key$");
    pc::bios_key_wait();
    pc::bios_set_mode(0x13);
    pc::disable_interrupts();
    pc::FarPtr entry = pc::interrupt_entry(tick_handler);
    pc::poke16(0, 0x20, entry.offset);
    pc::poke16(0, 0x22, entry.segment);
    pc::out8(0x43, 0x36);
    pc::out8(0x40, 0x37);
    pc::out8(0x40, 0x5D);
    pc::enable_interrupts();
    const uint8_t note[][2] = {{0x20, 0x01}, {0x40, 0x10}, {0x60, 0xF0}, {0x80, 0x77}, {0x23, 0x01},
                               {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x77}, {0xA0, 0x98}, {0xB0, 0x31}};
    for (const auto& w : note) {
        pc::out8(0x388, w[0]);
        pc::out8(0x389, w[1]);
    }
    for (int frame = 0; frame < 30; ++frame) {
        while (pc::in8(0x3DA) & 8) {
        }
        while (!(pc::in8(0x3DA) & 8)) {
        }
        pc::vram_fill(static_cast<uint16_t>(frame * 320), tick_count, 320);
        pc::out8(0x3C8, 0);
        pc::out8(0x3C9, static_cast<uint8_t>(frame));
        pc::out8(0x3C9, 0);
        pc::out8(0x3C9, 0);
    }
    pc::dos_exit(0);
}

struct Record {
    std::vector<std::string> ports;
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<std::array<uint8_t, 768>> palettes;
    std::vector<emu::Nanos> times;
    std::vector<int16_t> samples;
};

// A host that grants time in slices and does nothing at its yields.
class SliceHost : public emu::HostPort {
public:
    emu::Nanos yield(emu::Nanos now, emu::Nanos) override {
        ++yields;
        return now + 3'000'000;
    }
    int yields = 0;
};

Record run_once(emu::HostPort* host = nullptr) {
    tick_count = 0;
    emu::Config config;
    config.ticks_at_power_on = 1234;
    emu::Machine m(config);
    m.host_attach(host, 1'500'000);
    m.schedule_key(700'000'000, 0x1C0D);
    Record r;
    m.on_port = [&](const emu::PortAccess& a) {
        r.ports.push_back(std::to_string(a.time) + " " + std::to_string(a.port) + " " + std::to_string(a.is_out) + " " +
                          std::to_string(a.value));
    };
    m.on_frame = [&](const emu::Frame& f) {
        r.pixels.push_back(f.pixels);
        r.palettes.push_back(f.palette);
        r.times.push_back(f.time);
    };
    m.on_sound([&](const int16_t* block, size_t n) { r.samples.insert(r.samples.end(), block, block + n); });
    EXPECT_EQ(m.run(small_show), 0);
    return r;
}

TEST(Determinism, IdenticalInputsGiveIdenticalFramesAndTraces) {
    Record a = run_once();
    Record b = run_once();
    EXPECT_GT(a.ports.size(), 100000u);
    EXPECT_GT(a.pixels.size(), 70u);
    EXPECT_TRUE(a.ports == b.ports);
    EXPECT_TRUE(a.pixels == b.pixels);
    EXPECT_TRUE(a.palettes == b.palettes);
    EXPECT_EQ(a.times, b.times);
    EXPECT_GT(a.samples.size(), 49716u);  // the sound kept up with the run
    EXPECT_TRUE(a.samples == b.samples);
}

// The host's yields are events that change nothing: the same frames, trace and sound.
TEST(Determinism, AHostYieldingInSlicesChangesNothing) {
    SliceHost host;
    Record a = run_once();
    Record b = run_once(&host);
    EXPECT_GT(host.yields, 300);
    EXPECT_TRUE(a.ports == b.ports);
    EXPECT_TRUE(a.pixels == b.pixels);
    EXPECT_EQ(a.times, b.times);
    EXPECT_TRUE(a.samples == b.samples);
}

}  // namespace
}  // namespace emutest
