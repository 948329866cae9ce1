// The clock seam: where the library reads the current time and waits. The system clock is
// the default; tests install a fake through ScopedClock so that retries never really sleep.
#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1 January 1970 UTC.
    virtual int64_t NowUtcSeconds() = 0;
    virtual void SleepMs(unsigned milliseconds) = 0;
};

// The clock in use (the system clock unless a ScopedClock is active).
Clock& CurrentClock();
Clock& SystemClock();

// Installs a clock for the life of this object and puts the previous one back after.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};
