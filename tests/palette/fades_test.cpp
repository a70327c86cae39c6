// The text fade, the fade-in from white with its frame lines, and the fade-out.
#include <gtest/gtest.h>

#include <vector>

#include "app/flags.h"
#include "effects/lens.h"
#include "effects/scroller.h"
#include "effects/sprites.h"
#include "effects/stars.h"
#include "palette/fades.h"
#include "palette_fixture.h"
#include "pc/emu/probe.h"
#include "tests/support/intro_state.h"
#include "vga/vga.h"

namespace {

using namespace support;

// ---- text fade -----------------------------------------------------------------

class TextFade : public BoundMachine {};

// Step n sends a component c as c * k >> 6 with k = 63 - n, so the 64th step has k = 0 and ends on
// black. The run with turbo_mode at 1 expects the same 64 retrace waits: unlike the graphic fades,
// the text fade stays paced.
TEST_F(TextFade, FadesEntriesZeroToSixtyThreeInSixtyFourRetraceTimedSteps) {
    for (uint8_t turbo : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(turbo ? "turbo" : "paced");
        turbo_mode = turbo;
        set_dac_entries(0, 64, {63, 63, 63});
        // Overrides the white set just before, so that entry 1 checks the scaling with an empty, a
        // middle and a full component at once.
        set_dac_entries(1, 1, {0, 32, 63});
        set_dac_entries(64, 192, {40, 41, 42});
        log_->clear();
        text_fade_out();
        turbo_mode = 0;

        EXPECT_EQ(log_->retrace_waits(), 64);
        auto bursts = dac_bursts(*log_);
        ASSERT_EQ(bursts.size(), 64u);
        for (size_t step = 0; step < bursts.size(); ++step) {
            SCOPED_TRACE(step);
            int k = 63 - static_cast<int>(step);
            ASSERT_EQ(bursts[step].first_entry, 0);
            // 64 entries of three components make 192 values; a longer burst would reach entries
            // 64 and up, which must keep their colours.
            ASSERT_EQ(bursts[step].values.size(), 192u);
            EXPECT_EQ(bursts[step].entry(1), (Rgb{0, static_cast<uint8_t>(k / 2), static_cast<uint8_t>(63 * k >> 6)}));
        }
        // A component 63: 62, 61, 60 in the first steps, 31 at k = 32, 0 in the last.
        const std::pair<int, uint8_t> steps[] = {{0, 62}, {1, 61}, {2, 60}, {31, 31}, {63, 0}};
        for (auto [step, value] : steps) {
            EXPECT_EQ(bursts[step].entry(63), (Rgb{value, value, value})) << "step " << step;
        }
        EXPECT_EQ(emu::Probe(*machine_).dac_entry(0), (Rgb{0, 0, 0}));
        EXPECT_EQ(emu::Probe(*machine_).dac_entry(64), (Rgb{40, 41, 42})) << "entries above 63 stay";
        EXPECT_EQ(emu::Probe(*machine_).dac_entry(255), (Rgb{40, 41, 42}));
    }
}

// ---- the graphic fades --------------------------------------------------------------

// The show as it stands when the driver reaches the fade-in.
void prepare_show(emu::Machine& machine) {
    pc::bios_set_mode(0x13);
    stars_init();
    scroller_init();
    lens_init();
    sprites_move();
    sprites_save_under();
}

// Both ends are inclusive columns, and -1 means that the row holds no pixel of the colour. An
// empty row still counts as solid, so callers test first before they rely on the other fields.
struct Row {
    int first = -1;
    int last = -1;
    bool solid = true;
};

// The run of colour 5 on one row of a frame, and whether it is unbroken.
Row frame_line(const std::vector<uint8_t>& pixels, int row) {
    Row r;
    for (int x = 0; x < 320; ++x) {
        if (pixels[row * 320 + x] == 5) {
            if (r.first < 0) r.first = x;
            // The gap test must come before last is moved to x. With pixels at 10, 11 and 13, last
            // is 11 when x is 13, and 11 differs from 12, so the run is marked broken.
            if (r.last >= 0 && r.last != x - 1) r.solid = false;
            r.last = x;
        }
    }
    return r;
}

// The expected values follow 63 - ((63 - c) * k >> 5) with k = frame + 1. Since k reaches 32 in
// the last frame, the fade lands exactly on the target c and needs no closing correction.
TEST(FadeIn, BringsTheColoursBackFromWhiteInThirtyTwoFrames) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        emu::Binding bind(machine);
        prepare_show(machine);
        set_palette_entry(10, {0, 32, 63});
        // Attached after the setup, so that the counts below cover the port traffic of the fade
        // alone.
        PortLog log(machine);
        fade_in();
        // The hook is dropped while log still exists; machine is declared earlier and outlives it.
        machine.on_port = nullptr;

