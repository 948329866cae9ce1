// A rollback journal restores only the very record it was written for: a journal meeting files
// replaced since (a backup restored), a journal made up by hand aimed at any place, and a journal
// whose data file, record header or index entry no longer fit it are never applied. They are set
// aside under a name that says so, every one kept, and the database opens normally.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "storage/recdb/rollback_journal.h"
#include "tests/storage/recdb/journal_fixture.h"

namespace dbtest {
namespace {

constexpr size_t kHeaderBytes = 132;  // the header every database file opens with

class RecordDatabaseJournalBinding : public RecordDatabaseJournal {
protected:
    // The database as restored from a backup after the kill: its K1 is 300 bytes long and covers
    // the place where the journal would put K2's old bytes.
    static DatabaseBuilder Restored() {
        DatabaseBuilder built("testdb");
        built.Add("K1", "one", Record(300, 1)).Add("K2", "two", Record(kSize, 2)).Add("K3", "three", Record(kSize, 3));
        return built;
    }
    // Expects the journal `bytes` set aside as the `n`th, and no journal left to apply.
    void ExpectSetAside(const std::string& bytes, int n = 1) {
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_TRUE(testkit::PathExists(SetAsideFile(n)));
        EXPECT_EQ(testkit::ReadFileBytes(SetAsideFile(n)), bytes);
    }
};

TEST_F(RecordDatabaseJournalBinding, JournalOfFilesRestoredSinceIsSetAsideNotApplied) {
    ASSERT_EQ(RecordAt(), 192);
    ASSERT_GT(Restored().RecordOffset(1), 192 + 20 + kSize) << "K1 covers the journal's whole place";
    const struct {
        const char* what;
        int version;
        bool heldAtOpen;  // the open found the index held by another program and settled nothing
    } cases[] = {
        {"found at the open", 4, false},
        {"of an earlier build naming its data file, found at the open", 3, false},
        {"of the first build, found at the open", 1, false},
        {"found by the first change after an open that could not settle it", 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(SetAsideFile().c_str());
        KilledAfter(2, c.version);
        const std::string journal = testkit::ReadFileBytes(JournalFile());
        if (c.heldAtOpen) {
            const HANDLE held = CreateFileA(File("idx").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            Reopen();
            CloseHandle(held);
            ASSERT_TRUE(testkit::PathExists(JournalFile())) << "the open could not settle it";
        }
        ASSERT_TRUE(Restored().WriteTo(Dir()));
        if (c.heldAtOpen) {
            EXPECT_EQ(WriteRecord("K4", Record(kSize, 4)), kDatabaseOk);
            EXPECT_EQ(ReadAny("K4"), Record(kSize, 4));
            // The restored records stand as restored; the data file grew by K4 alone.
            const std::string data = Restored().Data();
            EXPECT_EQ(Bytes("000").substr(kHeaderBytes, data.size() - kHeaderBytes), data.substr(kHeaderBytes));
            EXPECT_EQ(Bytes("idx").substr(0, Restored().Index().size()), Restored().Index());
        } else {
            Reopen();
            ExpectFiles(Restored());
        }
        ExpectSetAside(journal);
        EXPECT_EQ(ReadAny("K1"), Record(300, 1)) << "K1 reads with its checksum good";
        EXPECT_EQ(ReadAny("K2"), Record(kSize, 2));
    }
}

TEST_F(RecordDatabaseJournalBinding, CraftedJournalNeverWritesOverAReadableRecord) {
    // K1 and K2 of 40 bytes, K2 torn by a replacement cut short, and K3 as large as a journal
    // can carry, so that a place of the journal's largest size lies wholly inside the data file.
    const std::string big = Payload(recdb::kMostJournaledRecord, 6);
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(kSize, 1)).Add("K2", "two", oldRecord_).Add("K3", "three", big);
    const int32_t k1 = built.RecordOffset(0), k2 = built.RecordOffset(1), k3 = built.RecordOffset(2);
    const std::string most = Payload(recdb::kMostJournaledRecord, 8);  // the bytes a journal would put back
    const std::string fileBytes = built.Data();

    // A journal whose place, entries and old header are all aimed at `at`, as one made up by hand
    // would be, with `header` and `rest` as the bytes it would put there.
    const auto aimed = [&](int32_t at, int entry, const std::string& header, const std::string& rest) {
        JournalParts p;
        p.headerOffset = at;
        p.indexOffset = DatabaseBuilder::IndexOffset(entry);
        p.nameOffset = DatabaseBuilder::NameOffset(entry);
        p.oldIndex = IndexEntry("K", kSize, 0, at, kSize, 0);
        p.newIndex = p.oldIndex;
        p.oldName = NameEntry("made up", kSize, 0, at, kSize, 0);
        p.newName = p.oldName;
        p.newHeader = header;
        p.oldPlace = header + rest;
        p.newRecord = rest;
        return p;
    };
    const std::string k1Header =
        RecordHeader(kSize, kSize, IndexAt() - 24, NameAt() - 68, 0, Checksum(Record(kSize, 1)));
    const std::string k2Header = RecordHeader(kSize, kSize, IndexAt(), NameAt(), 0, Checksum(oldRecord_));
    const std::string k3Header = RecordHeader(static_cast<int32_t>(big.size()), static_cast<int32_t>(big.size()),
                                              IndexAt() + 24, NameAt() + 68, 0, Checksum(big));
    const struct {
        const char* what;
        int32_t at;
        int entry;
        std::string header;  // the old header the journal claims
        std::string rest;
        int version;
    } cases[] = {
        {"inside K1, its own bytes there as the header", 150, 0, fileBytes.substr(150, 20), Payload(kSize, 7), 2},
        {"at K1, bound to it", k1, 0, k1Header, Payload(kSize, 7), 2},
        {"at the torn K2, running 16 MB over K3", k2, 1, k2Header, most, 2},
        {"of an earlier build at the torn K2, running over K3", k2, 1, k2Header, Payload(kSize + 100, 7), 1},
        {"at the torn K2 through K1's index entry", k2, 0, k2Header, Payload(kSize, 7), 2},
        {"at K3, bound to it, 16 MB", k3, 2, k3Header, most, 2},
        {"at the torn K2, of this build", k2, 1, k2Header, Payload(kSize, 7), 4},
        {"at K1, of this build, bound to it", k1, 0, k1Header, Payload(kSize, 7), 4},
    };
    std::vector<char> buffer(big.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(built.WriteTo(Dir()));
        Patch("000", k2 + 20, newRecord_.substr(0, kSize / 2));
        const std::string index = Bytes("idx"), names = Bytes("nmx"), data = Bytes("000");
        JournalParts p = aimed(c.at, c.entry, c.header, c.rest);
        p.version = c.version;
        p.dataFile = StampOf(File("000"));
        const std::string journal = Journal(p);
        ASSERT_TRUE(recdb::DecodeRollbackJournal({reinterpret_cast<const uint8_t*>(journal.data()), journal.size()}))
            << "a whole journal";
        ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), journal));
        Reopen();
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_TRUE(Bytes("idx") == index);
        EXPECT_TRUE(Bytes("nmx") == names);
        EXPECT_TRUE(Bytes("000") == data) << "the data file was written into";
        EXPECT_EQ(ReadAny("K1"), Record(kSize, 1));
        ASSERT_EQ(db_.ReadAnyVersion("K3", buffer.data(), static_cast<int>(buffer.size())), kDatabaseOk);
        EXPECT_TRUE(std::string(buffer.data(), buffer.size()) == big);
        DeleteFileA(SetAsideFile().c_str());
    }
}

