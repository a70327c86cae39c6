// The process ends with the DOS program's own return code.
#include <gtest/gtest.h>

#include "app/intro.h"
#include "pc/emu/machine.h"
#include "tests/support/process.h"

namespace {

struct ExitCase {
    std::vector<std::string> args;
    emu::CpuClass cpu;
    emu::VideoCard video;
};

// The same run on a machine in this process, as the program sets it up.
std::optional<uint8_t> run_here(const ExitCase& c) {
    emu::Config config;
    config.cpu = c.cpu;
    config.video = c.video;
    config.ticks_at_power_on = 0;
    config.time_limit = 60000000000ull;
    emu::Machine machine(config);
    machine.schedule_key(1000000000, 0x3920);
    machine.schedule_key(2000000000, 0x3920);
    return machine.run(intro_main);
}

TEST(ExitCode, IsTheDosProgramsReturnCode) {
    const ExitCase cases[] = {
        {{"--cpu", "8086"}, emu::CpuClass::i8086, emu::VideoCard::vga},  // the processor check fails
        {{"--video", "ega"}, emu::CpuClass::i386, emu::VideoCard::ega},  // the VGA check fails
        {{}, emu::CpuClass::i386, emu::VideoCard::vga},                  // the whole show
    };
    for (const ExitCase& c : cases) {
        std::vector<std::string> args = {"--headless", "--ticks", "0", "--keys", "1,2", "--no-end-page"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        support::Outcome o = support::run(args);
        std::optional<uint8_t> expected = run_here(c);
        ASSERT_TRUE(expected);
        EXPECT_EQ(o.exit_code, *expected) << o.err;
        EXPECT_TRUE(o.out.empty()) << "--no-end-page: " << o.out;
    }
}

TEST(Progress, ALineOnATerminalsStderrDuringAHeadlessRender) {
    support::Outcome o = support::run_on_terminal({"--headless", "--ticks", "0", "--limit", "2"}, true);
    EXPECT_EQ(o.exit_code, 3);
    EXPECT_NE(o.out.find("\rlunagrove: rendering 1 of 2 virtual seconds"), std::string::npos) << o.out;
    // The line is cleared before the closing message.
    EXPECT_NE(o.out.find("\r\x1b[Klunagrove: stopped at the time limit"), std::string::npos) << o.out;
}

// A terminal without escape codes gets the line cleared with blanks.
TEST(Progress, NoEscapeCodesOnADumbTerminal) {
    support::Outcome o = support::run_on_terminal({"--headless", "--ticks", "0", "--limit", "2"}, true, "dumb");
    EXPECT_EQ(o.exit_code, 3);
    const std::string line = "\rlunagrove: rendering 1 of 2 virtual seconds";
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(line + "\r" + std::string(line.size() - 1, ' ') + "\rlunagrove: stopped"), std::string::npos)
        << o.out;
}

}  // namespace
