// The port trace: one line per port access, "<us> <port> in|out <value>".
#pragma once

#include <string>
#include <vector>

#include "host/core/options.h"
#include "host/record/out_file.h"
#include "pc/emu/machine.h"

namespace host {

// "1234 03DA in 09": virtual time in whole microseconds, the port as 4 hex digits, the
// direction, the value as 2 hex digits for a byte access and 4 for a word.
std::string trace_line(const emu::PortAccess& access);

// True when `port` lies in one of `ranges`, or when there are none.
bool trace_selects(const std::vector<PortRange>& ranges, uint16_t port);

class TraceWriter {
public:
    // Opens `path` as a recording (see OutFile); false with `error` set when it cannot
    // be written.
    bool open(const std::string& path, std::vector<PortRange> ranges, std::string* error);
    // False from the first failed write on (file().failure() says why).
    bool write(const emu::PortAccess& access);
    bool close(std::string* error) { return file_.close(error); }
    bool commit(std::string* error) { return file_.commit(error); }
    void file_undo() { file_.undo(); }
    void file_settle() { file_.settle(); }
    void discard() { file_.discard(); }
    const OutFile& file() const { return file_; }

private:
    OutFile file_;
    std::vector<PortRange> ranges_;
};

}  // namespace host