TEST_F(RecordDatabaseJournalBinding, JournalThatNoLongerFitsItsFilesIsSetAside) {
    // K2 torn after the kill; the journal or the files then differ in one point.
    const std::string otherChecksum = Le16(static_cast<uint16_t>(Checksum(oldRecord_) ^ 0x0101));
    ASSERT_NE(otherChecksum, NewHeader().substr(18)) << "neither the old header nor the new one";
    const std::string otherSize = Le32(kSize - 1);
    const struct {
        const char* what;
        std::function<void(JournalParts&)> journal;
        std::function<void()> files;
    } cases[] = {
        {"a data file shorter than it was", [](JournalParts& p) { p.dataFile.length += 1; }, [] {}},
        {"a record byte neither the old one nor the new one (an older copy of the record)", [](JournalParts&) {},
         [&] {
             char other = 0;
             while (other == oldRecord_[35] || other == newRecord_[35]) ++other;
             Patch("000", RecordAt() + 20 + 35, std::string(1, other));
         }},
        {"a name entry neither the old one nor the new one", [](JournalParts&) {},
         [&] { Patch("nmx", NameAt(), "older name"); }},
        {"an index entry's key neither the old one nor the new one", [](JournalParts&) {},
         [&] { Patch("idx", IndexAt(), std::string("K7\0", 3)); }},
        {"an earlier build's data file shorter than it was",
         [](JournalParts& p) {
             p.version = 3;
             p.dataFile.length += 1;
         },
         [] {}},
        {"a record header that is neither the old one nor the new one", [](JournalParts&) {},
         [&] { Patch("000", RecordAt() + 18, otherChecksum); }},
        {"an index entry pointing elsewhere", [](JournalParts&) {},
         [&] { Patch("idx", IndexAt() + 14, Le32(static_cast<uint32_t>(Before().RecordOffset(2)))); }},
        {"an index cut before the entry", [](JournalParts&) {},
         [&] { ASSERT_TRUE(Put("idx", Bytes("idx").substr(0, IndexAt() + 10))); }},
        {"a data file that is gone", [](JournalParts&) {}, [&] { ASSERT_TRUE(DeleteFileA(File("000").c_str())); }},
        {"the journal's old index entry pointing elsewhere",
         [&](JournalParts& p) { p.oldIndex = IndexEntry("K2", kSize, 0, Before().RecordOffset(2), kSize, 0); }, [] {}},
        {"the journal's new name entry pointing elsewhere",
         [&](JournalParts& p) { p.newName = NameEntry("renamed", kSize, 1, RecordAt(), kSize, 0); }, [] {}},
        {"a record header of another size", [](JournalParts&) {}, [&] { Patch("000", RecordAt() + 4, otherSize); }},
        {"an earlier build's journal meeting a record header of another size", [](JournalParts& p) { p.version = 1; },
         [&] { Patch("000", RecordAt() + 4, otherSize); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(SetAsideFile().c_str());
        KilledAfter(2);
        JournalParts parts = Parts();
        c.journal(parts);
        const std::string journal = Journal(parts);
        ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), journal));
        c.files();
        const std::string index = Bytes("idx"), names = Bytes("nmx"), data = Bytes("000");
        const bool dataThere = testkit::PathExists(File("000"));
        Reopen();
        ExpectSetAside(journal);
        EXPECT_EQ(Bytes("idx"), index);
        EXPECT_EQ(Bytes("nmx"), names);
        EXPECT_EQ(Bytes("000"), data) << "the torn record stays as it is";
        EXPECT_EQ(testkit::PathExists(File("000")), dataThere);
        if (dataThere) {
            EXPECT_EQ(ReadAny("K1"), Record(kSize, 1));
        }
    }
}

