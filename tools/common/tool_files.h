// File access and the C++ source that the tools emit: plain constant arrays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

std::string read_text_file(const std::string& path);
std::vector<uint8_t> read_binary_file(const std::string& path);
// Writes `content` to a temporary file beside `path` (every write, the flush and the
// close checked); run_tool puts the files in place when the tool succeeds.
void write_file(const std::string& path, const std::string& content);
// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> split_lines(const std::string& text);

// "const uint8_t Name[N] = {...};" with the given declaration and values.
std::string cpp_array(const std::string& declaration, const std::vector<unsigned>& values);
std::string cpp_array(const std::string& declaration, const std::vector<uint8_t>& values);
// The opening of a generated source: a note that it is generated, and its includes.
std::string cpp_preamble(const std::string& source_name);

// Runs a tool's main body; a ToolError or any other failure prints one line and gives 1.
// The files written take their places only when the body returns 0; otherwise none is left.
int run_tool(int (*body)(int, char**), int argc, char** argv);

}  // namespace assettools
