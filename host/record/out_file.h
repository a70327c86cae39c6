// One recording file named on the command line.
//
// A regular file (also one named through symbolic links), or a name that does not exist
// yet, is written to a temporary file beside it and renamed into place by commit(): a
// run that fails leaves what was there before, and the replaced file's owner and mode
// are kept where the system lets us. A device or FIFO is written to directly and never
// removed or truncated; a descriptor of this process named by /dev/stdout, /dev/fd/N or
// /proc/self/fd/N is written through that descriptor, so a file the shell opened for
// appending is appended to. A recording that is patched at its end (`needs_seek`) but
// goes to a device or FIFO is kept in an unnamed temporary file and copied there by
// close(). Every wait on a device or FIFO gives way to a signal.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "formats/out_target.h"

namespace host {

// A finished temporary file taking its target's place, in a way that can be undone
// until settle(): the file it replaces is kept under a hidden name beside it.
class Replacement {
public:
    Replacement() = default;
    Replacement(std::string temp, std::string target) : temp_(std::move(temp)), target_(std::move(target)) {}
    bool pending() const { return !temp_.empty(); }
    const std::string& temp() const { return temp_; }
    // False with errno set; nothing changed then.
    bool commit();
    // After commit(): puts the old file back (or removes the new name).
    void undo();
    // After commit(): the old file's copy goes; no undo from here on.
    void settle();
    // Before commit(): removes the temporary file.
    void discard();

private:
    std::string temp_;
    std::string target_;
    std::string backup_;  // the replaced file, until settle()
    bool committed_ = false;
    dev_t device_ = 0;  // the file commit() put in place
    ino_t inode_ = 0;
};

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
    // After close(): the temporary file takes the target's place; undo() and settle()
    // as for a Replacement.
    bool commit(std::string* error);
    void undo() { replacement_.undo(); }
    void settle() { replacement_.settle(); }
    // Closes and removes the temporary file, never the target.
    void discard();
    ~OutFile() { discard(); }

private:
    void fail(int error_number);
    std::string path_;
    std::string what_;
    Replacement replacement_;  // pending when written through a temporary file
    std::FILE* file_ = nullptr;
    int device_ = -1;  // a device or FIFO that a staged recording is copied to
    bool staged_ = false;
    bool waiting_ = false;  // written through wait_write_all, which a signal ends
    std::string failure_;
    bool reader_gone_ = false;
};

// What `path` stands for as an output, or false with `error` ("cannot write <what>
// <path>: <reason>") when it cannot be one: a folder, a missing folder, a file or
// folder we may not write.
bool out_check(const std::string& path, const std::string& what, formats::OutTarget* target, std::string* error);

// A name beside the file `target` names, for its temporary file: the same name after a
// hidden prefix (ffmpeg picks the format by the extension), created empty and
// exclusively with the target's owner and mode; empty with `error` when none can be made.
std::string out_temp_beside(const formats::OutTarget& target, const std::string& what, std::string* error);

}  // namespace host
