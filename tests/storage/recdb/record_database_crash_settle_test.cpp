// A power cut at any moment of the settle that an open makes of a change a kill stopped: a rewrite
// in place rolled back by its journal, and a larger record's append finished or undone by its
// journal. Every state the disk can be left in reads all as before the change or all as after it,
// leaves nothing beside the database once opened again, and takes the next write.
#include <gtest/gtest.h>

#include <string>

#include "testing/write_cut.h"
#include "tests/storage/recdb/database_crash_check.h"

namespace dbtest {
namespace {

class DatabaseSettleCrashTest : public DatabaseCrashTest {
protected:
    // The change stopped after `whole` of its file changes and `bytes` of the next, a journal left;
    // then the open's settle cut at every moment.
    testkit::CrashReport CrashSettle(const char* what, size_t whole, uint64_t bytes) {
        const DatabaseChange change = ChangeNamed(what);
        const auto operate = [change](CRecordDatabase& db) { change.change(db); };
        DatabaseState before, after;
        BeforeAndAfter(operate, before, after);
        testkit::CrashRun run;
        run.folder = Folder();
        run.prepare = [this, operate, whole, bytes] {
            Prepare(Folder());
            CRecordDatabase db(Folder().c_str(), "testdb", false, false);
            testkit::ScopedWriteCut stop(whole, bytes);
            operate(db);
        };
        run.operate = [this] {
            ASSERT_TRUE(testkit::PathExists(PathOf("db\\testdb-journal"))) << "a journal to settle";
            CRecordDatabase db(Folder().c_str(), "testdb", false, false);
        };
        run.check = [this, before, after] {
            return CheckState([&](const DatabaseState& seen) { return Neither(seen, before, after); });
        };
        return testkit::CrashEverywhere(run);
    }
};

TEST_F(DatabaseSettleCrashTest, RollbackOfATornRewriteLeavesTheRecordOldOrNew) {
    // After the journal's creation and write, 6000 of the record's 12,476 bytes.
    const testkit::CrashReport report =
        CrashSettle("a record replaced by one of its size whose first pages sum as the old ones", 2, 6000);
    ExpectNoneFails(report, 4u);
    EXPECT_GE(report.flushes, 2u) << "the settle flushes what it puts back before the journal goes";
}

TEST_F(DatabaseSettleCrashTest, FinishingALargerRecordsAppendLeavesTheKeyOldOrNew) {
    // The journal, the data file's grown length, the record header, the record and the name entry
    // written; not the index entry.
    const testkit::CrashReport report = CrashSettle("a record replaced by a larger one", 6, 0);
    ExpectNoneFails(report, 4u);
}

TEST_F(DatabaseSettleCrashTest, UndoingALargerRecordsAppendLeavesTheKeyOld) {
    // The journal and half the record written.
    const testkit::CrashReport report = CrashSettle("a record replaced by a larger one", 4, 1000);
    ExpectNoneFails(report, 4u);
}

}  // namespace
}  // namespace dbtest
