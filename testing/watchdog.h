// Watchdog: ends a test program that hangs (a dialog nobody answers, a wait that never ends)
// with a clear message instead of letting it block the test run.
#pragma once

#include <windows.h>

namespace testkit {

class Watchdog {
public:
    static constexpr unsigned kDefaultSeconds = 420;

    explicit Watchdog(unsigned seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static DWORD WINAPI Run(void* self);
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
    unsigned seconds_;
};

}  // namespace testkit
