// Shared fixture of the rollback journal tests: a database of three 40-byte records whose second
// (K2, "two") a replacement rewrites as k2, "renamed", with other bytes, the journal that
// replacement writes (in any version), and the files as a writer killed after each of the
// replacement's writes leaves them.
#pragma once

#include <string>

#include "tests/storage/recdb/file_stamp.h"
#include "tests/storage/recdb/journal_builder.h"
#include "tests/storage/recdb/record_database_test_support.h"

namespace dbtest {

class RecordDatabaseJournal : public RecordDatabaseTest {
protected:
    static constexpr int kSize = 40;
    const std::string oldRecord_ = Record(kSize, 2);
    const std::string newRecord_ = Record(kSize, 9);

    DatabaseBuilder Before() const {
        DatabaseBuilder built("testdb");
        built.Add("K1", "one", Record(kSize, 1)).Add("K2", "two", oldRecord_).Add("K3", "three", Record(kSize, 3));
        return built;
    }
    DatabaseBuilder After() const {
        DatabaseBuilder built("testdb");
        built.Add("K1", "one", Record(kSize, 1)).Add("k2", "renamed", newRecord_).Add("K3", "three", Record(kSize, 3));
        return built;
    }
    int32_t RecordAt() const { return Before().RecordOffset(1); }
    static int32_t IndexAt() { return DatabaseBuilder::IndexOffset(1); }
    static int32_t NameAt() { return DatabaseBuilder::NameOffset(1); }
    std::string NewHeader() const { return RecordHeader(kSize, kSize, IndexAt(), NameAt(), 0, Checksum(newRecord_)); }

    // The journal of the replacement; from version 2 on it names the data file as it is now.
    JournalParts Parts(int version = 4) const {
        JournalParts p;
        p.version = version;
        p.headerOffset = RecordAt();
        p.indexOffset = IndexAt();
        p.nameOffset = NameAt();
        p.oldIndex = IndexEntry("K2", kSize, 0, RecordAt(), kSize, 0);
        p.newIndex = IndexEntry("k2", kSize, 0, RecordAt(), kSize, 0);
        p.oldName = NameEntry("two", kSize, 0, RecordAt(), kSize, 0);
        p.newName = NameEntry("renamed", kSize, 0, RecordAt(), kSize, 0);
        p.newHeader = NewHeader();
        p.dataFile = StampOf(File("000"));
        p.newRecordCrc = Crc32Of(newRecord_);
        p.oldPlace = RecordHeader(kSize, kSize, IndexAt(), NameAt(), 0, Checksum(oldRecord_)) + oldRecord_;
        p.newRecord = newRecord_;
        return p;
    }
    std::string JournalFile() const { return PathOf("testdb-journal"); }
    // The name of the `n`th journal set aside (from 1).
    std::string SetAsideFile(int n = 1) const {
        return JournalFile() + "-not-applied" + (n == 1 ? std::string() : "-" + std::to_string(n));
    }

    // The files as a writer killed after `writes` of the replacement's writes leaves them (its
    // journal written): 1 half the record's bytes, 2 all of them, 3 the index entry, 4 the name
    // entry, 5 the record header.
    void KilledAfter(int writes, int version = 4) {
        ASSERT_TRUE(Before().WriteTo(Dir()));
        ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), Journal(Parts(version))));
        if (writes >= 1) Patch("000", RecordAt() + 20, newRecord_.substr(0, writes == 1 ? kSize / 2 : kSize));
        if (writes >= 3) Patch("idx", IndexAt(), Parts().newIndex);
        if (writes >= 4) Patch("nmx", NameAt(), Parts().newName);
        if (writes >= 5) Patch("000", RecordAt(), NewHeader());
    }

    void ExpectFiles(const DatabaseBuilder& built) {
        EXPECT_EQ(Bytes("idx"), built.Index());
        EXPECT_EQ(Bytes("nmx"), built.Names());
        EXPECT_EQ(Bytes("000"), built.Data());
    }
    void Reopen() { db_.Open(Dir().c_str(), "testdb", false, false); }
    // Opens the database again and checks that its files are as they were, the journal gone.
    void ReopenRemovesOnlyTheJournal() {
        const std::string index = Bytes("idx"), names = Bytes("nmx"), data = Bytes("000");
        Reopen();
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_EQ(Bytes("idx"), index);
        EXPECT_EQ(Bytes("nmx"), names);
        EXPECT_EQ(Bytes("000"), data);
    }
};

}  // namespace dbtest
