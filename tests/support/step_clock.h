// A fake clock that, once armed, runs a step at a given sleep: the moment another program lets
// go of a file that a retried open waits for.
#pragma once

#include <functional>
#include <utility>

#include "testing/fake_clock.h"

namespace testkit {

class StepClock : public FakeClock {
public:
    void SleepMs(unsigned milliseconds) override {
        FakeClock::SleepMs(milliseconds);
        if (step_ && --sleepsLeft_ == 0) std::exchange(step_, {})();
    }
    // Runs `step` at the `sleeps`th sleep from now.
    void At(int sleeps, std::function<void()> step) {
        sleepsLeft_ = sleeps;
        step_ = std::move(step);
    }

private:
    int sleepsLeft_ = 0;
    std::function<void()> step_;
};

}  // namespace testkit
