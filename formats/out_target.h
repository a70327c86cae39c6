// What an output name stands for, before anything is written to it.
//
// A regular file, also one named through symbolic links, or a name that does not exist
// yet, is replaced by renaming a finished temporary file onto it: the links stay links,
// and a failure leaves the old file whole. Anything else that exists (a device, a FIFO,
// a socket) is written directly and never removed or replaced, and so is a descriptor
// of this process named through /dev/stdout, /dev/fd/N or /proc/self/fd/N.
#pragma once

#include <sys/types.h>

#include <string>

namespace formats {

struct OutTarget {
    std::string path;  // as named
    std::string real;  // the name a rename replaces: `path` with every link followed
    bool exists = false;
    bool regular = false;  // of `real`; false for a name that does not exist yet
    dev_t device = 0;      // of `real` when it exists
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    int fd = -1;    // a descriptor of this process the name stands for (/dev/stdout, /proc/self/fd/N)
    int error = 0;  // why it cannot be an output at all (EISDIR, ELOOP, ENOENT for a missing folder...)

    // Written as it is: a device, a FIFO, or a descriptor the shell opened for us (which
    // may be a regular file opened for appending: it is never replaced).
    bool direct() const { return exists && (!regular || fd >= 0); }
    // The same file as `other` (device and inode), or the same name when neither exists.
    bool same_as(const OutTarget& other) const;
};

OutTarget out_target_inspect(const std::string& path);

// A name beside `real` for its temporary file: `prefix` and then as much of the end of
// the name as fits the file system's limit (the extension stays: ffmpeg picks the
// format by it).
std::string out_temp_name(const std::string& real, const std::string& prefix);

// Gives the temporary file `fd` the replaced file's owner and permission bits where the
// system lets us (not at all for a name that did not exist).
void out_keep_owner_mode(int fd, const OutTarget& target);

// The folder of a path ("." for a bare name) and its last part.
std::string out_folder_of(const std::string& path);
std::string out_name_of(const std::string& path);

}  // namespace formats
