// A database folder copied whole after a same-size rewrite in place was stopped at any point reads
// and writes as the original does: the journal travels with the copy and is applied there, since it
// is bound to the bytes it covers and not to where the files lie. A data file restored alone from
// an older backup beside a journal that was not written for it is never written into.
#include <gtest/gtest.h>

#include "storage/recdb/rollback_journal.h"
#include "tests/storage/recdb/database_copy_check.h"

namespace dbtest {
namespace {

TEST_F(DatabaseCopyTest, SameSizeRewriteStoppedAnywhereCopiesAsTheOriginalReads) {
    ExpectEveryCopyReadsAsTheOriginal("a record replaced by one of its size whose first pages sum as the old ones");
}

// A same-size rewrite of K2 stopped while its journal is there (half its bytes written); then the
// data file alone is restored from a backup taken when K2 held other bytes of its size: once under
// the very header the journal knows (other bytes that sum alike), once under its own.
TEST_F(DatabaseCopyTest, DataFileRestoredAloneBesideAnotherJournalIsNotChanged) {
    std::string older = RedatedRecord(RedatedRecord(Record(12476, 2)));
    older[10000] = static_cast<char>(older[10000] - 2);
    ASSERT_EQ(Checksum(older), Checksum(Record(12476, 2)));
    const std::string newer = Record(12476, 7);
    DatabaseBuilder sameHeader("testdb");
    sameHeader.Add("K1", "one", Record(3934, 1))
        .Add("K2", "two", older)
        .Add("K3", "three", Record(1000, 3))
        .Add("K4", "four", Record(1000, 4), 1);
    DatabaseBuilder ownHeader("testdb");
    ownHeader.Add("K1", "one", Record(3934, 1))
        .Add("K2", "two", Record(12476, 6))
        .Add("K3", "three", Record(1000, 3))
        .Add("K4", "four", Record(1000, 4), 1);
    for (const DatabaseBuilder* backup : {&sameHeader, &ownHeader}) {
        SCOPED_TRACE(backup == &sameHeader ? "the journal's old header" : "a header of its own");
        Prepare(Dir());
        {
            CRecordDatabase db(Dir().c_str(), "testdb", false, false);
            // Stopped inside the record's bytes (after the journal's creation and its write): the
            // journal is there, half the record written.
            testkit::ScopedWriteCut stop(2, 6000);
            Write(db, "K2", newer, true, "two");
        }
        const std::string journal = testkit::ReadFileBytes(PathOf("testdb-journal"));
        ASSERT_FALSE(journal.empty()) << "the journal is there";
        ASSERT_TRUE(testkit::WriteFileBytes(File("000"), backup->Data()));
        const std::string index = Bytes("idx"), names = Bytes("nmx");
        EXPECT_EQ(Read(Dir()).keys.at("K2"), backup == &sameHeader ? older : Record(12476, 6));
        EXPECT_TRUE(Bytes("000") == backup->Data()) << "the restored data file was written into";
        EXPECT_EQ(Bytes("idx"), index);
        EXPECT_EQ(Bytes("nmx"), names);
        EXPECT_FALSE(testkit::PathExists(PathOf("testdb-journal")));
        EXPECT_EQ(testkit::ReadFileBytes(PathOf("testdb-journal-not-applied")), journal) << "kept, set aside";
        ::DeleteFileA(PathOf("testdb-journal-not-applied").c_str());
    }
}

}  // namespace
}  // namespace dbtest
