/*
 * Writes selected port accesses to a text file, one line each. Until open has succeeded, write
 * does nothing; after that it filters by ranges_ and formats through trace_line, and close reports
 * whether the output was written.
 */
#include "host/trace.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace host {

std::string trace_line(const emu::PortAccess& access) {
    char line[64];
    // An 8-bit access keeps only its low byte, so a value of 1234h prints as 34.
    std::snprintf(line, sizeof line, access.width == 16 ? "%" PRIu64 " %04X %s %04X" : "%" PRIu64 " %04X %s %02X",
                  static_cast<uint64_t>(access.time / 1000), access.port, access.is_out ? "out" : "in",
                  access.width == 16 ? access.value : access.value & 0xFF);
    return line;
}

// An empty list selects every port; otherwise both ends of a range belong to it.
bool trace_selects(const std::vector<PortRange>& ranges, uint16_t port) {
    if (ranges.empty()) return true;
    for (const PortRange& range : ranges)
        if (port >= range.first && port <= range.last) return true;
    return false;
}

bool TraceWriter::open(const std::string& path, std::vector<PortRange> ranges, std::string* error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    // Traces run to millions of lines; a large buffer keeps the writes cheap.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    ranges_ = std::move(ranges);
    return true;
}

void TraceWriter::write(const emu::PortAccess& access) {
    if (!file_ || !trace_selects(ranges_, access.port)) return;
    std::string line = trace_line(access);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
}

bool TraceWriter::close() {
    if (!file_) return true;
    // The error flag has to be read before fclose ends the stream. fclose can fail too, as it
    // flushes what the buffer still holds.
    bool ok = std::ferror(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

TraceWriter::~TraceWriter() { close(); }

}  // namespace host
