// Watchdog: a program that hangs is ended with a message and a failing exit code; a program
// that finishes in time is left alone. Each case runs in a child process of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "testing/watchdog.h"

namespace {

TEST(WatchdogDeathTest, EndsAProgramThatHangsAndSaysWhy) {
    EXPECT_EXIT(
        {
            testkit::Watchdog watchdog(1);
            Sleep(60000);  // a wait that never ends, as far as the watchdog can tell
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "watchdog: the program hung for 1 seconds; ending it");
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

}  // namespace
