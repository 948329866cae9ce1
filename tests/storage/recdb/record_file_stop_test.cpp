// A record-file write stopped at any moment, as a kill stops it: before any of its changes, or
// inside any of its writes at any byte (testing/write_cut.h), nothing after reaching the disk.
// Whatever it left, every reader gets every record as before the write or every record as after
// it, never a mix and never a refusal the file did not have; the next write takes the file, puts
// it back as the stopped write found it, and leaves the records of before (or after) with its own,
// and no journal or set-aside file stays behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/storage/recdb/record_stop_fixture.h"

namespace {

using recordfile::File;
using recordfile::Payload;
using recordfile::Record;
using recordfile::WriteCase;

using RecordFileStopTest = recordfile::RecordStopTest;

// The small writes of every kind, stopped before each change and at every byte of every write.
TEST_F(RecordFileStopTest, ASmallWriteStoppedAnywhereLeavesTheRecordsOfBeforeOrAfter) {
    for (const WriteCase& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, UINT64_MAX), 3u);
    }
}

// A write into a file that is not there yet: stopped anywhere, readers find no records (as before)
// or all of them, and the next write takes the file.
TEST_F(RecordFileStopTest, AFirstWriteIntoANewFileStoppedAnywhereLeavesNoRecordsOrAll) {
    const WriteCase c{"a new file",
                      "",
                      {{'A', 0, Payload(8, 'a')}, {0x22, 1, Payload(700, 's')}},
                      false,
                      File({Record('A', 0, Payload(8, 'a')), Record(0x22, 1, Payload(700, 's'))})};
    EXPECT_GT(StopEverywhere(c, false, UINT64_MAX), 3u);
}

// Writes larger than a page of the file (LargeWriteCases), stopped before each change, at every byte
// of the first 300 of each write, every 97th, the last 8 and every byte that ends a page of the file.
TEST_F(RecordFileStopTest, ALargeWriteStoppedAnywhereLeavesTheRecordsOfBeforeOrAfter) {
    for (const WriteCase& c : recordfile::LargeWriteCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, 300), 100u);
    }
}

}  // namespace
