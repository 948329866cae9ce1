#include "testing/watchdog.h"

#include <cstdio>

namespace testkit {

Watchdog::Watchdog(unsigned seconds) : seconds_(seconds) {
    stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &Watchdog::Run, this, 0, nullptr);
}

Watchdog::~Watchdog() {
    SetEvent(stop_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(stop_);
}

DWORD WINAPI Watchdog::Run(void* self) {
    auto* dog = static_cast<Watchdog*>(self);
    if (WaitForSingleObject(dog->stop_, dog->seconds_ * 1000) == WAIT_TIMEOUT) {
        std::fprintf(stderr, "\nwatchdog: the program hung for %u seconds; ending it\n", dog->seconds_);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
}

}  // namespace testkit
