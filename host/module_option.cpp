#include "host/module_option.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "formats/rad_file.h"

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the module " + path + ": " + std::strerror(errno);
        return false;
    }
    // One byte past the format's largest size is enough to refuse a file.
    constexpr std::streamsize kMost = 0x10000;
    bytes->resize(kMost);
    in.read(reinterpret_cast<char*>(bytes->data()), kMost);
    if (in.bad()) {
        *error = "cannot read the module " + path + ": " + std::strerror(errno);
        return false;
    }
    bytes->resize(static_cast<size_t>(in.gcount()));
    *error = module_check(*bytes, "module " + path);
    return error->empty();
}

}  // namespace host
