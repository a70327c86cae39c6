// The capture folder of a run: every displayed frame as an indexed PNG, an index of
// the frames, the sound as WAV and the bytes the program printed through DOS.
#pragma once

#include <cstdio>
#include <string>

#include "formats/wav_write.h"
#include "pc/emu/machine.h"

namespace host {

class Capture {
public:
    // Creates `dir` when needed, removes the files of an earlier capture there and
    // opens the index and the WAV. False with `error` set when the folder is unusable.
    bool open(const std::string& dir, uint32_t sample_rate, std::string* error);
    bool is_open() const { return index_ != nullptr; }

    void frame(const emu::Frame& frame);
    void sound(const int16_t* samples, size_t count);
    // True once a write has failed (a full disk): the run should stop, and close()
    // then removes the capture's files rather than leave them cut short.
    bool failed() const;
    // Writes dos-output.bin and closes everything; false (with `error`) on a write error.
    bool close(const std::string& dos_output, std::string* error);
    // Removes what open() created, for a run that never started.
    void discard();
    ~Capture();

    static bool is_capture_file(const std::string& name);

    static std::string frame_name(uint64_t number);

private:
    std::string dir_;
    std::FILE* index_ = nullptr;
    formats::WavWriter wav_;
    bool failed_ = false;
    bool created_dir_ = false;
    std::string failure_;
    void remove_files();
};

}  // namespace host
