/*
 * CurrentClock returns the clock installed by the innermost live ScopedClock, else one static
 * WindowsClock that reads the system time and really sleeps.
 */
#include "classlib/clock.h"

#include <windows.h>

#include "classlib/ctime.h"

namespace {

class WindowsClock final : public Clock {
public:
    int64_t NowUtcSeconds() override {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        return FileTimeToUnixSeconds(ft);
    }
    void SleepMs(unsigned milliseconds) override { Sleep(milliseconds); }
};

Clock* g_clock = nullptr;

}  // namespace

Clock& SystemClock() {
    static WindowsClock clock;
    return clock;
}

Clock& CurrentClock() { return g_clock ? *g_clock : SystemClock(); }

// Saves the override in place before this one, so nested scopes put the clocks back in reverse
// order.
ScopedClock::ScopedClock(Clock& clock) : previous_(g_clock) { g_clock = &clock; }
ScopedClock::~ScopedClock() { g_clock = previous_; }
