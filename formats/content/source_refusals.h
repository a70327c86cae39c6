// The refusals of the content sources, kept in the order they are found. A source's
// reader goes on past a refused line, cell, glyph or entry wherever the rest of the file
// can still be read, so that one run names every fault it can; a fault past which
// nothing more can be read ends the reading, the ones found before it kept.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace assettools {

class SourceRefusals {
public:
    // The most lines kept of one file; past them one line says how many more there were,
    // so that a file that is wrong throughout does not flood the terminal.
    static constexpr size_t FileMost = 50;
    // Past this many refusals of one run the readers stop: a file that is wrong
    // throughout (16 MB of it) is not read to its end for lines no one sees.
    static constexpr size_t ReadMost = 10000;

    // "<file>: <place>: <rule>".
    void add(const std::string& file, const std::string& place, const std::string& rule);
    // A line already made that refuses `file`.
    void add_line(const std::string& file, const std::string& line);
    // Runs `read`; a refusal it throws (ToolError, RadError...) is added as `file`'s last.
    void attempt(const std::string& file, const std::function<void()>& read);

    size_t count() const { return count_; }  // every refusal added, kept or not
    bool empty() const { return count_ == 0; }
    bool enough() const { return count_ >= ReadMost; }
    // The lines kept, then "<file>: and N more refusals" for each file past the most
    // ("... (the reading stopped there)" once there were enough).
    std::vector<std::string> lines() const;
    // Throws the first refusal (ToolError), for a caller that takes one line only.
    void throw_first() const;

private:
    struct FileCount {
        std::string file;
        size_t count;
    };
    std::vector<std::string> kept_;
    std::vector<FileCount> files_;
    size_t count_ = 0;
};

}  // namespace assettools
