#include "formats/out_target.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace formats {
namespace {

// The kernel's own bound on links followed in one lookup.
constexpr int kMostLinks = 40;
constexpr size_t kNameMax = NAME_MAX;

bool read_link(const std::string& path, std::string* to) {
    std::vector<char> buffer(PATH_MAX);
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return false;
    to->assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

// N when `name` is /dev/fd/N or /proc/self/fd/N (also thread-self, or our own number):
// the kernel's links to a descriptor, which name no file that could be replaced.
int descriptor_named(const std::string& name) {
    const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string& stem :
         {std::string("/dev/fd/"), std::string("/proc/self/fd/"), std::string("/proc/thread-self/fd/"), own}) {
        if (name.compare(0, stem.size(), stem) != 0 || name.size() == stem.size() || name.size() > stem.size() + 6)
            continue;
        int fd = 0;
        for (size_t i = stem.size(); i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return -1;
            fd = fd * 10 + (name[i] - '0');
        }
        return fd;
    }
    return -1;
}

void take_stat(OutTarget& t, const struct stat& st) {
    t.exists = true;
    t.regular = S_ISREG(st.st_mode);
    t.device = st.st_dev;
    t.inode = st.st_ino;
    t.mode = st.st_mode;
    t.owner = st.st_uid;
    t.group = st.st_gid;
}

}  // namespace

std::string out_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string out_name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OutTarget::same_as(const OutTarget& other) const {
    if (exists && other.exists) return device == other.device && inode == other.inode;
    return !exists && !other.exists && real == other.real;
}

OutTarget out_target_inspect(const std::string& path) {
    OutTarget t;
    t.path = path;
    t.real = path;
    if (path.empty() || path.back() == '/') {
        t.error = EISDIR;
        return t;
    }
    for (int links = 0;; ++links) {
        struct stat st {};
        if (const int fd = descriptor_named(t.real); fd >= 0) {
            if (fstat(fd, &st) != 0) {
                t.error = errno;
                return t;
            }
            t.fd = fd;
            take_stat(t, st);
            if (S_ISDIR(st.st_mode)) t.error = EISDIR;
            return t;
        }
        if (lstat(t.real.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                t.error = errno;
                return t;
            }
            // A name still to be made: its folder must be there.
            struct stat folder {};
            if (stat(out_folder_of(t.real).c_str(), &folder) != 0)
                t.error = errno;
            else if (!S_ISDIR(folder.st_mode))
                t.error = ENOTDIR;
            return t;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string to;
            if (links == kMostLinks) {
                t.error = ELOOP;
                return t;
            }
            if (!read_link(t.real, &to)) {
                t.error = errno ? errno : ENAMETOOLONG;
                return t;
            }
            t.real = to.front() == '/' ? to : out_folder_of(t.real) + "/" + to;
            continue;
        }
        take_stat(t, st);
        if (S_ISDIR(st.st_mode)) t.error = EISDIR;
        return t;
    }
}

std::string out_temp_name(const std::string& real, const std::string& prefix) {
    std::string name = out_name_of(real);
    if (prefix.size() + name.size() > kNameMax) name = name.substr(name.size() - (kNameMax - prefix.size()));
    const std::string folder = real.substr(0, real.rfind('/') + 1);
    return folder + prefix + name;
}

void out_keep_owner_mode(int fd, const OutTarget& target) {
    if (!target.exists || !target.regular) return;
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    if (fchown(fd, target.owner, target.group) != 0) {
        // Not ours to give away (we are not root): the mode is still kept.
    }
    if (fchmod(fd, target.mode & 07777) != 0) {
        // A file system without permission bits: the default stays.
    }
}

}  // namespace formats
