// The order of what a whole run sends to the VGA, frame by frame from the white flash to
// the last fade-out frame, and the order of the shut-down. Each run happens in a fresh
// process, because a run changes the intro's static state in place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/intro.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/emu/probe.h"
#include "tests/support/intro_state.h"
#include "tests/support/port_log.h"

namespace {

using support::PortLog;

constexpr emu::Nanos Millisecond = 1'000'000;
constexpr uint16_t SpaceKey = 0x3920;
constexpr uint16_t EnterKey = 0x1C0D;

// Text fade 64, planes 1, bounce 317, the wait before the second mode set 1.
constexpr int WaitsBeforeTheFlash = 64 + 1 + 317 + 1;
constexpr int FadeInFrames = 32;
constexpr int FadeOutFrames = 63;
// Pulse calls before the frame loop: one a bounce step, one before the fade-in and
// one in each of its frames.
constexpr int PulseCallsBeforeTheLoop = 317 + 1 + FadeInFrames;

// Ports 3C0h to 3DFh as tokens: "W<entry>x<n>" for the DAC write index followed by n
// data writes, "R<entry>x<n>" likewise for reading, anything else by port and value.
// One string for each stretch between two retrace waits, keyed by the waits before it.
std::map<int, std::string> vga_traffic_by_wait(const PortLog& log) {
    struct Token {
        std::string head;
        int data = -1;  // data port accesses after a DAC index, -1 for other accesses
    };
    std::map<int, std::vector<Token>> tokens;
    for (size_t i = 0; i < log.accesses().size(); ++i) {
        const emu::PortAccess& a = log.accesses()[i];
        if (a.port < 0x3C0 || a.port > 0x3DF) {
            continue;
        }
        std::vector<Token>& t = tokens[log.waits_before()[i]];
        if ((a.port == 0x3C8 || a.port == 0x3C7) && a.is_out) {
            t.push_back({(a.port == 0x3C8 ? "W" : "R") + std::to_string(a.value & 0xFF) + "x", 0});
        } else if (a.port == 0x3C9 && !t.empty() && t.back().data >= 0) {
            ++t.back().data;
        } else {
            t.push_back({"port " + std::to_string(a.port) + (a.is_out ? " out " : " in ") + std::to_string(a.value)});
        }
    }
    std::map<int, std::string> stretches;
    for (const auto& [wait, list] : tokens) {
        std::string& joined = stretches[wait];
        for (const Token& token : list) {
            joined += (joined.empty() ? "" : " ") + token.head + (token.data >= 0 ? std::to_string(token.data) : "");
        }
    }
    return stretches;
}

// From load the pulse turns on every 16th call, and a turning call sends nothing.
bool pulse_turns(int call) { return call % 16 == 15; }

// The loop frames (counted from 1) whose morph step writes the DAC: the first (phase
// 31), then every 16th frame outside the hold phases 32 to 47.
std::vector<bool> morph_writes(int frames) {
    std::vector<bool> writes(static_cast<size_t>(frames) + 1, false);
    int phase = 31;
    for (int f = 1; f <= frames; f += 16) {
        if (phase >= 48) phase = 0;
        writes[static_cast<size_t>(f)] = phase < 32;
        ++phase;
    }
    return writes;
}

void append(std::string& stretch, const std::string& token) { stretch += (stretch.empty() ? "" : " ") + token; }

TEST(ShowOrder, EachFrameSendsItsPaletteAfterTheRetraceWait) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        machine.schedule_key(200 * Millisecond, SpaceKey);
        // Late enough for the first tinted cycle (loop frame 273) to begin.
        machine.schedule_key(10'600 * Millisecond, EnterKey);
        PortLog log(machine);
        ASSERT_EQ(machine.run(intro_main), 0);
        machine.on_port = nullptr;

        const int loop_frames = log.retrace_waits() - WaitsBeforeTheFlash - FadeInFrames - FadeOutFrames;
        ASSERT_GT(loop_frames, 290);
        std::map<int, std::string> traffic = vga_traffic_by_wait(log);
        const std::vector<bool> morph = morph_writes(loop_frames);

        // The white flash and the driver's morph step; the fade-in's first frame sends
        // nothing before its wait.
        std::map<int, std::string> expected;
        int wait = WaitsBeforeTheFlash;
        expected[wait] = "W0x768 W128x384";
        // Fade-in frames: the whole palette right after the wait, nothing else.
        for (int frame = 1; frame <= FadeInFrames; ++frame) {
            expected[++wait] = "W0x768";
        }
        // Loop frames: the pulse (entry 6, then 134 from entry 132), then the morph.
        for (int frame = 1; frame <= loop_frames; ++frame) {
            std::string& s = expected[++wait];
            if (!pulse_turns(PulseCallsBeforeTheLoop + frame - 1)) {
                s = "W6x3 R132x3 W134x3";
            }
            if (morph[static_cast<size_t>(frame)]) append(s, "W128x384");
        }
        // The fade-out reads the upper half back before its first wait.
        append(expected[wait], "R128x384");
        // Fade-out frames: the palette, then the pulse's read of entry 132.
        for (int frame = 1; frame <= FadeOutFrames; ++frame) {
            std::string& s = expected[++wait];
            s = "W0x768";
            if (!pulse_turns(PulseCallsBeforeTheLoop + loop_frames + frame - 1)) {
                append(s, "R132x3");
            }
        }
        int checked = 0;
        for (const auto& [w, stretch] : expected) {
            auto it = traffic.find(w);
            const std::string got = it == traffic.end() ? "" : it->second;
            EXPECT_EQ(got, stretch) << "after retrace wait " << w;
            ++checked;
        }
        EXPECT_EQ(checked, 1 + FadeInFrames + loop_frames + FadeOutFrames);
        EXPECT_EQ(traffic.rbegin()->first, wait) << "VGA ports touched after the fade-out";
    });
}

