/*
 * Runs a background thread that ends the whole test process, along with its job of child
 * processes, when the shared deadline is not renewed in time or when the parent that launched this
 * process goes away. Arm and Progress renew the deadline through static calls under a mutex, and
 * do nothing unless a Watchdog exists at that moment. Run checks the deadline at least once a
 * second while waiting on the stop event and the parent's handle. StartChild passes its own id to
 * children through an environment variable, which OpenTheParent reads and then clears.
 */
#include "testing/watchdog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace testkit {

namespace {

// Kept in a function-local static so the static Arm and Progress can reach it without an instance;
// the Run thread reads it under the same mutex.
struct Watched {
    std::mutex mutex;
    std::string what = "the program";
    ULONGLONG since = 0;  // the tick of the last start or progress
};

Watched& TheWatched() {
    static Watched watched;
    return watched;
}

// Set by the constructor and cleared first in the destructor, so Arm and Progress become no-ops
// before the thread stops.
std::atomic<Watchdog*> current{nullptr};

// The process that started this one by StartChild (the variable is cleared, so that this
// program's own children do not take it for theirs); null when none did. A parent that can no
// longer be opened has ended: then the returned handle is INVALID_HANDLE_VALUE.
HANDLE OpenTheParent() {
    char pid[16] = {};
    // A result of 0 means the variable is unset. A result at or above the buffer size is the
    // length it would need, and that is treated as no parent too.
    const DWORD n = ::GetEnvironmentVariableA(kParentVariable, pid, sizeof pid);
    if (n == 0 || n >= sizeof pid) return nullptr;
    ::SetEnvironmentVariableA(kParentVariable, nullptr);
    // If OpenProcess fails, the parent is taken to have ended.
    const HANDLE parent = ::OpenProcess(SYNCHRONIZE, FALSE, std::strtoul(pid, nullptr, 10));
    return parent ? parent : INVALID_HANDLE_VALUE;
}

// The job is killed first so the children go before this process does. `why` is a printf format
// that takes `what` and `seconds`.
[[noreturn]] void EndThisProgram(const char* why, const std::string& what, unsigned seconds) {
    std::fprintf(stderr, why, what.c_str(), seconds);
    std::fflush(stderr);
    ::TerminateJobObject(ChildJob(), 3);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    // TerminateProcess on the current process does not come back, and this loop keeps the function
    // from returning for [[noreturn]].
    for (;;) ::Sleep(INFINITE);
}

}  // namespace

Watchdog::Watchdog(unsigned seconds) : seconds_(seconds) {
    {
        Watched& watched = TheWatched();
        std::lock_guard<std::mutex> lock(watched.mutex);
        watched.what = "the program";
        // The deadline starts counting at construction, under the generic name until Arm gives a
        // test's name.
        watched.since = ::GetTickCount64();
    }
    current = this;
    // A child whose parent has already gone ends here, before it starts any work.
    parent_ = OpenTheParent();
    if (parent_ == INVALID_HANDLE_VALUE)
        EndThisProgram("\nwatchdog: %s started after its parent ended\n", "the program", 0);
    // A manual-reset event stays signalled once set, so Run sees it on any later wait.
    stop_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = ::CreateThread(nullptr, 0, &Watchdog::Run, this, 0, nullptr);
}

Watchdog::~Watchdog() {
    current = nullptr;
    ::SetEvent(stop_);
    ::WaitForSingleObject(thread_, INFINITE);
    ::CloseHandle(thread_);
    ::CloseHandle(stop_);
    // parent_ is null when there was no parent. An INVALID_HANDLE_VALUE never reaches here,
    // because the constructor ended the program in that case.
    if (parent_) ::CloseHandle(parent_);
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
    // Seconds become milliseconds to match GetTickCount64; for example, 300 becomes 300000.
    const ULONGLONG limit = static_cast<ULONGLONG>(dog->seconds_) * 1000;
    for (;;) {
        std::string what;
        ULONGLONG left = 0;
        {
            Watched& watched = TheWatched();
            std::lock_guard<std::mutex> lock(watched.mutex);
            // For example, with `since` at 10000 and now at 250000, quiet is 240000 and 60000 ms
            // remain out of 300000.
            const ULONGLONG quiet = ::GetTickCount64() - watched.since;
            what = watched.what;
            left = quiet >= limit ? 0 : limit - quiet;
        }
        if (left == 0) {
            EndThisProgram("\nwatchdog: %s made no progress for %u seconds; ending the program\n", what, dog->seconds_);
        }
        const HANDLE waits[] = {dog->stop_, dog->parent_};
        const DWORD woken =
            ::WaitForMultipleObjects(dog->parent_ ? 2 : 1, waits, FALSE, static_cast<DWORD>(left > 1000 ? 1000 : left));
        // The second handle is the parent; it becomes signalled when that process ends.
        if (woken == WAIT_OBJECT_0 + 1) {
            EndThisProgram("\nwatchdog: the parent of %s ended; ending the program\n", what, 0);
        }
        // The stop event, or a failed wait, ends the thread.
        if (woken != WAIT_TIMEOUT) return 0;
    }
}

HANDLE ChildJob() {
    // Made once, on the first call. With KILL_ON_JOB_CLOSE, every process in the job is ended when
    // the last handle to the job closes, which happens when this process ends.
    static const HANDLE job = [] {
        const HANDLE made = ::CreateJobObjectA(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (made) ::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return made;
    }();
    return job;
}

// `command` is taken by value because CreateProcessA needs a writable command-line buffer.
bool StartChild(std::string command, PROCESS_INFORMATION& started) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The child's watchdog ends it when this program ends, however it ends: even where the job
    // does not take the child down with it.
    ::SetEnvironmentVariableA(kParentVariable, std::to_string(::GetCurrentProcessId()).c_str());
    // With no environment block given, the child inherits this process's environment, variable
    // included. CREATE_SUSPENDED keeps the child from running before it has joined the job.
    const bool created = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                          nullptr, &startup, &started) != 0;
    ::SetEnvironmentVariableA(kParentVariable, nullptr);
    if (!created) return false;
    // A child that cannot join the job is killed and waited for, and its handles are closed, so no
    // process is left outside the job.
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
