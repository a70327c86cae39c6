#include "host/record/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/core/signals.h"
#include "host/core/wait_io.h"

namespace host {
namespace {

using formats::OutTarget;

std::string reason(int error_number) { return std::strerror(error_number ? error_number : EIO); }

// stdio's writes to a device or FIFO, through wait_write_all.
ssize_t cookie_write(void* cookie, const char* data, size_t size) {
    const int fd = *static_cast<int*>(cookie);
    return wait_write_all(fd, data, size) ? static_cast<ssize_t>(size) : -1;
}
int cookie_close(void* cookie) {
    int* fd = static_cast<int*>(cookie);
    const int result = ::close(*fd);
    delete fd;
    return result;
}

std::FILE* open_waiting_stream(int fd) {
    cookie_io_functions_t io{};
    io.write = cookie_write;
    io.close = cookie_close;
    std::FILE* file = fopencookie(new int(fd), "wb", io);
    if (!file) ::close(fd);
    return file;
}

// The descriptor a direct target is written through: a copy of the shell's own one,
// or the device or FIFO opened without truncation (a FIFO waits for its reader).
int open_direct(const OutTarget& t) {
    if (t.fd >= 0) return fcntl(t.fd, F_DUPFD_CLOEXEC, 0);
    return wait_open_write(t.real, 0);
}

}  // namespace

bool Replacement::commit() {
    if (temp_.empty()) return true;
    struct stat st {};
    if (lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // A second name for the old file, so that undo() can put it back.
        backup_ = formats::out_temp_name(target_, ".lunagrove-" + std::to_string(getpid()) + "-old-");
        unlink(backup_.c_str());
        if (link(target_.c_str(), backup_.c_str()) != 0) backup_.clear();
    }
    struct stat ours {};
    lstat(temp_.c_str(), &ours);
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int saved = errno;
        if (!backup_.empty()) unlink(backup_.c_str());
        backup_.clear();
        errno = saved;
        return false;
    }
    temp_.clear();
    committed_ = true;
    device_ = ours.st_dev;
    inode_ = ours.st_ino;
    return true;
}

void Replacement::undo() {
    if (!committed_) return;
    struct stat now {};
    const bool still_ours = lstat(target_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_;
    if (!backup_.empty())
        std::rename(backup_.c_str(), target_.c_str());
    else if (still_ours)
        unlink(target_.c_str());  // a new name: it goes again, unless someone else's file took it
    backup_.clear();
    committed_ = false;
}

void Replacement::settle() {
    if (!backup_.empty()) unlink(backup_.c_str());
    backup_.clear();
    committed_ = false;
}

void Replacement::discard() {
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool out_check(const std::string& path, const std::string& what, OutTarget* target, std::string* error) {
    *target = formats::out_target_inspect(path);
    auto refuse = [&](int error_number) {
        *error = "cannot write " + what + " " + path + ": " + reason(error_number);
        return false;
    };
    if (target->error) return refuse(target->error);
    if (target->fd >= 0) return true;
    if (target->exists && access(target->real.c_str(), W_OK) != 0) return refuse(errno);
    // A regular file or a new name is replaced by a rename in its folder.
    if (!target->direct() && access(formats::out_folder_of(target->real).c_str(), W_OK | X_OK) != 0)
        return refuse(errno);
    return true;
}

std::string out_temp_beside(const OutTarget& target, const std::string& what, std::string* error) {
    const std::string stem = ".lunagrove-" + std::to_string(getpid()) + "-";
    for (int n = 0; n < 1000; ++n) {
        std::string temp = formats::out_temp_name(target.real, stem + std::to_string(n) + "-");
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            formats::out_keep_owner_mode(fd, target);
            ::close(fd);
            return temp;
        }
        if (errno != EEXIST) {
            *error = "cannot write " + what + " " + target.path + ": " + reason(errno);
            return {};
        }
    }
    *error = "cannot write " + what + " " + target.path + ": " + reason(EEXIST);
    return {};
}

bool OutFile::open(const std::string& path, const std::string& what, bool needs_seek, std::string* error) {
    path_ = path;
    what_ = what;
    OutTarget target;
    if (!out_check(path, what, &target, error)) return false;
    if (!target.direct()) {
        const std::string temp = out_temp_beside(target, what, error);
        if (temp.empty()) return false;
        replacement_ = Replacement(temp, target.real);
        file_ = std::fopen(temp.c_str(), "r+b");
    } else {
        int fd = open_direct(target);
        if (fd < 0) {
            // A signal while waiting for the FIFO's reader: the caller ends quietly.
            *error = errno == EINTR ? std::string() : "cannot write " + what + " " + path + ": " + reason(errno);
            return false;
        }
        if (needs_seek) {
            device_ = fd;
            staged_ = true;
            file_ = std::tmpfile();
        } else {
            waiting_ = !target.regular;
            file_ = waiting_ ? open_waiting_stream(fd) : fdopen(fd, "wb");
            if (!file_ && target.regular) ::close(fd);
        }
    }
    if (!file_) {
        *error = "cannot write " + what + " " + path + ": " + reason(errno);
        discard();
        return false;
    }
    // Recordings run to millions of small writes; a large buffer keeps them cheap.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
}

void OutFile::fail(int error_number) {
    if (!failure_.empty()) return;
    // A wait that a signal ended is the run's end, not a failed write (stdio does not
    // always keep the EINTR of its cookie's write).
    if ((error_number == EINTR || waiting_ || staged_) && signals_caught()) return;
    failure_ = "cannot write " + what_ + " " + path_ + ": " + reason(error_number);
    reader_gone_ = error_number == EPIPE;
}

bool OutFile::wrote(bool ok) {
    if (!ok) fail(errno ? errno : EIO);
    return ok && failure_.empty();
}

bool OutFile::close(std::string* error) {
    if (file_) {
        errno = 0;
        bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
        if (!ok) fail(errno ? errno : EIO);
        if (ok && staged_) {
            // The finished recording goes to the device in one pass.
            char buffer[1 << 16];
            std::rewind(file_);
            size_t n;
            while (ok && (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) ok = wait_write_all(device_, buffer, n);
            if (!ok) fail(errno ? errno : EIO);
        }
        if (std::fclose(file_) != 0 && failure_.empty()) fail(errno ? errno : EIO);
        file_ = nullptr;
    }
    if (device_ >= 0 && ::close(device_) != 0 && failure_.empty()) fail(errno ? errno : EIO);
    device_ = -1;
    if (!failure_.empty()) *error = failure_;
    return failure_.empty();
}

bool OutFile::commit(std::string* error) {
    if (replacement_.commit()) return true;
    fail(errno);
    *error = failure_;
    discard();
    return false;
}

void OutFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (device_ >= 0) ::close(device_);
    device_ = -1;
    replacement_.discard();
}

}  // namespace host
