#include "web/page_run.h"

#include <cmath>
#include <optional>

#include "app/intro.h"
#include "host/core/keymap.h"
#include "host/core/options.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "web/page_imports.h"
#include "web/page_params.h"
#include "web/show_digest.h"

namespace web {
namespace {

constexpr emu::Nanos kAfterExit = 100000000;  // 100 ms: the prompt DOS puts back
constexpr uint16_t kSpace = 0x3920;

emu::Nanos to_nanos(double seconds) { return static_cast<emu::Nanos>(std::llround(seconds * 1e9)); }

// The page's key: a USB usage (what SDL's scan codes number) and its modifiers.
std::optional<uint16_t> key_translate(int key) {
    static constexpr struct {
        int bit;
        uint16_t mod;
    } kMods[] = {{1, KMOD_LSHIFT}, {2, KMOD_LCTRL}, {4, KMOD_LALT}, {8, KMOD_NUM}, {16, KMOD_CAPS}};
    uint16_t mod = 0;
    for (const auto& m : kMods)
        if ((key >> 16) & m.bit) mod = static_cast<uint16_t>(mod | m.mod);
    return host::keymap_translate(static_cast<SDL_Scancode>(key & 0xFFFF), mod);
}

class PageRun {
public:
    explicit PageRun(const PageOptions& options)
        : options_(options),
          machine_(config()),
          show_from_us_(static_cast<uint64_t>(std::llround(page_show_from(options) * 1e6))),
          digest_(to_nanos(options.digest_window) / 1000, show_from_us_) {
        if (options.at) machine_.schedule_key(to_nanos(host::kAtStartKey), kSpace);
        for (double t : options.keys) machine_.schedule_key(to_nanos(t), kSpace);
        machine_.on_frame = [this](const emu::Frame& frame) { refresh(frame); };
        machine_.on_sound = [this](const int16_t* samples, size_t count) { sound(samples, count); };
    }

    int run() {
        std::optional<uint8_t> result = machine_.run(intro_main);
        if (result) {
            emu::Binding bind(machine_);
            after_exit();
        }
        machine_.sound_flush();
        // A run shorter than the window: the digests of all of it.
        if (options_.digest_window > 0 && !digest_reported_) web_report("digest", digest_.json().c_str());
        web_report("end", result ? std::to_string(*result).c_str() : "-1");
        return result ? *result : -1;
    }

private:
    emu::Config config() const {
        emu::Config c;
        c.adlib = options_.adlib;
        c.ticks_at_power_on = options_.ticks;
        c.command_tail = options_.command_tail;
        c.clock = emu::ClockMode::deterministic;
        if (options_.stop_at > 0) c.time_limit = to_nanos(options_.stop_at);
        return c;
    }

    // Only Machine::run catches the machine's exceptions on the page (web_targets.cmake),
    // so the prompt's refreshes run only when the stop time cannot fall inside them.
    void after_exit() {
        if (options_.stop_at > 0 && machine_.now() + 2 * kAfterExit >= to_nanos(options_.stop_at)) return;
        machine_.run_for(kAfterExit);
    }

    // Before the moment shown the sound is made (the same run as a native one) but not
    // passed on; the first sample passed is counted as the native recordings count it.
    void sound(const int16_t* samples, size_t count) {
        const uint64_t first = show_from_us_ * emu::Opl2::kSampleRate / 1000000;
        const uint64_t start = samples_seen_;
        samples_seen_ += count;
        if (samples_seen_ <= first) return;
        const size_t skip = start >= first ? 0 : static_cast<size_t>(first - start);
        digest_.sound(samples + skip, count - skip);
        web_sound(samples + skip, static_cast<int>(count - skip));
    }

    void refresh(const emu::Frame& frame) {
        double time_ms = static_cast<double>(frame.time) / 1e6;
        if (static_cast<uint64_t>(frame.time) / 1000 < show_from_us_) {
            // Running ahead to the moment: no picture, and the page only keeps itself alive.
            if (web_should_wait(time_ms)) web_wait(time_ms);
            return;
        }
        digest_.frame(frame.number, frame.time / 1000, frame.mode, frame.width, frame.height, frame.pixels.data(),
                      frame.palette);
        if (!digest_reported_ && options_.digest_window > 0 && digest_.complete() &&
            frame.time >= to_nanos(options_.digest_window)) {
            digest_reported_ = true;
            web_report("digest", digest_.json().c_str());
        }
        web_frame(frame.pixels.data(), frame.width, frame.height, frame.palette.data(),
                  static_cast<double>(frame.number), time_ms, frame.mode);
        if (web_should_wait(time_ms)) web_wait(time_ms);
        for (int key; (key = web_key()) >= 0;) {
            if (options_.deterministic) continue;  // only the scheduled keys count there
            if (auto code = key_translate(key)) machine_.press_key(*code);
        }
    }

    const PageOptions& options_;
    emu::Machine machine_;
    uint64_t show_from_us_;
    uint64_t samples_seen_ = 0;
    ShowDigest digest_;
    bool digest_reported_ = false;
};

}  // namespace

int page_run(const PageOptions& options) {
    PageRun run(options);
    return run.run();
}

}  // namespace web
