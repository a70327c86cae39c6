// The option scan over the command tail as DOS hands it over (leading blank included).
#include <gtest/gtest.h>

#include <string>

#include "app/flags.h"
#include "app/intro.h"
#include "pc/emu/machine.h"
#include "tests/support/intro_state.h"

namespace {

struct TailCase {
    const char* tail;
    uint8_t turbo;
    uint8_t skip_adlib;
};

const TailCase TailCases[] = {
    {"", 0, 0},           {" /NS", 1, 0},       {" /na", 0, 1},  {" /NA/NS", 1, 1},
    {" x/nsy/NAz", 1, 1}, {" /ns /na", 1, 1},   {" /NSX", 1, 0},  // only the first letter after the N counts
    {" /N", 0, 0},                                                // too short at the very end
    {" /NS /N", 1, 0},    {" /", 0, 0},                           // a lone slash at the end
    {" abc/", 0, 0},      {" /NX/NS", 1, 0},                      // the scan goes on after the ignored letter
    {" /N/NS", 1, 0},                                             // the slash right after the N starts the next option
    {" /N/NA", 0, 1},     {" //NA", 0, 1},      {" -NS", 0, 0},  {" /S", 0, 0},
    {" /A /XS NS", 0, 0}, {" /nS/nA/NS", 1, 1},  // repeats change nothing
};

TEST(ParseOptions, SetsExactlyTheFlagsOfItsTail) {
    for (const TailCase& c : TailCases) {
        SCOPED_TRACE(std::string("tail \"") + c.tail + "\"");
        support::from_load_state([&] {
            emu::Config config;
            config.command_tail = c.tail;
            emu::Machine machine(config);
            emu::Binding bind(machine);
            parse_options();
            EXPECT_EQ(turbo_mode, c.turbo);
            EXPECT_EQ(skip_adlib_detection, c.skip_adlib);
            EXPECT_EQ(adlib_present, 0);
        });
    }
}

}  // namespace
