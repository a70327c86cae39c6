/*
 * Holds the program's help as one string, which main prints to standard output for --help before
 * it reads any content or module or opens a display, and then exits with 0. The text is written by
 * hand and takes nothing from the option parser or from shared constants, so a default, range or
 * exit code changed elsewhere has to be changed here too. Its settings-file part rests on main's
 * order of work: the file's arguments are put in front of the command line's and both are parsed
 * as one list, which lets the later ones override.
 */
#include "host/core/options.h"

namespace host {

// A raw string literal: quotes and line breaks stand as typed, and the first closing parenthesis
// directly before a double quote ends it, so no help line may hold that pair. The text ends in a
// line break because fputs adds none. Some numbers are derived: 1573039 is the last tick of a BIOS
// day of 1800B0h = 1573040 ticks; --at 10 begins the recording at 0.5 + 10 = 10.5 s; a headless
// --keys 2,8 without --limit stops at 8 + 60 = 68 s; SIGHUP is signal 1, hence 128 + 1 = 129.
std::string options_usage() {
    return R"(Usage: lunagrove [host options] [DOS command tail]

Runs the LUNA GROVE BBS intro on an emulated 386 PC with VGA and an AdLib card:
in a window with sound, or headless on a deterministic clock with exact captures.
Arguments that do not begin with -- form the DOS command tail (for example /NS for
turbo mode, /NA to skip the AdLib detection); "--" ends the host options.

Machine:
  --cpu 8086|286|386      processor class (default 386)
  --video vga|ega         video card (default vga); any other value is a video file
                          (--video FILE below), which ends in its container's
                          extension: --video vga.mp4 is a file
  --adlib yes|no          AdLib (OPL2) card present (default yes)
  --ticks N               BIOS tick counter at power-on, 0 to 1573039; it seeds the
                          intro's random source (default: the host clock's time of day)

Window (the default):
  --fullscreen            start in fullscreen; F11, Alt+Enter or Alt+keypad Enter toggle it
  --windowed              start in a window (overrides fullscreen = yes in the settings)
  --scale aspect|square|integer
                          aspect: 4:3 as on a CRT (default); square: square pixels;
                          integer: the largest whole multiple, letterboxed
  --filter sharp|smooth|nearest|crt
                          how the picture is enlarged, in the window, the 4:3
                          screenshot and the video: sharp repeats pixels up to the
                          largest whole multiple, then smooths the rest of the way
                          (default); smooth is bilinear alone; nearest repeats
                          pixels only (rows of uneven height at 4:3); crt is sharp
                          with dark gaps between the scan lines
  --audio-buffer N        audio device buffer in sample frames, a power of two from
                          64 to 8192 (default 512, about 11 ms: the sound comes
                          at most 30 ms after the emulated card makes it)
  --volume N              the window's sound in percent, 0 to 100 (default 100);
                          in the window F6 mutes and unmutes, F7 and F8 turn it
                          down and up by 10 (these keys do not reach the program)
  Keys reach the emulated keyboard as a US PC keyboard gives them; F12 saves a
  screenshot (an indexed PNG at the emulated size and a 4:3 upscaled PNG) into the
  current folder. Closing the window ends the run at once. When the program has
  ended, the last screen stays until a key or close.

Headless:
  --headless              no window and no audio device; deterministic clock
  --limit S               stop at virtual second S if the program is still running
                          (default: 60 s after the last --keys time, 60 s without
                          keys); a run stopped this way exits with code 3, one
                          of --music-only (which never ends by itself) with 0
  --at S                  press Space at virtual second 0.5 (it starts the show) and
                          begin --capture and --video S seconds after that key, so
                          that they hold the show from that moment on; the trace and
                          the VGM log still begin at power-on
  --capture DIR           every displayed frame as DIR/frame-NNNNNN.png (8-bit
                          indexed with the frame's palette), DIR/index.txt (one line a
                          frame: number, virtual time in microseconds, BIOS mode in
                          hex, file name), DIR/sound.wav (mono, 16-bit, 49716 Hz) and
                          DIR/dos-output.bin (every byte printed through DOS)
  --force                 let --capture replace a capture already in DIR (refused
                          otherwise); other files in DIR are never touched
  --video FILE            render the show with its sound into a video file through
                          ffmpeg (Debian package ffmpeg), at 70.086 frames a second,
                          scaled through --filter; needs --headless
  --video-size WxH        the video's size in even numbers (default 1280x960, 4:3)
  --video-quality high|medium|low
                          H.264 quality (constant rate factor 18, 23, 28; default high)
  --video-hold S          keep the last screen S seconds at the end of the video, so
                          that the end page can be read (default 5)
  --music-only            play only the embedded tune (no show); a key ends it, and
                          headless it runs until --limit (default 60 s)
  --terminal              with --music-only: no window; the sound to the audio
                          device, where the tune stands on the terminal, and a key
                          there (or Ctrl+C) ends it

Both:
  --keys T1,T2,...        press Space at these virtual times (seconds); a headless
                          run needs them to get past the key prompt and to end
  --trace FILE            one line per port access: virtual time in microseconds,
                          port (4 hex digits), in or out, value (2 hex digits a byte,
                          4 a word), separated by single blanks
  --trace-ports LIST      trace only these ports: hex numbers or ranges, such as
                          388-389,3C8,3DA
  --vgm FILE              log every OPL2 register write as a VGM file (YM3812)
  --module FILE           play this RAD 1.0 module in place of the embedded tune;
                          it is checked whole first, and a damaged one is refused
  --content DIR|FILE      show a board's own content in place of the embedded one:
                          a content folder (compiled with every check of
                          lunagrove-kit, the sources it lacks from the stock
                          folder) or a packed content image (.lgc, checked whole);
                          a refused source or image gives its lines and exit 2.
                          In the window F5 compiles the folder again and starts
                          afresh with it (a refusal is shown and the show goes on)
  --no-end-page           do not print the final text screen to standard output
                          (it is printed in colour on a terminal, as plain text
                          otherwise or when TERM=dumb)
  --no-config             do not read the settings file (below)
  --check-display         run nothing: exit 0 when a window can be opened here,
                          otherwise say why and exit 2 (run.sh uses it)
  --help, --version       this text; the program's version

Settings file: $XDG_CONFIG_HOME/lunagrove/lunagrove.conf (~/.config/lunagrove/
lunagrove.conf when XDG_CONFIG_HOME is unset) keeps the window's settings, one
"key = value" a line, '#' starting a comment: scale, filter, audio-buffer, volume
and content take what the options of those names take, fullscreen takes yes or no. Options on
the command line override it; --no-config leaves it unread. A broken file is
reported in one line (file, line, problem) and not used.

Exit code: the DOS program's return code; 2 for a bad command line or a file or
display that cannot be used; 3 when a headless run reached its time limit (not
with --music-only);
128 + the signal that ended a run (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 141 SIGPIPE,
also when a piped recording loses its reader).
)";
}

}  // namespace host
