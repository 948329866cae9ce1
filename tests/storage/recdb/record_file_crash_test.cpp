// A record-file write cut by a power cut at any moment (testing/crash_states.h): whatever reached
// the disk, readers get the records of before or those of after, and the next write takes the file
// and leaves those records with its own. The small writes of every kind, a write into a file that
// is not there yet, a list of two appended and a record replaced by a longer one among them; and
// the settle of a stopped write by the next.
#include <gtest/gtest.h>

#include "tests/storage/recdb/record_crash_fixture.h"

namespace {

using recordfile::File;
using recordfile::Payload;
using recordfile::Record;
using recordfile::WriteCase;
using RecordFileCrashTest = recordfile::RecordCrashTest;

TEST_F(RecordFileCrashTest, ASmallWriteCutByAPowerCutLeavesTheRecordsOfBeforeOrAfter) {
    for (const WriteCase& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        const testkit::CrashReport report = CrashEverywhere(c, true);
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
        EXPECT_GT(report.states, 5u);
    }
}

// The next write into a file whose write was stopped before its new trailer went in puts the old
// bytes back first; cut by a power cut anywhere in it, readers get the records of before (with the
// next write's record or without), and a write after it takes the file.
TEST_F(RecordFileCrashTest, TheSettleOfAStoppedWriteCutByAPowerCutLeavesTheRecordsOfBefore) {
    for (const WriteCase& c : recordfile::WriteCases()) {
        if (c.before.empty()) continue;  // an empty file: nothing to put back
        SCOPED_TRACE(c.what);
        const testkit::CrashReport report = CrashEverywhereInTheSettle(c);
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
        EXPECT_GT(report.states, 5u);
    }
}

TEST_F(RecordFileCrashTest, AFirstWriteIntoANewFileCutByAPowerCutLeavesNoRecordsOrAll) {
    const WriteCase c{"a new file",
                      "",
                      {{'A', 0, Payload(8, 'a')}, {0x22, 1, Payload(700, 's')}},
                      false,
                      File({Record('A', 0, Payload(8, 'a')), Record(0x22, 1, Payload(700, 's'))})};
    const testkit::CrashReport report = CrashEverywhere(c, false);
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
}

}  // namespace
