// The native program's command line: host options first, the DOS command tail after.
//
// Arguments that begin with "--" are host options (with their value in the next
// argument); every other argument is a word of the DOS command tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/option_values.h"
#include "pc/emu/machine.h"

namespace host {

// How the picture fills the window.
enum class Scaling { aspect, square, integer };

// How the picture is scaled to its size on screen: sharp is nearest neighbour up to
// the largest whole multiple, then bilinear the rest of the way; smooth is bilinear
// alone; nearest repeats whole pixels (uneven at sizes that are not multiples); crt
// is sharp with the lower half of every scan line darkened.
enum class Filter { sharp, smooth, nearest, crt };

// --video's picture and encoding.
struct VideoSettings {
    int width = 1280;
    int height = 960;
    Filter filter = Filter::sharp;
    int crf = 18;               // x264's constant rate factor: lower is better and larger
    double hold_seconds = 5.0;  // the last frame stays this long at the end
};

struct PortRange {
    uint16_t first;
    uint16_t last;
};

struct Options {
    bool headless = false;
    std::vector<double> keys;       // virtual seconds, ascending
    std::optional<uint32_t> ticks;  // BIOS ticks at power-on; none: host clock
    emu::CpuClass cpu = emu::CpuClass::i386;
    emu::VideoCard video = emu::VideoCard::vga;
    bool adlib = true;
    std::string capture_dir;             // empty: no capture
    bool force = false;                  // --force: replace an earlier capture
    std::string trace_file;              // empty: no trace
    std::vector<PortRange> trace_ports;  // empty: every port
    std::optional<double> limit;         // headless stop time in seconds
    std::optional<double> at;            // --at: recordings begin this long after the start key
    bool fullscreen = false;
    Scaling scaling = Scaling::aspect;
    Filter filter = Filter::sharp;
    uint32_t audio_buffer = 512;  // device buffer in sample frames
    int volume = 100;             // the window's sound, percent
    bool end_page = true;         // print the final text screen to stdout
    std::string video_file;       // --video: render through ffmpeg
    VideoSettings video_out;      // its size, quality and hold
    std::string vgm_file;         // --vgm: OPL2 register log
    bool music_only = false;
    bool terminal = false;       // --terminal: the tune without a window
    std::string module_file;     // --module: a RAD file in place of the tune
    std::string content;         // --content: a content folder or image in place of the embedded one
    bool no_config = false;      // the settings file was not read
    bool check_display = false;  // only tell whether a window can be opened
    bool help = false;
    bool version = false;
    std::string command_tail;  // as DOS builds it: leading blank
};

struct ParseResult {
    std::optional<Options> options;  // set on success
    std::string error;               // one line naming the problem, on failure
};

constexpr size_t kMaxCommandTail = 126;

ParseResult options_parse(const std::vector<std::string>& args);

// The headless run stops at this virtual time (seconds) when the program has not ended.
double options_time_limit(const Options& options);

// With --at the machine presses the key that starts the show itself, at this virtual
// time (seconds), and the recordings begin --at seconds after it.
constexpr double kAtStartKey = 0.5;

// Where the recordings begin (virtual seconds): 0, or kAtStartKey + --at.
double options_record_from(const Options& options);

// The --help text.
std::string options_usage();

}  // namespace host
