// A database folder copied whole after a new key was written into a deleted record's place (a
// rewrite in place behind the journal) was stopped at any point reads and writes as the original
// does.
#include <gtest/gtest.h>

#include "tests/storage/recdb/database_copy_check.h"

namespace dbtest {
namespace {

TEST_F(DatabaseCopyTest, DeletedPlaceReusedStoppedAnywhereCopiesAsTheOriginalReads) {
    ExpectEveryCopyReadsAsTheOriginal("a new key in a deleted record's place");
}

}  // namespace
}  // namespace dbtest
