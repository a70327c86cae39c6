/*
 * Runs the host's command line parser over two tables, one of lines it must accept and one of
 * lines it must refuse. An accepted row hands the parsed options to its own predicate; a refused
 * row must yield no options and an error holding a given fragment. Two further tests work out the
 * default time limit from options and look for the option names in the usage text. Each row is
 * parsed on its own and shares no state with its neighbours, so rows can be added or reordered
 * freely.
 */
#include "host/core/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using host::Options;
using host::options_parse;

// One command line that must parse. The table fills the fields by position, so their order here
// has to match the order inside each row's braces. The arguments start after the program name.
struct GoodCase {
    std::vector<std::string> args;
    // Returns true when the parsed options are as the row expects. It tests just the fields the
    // row is about, so a changed default elsewhere doesn't break unrelated rows.
    std::function<bool(const Options&)> check;
    // Printed when the row fails, since the loop's line number alone wouldn't tell which row it
    // was.
    const char* what;
};

TEST(OptionsParse, AcceptsGoodCommandLines) {
    // Several rows sit exactly on a limit and have a partner one step beyond it in the table of
    // refused lines. Ticks stop at 1573039 here and 1573040 is refused there. A word of 125
    // characters gives a tail of 126 with its leading blank, while 126 characters would give 127.
    // When a limit moves, change both partners.
    const std::vector<GoodCase> cases = {
        {{},
         [](const Options& o) { return !o.headless && o.command_tail.empty() && o.adlib && !o.ticks; },
         "nothing: window, empty tail, defaults"},
        {{"/NS"}, [](const Options& o) { return o.command_tail == " /NS"; }, "tail gets DOS's leading blank"},
        {{"/ns", "x", "/NA"},
         [](const Options& o) { return o.command_tail == " /ns x /NA"; },
         "words joined by single blanks"},
        {{"--headless", "/NS", "--ticks", "0", "/NA"},
         [](const Options& o) { return o.headless && o.ticks == 0u && o.command_tail == " /NS /NA"; },
         "options and tail words mixed"},
        {{"--keys", "3,1,2.5"},
         [](const Options& o) {
             // Comparing doubles with == works here because 1, 2.5 and 3 have exact binary forms;
             // a key such as 0.1 would rely on both sides rounding alike.
             return o.keys == std::vector<double>{1, 2.5, 3};
         },
         "keys sorted, fractions allowed"},
        {{"--keys=0"}, [](const Options& o) { return o.keys == std::vector<double>{0}; }, "--name=value form"},
        {{"--trace=--odd"}, [](const Options& o) { return o.trace_file == "--odd"; }, "a value with -- given inline"},
        {{"--capture", "c", "--force"}, [](const Options& o) { return o.capture_dir == "c" && o.force; }, "--force"},
        {{"--ticks", "1573039"}, [](const Options& o) { return o.ticks == 1573039u; }, "last tick before midnight"},
        {{"--cpu", "8086", "--video", "ega", "--adlib", "no"},
         [](const Options& o) { return o.cpu == emu::CpuClass::i8086 && o.video == emu::VideoCard::ega && !o.adlib; },
         "machine choices"},
        {{"--cpu", "286"}, [](const Options& o) { return o.cpu == emu::CpuClass::i286; }, "286"},
        {{"--trace-ports", "388-389,3da,0x3C8,3C9h"},
         [](const Options& o) {
             // The four items cover the accepted spellings: bare hex in either case, a 0x prefix,
             // an h suffix and a range with a dash. The range is checked at both ends, a single
             // port at one end.
             return o.trace_ports.size() == 4 && o.trace_ports[0].first == 0x388 && o.trace_ports[0].last == 0x389 &&
                    o.trace_ports[1].first == 0x3DA && o.trace_ports[2].first == 0x3C8 &&
                    o.trace_ports[3].last == 0x3C9;
         },
         "hex ports and ranges"},
        {{"--headless", "--video", "show.mp4"},
         [](const Options& o) { return o.video_file == "show.mp4" && o.video == emu::VideoCard::vga; },
         "--video with a file name renders"},
        {{"--headless", "--video", "-x.mp4"},
         [](const Options& o) { return o.video_file == "-x.mp4"; },
         "a --video name that looks like an option is a file name"},
        {{"--headless", "--video=pipe:y.mkv"},
         [](const Options& o) { return o.video_file == "pipe:y.mkv"; },
         "a --video name that looks like a protocol is a file name"},
        // A video file always has its container's extension, so a card's name never hides one.
        {{"--headless", "--video", "ega", "--video", "vga.mp4"},
         [](const Options& o) { return o.video_file == "vga.mp4" && o.video == emu::VideoCard::ega; },
         "a file named after a card, beside the card"},
        {{"--headless", "--video", "./vga.MKV"},
         [](const Options& o) { return o.video_file == "./vga.MKV" && o.video == emu::VideoCard::vga; },
         "a file named after a card, in a folder"},
        {{"--scale", "integer", "--audio-buffer", "1024", "--no-end-page", "--fullscreen", "--volume", "0"},
         [](const Options& o) {
             // Zero is a valid volume and must not be taken for a missing value. The buffer of
             // 1024 contrasts with the refused 1000 and 32, which lie off the accepted sizes in
             // different ways.
             return o.scaling == host::Scaling::integer && o.audio_buffer == 1024 && !o.end_page && o.fullscreen &&
                    o.volume == 0;
         },
         "display and sound settings"},
        {{},
         [](const Options& o) {
             // With no arguments these are the built-in defaults, so a deliberate change to one of
             // them has to be repeated here.
             return o.filter == host::Filter::sharp && o.video_out.width == 1280 && o.video_out.height == 960 &&
                    o.video_out.hold_seconds == 5.0 && o.video_out.crf == 18 && o.volume == 100;
         },
         "sharp filter and a 1280x960 video held 5 s by default"},
        {{"--filter", "nearest", "--video-size", "320x240", "--video-hold", "0", "--video-quality", "low"},
         [](const Options& o) {
             // A single --filter must reach both the window's setting and the video's own copy.
             // The quality word ends up as a number, 28 for low against the default 18, and a hold
             // of 0 is allowed.
             return o.filter == host::Filter::nearest && o.video_out.filter == host::Filter::nearest &&
                    o.video_out.width == 320 && o.video_out.height == 240 && o.video_out.hold_seconds == 0 &&
                    o.video_out.crf == 28;
         },
         "filter and video settings"},
        {{"--", "--NS"}, [](const Options& o) { return o.command_tail == " --NS"; }, "-- ends the host options"},
        {{std::string(125, 'x')},
         [](const Options& o) { return o.command_tail.size() == 126; },
         "tail of exactly 126 characters"},
        {{"--limit", "0.5", "--music-only"},
         [](const Options& o) { return o.limit == 0.5 && o.music_only; },
         "limit and music only"},
        {{"--headless", "--at", "40"}, [](const Options& o) { return o.at == 40.0; }, "a moment of the show"},
        {{"--headless", "--at", "0"},
         [](const Options& o) { return o.at == 0.0 && host::options_record_from(o) == host::kAtStartKey; },
         "--at 0 records from the start key"},
    };
    for (const GoodCase& c : cases) {
        auto result = options_parse(c.args);
        // Stops the test at the first row that is refused, because the next line dereferences the
        // options. The parser's own error is printed with it.
        ASSERT_TRUE(result.options) << c.what << ": " << result.error;
        EXPECT_TRUE(c.check(*result.options)) << c.what;
    }
}

