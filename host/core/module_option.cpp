#include "host/core/module_option.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/printable.h"
#include "formats/rad_file.h"
#include "host/core/wait_io.h"

namespace host {

std::string module_check(const std::vector<uint8_t>& bytes, const std::string& name,
                         std::vector<std::string>* warnings) {
    try {
        const formats::RadModuleParts parts = formats::rad_read(bytes);
        if (warnings)
            for (const formats::RadError& w : formats::rad_warnings(parts)) warnings->push_back(w.describe(name));
    } catch (const formats::RadError& e) {
        return e.describe(name);
    }
    return {};
}

bool module_read(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    // One byte past the format's largest size is enough to refuse a file. A FIFO with
    // no writer waits until one comes or a signal ends the run.
    constexpr size_t kMost = 0xFFFF;
    if (!wait_read_all(path, kMost, bytes)) {
        *error = errno == EINTR ? std::string() : "cannot read the module " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> warnings;
    *error = module_check(*bytes, "module " + path, &warnings);
    if (!error->empty()) return false;
    for (const std::string& w : warnings)
        std::fprintf(stderr, "lunagrove: warning: %s\n", formats::printable(w).c_str());
    return true;
}

}  // namespace host
