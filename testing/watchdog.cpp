#include "testing/watchdog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace testkit {

namespace {

struct Watched {
    std::mutex mutex;
    std::string what = "the program";
    ULONGLONG since = 0;  // the tick of the last start or progress
};

Watched& TheWatched() {
    static Watched watched;
    return watched;
}

std::atomic<Watchdog*> current{nullptr};

}  // namespace

Watchdog::Watchdog(unsigned seconds) : seconds_(seconds) {
    {
        Watched& watched = TheWatched();
        std::lock_guard<std::mutex> lock(watched.mutex);
        watched.what = "the program";
        watched.since = ::GetTickCount64();
    }
    current = this;
    stop_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = ::CreateThread(nullptr, 0, &Watchdog::Run, this, 0, nullptr);
}

Watchdog::~Watchdog() {
    current = nullptr;
    ::SetEvent(stop_);
    ::WaitForSingleObject(thread_, INFINITE);
    ::CloseHandle(thread_);
    ::CloseHandle(stop_);
}

void Watchdog::Arm(const std::string& what) {
    if (!current) return;
    Watched& watched = TheWatched();
    std::lock_guard<std::mutex> lock(watched.mutex);
    watched.what = what;
    watched.since = ::GetTickCount64();
}

void Watchdog::Progress() {
    if (!current) return;
    Watched& watched = TheWatched();
    std::lock_guard<std::mutex> lock(watched.mutex);
    watched.since = ::GetTickCount64();
}

DWORD WINAPI Watchdog::Run(void* self) {
    auto* dog = static_cast<Watchdog*>(self);
    const ULONGLONG limit = static_cast<ULONGLONG>(dog->seconds_) * 1000;
    for (;;) {
        std::string what;
        ULONGLONG left = 0;
        {
            Watched& watched = TheWatched();
            std::lock_guard<std::mutex> lock(watched.mutex);
            const ULONGLONG quiet = ::GetTickCount64() - watched.since;
            what = watched.what;
            left = quiet >= limit ? 0 : limit - quiet;
        }
        if (left == 0) {
            std::fprintf(stderr, "\nwatchdog: %s made no progress for %u seconds; ending the program\n", what.c_str(),
                         dog->seconds_);
            std::fflush(stderr);
            ::TerminateJobObject(ChildJob(), 3);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
        if (::WaitForSingleObject(dog->stop_, static_cast<DWORD>(left > 1000 ? 1000 : left)) != WAIT_TIMEOUT) return 0;
    }
}

HANDLE ChildJob() {
    static const HANDLE job = [] {
        const HANDLE made = ::CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (made) ::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return made;
    }();
    return job;
}

bool StartChild(std::string command, PROCESS_INFORMATION& started) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                          &startup, &started)) {
        return false;
    }
    if (!ChildJob() || !::AssignProcessToJobObject(ChildJob(), started.hProcess)) {
        ::TerminateProcess(started.hProcess, 9);
        ::WaitForSingleObject(started.hProcess, INFINITE);
        ::CloseHandle(started.hThread);
        ::CloseHandle(started.hProcess);
        return false;
    }
    ::ResumeThread(started.hThread);
    return true;
}

}  // namespace testkit
