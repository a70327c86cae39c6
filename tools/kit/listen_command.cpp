/*
 * Checks a folder's tune and then replaces the current process with the player. The compiled
 * module travels in an in-memory file whose descriptor stays open across execv, and the player
 * gets its /proc path as an argument. Control therefore returns to the caller only for a wrong
 * command line or a refused tune, or as an exception.
 */
#include "tools/kit/listen_command.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "formats/content/content_check.h"
#include "formats/content/content_set.h"
#include "formats/content/source_read.h"
#include "formats/printable.h"
#include "tools/common/tool_error.h"

namespace assettools {
namespace {

// The module in memory, readable by the program that follows through /proc/self/fd:
// no temporary file to leave behind, whatever ends the program.
std::string module_in_memory(const std::vector<uint8_t>& module) {
    // No close-on-exec flag, and the descriptor is deliberately left open: the returned path is
    // good only while this process, or the program it becomes, holds it.
    const int fd = memfd_create("tune.rad", 0);
    if (fd < 0) throw ToolError("tune.rad", "memory", std::strerror(errno));
    size_t done = 0;
    while (done < module.size()) {
        // A write may take only part of the data, so the loop goes on from what is done.
        const ssize_t n = write(fd, module.data() + done, module.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw ToolError("tune.rad", "memory", std::strerror(errno));
        done += static_cast<size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

bool listen_has_display() {
    // A variable that is set but empty counts as absent.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

std::vector<std::string> listen_words(const std::string& program, const std::string& module, bool terminal) {
    std::vector<std::string> words = {program, "--music-only", "--module", module};
    if (terminal) words.push_back("--terminal");
    return words;
}

int listen_command(const std::vector<std::string>& words, const std::string& defaults, const std::string& program) {
    const bool terminal = words.size() == 2 && words[1] == "--terminal";
    // The test for an empty list comes first because words[0] is read at the end.
    if (words.empty() || words.size() > 2 || (words.size() == 2 && !terminal) || words[0].rfind("--", 0) == 0) return 2;
    const std::string& folder = words[0];
    folder_check(folder);
    // The tune's refusals as check gives them; the other sources do not matter here.
    const ContentSet set = content_resolve(folder, defaults);
    // Falls back to the path inside the folder when the set has no entry for the tune, so that the
    // filter below still has a prefix to match.
    const std::string tune = set.paths.count(set.tune) ? set.paths.at(set.tune) : folder + "/" + set.tune;
    const ContentBlocks blocks = content_check(set);
    if (!blocks.tune_bytes) {
        // Refusals start with their file's path and a colon; only those of the tune are shown.
        for (const std::string& line : blocks.refusals)
            if (line.rfind(tune + ":", 0) == 0) std::fprintf(stderr, "%s\n", formats::printable(line).c_str());
        return 1;
    }
    std::vector<std::string> argv =
        listen_words(program, module_in_memory(*blocks.tune_bytes), terminal || !listen_has_display());
    std::vector<char*> pointers;
    // These point into argv, which must not change before execv.
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    // execv discards whatever is still in the stdio buffers.
    std::fflush(stdout);
    execv(pointers[0], pointers.data());
    // Reached only when execv has failed.
    throw ToolError(program, "start", std::strerror(errno));
}

}  // namespace assettools
