// WAV files: mono, signed 16-bit PCM, written as the samples arrive.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace formats {

class WavWriter {
public:
    // Creates `path` with a header for `rate` Hz; false when it cannot be written.
    bool open(const std::string& path, uint32_t rate);
    void write(const int16_t* samples, size_t count);
    // Fills in the sizes in the header and closes; false on any write error.
    bool close();
    uint64_t samples_written() const { return samples_; }
    bool failed() const { return file_ && std::ferror(file_) != 0; }
    ~WavWriter();

private:
    std::FILE* file_ = nullptr;
    uint64_t samples_ = 0;
    uint32_t rate_ = 0;
};

}  // namespace formats
