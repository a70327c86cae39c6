// The capture folder of a run: every displayed frame as an indexed PNG, an index of
// the frames, the sound as WAV and the bytes the program printed through DOS.
//
// The files are made in a hidden folder inside the capture folder and moved into
// place by commit(), so that a run that fails leaves the folder as it was. A folder
// that already holds a capture is refused, or with `replace` its capture files give
// way to the new ones at commit(); other files in it are never touched. The folder is
// locked (flock) for the whole run: a second run into it is refused.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "formats/wav_write.h"
#include "host/record/png_workers.h"
#include "pc/emu/machine.h"

namespace host {

class Capture {
public:
    // Creates `dir` when needed and opens the index and the WAV. False with `error`
    // set when the folder is unusable or holds a capture that may not be replaced.
    bool open(const std::string& dir, uint32_t sample_rate, bool replace, std::string* error);
    bool is_open() const { return index_ != nullptr; }

    void frame(const emu::Frame& frame);
    void sound(const int16_t* samples, size_t count);
    // True once a write has failed (a full disk): the run should stop. failure() is
    // one line naming the file and the system's reason.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // Writes dos-output.bin and closes everything; false (with `error`) on a write error.
    bool close(const std::string& dos_output, std::string* error);
    // After close(): the new files take their place in the folder, the earlier capture
    // kept aside until settle(); undo() puts the folder back as it was.
    bool commit(std::string* error);
    void undo();
    void settle();
    // Removes everything this capture made, the folder too when it made it.
    void discard();
    ~Capture() { discard(); }

    static bool is_capture_file(const std::string& name);

    static std::string frame_name(uint64_t number);

private:
    void fail(const std::string& name, int error_number);
    void frames_check();
    void unlock();
    std::string dir_;
    std::string staging_;                 // the hidden folder the files are made in
    std::vector<std::string> made_dirs_;  // folders open() created, innermost last
    // From commit() to settle() or undo(): what went in, what went aside and where.
    std::vector<std::string> committed_, backed_up_, made_dirs_kept_;
    std::string backup_;
    std::FILE* index_ = nullptr;
    formats::WavWriter wav_;
    PngWorkers pngs_;  // the frames' files, written beside the run
    bool replace_ = false;
    int lock_ = -1;  // the folder, locked (flock) from open() to commit() or discard()
    std::string failure_;
};

}  // namespace host
