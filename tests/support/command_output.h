// What a shell command line writes to stdout, read whole through popen ("" when it
// cannot be started); its exit status is not looked at. For the tests that read the
// output of ffprobe, ffmpeg, ImageMagick or objdump.
#pragma once

#include <cstdio>
#include <string>

namespace support {

inline std::string command_output(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace support