// What the shut-down has done by the time it first touches the timer.
struct TimerAccess {
    emu::Nanos time;
    bool screen_clear;
    bool key_waiting;
};

bool keyboard_buffer_holds_a_key(const emu::Machine& machine) {
    auto word = [&machine](uint32_t at) {
        return emu::Probe(machine).memory(at) | emu::Probe(machine).memory(at + 1) << 8;
    };
    return word(0x41A) != word(0x41C);
}

bool chained_screen_clear(const emu::Machine& machine) {
    if (machine.video_mode() != 0x13) return false;
    for (uint32_t offset = 0; offset < 64000; ++offset) {
        if (emu::Probe(machine).plane_byte(offset & 3, static_cast<uint16_t>(offset & 0xFFFC)) != 0) return false;
    }
    return true;
}

struct OplWrite {
    emu::Nanos time;
    uint8_t reg;
    uint8_t value;
    bool vector_restored;
};

TEST(ShowOrder, ShutDownClearsTakesTheKeyStopsTheTimerThenSilencesTheCard) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        // The ending key comes during the text fade and waits in the buffer all along.
        machine.schedule_key(200 * Millisecond, SpaceKey);
        machine.schedule_key(600 * Millisecond, EnterKey);
        const std::array<uint8_t, 4> bios_vector = {emu::Probe(machine).memory(0x20), emu::Probe(machine).memory(0x21),
                                                    emu::Probe(machine).memory(0x22), emu::Probe(machine).memory(0x23)};
        std::vector<TimerAccess> timer;
        emu::Nanos last_dac_write = 0;
        machine.on_port = [&](const emu::PortAccess& a) {
            if (a.port == 0x40 || a.port == 0x43) {
                timer.push_back({a.time, chained_screen_clear(machine), keyboard_buffer_holds_a_key(machine)});
            }
            if (a.port == 0x3C9 && a.is_out) last_dac_write = a.time;
        };
        std::vector<OplWrite> opl;
        const int observer = machine.opl()->add_write_observer([&](emu::Nanos time, uint8_t reg, uint8_t value) {
            const bool restored = emu::Probe(machine).memory(0x20) == bios_vector[0] &&
                                  emu::Probe(machine).memory(0x21) == bios_vector[1] &&
                                  emu::Probe(machine).memory(0x22) == bios_vector[2] &&
                                  emu::Probe(machine).memory(0x23) == bios_vector[3];
            opl.push_back({time, reg, value, restored});
        });
        ASSERT_EQ(machine.run(intro_main), 0);
        machine.on_port = nullptr;
        machine.opl()->remove_write_observer(observer);

        // timer_start's accesses, then timer_stop's after the fade-out.
        ASSERT_GE(timer.size(), 2u);
        const TimerAccess& start = timer.front();
        EXPECT_TRUE(start.key_waiting) << "the early key stays in the buffer through the fade-in";
        EXPECT_FALSE(start.screen_clear);
        size_t first_stop = timer.size();
        while (first_stop > 0 && timer[first_stop - 1].time > last_dac_write) --first_stop;
        ASSERT_LT(first_stop, timer.size()) << "the timer is stopped after the fade-out";
        ASSERT_GT(first_stop, 0u);
        for (size_t i = first_stop; i < timer.size(); ++i) {
            EXPECT_TRUE(timer[i].screen_clear) << "the Screen is cleared before the timer stops";
            EXPECT_FALSE(timer[i].key_waiting) << "the key is read before the timer stops";
        }
        // After the timer: every register from 20h to F5h set to 0, once each, in order,
        // with the BIOS's vector back in place.
        std::vector<OplWrite> after;
        for (const OplWrite& w : opl) {
            if (w.time > timer.back().time) after.push_back(w);
        }
        ASSERT_EQ(after.size(), 0xF5u - 0x20u + 1u);
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].reg, 0x20 + i);
            EXPECT_EQ(after[i].value, 0);
            EXPECT_TRUE(after[i].vector_restored);
        }
        EXPECT_EQ(machine.video_mode(), 3);
    });
}

}  // namespace
