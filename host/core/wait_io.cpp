#include "host/core/wait_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/core/signals.h"

namespace host {
namespace {

constexpr int kSliceMs = 20;

// Sleeps one slice; false once a signal has come.
bool wait_slice() {
    if (signals_caught()) return false;
    poll(nullptr, 0, kSliceMs);
    return signals_caught() == 0;
}

bool blocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

int wait_open_write(const std::string& path, int flags) {
    for (;;) {
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | flags, 0666);
        if (fd >= 0) {
            if (blocking(fd)) return fd;
            int saved = errno;
            close(fd);
            errno = saved;
            return -1;
        }
        // ENXIO: a FIFO that no one reads yet.
        if (errno != ENXIO) return -1;
        if (!wait_slice()) {
            errno = EINTR;
            return -1;
        }
    }
}

bool wait_write_all(int fd, const char* data, size_t size) {
    // A pipe that polls writable takes this much without blocking.
    constexpr size_t kPipeChunk = 4096;
    while (size > 0) {
        if (signals_caught()) {
            errno = EINTR;
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, kSliceMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        // POLLERR or POLLHUP: the write says what it is (EPIPE for a reader gone).
        const ssize_t n = write(fd, data, size < kPipeChunk ? size : kPipeChunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool wait_read_all(const std::string& path, size_t most, std::vector<uint8_t>* bytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bytes->clear();
    uint8_t chunk[16384];
    for (;;) {
        // A FIFO that no writer has opened yet polls as nothing to read (not as its end).
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, kSliceMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            if (signals_caught()) {
                close(fd);
                errno = EINTR;
                return false;
            }
            continue;
        }
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) {
            int saved = errno;
            close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        size_t room = most + 1 - bytes->size();
        const size_t got = static_cast<size_t>(n);
        bytes->insert(bytes->end(), chunk, chunk + (got < room ? got : room));
        if (bytes->size() > most) break;
    }
    close(fd);
    return true;
}

}  // namespace host
