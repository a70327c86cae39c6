#include "host/core/refresh_timer.h"

namespace host {

void RefreshTimer::done(Clock::time_point before, Clock::time_point after, bool presented) {
    next_ += period_;
    // A present that took over half a period waited for the sync, which came at `after`.
    if (presented && after - before > period_ / 2) next_ = after + period_ - kLead;
    // Far behind (a stall): count from now rather than look again and again at once.
    if (next_ < after) next_ = after;
}

}  // namespace host
