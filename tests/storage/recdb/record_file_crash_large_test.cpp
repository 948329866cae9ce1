// A record-file write larger than a page cut by a power cut at any moment (see
// record_file_crash_test.cpp): LargeWriteCases, and 9,000 bytes appended behind a record; and the
// settle of each stopped before its new trailer, by the next write.
#include <gtest/gtest.h>

#include <vector>

#include "tests/storage/recdb/record_crash_fixture.h"

namespace {

using recordfile::File;
using recordfile::Payload;
using recordfile::Record;
using recordfile::WriteCase;
using RecordFileCrashLargeTest = recordfile::RecordCrashTest;

TEST_F(RecordFileCrashLargeTest, ALargeWriteCutByAPowerCutLeavesTheRecordsOfBeforeOrAfter) {
    std::vector<WriteCase> cases = recordfile::LargeWriteCases();
    const std::string bulk = Record(7, 0, Payload(3000, 'k'));
    cases.push_back({"9,000 bytes appended",
                     File({bulk}),
                     {{8, 0, Payload(9000, 'z')}},
                     false,
                     File({bulk, Record(8, 0, Payload(9000, 'z'))})});
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const testkit::CrashReport report = CrashEverywhere(c, true);
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
        EXPECT_GT(report.states, 20u);
        const testkit::CrashReport settle = CrashEverywhereInTheSettle(c);
        EXPECT_EQ(settle.failed, 0u) << "the settle: " << testkit::Describe(settle);
    }
}

}  // namespace
