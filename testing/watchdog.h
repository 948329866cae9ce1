// Watchdog: ends a test program whose running test makes no progress for a while (a dialog nobody
// answers, a wait that never ends) with a message naming the test, instead of letting it block
// the test run; the program's child processes end with it. A test that runs long by design calls
// Progress now and then (after each stop of StopEverywhere, each round of a kill test), and so is
// given as long as it keeps going; every stop a test sets (WriteCut::StopAt) counts as progress.
#pragma once

#include <windows.h>

#include <string>

namespace testkit {

class Watchdog {
public:
    // A test that makes no progress for this long is taken as hung: far more than any one step of
    // a test takes on a machine busy with twice as many processes as cores, well under CTest's
    // 600 s for a whole program.
    static constexpr unsigned kDefaultSeconds = 300;

    // Watches the program from now on, for "the program" until Arm names what runs.
    explicit Watchdog(unsigned seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // `what` (a test's name) runs from now on: its deadline starts now. No-op without a watchdog.
    static void Arm(const std::string& what);
    // What runs made progress: its deadline starts again now. No-op without a watchdog.
    static void Progress();

private:
    static DWORD WINAPI Run(void* self);
    HANDLE parent_ = nullptr;  // the process that started this one by StartChild, if one did
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
    unsigned seconds_;
};

// The job that the test program's child processes join (the writers a kill test kills): they
// cannot outlive the program, and the watchdog ends them with it.
HANDLE ChildJob();

// The environment variable that tells a child started by StartChild which process started it (by
// its id): the child's watchdog ends it when that process ends.
constexpr char kParentVariable[] = "DORVANE_TEST_PARENT";

// Starts `command` as a child process in ChildJob, suspended until it has joined; false when it
// could not be started. A child that runs a watchdog also ends as soon as this program ends.
bool StartChild(std::string command, PROCESS_INFORMATION& started);

}  // namespace testkit
