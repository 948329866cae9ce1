// The main of every test program: GoogleTest, with a watchdog that ends the program when its
// running test makes no progress, naming the test. What the scripted user could not do fails the
// running test.
#include <gtest/gtest.h>

#include "testing/scripted_user.h"
#include "testing/watchdog.h"

namespace {

// Starts the watchdog's deadline afresh for each test, under the test's name.
class WatchEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        testkit::Watchdog::Arm(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { testkit::Watchdog::Arm("the program, between tests"); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testkit::ScriptedUser::SetFailureSink(
        [](const std::string& failure) { ADD_FAILURE() << "scripted user: " << failure; });
    testkit::Watchdog watchdog(testkit::Watchdog::kDefaultSeconds);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WatchEachTest);
    return RUN_ALL_TESTS();
}
