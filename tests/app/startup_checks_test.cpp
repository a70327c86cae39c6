// The processor and VGA tests, the report with its Banner and the AdLib line.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/flags.h"
#include "app/intro.h"
#include "assets/assets.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"
#include "tests/support/port_log.h"
#include "tests/support/text_screen.h"

namespace {

using support::cell_of;
using support::PortLog;
using support::row_text;

// The flags are plain globals and the tests here run in the test's own process, so whatever one
// run sets would carry over into the next.
void reset_flags() {
    turbo_mode = 0;
    skip_adlib_detection = 0;
    adlib_present = 0;
}

// The start of a run up to the report, ended as a normal run would end.
void start_up_only() {
    // The options come first because the checks depend on skip_adlib_detection. A failed check
    // ends the run with code 1 before the exit below is reached.
    parse_options();
    run_startup_checks();
    pc::dos_exit(0);
}

struct Outcome {
    std::optional<uint8_t> code;
    std::string output;
    uint8_t mode_after;
    std::vector<uint8_t> frame_modes;
    int vga_port_accesses;
    int opl_port_accesses;
    // Borrowed from the fixture: the next call of `run` replaces the machine and leaves this
    // pointer dangling.
    emu::Machine* machine;
};

class StartupChecks : public ::testing::Test {
protected:
    void SetUp() override { reset_flags(); }
    // Forked whole runs later in this binary start from the flags at load.
    void TearDown() override { reset_flags(); }

    // Runs the start-up on a new machine and gathers what it left behind. The cursor row is read
    // before the run, since the expected rows on the screen are counted from it.
    Outcome run(const emu::Config& config) {
        machine_ = std::make_unique<emu::Machine>(config);
        uint8_t row = 0;
        uint8_t column = 0;
        machine_->cursor(&row, &column);
        start_row_ = row;
        PortLog log(*machine_);
        Outcome outcome{};
        machine_->on_frame = [&outcome](const emu::Frame& frame) { outcome.frame_modes.push_back(frame.mode); };
        outcome.code = machine_->run(start_up_only);
        outcome.output = machine_->dos_output();
        outcome.mode_after = machine_->video_mode();
        outcome.vga_port_accesses = log.count_range(0x3C0, 0x3DF);
        outcome.opl_port_accesses = log.count_range(0x388, 0x389);
        outcome.machine = machine_.get();
        // The frame hook writes to `outcome` and the port log is local, while the machine lives on
        // in machine_, so both hooks are taken off here.
        machine_->on_frame = nullptr;
        machine_->on_port = nullptr;
        return outcome;
    }

    std::unique_ptr<emu::Machine> machine_;
    int start_row_ = 0;
};

// Line feed and carriage return move to the row below the start and the bell takes no cell, so the
// visible text begins at the fourth character.
const std::string ProcessorError = "\n\r\aERROR: 386 or better required\n\r";
const std::string VgaError = "\n\r\aERROR: VGA card required\n\r";
// Leaves out the AdLib line, which depends on the card and the options and is appended by the
// tests.
const std::string Report =
    "Options: /NS -> Enables the turbo mode\n\r"
    "         /NA -> Disables the AdLib detection\n\r"
    "\n\r"
    "386 or better detected\n\r"
    "VGA card detected\n\r";

struct FailureCase {
    const char* name;
    emu::CpuClass cpu;
    emu::VideoCard video;
    const std::string* message;
};

const FailureCase FailureCases[] = {
    {"8086 with VGA", emu::CpuClass::i8086, emu::VideoCard::vga, &ProcessorError},
    {"286 with VGA", emu::CpuClass::i286, emu::VideoCard::vga, &ProcessorError},
    {"386 with EGA", emu::CpuClass::i386, emu::VideoCard::ega, &VgaError},
    // The processor test comes first.
    {"8086 with EGA", emu::CpuClass::i8086, emu::VideoCard::ega, &ProcessorError},
    {"286 with EGA", emu::CpuClass::i286, emu::VideoCard::ega, &ProcessorError},
};

TEST_F(StartupChecks, AFailedTestPrintsOnlyItsMessageAndEndsWithCodeOne) {
    for (const FailureCase& c : FailureCases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not for each case of this loop.
        reset_flags();
        emu::Config config;
        config.cpu = c.cpu;
        config.video = c.video;
        Outcome outcome = run(config);
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, 1);
        EXPECT_EQ(outcome.output, *c.message);
        EXPECT_EQ(outcome.mode_after, 3);
        EXPECT_EQ(outcome.vga_port_accesses, 0);
        EXPECT_EQ(outcome.opl_port_accesses, 0);  // no AdLib probe either
        for (uint8_t mode : outcome.frame_modes) {
            EXPECT_EQ(mode, 3);
        }
        auto cells = outcome.machine->text_cells();
        // Five characters go, three in front and two at the end: VgaError has 29, which leaves the
        // 24 of its visible text.
        EXPECT_EQ(row_text(cells, start_row_ + 1), c.message->substr(3, c.message->size() - 5));  // after "\n\r\a"
    }
}

