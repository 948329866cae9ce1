// A record file copied, by every route a user's files take, wherever a write into it was stopped
// (testing/write_cut.h): before each change, inside each write at its first bytes, every 97th
// byte, its last 8 and every page's end. The copy is a new file with the same bytes; it reads as
// the original reads, and its next write settles what the stopped write left and adds its own
// record to the original's records.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/storage/recdb/record_copy_fixture.h"

namespace {

using recordfile::WriteCase;
using RecordFileCopyTest = recordfile::RecordCopyTest;

// The small writes of every kind.
TEST_F(RecordFileCopyTest, ACopyOfAFileWhoseSmallWriteWasStoppedReadsAsTheOriginalAndTakesTheNextWrite) {
    for (const WriteCase& c : recordfile::WriteCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, 64), 3u);
    }
}

}  // namespace
