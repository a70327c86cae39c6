// The window loop's moments against simulated displays: with and without a vertical
// sync, with events waking the loop in between, and after a stall.
#include "host/core/refresh_timer.h"

#include <gtest/gtest.h>

namespace {

using Clock = host::RefreshTimer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const Clock::duration kPeriod = microseconds(16'667);

TEST(RefreshTimer, WithoutSyncTheCadenceIsTheDisplaysWhateverTheEventsAndTheDrawing) {
    const Clock::time_point start{};
    host::RefreshTimer timer(kPeriod, start);
    int looks = 0;
    // 1 s of a loop woken every 3 ms by events; each look draws for 4 ms.
    for (Clock::time_point now = start; now < start + milliseconds(1000); now += milliseconds(3)) {
        if (!timer.due(now)) continue;
        ++looks;
        timer.done(now, now + milliseconds(4), true);
    }
    EXPECT_NEAR(looks, 60, 1);
}

TEST(RefreshTimer, APresentThatWaitsForTheSyncAlignsTheNextLookJustBeforeTheNextSync) {
    const Clock::time_point start{};
    host::RefreshTimer timer(kPeriod, start);
    const Clock::time_point sync = start + milliseconds(15);  // the present returned at the sync
    timer.done(start, sync, true);
    EXPECT_EQ(timer.next(), sync + kPeriod - host::RefreshTimer::kLead);
    // Nothing to present: the cadence goes on from there.
    Clock::time_point look = timer.next();
    timer.done(look, look + microseconds(50), false);
    EXPECT_EQ(timer.next(), look + kPeriod);
}

TEST(RefreshTimer, AfterAStallItLooksOnceAndThenKeepsTheCadence) {
    const Clock::time_point start{};
    host::RefreshTimer timer(kPeriod, start);
    const Clock::time_point late = start + milliseconds(500);
    timer.done(late, late + milliseconds(1), true);
    EXPECT_EQ(timer.next(), late + milliseconds(1));
    timer.done(timer.next(), timer.next() + milliseconds(1), true);
    EXPECT_EQ(timer.next(), late + milliseconds(1) + kPeriod);
}

}  // namespace
