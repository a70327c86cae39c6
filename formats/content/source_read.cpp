/*
 * Reads source files whole and cuts their text into lines and characters. A file is opened once,
 * then checked, measured and read through that one descriptor; only after a complete read does it
 * join a list shared by the whole program, which sources_read hands out. The path checks look at a
 * path beforehand and record nothing.
 */
#include "formats/content/source_read.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "formats/content/source_error.h"
#include "formats/cp437.h"

namespace assettools {
namespace {

using formats::OutTarget;

// An error number of 0 would be worded as a success, so it is reported as an input/output error.
std::string reason(int error_number) { return std::strerror(error_number ? error_number : EIO); }

std::vector<OutTarget>& inputs() {
    static std::vector<OutTarget> read;
    return read;
}

// The line for a path that cannot be opened: a missing one said plainly.
std::string open_refusal(const std::string& path, int error_number) {
    if (error_number == ENOENT || error_number == ENOTDIR) return path + ": no such file or folder";
    return path + ": cannot be read (" + reason(error_number) + ")";
}

}  // namespace

std::string path_refusal(const std::string& path, bool folder) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return open_refusal(path, errno);
    if (folder && S_ISREG(st.st_mode)) return path + ": is a file, not a folder";
    if (folder && !S_ISDIR(st.st_mode)) return path + ": is not a folder";
    if (!folder && S_ISDIR(st.st_mode)) return path + ": is a folder, not a file";
    // For a file nothing more is tested here: a FIFO passes and is refused by read_binary_file.
    if (!folder) return {};
    // stat succeeds on a folder that may not be listed, so opening it is the real test.
    DIR* dir = opendir(path.c_str());
    if (!dir) return open_refusal(path, errno);
    closedir(dir);
    return {};
}

void folder_check(const std::string& path) {
    const std::string refusal = path_refusal(path, true);
    if (!refusal.empty()) throw ToolError(refusal);
}

std::vector<uint8_t> read_binary_file(const std::string& path) {
    // Non-blocking: opening a FIFO must not wait for a writer before it is refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ToolError(open_refusal(path, errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat itself failed, st is still all zero, so this is false and the second message
        // is used.
        const bool folder = S_ISDIR(st.st_mode);
        close(fd);
        if (folder) throw ToolError(path + ": is a folder, not a file");
        throw ToolError(path, "open", "is not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > SourceLimit) {
        close(fd);
        throw ToolError(path, "open", "is larger than " + std::to_string(SourceLimit) + " bytes");
    }
    // One byte more than the size said: a file that grows while read is still bounded.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    // Ends at end of file or when the spare byte is filled. For a file of 10 bytes the buffer has
    // 11: reading 10 is the normal end, reading 11 means that it grew.
    for (ssize_t n; got < bytes.size() && (n = read(fd, bytes.data() + got, bytes.size() - got)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close, which may change errno.
            const int error = errno;
            close(fd);
            throw ToolError(path, "read", reason(error));
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got > static_cast<size_t>(st.st_size)) throw ToolError(path, "read", "changed while it was read");
    // Drops the spare byte, and more if the file shrank meanwhile, which is not refused.
    bytes.resize(got);
    OutTarget input = formats::out_target_inspect(path);
    // The identity comes from the open descriptor, so it is that of the file actually read even if
    // the path has since been given to another.
    input.device = st.st_dev;
    input.inode = st.st_ino;
    input.exists = true;
    inputs().push_back(input);
    return bytes;
}

std::string read_text_file(const std::string& path) {
    const std::vector<uint8_t> bytes = read_binary_file(path);
    const size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

// A line end at the very end adds no empty line, but blank lines between others are kept, so an
// index plus one is the line number.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<SourceChar> source_characters(const std::string& line) {
    std::vector<SourceChar> out;
    for (size_t at = 0; at < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[at]);
        // The lead byte gives the length a sequence should have; the decoder then decides whether
        // it is one.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string bytes = line.substr(at, length);
        const auto decoded = bytes.size() == length ? formats::utf8_decode(bytes) : std::nullopt;
        if (decoded && decoded->size() == 1) {
            out.push_back({(*decoded)[0], true, bytes});
            at += length;
        } else {
            // Only one byte is passed over, so what follows is looked at afresh: E2h 41h gives the
            // lone byte E2h, then "A".
            out.push_back({lead, false, std::string(1, line[at])});
            ++at;
        }
    }
    return out;
}

const std::vector<OutTarget>& sources_read() { return inputs(); }

}  // namespace assettools
