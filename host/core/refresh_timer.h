// When the window's loop next looks for a refresh to present: once a display refresh.
// Without a vertical sync it keeps the display's cadence on the steady clock (what the
// loop does between the moments, such as handling events, does not move them); a
// present that waited for the sync aligns the next moment to it, a little before the
// next sync, so the refresh picked is the one that will be on screen then.
#pragma once

#include <chrono>

namespace host {

class RefreshTimer {
public:
    using Clock = std::chrono::steady_clock;
    // How long before the expected sync the loop looks.
    static constexpr Clock::duration kLead = std::chrono::milliseconds(2);

    RefreshTimer(Clock::duration period, Clock::time_point start) : period_(period), next_(start) {}

    bool due(Clock::time_point now) const { return now >= next_; }
    Clock::time_point next() const { return next_; }
    // The look started at `before` and ended at `after`; `presented` when it presented.
    void done(Clock::time_point before, Clock::time_point after, bool presented);

private:
    Clock::duration period_;
    Clock::time_point next_;
};

}  // namespace host
