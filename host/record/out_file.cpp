#include "host/record/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/core/wait_io.h"

namespace host {
namespace {

std::string reason(int error_number) { return std::strerror(error_number); }

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes all of `size` bytes to `fd`; false with errno set.
bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool out_replaceable(const std::string& path, const std::string& what, bool* replaceable, std::string* error) {
    auto refuse = [&](const std::string& why) {
        *error = "cannot write " + what + " " + path + ": " + why;
        return false;
    };
    struct stat st {};
    if (path.empty() || path.back() == '/') return refuse(reason(EISDIR));
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return refuse(reason(errno));
        struct stat folder {};
        if (stat(folder_of(path).c_str(), &folder) != 0) return refuse(reason(errno));
        if (!S_ISDIR(folder.st_mode)) return refuse(reason(ENOTDIR));
        if (access(folder_of(path).c_str(), W_OK | X_OK) != 0) return refuse(reason(errno));
        *replaceable = true;
        return true;
    }
    if (S_ISDIR(st.st_mode)) return refuse(reason(EISDIR));
    if (access(path.c_str(), W_OK) != 0) return refuse(reason(errno));
    *replaceable = S_ISREG(st.st_mode);
    if (*replaceable && access(folder_of(path).c_str(), W_OK | X_OK) != 0) return refuse(reason(errno));
    return true;
}

std::string out_temp_beside(const std::string& path, const std::string& what, std::string* error) {
    const std::string stem = path.substr(0, path.rfind('/') + 1) + ".lunagrove-" + std::to_string(getpid()) + "-";
    for (int n = 0; n < 1000; ++n) {
        std::string temp = stem + std::to_string(n) + "-" + name_of(path);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return temp;
        }
        if (errno != EEXIST) {
            *error = "cannot write " + what + " " + path + ": " + reason(errno);
            return {};
        }
    }
    *error = "cannot write " + what + " " + path + ": " + reason(EEXIST);
    return {};
}

bool OutFile::open(const std::string& path, const std::string& what, bool needs_seek, std::string* error) {
    path_ = path;
    what_ = what;
    bool replaceable = false;
    if (!out_replaceable(path, what, &replaceable, error)) return false;
    if (replaceable) {
        temp_ = out_temp_beside(path, what, error);
        if (temp_.empty()) return false;
        file_ = std::fopen(temp_.c_str(), "r+b");
    } else {
        int fd = wait_open_write(path, O_TRUNC);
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
            file_ = fdopen(fd, "wb");
            if (!file_) ::close(fd);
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
    failure_ = "cannot write " + what_ + " " + path_ + ": " + reason(error_number);
    reader_gone_ = error_number == EPIPE;
}

bool OutFile::wrote(bool ok) {
    if (!ok) fail(errno ? errno : EIO);
    return failure_.empty();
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
            while (ok && (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) ok = write_all(device_, buffer, n);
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
    if (temp_.empty()) return true;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        fail(errno);
        *error = failure_;
        discard();
        return false;
    }
    temp_.clear();
    return true;
}

void OutFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (device_ >= 0) ::close(device_);
    device_ = -1;
    if (!temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
}

}  // namespace host
