/*
 * Producer and consumer around one bounded queue: the caller's thread copies each frame into a
 * job, and up to three threads take jobs off the front and encode them with the lock released. The
 * mutex guards the queue, the busy count, the end flag and the first failure. Queueing a frame
 * reports no error, so a caller drains the pool and then asks for the failure.
 */
#include "host/record/png_workers.h"

#include <algorithm>
#include <cerrno>

#include "formats/png_indexed.h"

namespace host {

namespace {

constexpr size_t kQueueLimit = 16;  // frames waiting: 16 x 64 KB in mode 13h

// hardware_concurrency() may return 0, which the clamp raises to one thread; 8 cores give 4, cut
// to 3.
unsigned worker_count() { return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u); }

}  // namespace

PngWorkers::PngWorkers() {
    for (unsigned i = 0; i < worker_count(); ++i) threads_.emplace_back([this] { work(); });
}

PngWorkers::~PngWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PngWorkers::write(const std::string& path, const emu::Frame& frame, int level) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return queue_.size() < kQueueLimit; });
    queue_.push_back(Job{path, frame.width, frame.height, level, frame.pixels, frame.palette});
    lock.unlock();
    wake_.notify_one();
}

void PngWorkers::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: a job already taken off it is still being written until busy_
    // falls.
    done_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

PngWorkers::Failure PngWorkers::failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void PngWorkers::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (queue_.empty()) return;  // ending, and nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        // Cleared so that a failure that sets no errno is told from a stale value and recorded as
        // EIO.
        errno = 0;
        const bool ok = formats::png_write_indexed(job.path, job.width, job.height, job.pixels, job.palette, job.level);
        const int error_number = errno;
        lock.lock();
        if (!ok && failure_.path.empty()) failure_ = Failure{job.path, error_number ? error_number : EIO};
        --busy_;
        done_.notify_all();
    }
}

}  // namespace host
