// A power cut at any moment of a record database's rewrites in place (a record of the same size
// whose first pages sum as the old ones did, a smaller one, a new key in a deleted record's place):
// every state the disk can be left in reads all old or all new, leaves nothing beside the
// database, and takes the next write.
#include <gtest/gtest.h>

#include "tests/storage/recdb/database_crash_check.h"

namespace dbtest {
namespace {

TEST_F(DatabaseCrashTest, SameSizeRewriteLeavesTheRecordOldOrNew) {
    ExpectEveryCrashStateOldOrNew("a record replaced by one of its size whose first pages sum as the old ones", 11u);
}

TEST_F(DatabaseCrashTest, SmallerRewriteLeavesTheRecordOldOrNew) {
    ExpectEveryCrashStateOldOrNew("a record replaced by a smaller one", 11u);
}

TEST_F(DatabaseCrashTest, DeletedPlaceReusedLeavesTheKeyAbsentOrNew) {
    ExpectEveryCrashStateOldOrNew("a new key in a deleted record's place", 11u);
}

}  // namespace
}  // namespace dbtest
