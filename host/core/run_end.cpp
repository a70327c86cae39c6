#include "host/core/run_end.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/core/signals.h"
#include "host/core/wait_io.h"
#include "host/term/end_page.h"

namespace host {

int run_end(const Options& options, emu::Machine& machine, std::optional<uint8_t> result, bool by_limit) {
    if (!result) {
        if (!by_limit || options.music_only) return 0;
        std::fprintf(stderr,
                     "lunagrove: stopped at the time limit of %g virtual seconds while the program still ran "
                     "(give --keys to end it, or a larger --limit)\n",
                     options_time_limit(options));
        return 3;
    }
    if (options.end_page && !options.music_only && machine.video_mode() == 3) {
        // Attribute mode control bit 3: bit 7 of an attribute blinks, or brightens the background.
        bool blink = machine.text_blink();
        std::string page = end_page_render(machine.text_cells(), end_page_style_for(STDOUT_FILENO), blink);
        // Written past stdio and in slices: a stalled terminal or pipe gives way to a
        // signal, and a failed write is reported, not taken as success.
        std::fflush(stdout);
        if (!wait_write_all(STDOUT_FILENO, page.data(), page.size())) {
            if (const int signal_number = signals_caught()) return signals_exit_code(signal_number);
            // A reader that has gone took what it wanted, as with any other pipe.
            if (errno == EPIPE) return signals_exit_code(SIGPIPE);
            std::fprintf(stderr, "lunagrove: cannot write the end page to the standard output: %s\n",
                         std::strerror(errno));
            return 2;
        }
    }
    return *result;
}

}  // namespace host
