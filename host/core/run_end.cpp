#include "host/core/run_end.h"

#include <unistd.h>

#include <cstdio>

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
        std::fwrite(page.data(), 1, page.size(), stdout);
        std::fflush(stdout);
    }
    return *result;
}

}  // namespace host
