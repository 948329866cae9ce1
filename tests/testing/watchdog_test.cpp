// Watchdog: a test that makes no progress is ended with a message naming it and a failing exit
// code, and the program's child processes end with it; a test that keeps making progress runs on
// however long it takes; a program that finishes in time is left alone; a child ends when the
// program that started it ends. Each case runs in a child
// process of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testing/temp_folder.h"
#include "testing/watchdog.h"

namespace {

constexpr char kChildVariable[] = "DORVANE_WATCHDOG_CHILD";

TEST(WatchdogDeathTest, EndsATestThatMakesNoProgressAndNamesIt) {
    EXPECT_EXIT(
        {
            testkit::Watchdog watchdog(1);
            testkit::Watchdog::Arm("Suite.Hanging");
            Sleep(60000);  // a wait that never ends, as far as the watchdog can tell
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "watchdog: Suite.Hanging made no progress for 1 seconds; ending the program");
}

TEST(WatchdogDeathTest, ATestThatKeepsMakingProgressRunsOn) {
    EXPECT_EXIT(
        {
            testkit::Watchdog watchdog(3);
            testkit::Watchdog::Arm("Suite.Long");
            for (int step = 0; step < 140; ++step) {  // about twice the watchdog's time in all
                Sleep(50);
                testkit::Watchdog::Progress();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WatchdogDeathTest, AProgramThatEndsItsWorkInTimeIsLeftAlone) {
    EXPECT_EXIT(
        {
            { testkit::Watchdog watchdog(1); }
            Sleep(2500);  // well past the watchdog's time: a stopped watchdog no longer acts
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The file where the child of the cases below writes its process id, named to it through the
// environment. A death test's statement runs in a new run of its test: it takes the file named
// already; the first run makes it in `folder`.
std::string ChildPidFile(std::optional<testkit::TempFolder>& folder) {
    const char* named = std::getenv(kChildVariable);
    if (!named) folder.emplace();
    const std::string pidFile = named ? named : folder->File("child.pid");
    SetEnvironmentVariableA(kChildVariable, pidFile.c_str());
    return pidFile;
}

// Expects the child that wrote `pidFile` to end within a minute: its own watchdog would end it only
// after minutes.
void ExpectTheChildEnds(const std::string& pidFile, const char* otherwise) {
    SetEnvironmentVariableA(kChildVariable, nullptr);
    const std::string pid = testkit::ReadFileBytes(pidFile);
    ASSERT_FALSE(pid.empty()) << "the child never ran";
    const HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)));
    if (child) {
        EXPECT_EQ(WaitForSingleObject(child, 60000), WAIT_OBJECT_0) << otherwise;
        CloseHandle(child);
    }
}

// The child of the cases below: waits to be ended.
TEST(WatchdogChild, WaitsToBeEnded) {
    const char* pidFile = std::getenv(kChildVariable);
    if (!pidFile) GTEST_SKIP() << "run by TheChildrenOfAHungProgramEndWithIt";
    ASSERT_TRUE(testkit::WriteFileBytes(pidFile, std::to_string(GetCurrentProcessId())));
    Sleep(INFINITE);
}

TEST(WatchdogDeathTest, TheChildrenOfAHungProgramEndWithIt) {
    std::optional<testkit::TempFolder> folder;
    const std::string pidFile = ChildPidFile(folder);
    EXPECT_EXIT(
        {
            testkit::Watchdog watchdog(2);
            char self[MAX_PATH] = {};
            GetModuleFileNameA(nullptr, self, MAX_PATH);
            PROCESS_INFORMATION child{};
            if (!testkit::StartChild(std::string("\"") + self + "\" --gtest_filter=WatchdogChild.WaitsToBeEnded",
                                     child)) {
                std::exit(1);
            }
            while (!testkit::PathExists(pidFile)) Sleep(10);  // the child runs
            Sleep(60000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "made no progress");
    ExpectTheChildEnds(pidFile, "the child outlived the program");
}

TEST(WatchdogDeathTest, AChildEndsWhenItsParentEndsEvenOutsideTheJob) {
    std::optional<testkit::TempFolder> folder;
    const std::string pidFile = ChildPidFile(folder);
    EXPECT_EXIT(
        {
            // Started as StartChild starts a child, but outside the job: only its watchdog can end it.
            SetEnvironmentVariableA(testkit::kParentVariable, std::to_string(GetCurrentProcessId()).c_str());
            char self[MAX_PATH] = {};
            GetModuleFileNameA(nullptr, self, MAX_PATH);
            std::string command = std::string("\"") + self + "\" --gtest_filter=WatchdogChild.WaitsToBeEnded";
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION child{};
            if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &child)) {
                std::exit(1);
            }
            while (!testkit::PathExists(pidFile) && WaitForSingleObject(child.hProcess, 10) == WAIT_TIMEOUT) {
            }
            TerminateProcess(GetCurrentProcess(), 7);  // ended as a test program killed from outside
        },
        ::testing::ExitedWithCode(7), "");
    ExpectTheChildEnds(pidFile, "the child outlived its parent");
}

}  // namespace
