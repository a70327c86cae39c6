/*
 * Turns port accesses into text lines and writes those whose port is selected to the trace's
 * output file. Write errors are held by that file, not here, and the first one stops the tracing
 * for good.
 */
#include "host/record/trace.h"

#include <cinttypes>
#include <cstdio>

namespace host {

std::string trace_line(const emu::PortAccess& access) {
    char line[64];
    // The longest line, with a 20-digit time, is 34 characters and fits. Times are cut from
    // nanoseconds: 1234567 prints as 1234.
    std::snprintf(line, sizeof line, access.width == 16 ? "%" PRIu64 " %04X %s %04X" : "%" PRIu64 " %04X %s %02X",
                  static_cast<uint64_t>(access.time / 1000), access.port, access.is_out ? "out" : "in",
                  access.width == 16 ? access.value : access.value & 0xFF);
    return line;
}

bool trace_selects(const std::vector<PortRange>& ranges, uint16_t port) {
    if (ranges.empty()) return true;
    for (const PortRange& range : ranges)
        if (port >= range.first && port <= range.last) return true;
    return false;
}

bool TraceWriter::open(const std::string& path, std::vector<PortRange> ranges, std::string* error) {
    if (!file_.open(path, "the trace file", false, error)) return false;
    ranges_ = std::move(ranges);
    return true;
}

bool TraceWriter::write(const emu::PortAccess& access) {
    // A trace that was never opened counts as success; a failed one keeps returning false without
    // another write.
    if (!file_.is_open() || file_.failed()) return !file_.failed();
    if (!trace_selects(ranges_, access.port)) return true;
    std::string line = trace_line(access);
    line += '\n';
    return file_.wrote(std::fwrite(line.data(), 1, line.size(), file_.stream()) == line.size());
}

}  // namespace host
