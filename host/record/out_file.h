// One recording file named on the command line.
//
// A regular file, or a name that does not exist yet, is written to a temporary file
// beside it and renamed into place by commit(): a run that fails leaves what was there
// before. A device, FIFO or symbolic link is written to directly and never removed.
// A recording that is patched at its end (`needs_seek`) but goes to a device or FIFO
// is kept in an unnamed temporary file and copied there by commit().
#pragma once

#include <cstdio>
#include <string>

namespace host {

class OutFile {
public:
    // `what` names the file in messages: "the trace file".
    bool open(const std::string& path, const std::string& what, bool needs_seek, std::string* error);
    bool is_open() const { return file_ != nullptr; }
    std::FILE* stream() const { return file_; }
    const std::string& path() const { return path_; }

    // Takes the result of a write to stream(); false from the first failed one on, and
    // failure() is then "cannot write <what> <path>: <the system's reason>".
    bool wrote(bool ok);
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // The failure was EPIPE: whoever read the FIFO or pipe has gone.
    bool reader_gone() const { return reader_gone_; }

    // Flushes and closes; false with `error` when the bytes did not all get written.
    bool close(std::string* error);
    // After close(): the temporary file takes the target's place.
    bool commit(std::string* error);
    // Closes and removes the temporary file, never the target.
    void discard();
    ~OutFile() { discard(); }

private:
    void fail(int error_number);
    std::string path_;
    std::string what_;
    std::string temp_;  // the file beside the target; empty when written directly
    std::FILE* file_ = nullptr;
    int device_ = -1;  // a device or FIFO that a staged recording is copied to
    bool staged_ = false;
    std::string failure_;
    bool reader_gone_ = false;
};

// Whether `path` is written through a temporary file beside it: absent or a regular
// file. False with `error` when it cannot be a recording at all (a folder, a file we
// may not write, a folder that does not exist).
bool out_replaceable(const std::string& path, const std::string& what, bool* replaceable, std::string* error);

// A name beside `path` for its temporary file, ending in the same name (ffmpeg picks
// the format by the extension), created empty and exclusively; empty with `error` when
// none can be made.
std::string out_temp_beside(const std::string& path, const std::string& what, std::string* error);

}  // namespace host
