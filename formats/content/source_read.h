// Reading a content folder's sources: bounded, regular files only, each remembered so
// that no output of the same program can replace one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/out_target.h"

namespace assettools {

// The largest source read; every source of the intro is far below it.
constexpr size_t SourceLimit = 16 << 20;

// A source: a regular file (also through a link) of at most SourceLimit bytes, refused
// (ToolError) otherwise, so a FIFO or a device never keeps a program waiting.
std::vector<uint8_t> read_binary_file(const std::string& path);
// The same, less a UTF-8 byte-order mark at its start.
std::string read_text_file(const std::string& path);

// A path named on a command line, as a folder (`folder`) or a file to read: "" when it
// is one, else the one line that says what it is instead ("PATH: no such file or
// folder", "PATH: is a file, not a folder", "PATH: is a folder, not a file", "PATH:
// cannot be read (REASON)").
std::string path_refusal(const std::string& path, bool folder);
// The same, thrown (ToolError) when it is not a folder that can be read.
void folder_check(const std::string& path);

// Every source read so far, by device and inode.
const std::vector<formats::OutTarget>& sources_read();

// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string> split_lines(const std::string& text);

// One character of a line as a text editor counts them: a UTF-8 sequence, or a byte that
// is not part of one (`utf8` false), so that a place names the column the file shows.
struct SourceChar {
    char32_t code;  // the code point, or the byte
    bool utf8;
    std::string bytes;
};
std::vector<SourceChar> source_characters(const std::string& line);

}  // namespace assettools
