/*
 * Finds the kit's data folder and the show's program from the running program's resolved path. The
 * installed layout is tried first, then the build folder for a program under LUNAGROVE_BUILD_DIR.
 * Each search ends in a ToolError when neither place has what it wants.
 */
#include "tools/common/tool_data.h"

#include <filesystem>

#include "tools/common/tool_error.h"

namespace assettools {

namespace fs = std::filesystem;

std::string tool_data_dir_of(const std::string& program) {
    std::error_code error;
    fs::path real = fs::canonical(program, error);
    if (error) real = program;
    // For /opt/bin/tool this gives /opt/share/lunagrove; links were resolved above, so a linked
    // tool still finds its own prefix.
    fs::path data = real.parent_path().parent_path() / "share" / "lunagrove";
    // A program anywhere in its build folder takes the data the build staged there.
    const std::string build = LUNAGROVE_BUILD_DIR;
    // rfind at position 0 is a prefix test, and the added slash keeps /b/out2 from counting as
    // inside /b/out.
    if (!fs::is_directory(data / "content", error) && real.string().rfind(build + "/", 0) == 0)
        data = fs::path(build) / "share" / "lunagrove";
    if (!fs::is_directory(data / "content", error))
        throw ToolError(data.string(), "data",
                        "the kit's data is not there (install the kit with its share/lunagrove)");
    return data.string();
}

std::string tool_data_dir() { return tool_data_dir_of("/proc/self/exe"); }

std::string tool_show_program() {
    std::error_code error;
    const fs::path self = fs::canonical("/proc/self/exe", error);
    fs::path program = self.parent_path() / "lunagrove";
    const std::string build = LUNAGROVE_BUILD_DIR;
    if (!fs::is_regular_file(program, error) && self.string().rfind(build + "/", 0) == 0)
        program = fs::path(build) / "host" / "lunagrove";
    if (!fs::is_regular_file(program, error))
        throw ToolError(program.string(), "program", "the show's program is not beside the kit (install both)");
    return program.string();
}

}  // namespace assettools
