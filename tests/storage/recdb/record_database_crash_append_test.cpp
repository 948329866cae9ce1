// A power cut at any moment of a record database's appends and deletes (a new key, a record
// replaced by a larger one, a key deleted) and of a batch of changes one after another: every
// state the disk can be left in reads each record old or new (or absent where it had none), leaves
// nothing beside the database, and takes the next write.
#include <gtest/gtest.h>

#include "tests/storage/recdb/database_crash_check.h"

namespace dbtest {
namespace {

TEST_F(DatabaseCrashTest, NewKeyIsAbsentOrWhole) { ExpectEveryCrashStateOldOrNew("a new key appended", 11u); }

TEST_F(DatabaseCrashTest, LargerRecordLeavesTheKeyOldOrNew) {
    ExpectEveryCrashStateOldOrNew("a record replaced by a larger one", 11u);
}

TEST_F(DatabaseCrashTest, DeleteLeavesTheKeyLiveWithItsNameOrDeleted) {
    ExpectEveryCrashStateOldOrNew("a key deleted", 4u);
}

// The largest piece of work the library writes to one database: a record rewritten in place and
// a new one appended (as a transfer or a data-set copy writes its location and zone).
TEST_F(DatabaseCrashTest, BatchLeavesEachRecordOldOrNew) {
    const testkit::CrashReport report = CrashBatch([](CRecordDatabase& db) {
        EXPECT_EQ(Write(db, "K2", Record(12476, 7), true, "two"), kDatabaseOk);
        EXPECT_EQ(Write(db, "K5", Record(12476, 5), true, "five"), kDatabaseOk);
    });
    ExpectNoneFails(report, 11u);
}

}  // namespace
}  // namespace dbtest
