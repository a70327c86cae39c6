// Opens and reads of outside files that a signal can end. A FIFO with no one at its
// other end blocks open() or read() for ever; these wait in short slices instead and
// give up with EINTR once signals_caught() says a signal came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Opens `path` for writing with `flags` added (O_TRUNC, O_CREAT ...) and waits for a
// reader when it is a FIFO. The descriptor, or -1 with errno set (EINTR: a signal came).
int wait_open_write(const std::string& path, int flags);

// Writes all of `size` bytes to `fd`, waiting in slices while a pipe, FIFO or terminal
// takes nothing; false with errno set (EINTR once a signal has come).
bool wait_write_all(int fd, const char* data, size_t size);

// Reads `path` to its end, at most `most` bytes (one more when the file is longer, so
// that the caller can tell). False with errno set (EINTR: a signal came).
bool wait_read_all(const std::string& path, size_t most, std::vector<uint8_t>* bytes);

}  // namespace host
