// The main of every test program: GoogleTest, with a watchdog that ends a hung program.
#include <gtest/gtest.h>

#include "testing/watchdog.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testkit::Watchdog watchdog(testkit::Watchdog::kDefaultSeconds);
    return RUN_ALL_TESTS();
}
