#include "host/core/content_option.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "formats/content_image.h"
#include "host/core/options.h"
#include "host/core/wait_io.h"
#include "formats/content/content_compile.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_command;

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

std::string content_stock_dir() {
    std::error_code error;
    const fs::path program = fs::canonical("/proc/self/exe", error);
    const fs::path beside = program.parent_path().parent_path() / "share" / "lunagrove" / "content";
    // A program anywhere in its build folder (a test's lies deeper than bin/) takes the
    // data the build staged there.
    const std::string build = LUNAGROVE_BUILD_DIR;
    if (!fs::is_directory(beside, error) && program.string().rfind(build + "/", 0) == 0)
        return build + "/share/lunagrove/content";
    return beside.string();
}

bool content_read(const std::string& path, std::vector<uint8_t>* image, std::string* error) {
    std::error_code fs_error;
    if (fs::is_directory(path, fs_error)) {
        const std::string stock = content_stock_dir();
        if (!fs::is_directory(stock, fs_error)) {
            *error = stock +
                     ": data: the stock content folder is not beside the program (install it with its share/lunagrove)";
            return false;
        }
        auto compiled = assettools::content_compile(path, stock, *error);
        if (!compiled) return false;
        *image = std::move(*compiled);
        return true;
    }
    // One byte past the largest image is enough to refuse a file.
    if (!wait_read_all(path, ContentImageCapacity, image)) {
        *error = errno == EINTR ? std::string() : "cannot read the content " + path + ": " + std::strerror(errno);
        return false;
    }
    *error = formats::content_image_error(*image, path);
    return error->empty();
}

void content_remember_command(int argc, char** argv) { g_command.assign(argv, argv + argc); }

std::string content_reload(const Options& options) {
    std::error_code fs_error;
    if (options.content.empty() || !fs::is_directory(options.content, fs_error))
        return "F5 reloads a content folder (--content DIR)";
    if (!options.capture_dir.empty() || !options.video_file.empty() || !options.trace_file.empty() ||
        !options.vgm_file.empty())
        return "F5 reloads only a run that records nothing";
    std::vector<uint8_t> image;
    std::string error;
    if (!content_read(options.content, &image, &error)) return first_line(error);
    std::vector<char*> argv;
    for (std::string& word : g_command) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The new start finds the signals as a shell leaves them (this one blocks the ending
    // ones for its signal thread, and a mask outlives exec).
    sigset_t none, kept;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, &kept);
    if (argv.size() > 1) execv("/proc/self/exe", argv.data());
    const std::string why = std::strerror(errno);
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    return "cannot start again: " + why;
}

}  // namespace host
