// Whole headless runs of the program, started and timed from outside as a user runs
// it: virtual seconds of the show per wall second with nothing recorded, with
// --capture and with --video, and the frames the intro draws per wall second in turbo
// mode (/NS). Each figure is a counter; the times include the process's start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

constexpr double kShowSeconds = 30;   // virtual seconds of a show run (its time limit)
constexpr double kTurboSeconds = 10;  // virtual seconds between two turbo runs

// Runs the program with `args` to its end; the wall seconds it took.
double run_seconds(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    support::run(args);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh scratch folder for one run's recordings, removed afterwards.
struct Scratch {
    fs::path dir = support::scratch("show_bench");
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The show from its first key at 1 s, stopped at the time limit in its frame loop.
std::vector<std::string> show_args() {
    return {"--headless", "--ticks", "4660", "--keys", "1", "--limit", std::to_string(kShowSeconds), "--no-end-page"};
}

std::vector<std::string> turbo_args(double limit) {
    return {"--headless", "--ticks", "99", "--keys", "0.5", "--limit", std::to_string(limit), "--no-end-page", "/NS"};
}

// Runs `args` once an iteration; `counter` is `units` per wall second over them all.
template <typename MakeArgs>
void timed_runs(benchmark::State& state, MakeArgs&& make_args, double units, const char* counter) {
    double total = 0;
    for (auto _ : state) {
        Scratch scratch;
        const double wall = run_seconds(make_args(scratch.dir));
        state.SetIterationTime(wall);
        total += wall;
    }
    state.counters[counter] = units * static_cast<double>(state.iterations()) / total;
}

void BM_show_no_recording(benchmark::State& state) {
    timed_runs(
        state, [](const fs::path&) { return show_args(); }, kShowSeconds, "virtual_s_per_wall_s");
}

// The show's arguments with `option` naming `name` in the run's scratch folder.
auto show_args_recording(const char* option, const char* name) {
    return [option, name](const fs::path& dir) {
        std::vector<std::string> args = show_args();
        args.insert(args.end(), {option, (dir / name).string()});
        return args;
    };
}

void BM_show_capture(benchmark::State& state) {
    timed_runs(state, show_args_recording("--capture", "capture"), kShowSeconds, "virtual_s_per_wall_s");
}

void BM_show_video(benchmark::State& state) {
    timed_runs(state, show_args_recording("--video", "show.mp4"), kShowSeconds, "virtual_s_per_wall_s");
}

// The frames of a turbo run that ends at `limit`, counted from its trace: every frame of
// the fade-in and of the loop writes the pulse's DAC entry 6, and nothing else writes
// that index.
double turbo_frames(double limit) {
    Scratch scratch;
    const fs::path trace = scratch.dir / "trace.txt";
    std::vector<std::string> args = turbo_args(limit);
    args.insert(args.end(), {"--trace", trace.string(), "--trace-ports", "3C8"});
    run_seconds(args);
    std::ifstream in(trace);
    double frames = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 12 && line.compare(line.size() - 12, 12, " 03C8 out 06") == 0) ++frames;
    }
    return frames;
}

// The turbo frame loop alone: two runs whose limits are kTurboSeconds apart, so the
// process start, the start-up screens and the retrace-paced opening cancel out.
void BM_turbo_frames(benchmark::State& state) {
    const double frames = turbo_frames(2 * kTurboSeconds) - turbo_frames(kTurboSeconds);
    double total = 0;
    for (auto _ : state) {
        const double wall = run_seconds(turbo_args(2 * kTurboSeconds)) - run_seconds(turbo_args(kTurboSeconds));
        state.SetIterationTime(wall);
        total += wall;
    }
    state.counters["loop_frames"] = frames;
    state.counters["frames_per_wall_s"] = frames * static_cast<double>(state.iterations()) / total;
}

BENCHMARK(BM_show_no_recording)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_show_capture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_show_video)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_turbo_frames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
