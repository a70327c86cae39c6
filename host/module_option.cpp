#include "host/module_option.h"

#include <cerrno>
#include <cstring>

#include "formats/rad_file.h"
#include "host/wait_io.h"

namespace host {

std::string module_check(const std::vector<uint8_t>& bytes, const std::string& name) {
    try {
        formats::rad_read(bytes);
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
    *error = module_check(*bytes, "module " + path);
    return error->empty();
}

}  // namespace host
