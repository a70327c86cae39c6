// Whole runs of the intro on the emulated PC, from the DOS prompt back to it. Each run
// starts from the intro's state at load, because a run changes its static state in place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/flags.h"
#include "app/intro.h"
#include "assets/assets.h"
#include "pc/emu/machine.h"
#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/support/intro_state.h"
#include "tests/support/port_log.h"
#include "tests/support/text_screen.h"

namespace {

using support::cell_of;
using support::PortLog;

constexpr emu::Nanos Second = 1'000'000'000;
constexpr emu::Nanos Millisecond = 1'000'000;

constexpr uint16_t SpaceKey = 0x3920;
constexpr uint16_t EnterKey = 0x1C0D;
constexpr uint16_t KeyA = 0x1E61;
constexpr uint16_t KeyB = 0x3062;

// Text fade 64, planes 1, bounce 317, before the second mode set 1.
constexpr int AlwaysPacedWaits = 64 + 1 + 317 + 1;
// Only runs without turbo mode spend these waits: with /NS the 32 and 63 fall away and the 383 of
// AlwaysPacedWaits remain.
constexpr int FadeInWaits = 32;
constexpr int FadeOutWaits = 63;

// The start key comes while the prompt waits; the show is in its frame loop well
// before the ending key (the opening alone is about 4.6 s).
constexpr emu::Nanos StartKeyAt = 200 * Millisecond;
// A key pressed here stays in the keyboard buffer until the frame loop tests for it, so the loop
// runs a single frame.
constexpr emu::Nanos DuringTextFadeAt = 600 * Millisecond;
constexpr emu::Nanos DuringFrameLoopAt = 9 * Second;

// 255 lies outside the 80 by 25 text screen, so a run that never records its cursor cannot match
// an expected position.
struct ExitState {
    uint8_t row = 0xFF;
    uint8_t column = 0xFF;
};
ExitState exit_state;

// The cursor as the program leaves it, before DOS puts its prompt back.
void intro_recording_exit() {
    // The program ends by throwing DosExit, and the cursor has to be read at that moment. The
    // exception is thrown on so that the exit still reaches machine.run, whose result the tests
    // check as the exit code.
    try {
        intro_main();
    } catch (const emu::DosExit&) {
        pc::bios_get_cursor(0, &exit_state.row, &exit_state.column);
        throw;
    }
}

struct RunResult {
    std::optional<uint8_t> code;
    int retrace_waits = 0;
    int morph_bursts = 0;  // DAC write index set to 128
    int pit_accesses = 0;
    int opl_accesses = 0;
    int opl_accesses_after_start_up = 0;
    std::array<uint8_t, 4> timer_vector_before{};
    std::array<uint8_t, 4> timer_vector_after{};
};

// An interrupt vector takes four bytes, so vector 08h of the timer starts at 8 * 4 = 20h: the
// offset in the first two bytes, the segment in the next two.
std::array<uint8_t, 4> timer_vector(const emu::Machine& machine) {
    return {emu::Probe(machine).memory(0x20), emu::Probe(machine).memory(0x21), emu::Probe(machine).memory(0x22),
            emu::Probe(machine).memory(0x23)};
}

// Plays one run with keys given as press time and key word. Keys, port log and the first vector
// reading must be in place before machine.run, which comes back after the intro has ended; the
// counts are then taken from the finished log.
RunResult run_intro(emu::Machine& machine, const std::vector<std::pair<emu::Nanos, uint16_t>>& keys) {
    for (const auto& [at, key] : keys) {
        machine.schedule_key(at, key);
    }
    PortLog log(machine);
    RunResult run;
    run.timer_vector_before = timer_vector(machine);
    run.code = machine.run(intro_recording_exit);
    run.timer_vector_after = timer_vector(machine);
    // The log is local while the machine belongs to the caller, so the port hook must go before
    // this function returns.
    machine.on_port = nullptr;
    run.retrace_waits = log.retrace_waits();
    bool started = false;
    for (const auto& a : log.accesses()) {
        if (a.is_out && a.port == 0x3C8 && a.value == 0x80) {
            ++run.morph_bursts;
        }
        // The start-up ends where the key prompt hides the cursor.
        started = started || (a.is_out && a.port == 0x3D4 && a.value == 0x0A);
        // The detection also touches the card's two ports, before the prompt, so a total above 0
        // does not yet mean music. That is why accesses after the latch in `started` are counted
        // apart.
        bool opl = a.port == 0x388 || a.port == 0x389;
        run.opl_accesses += opl ? 1 : 0;
        run.opl_accesses_after_start_up += (opl && started) ? 1 : 0;
        run.pit_accesses += (a.port == 0x40 || a.port == 0x43) ? 1 : 0;
    }
    return run;
}

TEST(IntroRun, EndsOnTheEndPageWithTheCursorInItsLastRow) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        std::vector<uint8_t> modes;
        machine.on_frame = [&modes](const emu::Frame& frame) {
            // Only changes are kept: frames in modes 3, 3, 13h, 13h give {3, 13h}.
            if (modes.empty() || modes.back() != frame.mode) {
                modes.push_back(frame.mode);
            }
        };
        RunResult run = run_intro(machine, {{StartKeyAt, SpaceKey}, {DuringFrameLoopAt, EnterKey}});
        // The hook refers to `modes`, which is destroyed before the machine because it is declared
        // after it.
        machine.on_frame = nullptr;
        ASSERT_TRUE(run.code.has_value());
        EXPECT_EQ(*run.code, 0);
        EXPECT_EQ(exit_state.row, 23);
        EXPECT_EQ(exit_state.column, 73);
        EXPECT_EQ(machine.video_mode(), 3);
        EXPECT_EQ(modes, (std::vector<uint8_t>{3, 0x13}));  // the program ends right after its mode set