TEST_F(RecordDatabaseJournalBinding, EarlierBuildsJournalNamingAnotherFileIndexIsStillSettled) {
    // Journals of earlier builds name the data file by volume serial number and file index, which
    // a copy or a volume without stable indexes changes: they are read past, the bytes bind.
    for (const int version : {3, 2}) {
        SCOPED_TRACE("journal version " + std::to_string(version));
        KilledAfter(2, version);
        JournalParts p = Parts(version);
        p.dataFile.volume ^= 0x5A5A;
        p.dataFile.index ^= 0x1234;
        ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), Journal(p)));
        Reopen();
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_FALSE(testkit::PathExists(SetAsideFile()));
        ExpectFiles(Before());
        EXPECT_EQ(ReadAny("K2"), oldRecord_);
    }
}

TEST_F(RecordDatabaseJournalBinding, DataFileGrownSinceStillTakesItsRollback) {
    // Another program appended a record to the data file after the kill: the records before it
    // never move, so the journal still belongs to the file.
    KilledAfter(2);
    ASSERT_TRUE(
        Put("000", Bytes("000") +
                       RecordHeader(kSize, kSize, IndexAt() + 48, NameAt() + 136, 0, Checksum(Record(kSize, 4))) +
                       Record(kSize, 4)));
    Reopen();
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_FALSE(testkit::PathExists(SetAsideFile()));
    EXPECT_EQ(ReadAny("K2"), oldRecord_);
    EXPECT_EQ(Bytes("000").substr(0, Before().Data().size()), Before().Data());
}

TEST_F(RecordDatabaseJournalBinding, EveryJournalSetAsideIsKept) {
    KilledAfter(2);
    const std::string first = testkit::ReadFileBytes(JournalFile());
    ASSERT_TRUE(Restored().WriteTo(Dir()));
    Reopen();
    ExpectSetAside(first, 1);

    const std::string second = Journal(Parts(1));
    ASSERT_NE(second, first);
    ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), second));
    Reopen();
    ExpectSetAside(second, 2);
    EXPECT_EQ(testkit::ReadFileBytes(SetAsideFile(1)), first);
    ExpectFiles(Restored());
}

}  // namespace
}  // namespace dbtest
