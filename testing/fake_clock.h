// FakeClock: a clock for tests. Time stands still until a test moves it or the code under
// test sleeps; every sleep is recorded and returns at once.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/clock.h"

namespace testkit {

class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t nowUtcSeconds = 1700000000) : nowMs_(nowUtcSeconds * 1000) {}

    int64_t NowUtcSeconds() override { return nowMs_ / 1000; }
    void SleepMs(unsigned milliseconds) override {
        sleeps_.push_back(milliseconds);
        nowMs_ += milliseconds;
    }

    void Set(int64_t utcSeconds) { nowMs_ = utcSeconds * 1000; }
    void Advance(int64_t milliseconds) { nowMs_ += milliseconds; }
    const std::vector<unsigned>& Sleeps() const { return sleeps_; }

private:
    int64_t nowMs_;
    std::vector<unsigned> sleeps_;
};

}  // namespace testkit
