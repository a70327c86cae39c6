// The tools' outputs, and the C++ source that they emit: plain constant arrays. Sources
// are read through formats/content/source_read.h, which remembers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/content/source_read.h"

namespace assettools {

// The one output path of every tool: `content` for `path`, put in place when the tool
// has succeeded (at once outside run_tool). A regular file (also through a link) or a
// new name gets a temporary file beside it, renamed onto it at the end with the old
// file's owner and mode; a device or FIFO is written directly and never removed or
// replaced. Refused at once (ToolError, exit code 2) when `path` is one of the files
// read or another output; a folder or a missing folder is refused as it is named.
void write_file(const std::string& path, const std::string& content);
// Puts every file written so far in place now, for a tool that reports refusals and
// still keeps its output (the kit's preview sheet).
void files_commit();
// A folder the tool made for its outputs: removed again (when empty) if the tool fails.
void folder_made(const std::string& path);

// "const uint8_t Name[N] = {...};" with the given declaration and values.
std::string cpp_array(const std::string& declaration, const std::vector<unsigned>& values);
std::string cpp_array(const std::string& declaration, const std::vector<uint8_t>& values);
// The opening of a generated source: a note that it is generated, and its includes.
std::string cpp_preamble(const std::string& source_name);

// Runs a tool's main body; a ToolError or any other failure prints one line and gives 1
// (2 for an output that clashes with an input or another output).
// The files written take their places only when the body returns 0; otherwise none is left.
int run_tool(int (*body)(int, char**), int argc, char** argv);

}  // namespace assettools
