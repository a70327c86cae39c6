// --music-only on a terminal: where the tune stands (order, line, time) on one line of
// standard error, rewritten as it plays. Nothing is written when standard error is not
// a terminal, so recorded output stays as it was.
#pragma once

#include <string>

#include "pc/emu/machine.h"

namespace host {

// "order 3 of 12, line 17, 0:42" at virtual time `t`.
std::string music_status_text(emu::Nanos t);

class MusicStatusLine {
public:
    MusicStatusLine();
    ~MusicStatusLine();  // clears the line
    // From the machine's thread (the frame observer): rewrites the line when it changed.
    void update(emu::Nanos t);

private:
    bool enabled_;
    std::string shown_;
};

}  // namespace host
