// A record file copied by every route wherever a write larger than a page was stopped (see
// record_file_copy_test.cpp): LargeWriteCases.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/storage/recdb/record_copy_fixture.h"

namespace {

using recordfile::WriteCase;
using RecordFileCopyLargeTest = recordfile::RecordCopyTest;

TEST_F(RecordFileCopyLargeTest, ACopyOfAFileWhoseLargeWriteWasStoppedReadsAsTheOriginalAndTakesTheNextWrite) {
    for (const WriteCase& c : recordfile::LargeWriteCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(StopEverywhere(c, true, 64, 997), 10u);
    }
}

}  // namespace
