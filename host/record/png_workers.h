// Indexed PNGs of frames written on worker threads: the run hands a frame over and goes
// on. Each file holds the same bytes as a direct write; only the order in which the
// files appear differs.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pc/emu/machine.h"

namespace host {

class PngWorkers {
public:
    PngWorkers();
    ~PngWorkers();  // writes what is queued
    PngWorkers(const PngWorkers&) = delete;
    PngWorkers& operator=(const PngWorkers&) = delete;

    // Queues a copy of `frame` for `path` at zlib level `level`; waits while the queue
    // is full, so a slow disk holds the run back rather than fill the memory.
    void write(const std::string& path, const emu::Frame& frame, int level);
    // Waits until every queued file is written.
    void wait();
    // The first write that failed: its path and errno (0 while all went well).
    struct Failure {
        std::string path;
        int error_number = 0;
    };
    Failure failure() const;

private:
    struct Job {
        std::string path;
        int width, height, level;
        std::vector<uint8_t> pixels;
        std::array<uint8_t, 768> palette;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job came, or the pool ends
    std::condition_variable done_;  // a job finished
    std::deque<Job> queue_;
    size_t busy_ = 0;
    bool ending_ = false;
    Failure failure_;
    std::vector<std::thread> threads_;
};

}  // namespace host
