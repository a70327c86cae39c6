/*
 * Turns the command line into an Options value, or into one line of error text. options_parse
 * separates option words from words of the DOS command tail and looks each option up in a static
 * table, whose handler checks the value and writes it into the Options being built. A handler
 * answers with an empty string for success; the first non-empty answer ends the parse. Rules that
 * join several options wait until all arguments are read, so the order of those options does not
 * matter. Two further functions derive the headless time limit and the start of the recordings
 * from the result.
 */
#include "host/core/options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "host/core/option_values.h"

namespace host {
namespace {

// A port number in hex, as "3DA", "0x3da" or "3DAh".
std::optional<uint16_t> parse_port(std::string text) {
    // The prefix goes only when something follows it; a bare "0x" stays and fails below on its
    // 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
    if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
    // Checked once prefix and suffix are off: four hex digits reach 0xFFFF at most, so the cast at
    // the end loses nothing.
    if (text.empty() || text.size() > 4) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0) return std::nullopt;
        // "3DA" builds up as 3, then 3 * 16 + 13 = 61, then 61 * 16 + 10 = 986.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return static_cast<uint16_t>(value);
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. A
// stray comma thus reaches the caller's own check of each part instead of vanishing.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A handler stores the option's value or returns the reason it is wrong.
using Handler = std::function<std::string(Options&, const std::string&)>;

// One row of the option table. The name is stored without its leading "--"; `apply` gets an empty
// string when the option takes no value.
struct OptionEntry {
    const char* name;
    bool takes_value;
    Handler apply;
};

// Matches the value exactly, case included, against the listed words and stores the choice that
// goes with it. On a mismatch `*out` keeps its old value and the error lists the words, as in:
// --cpu takes 8086|286|386, not "486".
template <typename T>
std::string choose(const std::string& value, std::initializer_list<std::pair<const char*, T>> choices, T* out,
                   const char* what) {
    // Gathers the words as they are tried, so the list is complete just when none has matched.
    std::string names;
    for (const auto& [text, choice] : choices) {
        if (value == text) {
            *out = choice;
            return {};
        }
        if (!names.empty()) names += '|';
        names += text;
    }
    std::string error = "--";
    error += what;
    error += " takes ";
    error += names;
    error += ", not \"";
    error += value;
    error += '"';
    return error;
}

// Refuses an empty value because an empty string in these Options fields means that the option was
// not given.
std::string need_path(const std::string& value, std::string* out, const char* what) {
    if (value.empty()) return std::string("--") + what + " needs a non-empty path";
    *out = value;
    return {};
}

// ffmpeg picks the container by the extension; these take H.264 with AAC.
bool video_name_ok(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // The dot must belong to the last path component and have a name before it. "a.b/clip" fails
    // as its dot (1) lies before the slash (3), and "a/.mp4" as its dot directly follows the
    // slash. Without a slash, npos + 1 wraps to 0, so the last test also refuses a plain ".mp4".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return false;
    std::string extension = path.substr(dot + 1);
    // Lower-cases ASCII letters alone, independent of the locale, so "MP4" is accepted too.
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char* known : {"mp4", "mkv", "mov", "m4v"})
        if (extension == known) return true;
    return false;
}

// The table is built at the first call and lives until the program ends, so references and
// iterators into it stay valid. The handlers capture nothing; they change only the Options passed
// to them.
const std::vector<OptionEntry>& option_table() {
    static const std::vector<OptionEntry> table = {
        {"headless", false,
         [](Options& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"keys", true,
         [](Options& o, const std::string& v) {
             // A repeated --keys replaces the earlier list instead of adding to it.
             o.keys.clear();
             for (const std::string& part : split(v, ',')) {
                 auto seconds = option_seconds(part);
                 // The lambda's return type is deduced, so each return must be a std::string; that
                 // is why success is written std::string() here and not {}.
                 if (!seconds) return "--keys: \"" + part + "\" is not a time in seconds from 0 to 86400";
                 o.keys.push_back(*seconds);
             }
             // options_time_limit takes the last element for the latest key, so "5,2" has to be
             // stored as 2, 5.
             std::sort(o.keys.begin(), o.keys.end());
             return std::string();
         }},
        {"ticks", true,
         [](Options& o, const std::string& v) {
             auto ticks = option_decimal(v);
             if (!ticks || *ticks >= emu::kBiosTicksPerDay)
                 return "--ticks: \"" + v + "\" is not a tick count from 0 to " +
                        std::to_string(emu::kBiosTicksPerDay - 1);
             // The range check above comes first, so the narrowing cannot change the number.
             o.ticks = static_cast<uint32_t>(*ticks);
             return std::string();
         }},
        {"cpu", true,
         [](Options& o, const std::string& v) {
             return choose<emu::CpuClass>(
                 v, {{"8086", emu::CpuClass::i8086}, {"286", emu::CpuClass::i286}, {"386", emu::CpuClass::i386}},
                 &o.cpu, "cpu");
         }},
        {"video", true,
         [](Options& o, const std::string& v) {
             // --video vga|ega picks the card; any other value is the video file to render.
             if (v == "vga" || v == "ega")
                 return choose<emu::VideoCard>(v, {{"vga", emu::VideoCard::vga}, {"ega", emu::VideoCard::ega}},
                                               &o.video, "video");
             // The card and the file go to separate fields, so --video may be given once for each.
             if (!video_name_ok(v))
                 return "--video takes vga|ega or a video file name ending in .mp4, .mkv, .mov or .m4v, not \"" + v +
                        '"';
             // An empty value has no dot and has already failed video_name_ok, so need_path just
             // stores the name here.
             return need_path(v, &o.video_file, "video");
         }},
        {"adlib", true,
         [](Options& o, const std::string& v) {
             return choose<bool>(v, {{"yes", true}, {"no", false}}, &o.adlib, "adlib");
         }},
        {"capture", true, [](Options& o, const std::string& v) { return need_path(v, &o.capture_dir, "capture"); }},
        {"force", false,
         [](Options& o, const std::string&) {
             o.force = true;
             return std::string();
         }},
        {"trace", true, [](Options& o, const std::string& v) { return need_path(v, &o.trace_file, "trace"); }},
        {"trace-ports", true,
         [](Options& o, const std::string& v) {
             o.trace_ports.clear();
             for (const std::string& part : split(v, ',')) {
                 // "3C7-3C9" splits at index 3. Without a dash the first substr takes the whole
                 // part and the port becomes a range with equal ends. With a second dash the rest,
                 // such as "2-3", fails in parse_port.
                 auto dash = part.find('-');
                 auto first = parse_port(part.substr(0, dash));
                 auto last = dash == std::string::npos ? first : parse_port(part.substr(dash + 1));
                 if (!first || !last || *last < *first)
                     return "--trace-ports: \"" + part + "\" is not a hex port (3DA) or range (3C7-3C9)";
                 o.trace_ports.push_back({*first, *last});
             }
             return std::string();
         }},
        {"at", true,
         [](Options& o, const std::string& v) {
             auto seconds = option_seconds(v);
             if (!seconds) return "--at: \"" + v + "\" is not a time in seconds from 0 to 86400";
             o.at = *seconds;
             return std::string();
         }},
        {"limit", true,
         [](Options& o, const std::string& v) {
             auto seconds = option_seconds(v);
             // Zero is refused here, unlike for --at: a limit of 0 would leave the run no time.
             if (!seconds || *seconds <= 0)
                 return "--limit: \"" + v + "\" is not a time in seconds above 0 and up to 86400";
             o.limit = *seconds;
             return std::string();
         }},
        {"fullscreen", false,
         [](Options& o, const std::string&) {
             o.fullscreen = true;
             return std::string();
         }},
        {"windowed", false,
         [](Options& o, const std::string&) {
             // Shares its field with --fullscreen, so the later of the two on the command line
             // wins.
             o.fullscreen = false;
             return std::string();
         }},
        {"no-config", false,
         [](Options& o, const std::string&) {
             o.no_config = true;
             return std::string();
         }},
        {"scale", true,
         [](Options& o, const std::string& v) {
             return choose<Scaling>(
                 v, {{"aspect", Scaling::aspect}, {"square", Scaling::square}, {"integer", Scaling::integer}},
                 &o.scaling, "scale");
         }},
        {"filter", true,
         [](Options& o, const std::string& v) {
             return choose<Filter>(v,
                                   {{"sharp", Filter::sharp},
                                    {"smooth", Filter::smooth},
                                    {"nearest", Filter::nearest},
                                    {"crt", Filter::crt}},
                                   &o.filter, "filter");
         }},
        {"video-size", true,
         [](Options& o, const std::string& v) {
             // "1280x960" splits at index 4. Without an 'x' the first substr takes the whole text,
             // and the height stays unset, which the check below refuses.
             auto x = v.find('x');
             auto w = option_decimal(v.substr(0, x));
             auto h = x == std::string::npos ? std::nullopt : option_decimal(v.substr(x + 1));
             // The encoder's 4:2:0 colour needs even sizes.
             if (!w || !h || *w < 16 || *h < 16 || *w > 7680 || *h > 4320 || *w % 2 || *h % 2)
                 return "--video-size: \"" + v + "\" is not WIDTHxHEIGHT in even numbers from 16x16 to 7680x4320";
             // Both numbers are within the limits by now, so they fit an int.
             o.video_out.width = static_cast<int>(*w);
             o.video_out.height = static_cast<int>(*h);
             return std::string();
         }},
        {"video-quality", true,
         [](Options& o, const std::string& v) {
             // The words stand for the encoder's rate factor, where a lower number means better
             // quality; "high" equals the default in VideoSettings.
             return choose<int>(v, {{"high", 18}, {"medium", 23}, {"low", 28}}, &o.video_out.crf, "video-quality");
         }},
        {"video-hold", true,
         [](Options& o, const std::string& v) {
             auto seconds = option_seconds(v);
             if (!seconds || *seconds > 600)
                 return "--video-hold: \"" + v + "\" is not a time in seconds from 0 to 600";
             o.video_out.hold_seconds = *seconds;
             return std::string();
         }},
        {"audio-buffer", true,
         [](Options& o, const std::string& v) {
             auto frames = option_decimal(v);
             // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 &
             // 767 is 512. Zero would pass that test too, but the lower bound has already refused
             // it.
             if (!frames || *frames < 64 || *frames > 8192 || (*frames & (*frames - 1)) != 0)
                 return "--audio-buffer: \"" + v + "\" is not a power of two from 64 to 8192";
             o.audio_buffer = static_cast<uint32_t>(*frames);
             return std::string();
         }},
        {"volume", true,
         [](Options& o, const std::string& v) {
             auto percent = option_decimal(v);
             if (!percent || *percent > 100) return "--volume: \"" + v + "\" is not a percentage from 0 to 100";
             o.volume = static_cast<int>(*percent);
             return std::string();
         }},
        {"no-end-page", false,
         [](Options& o, const std::string&) {
             o.end_page = false;
             return std::string();
         }},
        {"vgm", true, [](Options& o, const std::string& v) { return need_path(v, &o.vgm_file, "vgm"); }},
        {"module", true, [](Options& o, const std::string& v) { return need_path(v, &o.module_file, "module"); }},
        {"content", true, [](Options& o, const std::string& v) { return need_path(v, &o.content, "content"); }},
        {"music-only", false,
         [](Options& o, const std::string&) {
             o.music_only = true;
             return std::string();
         }},
        {"terminal", false,
         [](Options& o, const std::string&) {
             o.terminal = true;
             return std::string();
         }},
        {"check-display", false,
         [](Options& o, const std::string&) {
             o.check_display = true;
             return std::string();
         }},
        {"help", false,
         [](Options& o, const std::string&) {
             // Sets a flag and lets the parse go on, so a mistake elsewhere on the command line is
             // still reported in place of the options.
             o.help = true;
             return std::string();
         }},
        {"version", false,
         [](Options& o, const std::string&) {
             o.version = true;
             return std::string();
         }},
    };
    return table;
}

}  // namespace

// Returns either complete options or an error, never a half-filled result: each failure drops the
// local Options. Fields that no argument touches keep the defaults from the struct.
ParseResult options_parse(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> tail_words;
    bool options_ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind from position 0 can match only at the start, so this asks whether the word begins
        // with "--". A word such as "-x" or "/x" goes to the DOS program.
        if (options_ended || arg.rfind("--", 0) != 0) {
            tail_words.push_back(arg);
            continue;
        }
        // The first bare "--" is swallowed; a later one is a tail word, since options_ended is
        // tested first.
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inline_value;
        if (auto eq = name.find('='); eq != std::string::npos) {
            // Cut at the first '=', so "--capture=a=b" has the value "a=b". The value must be
            // copied before erase shortens the name.
            inline_value = name.substr(eq + 1);
            name.erase(eq);
        }
        const auto& table = option_table();
        auto entry = std::find_if(table.begin(), table.end(), [&](const OptionEntry& e) { return name == e.name; });
        if (entry == table.end()) return {std::nullopt, "unknown option " + arg + " (see --help)"};
        std::string value;
        if (entry->takes_value) {
            // Tests the presence of '=', not the length: "--trace=" passes on an empty value,
            // which need_path then refuses.
            if (inline_value) {
                value = *inline_value;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // A value that begins with -- goes in as --name=value; the next option
                // is never taken for one.
                value = args[++i];
            } else {
                return {std::nullopt, "--" + name + " needs a value (see --help)"};
            }
        } else if (inline_value) {
            return {std::nullopt, "--" + name + " takes no value"};
        }
        if (std::string error = entry->apply(options, value); !error.empty()) return {std::nullopt, error};
    }
    // Each word brings its own leading blank, so "a" and "b" become " a b", 4 characters, and the
    // blanks count towards the maximum. No words leave the tail empty.
    for (const std::string& word : tail_words) options.command_tail += " " + word;
    if (options.command_tail.size() > kMaxCommandTail)
        return {std::nullopt, "the DOS command tail has " + std::to_string(options.command_tail.size()) +
                                  " characters; DOS allows at most 126"};
    // Copied after the loop, so the video gets the final --filter wherever it stood among the
    // arguments.
    options.video_out.filter = options.filter;
    if (!options.video_file.empty() && !options.headless)
        return {std::nullopt, "--video FILE renders headless; add --headless"};
    if (options.at && !options.headless)
        return {std::nullopt, "--at starts the recordings later in a headless run; add --headless"};
    if (options.terminal && (!options.music_only || options.headless))
        return {std::nullopt, "--terminal plays the tune without a window; it goes with --music-only, not --headless"};
    return {options, {}};
}

// An explicit --limit wins. Otherwise the run gets 60 seconds after its latest known event: keys
// at 5 and 90 with --at 100 give max(90, 100.5) + 60 = 160.5, and with neither the limit is 60.
double options_time_limit(const Options& options) {
    if (options.limit) return *options.limit;
    double last = options.keys.empty() ? 0.0 : options.keys.back();
    if (options.at) last = std::max(last, options_record_from(options));
    return last + 60.0;
}

// Tests whether --at was given, not its value: 0 still means 0.5, the moment of the start key,
// while no --at means 0.
double options_record_from(const Options& options) { return options.at ? kAtStartKey + *options.at : 0.0; }

}  // namespace host
