// The page's address parameters (web/page_params.cpp), checked natively: what each
// takes, what it refuses and with which message, and what the page then runs.
#include "web/page_params.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// One accepted address: `check` looks at the parsed result, and `what` is printed when the case
// fails.
struct Good {
    Params params;
    std::function<bool(const web::ParamsResult&)> check;
    const char* what;
};

// The times compared with == are whole or end in .5, which a double holds exactly.
TEST(PageParams, TakesWhatTheCommandLineTakes) {
    // A tail of 125 characters becomes 126 with its blank; the next test has 126 refused, and
    // likewise tick 1573040. A deterministic run without a stop ends 60 seconds after its last
    // key: keys 1 and 30.5 give 30.5 + 60 = 90.5. With at=10 it is shown from the start key, 0.5,
    // plus 10, so from 10.5, and stops at 70.5.
    const std::vector<Good> cases = {
        {{},
         [](const web::ParamsResult& r) {
             // 42 is the count the loop below passes to params_parse, used when the address gives
             // no ticks; stop_at 0 means no end.
             return r.options.adlib && r.options.ticks == 42 && !r.options.deterministic && r.options.stop_at == 0 &&
                    !r.options.at && r.options.command_tail.empty();
         },
         "nothing: the host's ticks, live, no end"},
        {{{"tail", "/NS /NA"}},
         [](const web::ParamsResult& r) { return r.options.command_tail == " /NS /NA"; },
         "the tail gets DOS's leading blank"},
        {{{"tail", std::string(125, 'x')}},
         [](const web::ParamsResult& r) { return r.options.command_tail.size() == 126; },
         "the longest tail"},
        {{{"adlib", "no"}}, [](const web::ParamsResult& r) { return !r.options.adlib; }, "no AdLib card"},
        {{{"ticks", "1573039"}},
         [](const web::ParamsResult& r) { return r.options.ticks == 1573039u; },
         "the last tick of the day"},
        {{{"ticks", "0"}}, [](const web::ParamsResult& r) { return r.options.ticks == 0u; }, "tick 0 is a tick"},
        {{{"keys", "25,1"}},
         [](const web::ParamsResult& r) {
             return r.options.keys == std::vector<double>{1, 25};
         },
         "keys sorted, also live"},
        {{{"deterministic", "1"}, {"keys", "1,30.5"}},
         [](const web::ParamsResult& r) { return r.options.deterministic && r.options.stop_at == 90.5; },
         "deterministic without stop ends a minute after its last key, as a headless run"},
        {{{"deterministic", "1"}},
         [](const web::ParamsResult& r) { return r.options.stop_at == 60; },
         "deterministic without keys"},
        {{{"deterministic", "1"}, {"stop", "9.5"}, {"digest", "5"}},
         [](const web::ParamsResult& r) { return r.options.stop_at == 9.5 && r.options.digest_window == 5; },
         "stop and digest with deterministic"},
        {{{"deterministic", "0"}},
         [](const web::ParamsResult& r) { return !r.options.deterministic; },
         "deterministic=0 is the live show"},
        {{{"bench", "1"}},
         [](const web::ParamsResult& r) {
             // Bench supplies key 1 and ends 30 seconds after it, at 31, where a plain
             // deterministic run with that key would end at 61. A stop in the address wins, as the
             // next case shows.
             return r.bench && r.options.deterministic && r.options.keys == std::vector<double>{1} &&
                    r.options.stop_at == 31;
         },
         "bench runs deterministic, its own key and stop"},
        {{{"bench", "1"}, {"stop", "12"}},
         [](const web::ParamsResult& r) { return r.options.stop_at == 12; },
         "bench with a stop of its own"},
        {{{"at", "40"}},
         [](const web::ParamsResult& r) { return r.options.at == 40.0 && r.options.stop_at == 0; },
         "a moment of the live show"},
        {{{"at", "10"}, {"deterministic", "1"}},
         [](const web::ParamsResult& r) { return web::page_show_from(r.options) == 10.5 && r.options.stop_at == 70.5; },
         "a moment of a deterministic run: shown from the start key plus at, a minute more"},
    };
    for (const Good& c : cases) {
        web::ParamsResult r = web::params_parse(c.params, 42);
        // ASSERT ends the test at the first refused address, before its options are checked; a
        // failed EXPECT lets the remaining cases run.
        ASSERT_EQ(r.error, "") << c.what;
        EXPECT_TRUE(c.check(r)) << c.what;
    }
}

