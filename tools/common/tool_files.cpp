#include "tools/common/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/content/source_read.h"
#include "formats/out_target.h"
#include "formats/printable.h"
#include "tools/common/tool_error.h"

namespace assettools {
namespace {

using formats::OutTarget;

std::string reason(int error_number) { return std::strerror(error_number ? error_number : EIO); }

// Outputs waiting for the end of the tool, each checked against the inputs and the
// outputs before it when it was named.
struct Pending {
    OutTarget target;
    std::string content;
    std::string temp;   // made at the commit, beside target.real
    bool kept = false;  // already holds `content`: left alone, its time stamp too
};
std::vector<Pending> g_pending;
std::vector<std::string> g_made_folders;
bool g_in_tool = false;  // outside run_tool a file takes its place at once

bool write_all(int fd, const std::string& content) {
    const char* data = content.data();
    size_t size = content.size();
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes and closes `fd`; the close is checked too (a full disk may show only there).
void write_checked(int fd, const Pending& p) {
    errno = 0;
    bool ok = write_all(fd, p.content);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) throw ToolError(p.target.path, "write", reason(error));
}

void make_temp(Pending& p) {
    // Appended rather than "." + ...: g++ 12's -Wrestrict misreads that at -O3.
    std::string prefix = ".";
    prefix.append(std::to_string(getpid())).append("-tmp-");
    p.temp = formats::out_temp_name(p.target.real, prefix);
    const int fd = open(p.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        p.temp.clear();
        throw ToolError(p.target.path, "write", reason(error));
    }
    formats::out_keep_owner_mode(fd, p.target);
    write_checked(fd, p);
}

void write_direct(const Pending& p) {
    // A descriptor the shell opened (/dev/stdout) is written as it was opened: a file
    // opened for appending is appended to.
    const int fd =
        p.target.fd >= 0 ? fcntl(p.target.fd, F_DUPFD_CLOEXEC, 0) : open(p.target.real.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw ToolError(p.target.path, "write", reason(errno));
    write_checked(fd, p);
}

void discard_pending() {
    for (const Pending& p : g_pending)
        if (!p.temp.empty()) unlink(p.temp.c_str());
    g_pending.clear();
    for (auto it = g_made_folders.rbegin(); it != g_made_folders.rend(); ++it) rmdir(it->c_str());
    g_made_folders.clear();
}

// The devices and FIFOs first (a FIFO may wait for its reader, and a tool ended there
// leaves no temporary file), then the temporary files, then the renames: until the
// renames nothing named has changed but a device, which cannot be undone anyway.
void commit_pending() {
    try {
        for (const Pending& p : g_pending)
            if (!p.kept && p.target.direct()) write_direct(p);
        for (Pending& p : g_pending)
            if (!p.kept && !p.target.direct()) make_temp(p);
        for (Pending& p : g_pending)
            if (!p.temp.empty()) {
                if (std::rename(p.temp.c_str(), p.target.real.c_str()) != 0)
                    throw ToolError(p.target.path, "write", reason(errno));
                p.temp.clear();
            }
    } catch (...) {
        discard_pending();
        throw;
    }
    g_pending.clear();
    g_made_folders.clear();
}

// A regular file whose bytes are already `content`.
bool unchanged(const OutTarget& t, const std::string& content) {
    if (!t.regular || t.direct()) return false;
    const int fd = open(t.real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string old(content.size() + 1, '\0');
    size_t got = 0;
    for (ssize_t n; got < old.size() && (n = read(fd, &old[got], old.size() - got)) > 0;) got += static_cast<size_t>(n);
    close(fd);
    return got == content.size() && old.compare(0, got, content) == 0;
}

}  // namespace

void write_file(const std::string& path, const std::string& content) {
    Pending p{formats::out_target_inspect(path), content, {}, false};
    if (p.target.error) throw ToolError(path, "write", reason(p.target.error));
    for (const OutTarget& input : sources_read())
        if (p.target.same_as(input)) throw OutputClash(path, "write", "is also an input (" + input.path + ")");
    for (const Pending& other : g_pending)
        if (p.target.same_as(other.target)) throw OutputClash(path, "write", "is named twice as an output");
    // Unchanged output keeps its time stamp, so nothing that includes it is rebuilt.
    p.kept = unchanged(p.target, content);
    g_pending.push_back(std::move(p));
    if (!g_in_tool) files_commit();
}

void files_commit() { commit_pending(); }

void folder_made(const std::string& path) { g_made_folders.push_back(path); }

std::string cpp_array(const std::string& declaration, const std::vector<unsigned>& values) {
    std::string out = declaration + " = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out += (i % 16 == 0) ? "\n    " : " ";
        out += std::to_string(values[i]) + ",";
    }
    return out + "\n};\n";
}

std::string cpp_array(const std::string& declaration, const std::vector<uint8_t>& values) {
    return cpp_array(declaration, std::vector<unsigned>(values.begin(), values.end()));
}

std::string cpp_preamble(const std::string& source_name) {
    return "// Generated from " + source_name +
           " by the asset tools; edit the source, not this file.\n"
           "#include \"assets/assets.h\"\n\n";
}

int run_tool(int (*body)(int, char**), int argc, char** argv) {
    g_in_tool = true;
    try {
        const int code = body(argc, argv);
        if (code != 0) {
            discard_pending();
            return code;
        }
        files_commit();
        return 0;
    } catch (const OutputClash& e) {
        discard_pending();
        std::fprintf(stderr, "%s\n", formats::printable(e.what()).c_str());
        return 2;
    } catch (const std::exception& e) {
        discard_pending();
        std::fprintf(stderr, "%s\n", formats::printable(e.what()).c_str());
        return 1;
    }
}

}  // namespace assettools
