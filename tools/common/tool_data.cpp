#include "tools/common/tool_data.h"

#include <filesystem>

#include "tools/common/tool_error.h"

namespace assettools {

namespace fs = std::filesystem;

std::string tool_data_dir_of(const std::string& program) {
    std::error_code error;
    fs::path real = fs::canonical(program, error);
    if (error) real = program;
    const fs::path data = real.parent_path().parent_path() / "share" / "lunagrove";
    if (!fs::is_directory(data / "content", error))
        throw ToolError(data.string(), "data",
                        "the kit's data is not there (install the kit with its share/lunagrove)");
    return data.string();
}

std::string tool_data_dir() { return tool_data_dir_of("/proc/self/exe"); }

}  // namespace assettools
