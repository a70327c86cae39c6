#include "web/page_run.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/intro.h"
#include "host/core/keymap.h"
#include "host/core/options.h"
#include "host/core/run_steps.h"
#include "pc/emu/host_port.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "web/page_imports.h"
#include "web/page_params.h"
#include "web/show_digest.h"

namespace web {
namespace {

using host::run_seconds;

// The page's key: a USB usage | the key table's modifier bits << 16 (keys.js).
std::optional<uint16_t> key_translate(int key) {
    return host::keymap_translate(static_cast<uint16_t>(key & 0xFFFF), static_cast<uint16_t>((key >> 16) & 0x1F));
}

// The page's port to the machine: at each grant the page decides whether to hand control
// to the browser (the one Asyncify point, web_wait) and passes on the keys it saw; the
// refreshes and the sound go to the page and its digests.
class PageRun final : public emu::HostPort {
public:
    // Grants end where the sound's blocks do, so the page has each block when it looks.
    static constexpr emu::Nanos kSlice = emu::kSoundInterval;

    explicit PageRun(const PageOptions& options)
        : options_(options),
          machine_(config()),
          show_from_us_(static_cast<uint64_t>(std::llround(page_show_from(options) * 1e6))),
          digest_(run_seconds(options.digest_window) / 1000, show_from_us_) {
        if (options.at) machine_.schedule_key(run_seconds(host::kAtStartKey), host::kRunKey);
        host::run_keys_schedule(machine_, options.keys);
        machine_.host_attach(this, kSlice);
    }
    ~PageRun() override { machine_.host_attach(nullptr, emu::kNever); }

    int run() {
        std::optional<uint8_t> result = host::run_program(machine_, intro_main, host::kAfterExit);
        machine_.sound_flush();
        // A run shorter than the window: the digests of all of it.
        if (options_.digest_window > 0 && !digest_reported_) web_report("digest", digest_.json().c_str());
        web_report("end", result ? std::to_string(*result).c_str() : "-1");
        return result ? *result : -1;
    }

    emu::Nanos yield(emu::Nanos now, emu::Nanos) override {
        const double time_ms = static_cast<double>(now) / 1e6;
        if (web_should_wait(time_ms)) web_wait(time_ms);
        for (int key; (key = web_key()) >= 0;) {
            if (options_.deterministic) continue;  // only the scheduled keys count there
            if (auto code = key_translate(key)) machine_.press_key(*code);
        }
        return (now / kSlice + 1) * kSlice;
    }
    bool takes_frames() const override { return true; }
    bool takes_sound() const override { return true; }

    // Before the moment shown the sound is made (the same run as a native one) but not
    // passed on; the first sample passed is counted as the native recordings count it.
    void sound(const int16_t* samples, size_t count) override {
        const uint64_t first = show_from_us_ * emu::Opl2::kSampleRate / 1000000;
        const uint64_t start = samples_seen_;
        samples_seen_ += count;
        if (samples_seen_ <= first) return;
        const size_t skip = start >= first ? 0 : static_cast<size_t>(first - start);
        digest_.sound(samples + skip, count - skip);
        web_sound(samples + skip, static_cast<int>(count - skip));
    }

    // Running ahead to the moment shown: no picture.
    void frame(const emu::Frame& frame) override {
        if (static_cast<uint64_t>(frame.time) / 1000 < show_from_us_) return;
        digest_.frame(frame.number, frame.time / 1000, frame.mode, frame.width, frame.height, frame.pixels.data(),
                      frame.palette);
        if (!digest_reported_ && options_.digest_window > 0 && digest_.complete() &&
            frame.time >= run_seconds(options_.digest_window)) {
            digest_reported_ = true;
            web_report("digest", digest_.json().c_str());
        }
        web_frame(frame.pixels.data(), frame.width, frame.height, frame.palette.data(),
                  static_cast<double>(frame.number), static_cast<double>(frame.time) / 1e6, frame.mode);
    }

    void key_taken(emu::Nanos now, uint16_t key) override {
        const std::string json = "{\"key\":" + std::to_string(key) + ",\"ms\":" + std::to_string(now / 1000000) + "}";
        web_report("key-taken", json.c_str());
    }

private:
    emu::Config config() const {
        emu::Config c;
        c.adlib = options_.adlib;
        c.ticks_at_power_on = options_.ticks;
        c.command_tail = options_.command_tail;
        c.command_line = options_.program;
        c.clock = emu::ClockMode::deterministic;
        if (options_.stop_at > 0) c.time_limit = run_seconds(options_.stop_at);
        return c;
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
