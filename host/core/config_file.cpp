#include "host/core/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "host/core/options.h"

namespace host {
namespace {

// The settings a file may hold, each the name of the option it stands for.
constexpr const char* kKeys[] = {"scale", "filter", "fullscreen", "audio-buffer", "volume", "content"};

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool known(const std::string& key) {
    for (const char* k : kKeys)
        if (key == k) return true;
    return false;
}

// The option of one "key = value" line, or the reason the line is wrong.
std::string line_option(const std::string& key, const std::string& value, std::string* option) {
    if (!known(key)) {
        std::string names;
        for (const char* k : kKeys) names += names.empty() ? k : std::string(", ") + k;
        return "unknown setting \"" + key + "\" (the settings are " + names + ")";
    }
    if (key == "fullscreen") {
        if (value != "yes" && value != "no") return "fullscreen takes yes|no, not \"" + value + "\"";
        *option = value == "yes" ? "--fullscreen" : "--windowed";
        return {};
    }
    *option = "--" + key + "=" + value;
    // The option's own check, so that the file's mistakes are named as the command line's are.
    ParseResult parsed = options_parse({*option});
    return parsed.options ? std::string() : parsed.error;
}

}  // namespace

std::string config_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rule: a relative path there is to be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lunagrove/lunagrove.conf";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/lunagrove/lunagrove.conf";
    return {};
}

namespace {

// Far more than every setting takes; a file that is no settings file is not read whole.
constexpr size_t kConfigLimit = 65536;

// The file's bytes, or false with `problem` set; a missing file is no problem.
bool read_settings(const std::string& path, std::string* text, std::string* problem) {
    // Non-blocking, so that a FIFO is refused rather than waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) *problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *problem = "is not a regular file";
    } else if (st.st_size > static_cast<off_t>(kConfigLimit)) {
        *problem = "is larger than " + std::to_string(kConfigLimit) + " bytes";
    } else {
        text->resize(kConfigLimit + 1);
        size_t got = 0;
        for (ssize_t n; got < text->size() && (n = read(fd, &(*text)[got], text->size() - got)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *problem = std::string("cannot be read (") + std::strerror(errno) + ")";
                break;
            }
            got += static_cast<size_t>(n);
        }
        text->resize(got);
        if (problem->empty() && got > kConfigLimit)
            *problem = "is larger than " + std::to_string(kConfigLimit) + " bytes";
    }
    close(fd);
    return problem->empty();
}

}  // namespace

ConfigRead config_read(const std::string& path) {
    ConfigRead result;
    std::string text, problem;
    if (!read_settings(path, &text, &problem)) {
        if (!problem.empty()) result.error = path + ": " + problem;
        return result;
    }
    // A byte-order mark, as some editors write one.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::istringstream file(text);
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        size_t eq = line.find('=');
        std::string option, problem;
        if (eq == std::string::npos)
            problem = "\"" + line + "\" is not a setting of the form key = value";
        else
            problem = line_option(trim(line.substr(0, eq)), trim(line.substr(eq + 1)), &option);
        if (!problem.empty()) {
            result.args.clear();
            result.error = path + ":" + std::to_string(number) + ": " + problem;
            return result;
        }
        result.args.push_back(option);
    }
    return result;
}

}  // namespace host