// Each pair holds an address and a piece its message must contain. Where the piece is only the
// start, the rest of the wording is left open.
TEST(PageParams, RefusesWithOneLineNamingTheParameter) {
    // adlib takes yes or no but not 0, while deterministic takes 0 or 1 but not yes. 1,,,3 fails
    // on the empty time between its commas, and 1e3 is refused although it is a number. Names are
    // matched with their case, and a repeated one is refused even with the same value.
    const std::vector<std::pair<Params, std::string>> cases = {
        {{{"tail", std::string(126, 'x')}}, "tail: \""},
        {{{"tail", "/NS\x01"}}, "at most 125 printable ASCII characters"},
        {{{"adlib", "maybe"}}, "adlib: \"maybe\" is not yes or no"},
        {{{"adlib", "0"}}, "adlib: \"0\" is not yes or no"},
        {{{"ticks", "1573040"}}, "ticks: \"1573040\" is not a tick count from 0 to 1573039"},
        {{{"ticks", ""}}, "ticks: \"\" is not a tick count"},
        {{{"ticks", "12a"}}, "ticks: \"12a\""},
        {{{"keys", "abc"}}, "keys: \"abc\" is not a time in seconds from 0 to 86400"},
        {{{"keys", "1,,,3"}}, "keys: \"\" is not a time"},
        {{{"keys", "1,-2"}}, "keys: \"-2\""},
        {{{"keys", ""}}, "keys: \"\""},
        {{{"deterministic", "yes"}}, "deterministic: \"yes\" is not 0 or 1"},
        {{{"deterministic", "1"}, {"stop", "abc"}}, "stop: \"abc\" is not a time in seconds above 0"},
        {{{"deterministic", "1"}, {"stop", "0"}}, "stop: \"0\""},
        {{{"deterministic", "1"}, {"digest", "-3"}}, "digest: \"-3\""},
        {{{"stop", "10"}}, "stop needs deterministic=1"},
        {{{"digest", "10"}}, "digest needs deterministic=1"},
        {{{"deterministic", "0"}, {"stop", "10"}}, "stop needs deterministic=1"},
        {{{"bench", "2"}}, "bench: \"2\" is not 0 or 1"},
        {{{"bench", "1"}, {"deterministic", "0"}}, "bench=1 runs deterministic"},
        {{{"at", "1e3"}}, "at: \"1e3\" is not a time in seconds from 0 to 86400"},
        {{{"at", "86401"}}, "at: \"86401\""},
        {{{"speed", "2"}}, "unknown parameter \"speed\""},
        {{{"", "5"}}, "unknown parameter \"\""},
        {{{"Ticks", "5"}}, "unknown parameter \"Ticks\""},
        {{{"ticks", "5"}, {"ticks", "5"}}, "ticks is given more than once"},
        {{{"keys", "1"}, {"adlib", "no"}, {"keys", "2"}}, "keys is given more than once"},
    };
    for (const auto& [params, part] : cases) {
        web::ParamsResult r = web::params_parse(params, 0);
        // An address wrongly accepted fails here too: its error is empty, and find gives npos for
        // each piece.
        EXPECT_NE(r.error.find(part), std::string::npos) << "wanted \"" << part << "\", got \"" << r.error << '"';
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// content.js names the board's EXE for the prompt line; anything DOS could not have run
// is refused with one line and the stock name stays.
TEST(PageProgram, TakesADosNameOnly) {
    // One object goes through all the good names, so each must replace the one before.
    web::PageOptions options;
    EXPECT_EQ(options.program, "LUNAGRV");
    for (const char* name : {"CRATERRM", "A", "MY-BBS_2"}) {
        EXPECT_EQ(web::page_program_set(options, name), "") << name;
        EXPECT_EQ(options.program, name);
    }
    // This object meets only refused names, to show that a refusal leaves the program's name as it
    // was.
    web::PageOptions stock;
    // In turn: empty, nine characters, small letters, a dot, a blank, and a backslash.
    for (const char* name : {"", "CRATERRMX", "crater", "A.EXE", "A B", "..\\X"}) {
        EXPECT_EQ(web::page_program_set(stock, name), std::string("content.js: program: \"") + name +
                                                          "\" is not a DOS name of 1 to 8 capitals, digits, - or _")
            << name;
        EXPECT_EQ(stock.program, "LUNAGRV") << name;
    }
}

}  // namespace
