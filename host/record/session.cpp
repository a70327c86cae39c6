/*
 * Ties the recordings of one run together: all outputs are opened first, the machine's port and
 * OPL2 observers and the host's frames and sound then feed them, and at the end they are closed
 * and put in place together. A write failure met on the way is kept as the first failure, stops
 * the machine and makes the end throw all recordings away. A pipe whose reader has gone is not
 * such a failure: it is noted as SIGPIPE and the other recordings are still kept. The order is
 * open, attach, run, then finish or discard.
 */
#include "host/record/session.h"

#include <cmath>
#include <csignal>
#include <ctime>

#include "host/core/signals.h"
#include "host/record/out_clash.h"
#include "pc/emu/opl2/opl2.h"

namespace host {

constexpr uint32_t kRate = emu::Opl2::kSampleRate;

Session::Session(const Options& options) : options_(options) {}

bool Session::open(std::string* error) {
    // Undoes the steps before the failed one too: when the video cannot be opened, the trace, VGM
    // and capture outputs go as well.
    auto refuse = [&] {
        discard();
        return false;
    };
    // Before anything is opened: no output may be the module or another output.
    if (!outputs_check(options_, error)) return false;
    if (!options_.trace_file.empty() && !trace_.open(options_.trace_file, options_.trace_ports, error)) return refuse();
    if (!options_.vgm_file.empty()) {
        if (!vgm_file_.open(options_.vgm_file, "the VGM file", true, error)) return refuse();
        // The log writes its blank header as soon as it is constructed, so the stream has to be
        // open by now.
        vgm_.emplace(vgm_file_.stream());
    }
    if (!options_.capture_dir.empty() && !capture_.open(options_.capture_dir, kRate, options_.force, error))
        return refuse();
    if (!options_.video_file.empty() && !video_.open(options_.video_file, kRate, options_.video_out, error))
        return refuse();
    return true;
}

emu::Config Session::machine_config() const {
    emu::Config config;
    config.cpu = options_.cpu;
    config.video = options_.video;
    config.adlib = options_.adlib;
    config.ticks_at_power_on = options_.ticks ? *options_.ticks : session_host_ticks();
    config.command_tail = options_.command_tail;
    config.clock = options_.headless ? emu::ClockMode::deterministic : emu::ClockMode::realtime;
    return config;
}

void Session::attach(emu::Machine& machine) {
    machine_ = &machine;
    // Seconds to whole microseconds, rounded rather than cut so that a decimal fraction with no
    // exact double does not land one too low; 1.5 gives 1500000.
    record_from_us_ = static_cast<uint64_t>(std::llround(options_record_from(options_) * 1e6));
    if (!options_.trace_file.empty())
        machine.on_port = [this](const emu::PortAccess& access) {
            // The observers capture this session, so it must outlive the machine's calls to them.
            if (!trace_.write(access)) check_writes();
        };
    if (emu::Opl2* opl = machine.opl(); opl && vgm_)
        opl->add_write_observer([this](emu::Nanos t, uint8_t reg, uint8_t value) {
            if (!vgm_file_.wrote(vgm_->write(t, reg, value))) check_writes();
        });
}

void Session::frame(const emu::Frame& frame) {
    // Frame times are in nanoseconds; a frame exactly at the start time is recorded.
    if (static_cast<uint64_t>(frame.time) / 1000 >= record_from_us_) {
        capture_.frame(frame);
        video_.frame(frame);
    }
    // A recording that can no longer be written (a full disk) ends the run.
    check_writes();
}

void Session::record_sound(const int16_t* samples, size_t count) {
    // The first sample recorded is the one at or after record_from_us_, counted as the
    // web page's digests count it.
    const uint64_t first = record_from_us_ * emu::Opl2::kSampleRate / 1000000;
    const uint64_t start = samples_seen_;
    samples_seen_ += count;
    if (samples_seen_ <= first) return;
    // The block that straddles the start is cut. With first 1000, a block of 256 that starts at
    // 900 skips 100 samples and passes on 156; the next starts at 1156 and skips none.
    const size_t skip = start >= first ? 0 : static_cast<size_t>(first - start);
    capture_.sound(samples + skip, count - skip);
    video_.sound(samples + skip, count - skip);
}

void Session::check_writes() {
    // The first failure is final, so the machine is stopped and the callback run once, however
    // many writes fail afterwards.
    if (!failure_.empty() || reader_gone_) return;
    // The cast gives both entries the same pointer type, which the braced list needs.
    for (const OutFile* file : {&trace_.file(), static_cast<const OutFile*>(&vgm_file_)}) {
        if (!file->failed()) continue;
        if (file->reader_gone()) {
            reader_gone_ = true;
            signals_note(SIGPIPE);
        } else {
            failure_ = file->failure();
        }
        break;
    }
    if (failure_.empty() && capture_.failed()) failure_ = capture_.failure();
    if (failure_.empty() && video_.failed()) failure_ = video_.failure();
    if (failure_.empty()) return;
    // Null until attach(), since the outputs are opened before there is a machine.
    if (machine_) machine_->request_stop();
    if (on_failure_) on_failure_();
}

bool Session::finish(emu::Machine& machine, std::string* error) {
    // The last sound has to come out before the capture and the video close. record_sound() does
    // not look for failures itself, so the check follows here.
    machine.sound_flush();
    check_writes();
    std::string failure = failure_;
    // Keeps only the first reason but lets the later steps run, so that each output is closed even
    // after one has failed.
    auto note = [&](bool step_ok, const std::string& why) {
        if (!step_ok && failure.empty()) failure = why;
    };
    std::string why;
    // failure() returns a reference, so the reason is read after wrote() has set it, whichever
    // argument is evaluated first.
    if (vgm_) note(vgm_file_.wrote(vgm_->finish(machine.now())), vgm_file_.failure());
    // The log holds the bare stream pointer, so it goes before the file closes.
    vgm_.reset();
    // A pipe whose reader has gone keeps what it got; the other recordings are whole.
    if (!trace_.close(&why) && !trace_.file().reader_gone()) note(false, why);
    if (!vgm_file_.close(&why) && !vgm_file_.reader_gone()) note(false, why);
    note(capture_.close(machine.dos_output(), &why), why);
    note(video_.close(&why), why);
    // Buffered bytes may meet the closed pipe only in close(), after the last check_writes(); the
    // signal is noted here unless that was done already.
    if ((trace_.file().reader_gone() || vgm_file_.reader_gone()) && !reader_gone_) {
        reader_gone_ = true;
        signals_note(SIGPIPE);
    }
    if (failure.empty() && !commit_all(&why)) note(false, why + "; every recording is as it was before the run");
    if (failure.empty()) return true;
    // One recording could not be written: none of this run's files is kept.
    discard();
    *error = failure;
    return false;
}

// All or nothing: each step can be undone until every one has succeeded; the capture,
// the step with the most files, comes last.
bool Session::commit_all(std::string* error) {
    // Both tables must keep the same order, as a step's number picks its undo.
    const std::function<bool(std::string*)> commits[] = {
        [this](std::string* e) { return trace_.commit(e); }, [this](std::string* e) { return vgm_file_.commit(e); },
        [this](std::string* e) { return video_.commit(e); }, [this](std::string* e) { return capture_.commit(e); }};
    const std::function<void()> undos[] = {[this] { trace_.file_undo(); }, [this] { vgm_file_.undo(); },
                                           [this] { video_.undo(); }, [this] { capture_.undo(); }};
    // When step 2 (the video) fails, steps 1 and 0 are undone, in that order; the failed step is
    // not.
    for (size_t step = 0; step < 4; ++step)
        if (!commits[step](error)) {
            while (step-- > 0) undos[step]();
            return false;
        }
    // Reached only with all four in place: from here the replaced files' copies go and nothing can
    // be undone.
    trace_.file_settle();
    vgm_file_.settle();
    video_.settle();
    capture_.settle();
    return true;
}

void Session::discard() {
    trace_.discard();
    vgm_.reset();
    vgm_file_.discard();
    capture_.discard();
    video_.discard();
}

uint32_t session_host_ticks() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint32_t seconds = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    // Noon is 43200 seconds and gives tick 786521. The product is then about 51.5 billion, past 32
    // bits, hence the 64-bit step.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds) * 1193182 / 65536);
}

}  // namespace host