        auto cells = machine.text_cells();
        int mismatches = 0;
        // This covers 24 rows of 80 cells with two bytes a cell in EndPage, so cell 81 is compared
        // with byte 162 onwards. The 25th screen row is left out.
        for (int i = 0; i < 80 * 24; ++i) {
            mismatches += cells[i] != cell_of(EndPage + 2 * i) ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0) << "EndPage cells not at the top left";

        std::string output = machine.dos_output();
        const std::string prompt = "Adlib card detected\n\r\n\rPress any key to continue...";
        ASSERT_GE(output.size(), prompt.size());
        EXPECT_EQ(output.substr(output.size() - prompt.size()), prompt);
        // The sum 383 + 32 + 63 = 478 leaves out the frame loop, so a larger count shows that loop
        // frames waited too.
        EXPECT_GT(run.retrace_waits, AlwaysPacedWaits + FadeInWaits + FadeOutWaits);
    });
}

TEST(IntroRun, AKeyPressedEarlyEndsTheLoopAfterOneFrameWhichRunsAMorphStep) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        RunResult run = run_intro(machine, {{StartKeyAt, SpaceKey}, {DuringTextFadeAt, EnterKey}});
        ASSERT_TRUE(run.code.has_value());
        EXPECT_EQ(*run.code, 0);
        // 15 + 1 wrapped to 0 with one morph step and its phase advance, once.
        EXPECT_EQ(frame_counter, 0);
        EXPECT_EQ(morph_phase, 32);
        EXPECT_EQ(run.morph_bursts, 2);  // the one before the fade-in, the loop's first
        // 383 + 32 + 1 + 63 = 479 waits, where the lone 1 is the single loop frame.
        EXPECT_EQ(run.retrace_waits, AlwaysPacedWaits + FadeInWaits + 1 + FadeOutWaits);
    });
}

TEST(IntroRun, TurboWaitsOnlyInTheTextFadeAndTheOpening) {
    support::from_load_state([] {
        emu::Config config;
        config.command_tail = " /NS";
        emu::Machine machine(config);
        RunResult run = run_intro(machine, {{StartKeyAt, SpaceKey}, {DuringFrameLoopAt, EnterKey}});
        ASSERT_TRUE(run.code.has_value());
        EXPECT_EQ(*run.code, 0);
        EXPECT_EQ(run.retrace_waits, AlwaysPacedWaits);
    });
}

TEST(IntroRun, TheEndingKeyIsConsumedAndALaterOneStays) {
    struct Case {
        const char* name;
        std::vector<std::pair<emu::Nanos, uint16_t>> keys;
        bool later_key_stays;
    };
    // The 63 fade-out frames at about 70 Hz last some 0.9 s, so a key 300 ms after the ending one
    // falls within the fade-out.
    const Case cases[] = {
        {"one ending key", {{StartKeyAt, SpaceKey}, {DuringFrameLoopAt, KeyA}}, false},
        {"a second key in the fade-out",
         {{StartKeyAt, SpaceKey}, {DuringFrameLoopAt, KeyA}, {DuringFrameLoopAt + 300 * Millisecond, KeyB}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::from_load_state([&c] {
            emu::Machine machine(emu::Config{});
            RunResult run = run_intro(machine, c.keys);
            ASSERT_TRUE(run.code.has_value());
            EXPECT_EQ(*run.code, 0);
            emu::Binding bind(machine);
            ASSERT_EQ(pc::bios_key_available(), c.later_key_stays);
            if (c.later_key_stays) {
                // Reading KeyB first shows that the intro took KeyA alone; the empty buffer
                // afterwards shows that nothing else was left.
                EXPECT_EQ(pc::bios_key_wait(), KeyB);
                EXPECT_FALSE(pc::bios_key_available());
            }
        });
    }
}

TEST(IntroRun, WithoutACardOrWithSkippedDetectionTheTimerIsNeverTouched) {
    struct Case {
        const char* name;
        const char* tail;
        bool card;
        bool music;
        // This differs from `music` when no card is fitted: the detection has to touch the ports
        // to find that out, but no music follows. With /NA the ports stay untouched even with a
        // card.
        bool probed;
    };
    const Case cases[] = {
        {"card present", "", true, true, true},
        {"no card", "", false, false, true},
        {"/NA with a card", " /NA", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::from_load_state([&c] {
            emu::Config config;
            config.command_tail = c.tail;
            config.adlib = c.card;
            emu::Machine machine(config);
            RunResult run = run_intro(machine, {{StartKeyAt, SpaceKey}, {DuringTextFadeAt, EnterKey}});
            ASSERT_TRUE(run.code.has_value());
            EXPECT_EQ(*run.code, 0);
            EXPECT_EQ(adlib_present, c.music ? 1 : 0) << machine.dos_output();
            EXPECT_EQ(run.pit_accesses > 0, c.music);
            EXPECT_EQ(run.opl_accesses_after_start_up > 0, c.music);
            EXPECT_EQ(run.timer_vector_after, run.timer_vector_before);
            EXPECT_EQ(run.opl_accesses > 0, c.probed);
        });
    }
}

}  // namespace
