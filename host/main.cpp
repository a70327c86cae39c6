// lunagrove: the LUNA GROVE BBS intro on an emulated PC, in a window or headless.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/intro.h"
#include "formats/printable.h"
#include "host/core/config_file.h"
#include "host/core/content_option.h"
#include "host/core/headless.h"
#include "host/core/module_option.h"
#include "host/core/options.h"
#include "host/core/signals.h"
#include "host/record/session.h"
#include "host/sdl/terminal_run.h"
#include "host/sdl/window.h"

#ifndef LUNAGROVE_VERSION
#define LUNAGROVE_VERSION "0.0.0"
#define LUNAGROVE_RELEASE_DATE "unreleased"
#define LUNAGROVE_COPYRIGHT_YEAR "2026"
#endif

namespace {

// A step before the run that failed: one line and exit code 2, or, when a signal
// ended the step (an empty message), the signal's exit code.
int fail(const std::string& message) {
    if (int signal_number = host::signals_caught()) return host::signals_exit_code(signal_number);
    // A refused content folder gives one line a source.
    for (size_t at = 0; at <= message.size();) {
        const size_t end = std::min(message.find('\n', at), message.size());
        std::fprintf(stderr, "lunagrove: %s\n", formats::printable(message.substr(at, end - at)).c_str());
        at = end + 1;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    host::signals_start();
    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParseResult parsed = host::options_parse(args);
    // The settings file comes first, so that the command line overrides it.
    if (parsed.options && !parsed.options->no_config) {
        host::ConfigRead config = host::config_read(host::config_path());
        if (!config.error.empty())
            std::fprintf(stderr, "lunagrove: %s; the settings file is not used\n",
                         formats::printable(config.error).c_str());
        config.args.insert(config.args.end(), args.begin(), args.end());
        parsed = host::options_parse(config.args);
    }
    if (!parsed.options) return fail(parsed.error);
    const host::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(host::options_usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("lunagrove %s (%s)\nCopyright (c) %s the LUNA GROVE BBS intro authors\n"
                    "The code and the stock content are under the zlib licence (the file LICENSE).\n",
                    LUNAGROVE_VERSION, LUNAGROVE_RELEASE_DATE, LUNAGROVE_COPYRIGHT_YEAR);
        return 0;
    }
    std::string error;
    host::content_remember_command(argc, argv);
    std::vector<uint8_t> content;
    if (!options.content.empty()) {
        if (!host::content_read(options.content, &content, &error)) return fail(error);
        intro_use_content(content.data());
    }
    std::vector<uint8_t> module;
    if (!options.module_file.empty()) {
        if (!host::module_read(options.module_file, &module, &error)) return fail(error);
        intro_use_module(module.data());
    }
    if (options.check_display) return host::window_open_display(&error) ? 0 : fail(error);
    const bool window = !options.headless && !options.terminal;
    if (window && !host::window_open_display(&error)) return fail(error);
    host::Session session(options);
    if (!session.open(&error)) return fail(error);
    // A signal during the set-up: the run ends before it starts, and leaves nothing.
    if (host::signals_caught()) {
        session.discard();
        return fail("");
    }
    void (*program)() = options.music_only ? music_main : intro_main;
    if (options.headless) return host::headless_run(options, session, program);
    return window ? host::window_run(options, session, program) : host::terminal_run(options, session, program);
}