        EXPECT_EQ(log.retrace_waits(), 32);
        auto bursts = dac_bursts(log);
        ASSERT_EQ(bursts.size(), 32u);
        for (const DacBurst& b : bursts) {
            EXPECT_EQ(b.first_entry, 0);
            EXPECT_EQ(b.values.size(), 768u);
        }
        // Component 0: 62, 32 at k = 16, 0. Component 32: 63, 48 at k = 16, 32.
        // Component 63 stays 63 throughout.
        const std::pair<int, Rgb> frames[] = {{0, {62, 63, 63}}, {15, {32, 48, 63}}, {31, {0, 32, 63}}};
        // Component 0 in frame 15 has k = 16: 63 * 16 >> 5 is 31, and 63 - 31 gives 32. Component
        // 32 has 31 * 16 >> 5 = 15, which gives 48.
        for (auto [frame, colour] : frames) {
            EXPECT_EQ(bursts[frame].entry(10), colour) << "frame " << frame;
        }
        for (const DacBurst& b : bursts) {
            EXPECT_EQ(b.entry(10)[2], 63);
        }
        // The fade ends on the palette as it stood at the start of the last frame; only
        // that frame's pulse step has moved the green of entries 6 and 134 since.
        for (int j = 0; j < 768; ++j) {
            // These are bytes 19 and 403. Entry 134 is entry 6 plus 128, the same colour in the
            // upper half of the palette.
            if (j != 6 * 3 + 1 && j != 134 * 3 + 1) {
                EXPECT_EQ(WorkPalette[j], picture_palette()[j]) << "byte " << j;
            }
        }
    });
}

// The lines are checked twice: their growth on row 160 as the frames are displayed, and their
// final state on rows 160 and 199, both in Picture and on the screen.
TEST(FadeIn, DrawsTheFrameLinesFromTheMiddleOutToAllColumns) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        emu::Binding bind(machine);
        prepare_show(machine);
        std::vector<Row> shown;
        std::vector<uint8_t> last;
        machine.on_frame = [&](const emu::Frame& frame) {
            // The indexing in frame_line assumes 320 pixels a row, so frames of other modes are
            // left out.
            if (frame.mode != 0x13) return;
            Row top = frame_line(frame.pixels, 160);
            // Frames without a line are skipped, and a frame that shows the same left end as the
            // one before is not stored again. shown therefore holds one row per stage of growth,
            // however often a stage is displayed.
            if (top.first >= 0 && (shown.empty() || shown.back().first != top.first)) {
                shown.push_back(top);
            }
            last = frame.pixels;
        };
        fade_in();
        wait_retrace();  // the refresh after the last frame's copies
        wait_retrace();
        machine.on_frame = nullptr;

        for (int row : {160, 199}) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(Picture[row * 320 + x], 5) << "Backdrop row " << row << " column " << x;
                ASSERT_EQ(last.at(row * 320 + x), 5) << "Screen row " << row << " column " << x;
            }
        }
        // Frame n = 32 shows columns 155 to 164; each frame adds 5 at both ends.
        ASSERT_EQ(shown.size(), 32u);
        // The last stage, i = 31, runs from 155 - 155 = 0 to 164 + 155 = 319, the full width of
        // the screen.
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i].first, 155 - 5 * static_cast<int>(i));
            EXPECT_EQ(shown[i].last, 164 + 5 * static_cast<int>(i));
            EXPECT_TRUE(shown[i].solid);
        }
    });
}

// Entry 200 gets one colour in the palette and another in the DAC, so the first frame tells which
// of the two the fade starts from. The lower half, seen at entry 10, fades from the palette.
TEST(FadeOut, StartsFromTheTintedUpperHalfTheDacShows) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        emu::Binding bind(machine);
        prepare_show(machine);
        set_palette_entry(10, {63, 0, 40});
        set_palette_entry(200, {50, 50, 50});     // the lens copy, before the tint
        set_dac_entries(128, 128, {10, 20, 63});  // what the morph has put on screen
        PortLog log(machine);
        fade_out();
        machine.on_port = nullptr;

        EXPECT_EQ(log.retrace_waits(), 63);
        auto bursts = dac_bursts(log);
        ASSERT_EQ(bursts.size(), 63u);
        EXPECT_EQ(bursts[0].entry(10), (Rgb{62, 0, 39}));
        // With k = 63 the DAC colour {10, 20, 63} gives 630 >> 6 = 9, 1260 >> 6 = 19 and 3969 >> 6
        // = 62. Starting from the palette's 50 would give 49.
        EXPECT_EQ(bursts[0].entry(200), (Rgb{9, 19, 62}));
        EXPECT_EQ(bursts[0].entry(134), (Rgb{9, 19, 62}));
        EXPECT_EQ(bursts[31].entry(200), (Rgb{5, 10, 31}));  // k = 32
        // The 63rd frame has k = 1, and even 63 * 1 >> 6 is 0, so black is reached without a frame
        // for k = 0.
        for (uint8_t value : bursts.back().values) {
            ASSERT_EQ(value, 0) << "the last frame sends all 0";
        }
        // The fade leaves the DAC's colour in the palette itself, in place of the 50s, while the
        // DAC ends on black.
        EXPECT_EQ(palette_entry(200), (Rgb{10, 20, 63}));
        EXPECT_EQ(emu::Probe(machine).dac_entry(200), (Rgb{0, 0, 0}));
    });
}

// Turbo drops the waits but not the frames: the burst counts stay at 32 and 63, as in the paced
// runs.
TEST(GraphicFades, TurboRemovesEveryRetraceWait) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        emu::Binding bind(machine);
        prepare_show(machine);
        turbo_mode = 1;
        PortLog log(machine);
        fade_in();
        EXPECT_EQ(log.retrace_waits(), 0);
        EXPECT_EQ(dac_bursts(log).size(), 32u);
        log.clear();
        fade_out();
        EXPECT_EQ(log.retrace_waits(), 0);
        EXPECT_EQ(dac_bursts(log).size(), 63u);
        machine.on_port = nullptr;
    });
}

}  // namespace
