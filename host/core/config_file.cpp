#include "host/core/config_file.h"

#include <cstdlib>
#include <fstream>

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

ConfigRead config_read(const std::string& path) {
    ConfigRead result;
    std::ifstream file(path);
    if (!file) return result;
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
    if (file.bad()) result = {{}, path + ": cannot be read"};
    return result;
}

}  // namespace host