// One command line that must be refused. The fragment is matched anywhere in the error, so the
// wording around it may change without touching the table.
struct BadCase {
    std::vector<std::string> args;
    const char* error_part;  // the error names the problem
};

TEST(OptionsParse, RejectsBadCommandLinesWithOneLine) {
    // Number rows mostly expect the offending text in quotes, so the user sees which item of a
    // list was wrong: "1,,2" must report the empty item as "". The last row counts blanks too: 1 +
    // 60 + 1 + 60 + 1 + 4 = 127, one over the limit of 126.
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--keys"}, "--keys needs a value"},
        {{"--keys", "--limit", "3"}, "--keys needs a value"},  // the next option is no value
        {{"--trace", "--headless"}, "--trace needs a value"},
        {{"--keys", ""}, "--keys"},
        {{"--keys", "1,,2"}, "\"\""},
        {{"--keys", "-1"}, "\"-1\""},
        {{"--keys", "1e3"}, "\"1e3\""},
        {{"--keys", "0x10"}, "\"0x10\""},
        {{"--keys", "1.2.3"}, "\"1.2.3\""},
        {{"--keys", "86401"}, "\"86401\""},
        {{"--ticks", "1573040"}, "--ticks"},
        {{"--ticks", "-5"}, "--ticks"},
        {{"--ticks", "12a"}, "--ticks"},
        {{"--ticks", "99999999999999999999"}, "--ticks"},
        {{"--cpu", "486"}, "--cpu takes 8086|286|386"},
        {{"--adlib", "maybe"}, "--adlib takes yes|no"},
        {{"--scale", "fit"}, "--scale"},
        {{"--trace-ports", "10000"}, "--trace-ports"},
        {{"--trace-ports", "389-388"}, "--trace-ports"},
        {{"--trace-ports", "xyz"}, "--trace-ports"},
        {{"--limit", "0"}, "--limit"},
        {{"--audio-buffer", "1000"}, "--audio-buffer"},
        {{"--audio-buffer", "32"}, "--audio-buffer"},
        {{"--volume", "101"}, "--volume"},
        {{"--volume", "-5"}, "--volume"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--filter", "blur"}, "--filter takes sharp|smooth|nearest|crt"},
        {{"--video-size", "641x480"}, "--video-size"},
        {{"--video-size", "640"}, "--video-size"},
        {{"--video-size", "8x8"}, "--video-size"},
        {{"--video-quality", "best"}, "--video-quality takes high|medium|low"},
        {{"--video-hold", "601"}, "--video-hold"},
        {{"--capture", ""}, "--capture needs a non-empty path"},
        {{"--video", "show.mp4"}, "--headless"},
        {{"--terminal"}, "--terminal plays the tune without a window; it goes with --music-only"},
        {{"--terminal", "--music-only", "--headless"}, "not --headless"},
        {{"--headless", "--video", "vga."}, "\"vga.\""},  // refused before it renders
        {{"--headless", "--video", "show"}, "ending in .mp4"},
        {{"--headless", "--video", "out.d/show"}, "ending in .mp4"},
        {{"--headless", "--video", "show.webm"}, "ending in .mp4"},
        {{"--at", "40"}, "--at starts the recordings later in a headless run"},
        {{"--headless", "--at", "-1"}, "--at: \"-1\""},
        {{"--headless", "--at", "1e2"}, "--at: \"1e2\""},
        {{std::string(126, 'x')}, "127 characters"},
        {{std::string(60, 'a'), std::string(60, 'b'), "1234"}, "at most 126"},
    };
    for (const BadCase& c : cases) {
        auto result = options_parse(c.args);
        // Nothing below reads the options, so a line accepted by mistake fails here and the loop
        // still goes on to the remaining rows.
        EXPECT_FALSE(result.options) << c.error_part;
        EXPECT_NE(result.error.find(c.error_part), std::string::npos) << "got: " << result.error;
        // The error must fit on one line, even though it may quote what the user typed.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

TEST(OptionsTimeLimit, DefaultsToAMinuteAfterTheLastKey) {
    Options none;
    // Without keys the minute counts from zero, giving 60.
    EXPECT_EQ(host::options_time_limit(none), 60.0);
    Options keys = *options_parse({"--keys", "1,30"}).options;
    // The last key counts, not the first: 30 + 60 = 90.
    EXPECT_EQ(host::options_time_limit(keys), 90.0);
    Options limited = *options_parse({"--keys", "1,30", "--limit", "5"}).options;
    // An explicit limit replaces the computed one, even though 5 s ends before the key at 30 s.
    EXPECT_EQ(host::options_time_limit(limited), 5.0);
    // --at: a minute after the moment the recordings begin, or after a later key.
    EXPECT_EQ(host::options_time_limit(*options_parse({"--headless", "--at", "40"}).options), 100.5);
    // The key at 30 s is later than the moment at 4 s, so it decides: 30 + 60 = 90.
    EXPECT_EQ(host::options_time_limit(*options_parse({"--headless", "--at", "4", "--keys", "30"}).options), 90.0);
}

TEST(OptionsUsage, DescribesEveryOption) {
    const std::string usage = host::options_usage();
    // The list is kept by hand, so a new option needs an entry here to be covered. EXPECT rather
    // than ASSERT reports all the absent names in one run.
    for (const char* name : {"--headless",     "--keys",          "--ticks",      "--cpu",
                             "--video",        "--adlib",         "--capture",    "--trace",
                             "--trace-ports",  "--limit",         "--fullscreen", "--scale",
                             "--audio-buffer", "--no-end-page",   "--vgm",        "--music-only",
                             "--force",        "--help",          "--version",    "--filter",
                             "--video-size",   "--video-quality", "--video-hold", "--windowed",
                             "--no-config",    "--check-display", "--volume",     "--at"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