TEST_F(StartupChecks, ReportShowsTheCentredBannerTheTestResultsAndTheAdlibLine) {
    emu::Config config;
    Outcome outcome = run(config);
    ASSERT_TRUE(outcome.code.has_value());
    EXPECT_EQ(*outcome.code, 0);
    // The banner's text is not part of the DOS output, only line ends are. The first leads to the
    // banner's row, the second to the blank row and the third to the options, hence the banner_row
    // + 2 below.
    EXPECT_EQ(outcome.output, "\n\r\n\r\n\r" + Report + "Adlib card detected\n\r");
    EXPECT_EQ(adlib_present, 1);

    auto cells = outcome.machine->text_cells();
    int banner_row = start_row_ + 1;
    for (int cell = 0; cell < 54; ++cell) {
        EXPECT_EQ(cells[banner_row * 80 + cell], cell_of(Banner + 2 * cell)) << "cell " << cell;
    }
    // The board name's cells (29 for a name of 14 characters) stand centred in columns 25
    // to 53 of 80.
    const std::string banner_text = row_text(cells, banner_row);
    EXPECT_GE(banner_text.find_first_not_of(' '), 25u);
    // The first and last filled columns must add up to 25 + 53 = 78, so a shorter name also passes
    // when centred, for example in columns 27 to 51.
    EXPECT_EQ(banner_text.find_first_not_of(' ') + banner_text.size() - 1, 25u + 53u);
    EXPECT_EQ(row_text(cells, banner_row + 1), "");
    const char* expected_rows[] = {
        "Options: /NS -> Enables the turbo mode",
        "         /NA -> Disables the AdLib detection",
        "",
        "386 or better detected",
        "VGA card detected",
        "Adlib card detected",
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(row_text(cells, banner_row + 2 + i), expected_rows[i]);
    }
    EXPECT_EQ(outcome.mode_after, 3);
}

struct AdlibCase {
    const char* tail;
    bool card;
    bool probed;
    const char* line;
    uint8_t present;
};

// A missing card still counts as probed, because the detection has to ask for it. With /NA, in
// capitals or small letters, the ports stay untouched.
const AdlibCase AdlibCases[] = {
    {"", true, true, "Adlib card detected\n\r", 1},
    {"", false, true, "Adlib card not detected\n\r", 0},
    {" /NA", true, false, "Adlib card not detected\n\r", 0},
    {" /na", false, false, "Adlib card not detected\n\r", 0},
};

TEST_F(StartupChecks, SkippedDetectionNeverProbesTheCardAndReportsItMissing) {
    for (const AdlibCase& c : AdlibCases) {
        SCOPED_TRACE(std::string("tail \"") + c.tail + "\", card " + (c.card ? "on" : "off"));
        reset_flags();
        emu::Config config;
        config.command_tail = c.tail;
        config.adlib = c.card;
        Outcome outcome = run(config);
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, 0);
        EXPECT_EQ(outcome.output, "\n\r\n\r\n\r" + Report + c.line);
        EXPECT_EQ(outcome.opl_port_accesses > 0, c.probed);
        EXPECT_EQ(adlib_present, c.present);
    }
}

TEST_F(StartupChecks, ProcessorTestLeavesTheFlagsAsItFoundThem) {
    // The interrupt flag is on, then off, then on together with carry, parity, auxiliary carry,
    // zero and sign.
    for (uint16_t flags : {uint16_t{0x0202}, uint16_t{0x0002}, uint16_t{0x02D7}}) {
        SCOPED_TRACE(flags);
        reset_flags();
        skip_adlib_detection = 1;  // the detection's own cli and sti stay out of this
        emu::Machine machine(emu::Config{});
        // The checks are called directly here and not through machine.run, so the machine must be
        // bound for the pc calls.
        emu::Binding bind(machine);
        pc::flags_write(flags);
        // Read back instead of comparing with the written value, since a processor keeps some flag
        // bits fixed.
        uint16_t before = pc::flags_read();
        run_startup_checks();
        EXPECT_EQ(pc::flags_read(), before);
    }
}

}  // namespace
