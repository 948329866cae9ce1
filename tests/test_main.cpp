// The main of every test program: GoogleTest, with a watchdog that ends a hung program. What
// the scripted user could not do fails the running test.
#include <gtest/gtest.h>

#include "testing/scripted_user.h"
#include "testing/watchdog.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testkit::ScriptedUser::SetFailureSink(
        [](const std::string& failure) { ADD_FAILURE() << "scripted user: " << failure; });
    testkit::Watchdog watchdog(testkit::Watchdog::kDefaultSeconds);
    return RUN_ALL_TESTS();
}
