// The rollback journal of in-place replacements: its bytes against a builder of the layout, the
// journals it refuses, and what opening or writing a database does with a journal left by a
// replacement that was cut short at each of its writes, by a damaged journal, and when another
// writer has changed the record since.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <span>

#include "storage/recdb/rollback_journal.h"
#include "tests/storage/recdb/journal_fixture.h"

namespace dbtest {
namespace {

std::span<const uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

JournalParts SampleParts() {
    JournalParts p;
    p.file = 3;
    p.headerOffset = 5000;
    p.indexOffset = 132 + 24 * 7;
    p.nameOffset = 132 + 68 * 7;
    p.oldIndex = IndexEntry("K7", 30, 3, 5000, 30, 0);
    p.newIndex = IndexEntry("k7", 30, 3, 5000, 30, 0);
    p.oldName = NameEntry("old name", 30, 3, 5000, 30, 0);
    p.newName = NameEntry("new name", 30, 3, 5000, 30, 0);
    p.newHeader = RecordHeader(30, 30, p.indexOffset, p.nameOffset, 0, Checksum(Payload(30, 5)));
    p.dataFile = {0x1234ABCDu, 0x0000000500000007u, 9000};
    p.newRecordCrc = Crc32Of(Payload(30, 5));
    p.oldPlace = RecordHeader(30, 30, p.indexOffset, p.nameOffset, 0, Checksum(Payload(30, 4))) + Payload(30, 4);
    p.newRecord = Payload(30, 5);
    return p;
}

JournalParts FirstVersion(JournalParts p) {
    p.version = 1;
    return p;
}

recdb::RollbackJournal FromParts(const JournalParts& p) {
    recdb::RollbackJournal j;
    j.version = p.version;
    j.fileNumber = p.file;
    j.headerOffset = p.headerOffset;
    j.indexOffset = p.indexOffset;
    j.nameOffset = p.nameOffset;
    std::memcpy(j.oldIndexEntry, p.oldIndex.data(), 24);
    std::memcpy(j.newIndexEntry, p.newIndex.data(), 24);
    std::memcpy(j.oldNameEntry, p.oldName.data(), 68);
    std::memcpy(j.newNameEntry, p.newName.data(), 68);
    if (p.version != 1) {
        std::memcpy(j.newRecordHeader, p.newHeader.data(), 20);
        j.dataLength = p.dataFile.length;
    }
    if (p.version == 3) j.newRecordCrc = p.newRecordCrc;
    j.oldPlace.assign(p.oldPlace.begin(), p.oldPlace.end());
    if (p.version == 4) j.newRecord.assign(p.newRecord.begin(), p.newRecord.end());
    return j;
}

// A named case of a table: bytes that stand for a journal file.
struct JournalCase {
    const char* what;
    std::string bytes;
};

std::string Text(const uint8_t* bytes, size_t n) { return std::string(reinterpret_cast<const char*>(bytes), n); }

TEST(RollbackJournalCodec, EncodesTheLayoutAndDecodesItBack) {
    const JournalParts parts = SampleParts();
    const std::vector<uint8_t> encoded = recdb::EncodeRollbackJournal(FromParts(parts));
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), Journal(parts));
    // No volume serial number, no file index: the data file's length, the old place, the new bytes.
    ASSERT_EQ(encoded.size(), 214u + 20 + 8 + parts.oldPlace.size() + parts.newRecord.size() + 4);

    const auto decoded = recdb::DecodeRollbackJournal(Span(Journal(parts)));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->version, 4);
    EXPECT_EQ(Text(decoded->newRecordHeader, 20), parts.newHeader);
    EXPECT_EQ(decoded->dataLength, 9000);
    EXPECT_EQ(decoded->fileNumber, 3);
    EXPECT_EQ(decoded->headerOffset, 5000);
    EXPECT_EQ(decoded->indexOffset, parts.indexOffset);
    EXPECT_EQ(decoded->nameOffset, parts.nameOffset);
    EXPECT_EQ(Text(decoded->oldIndexEntry, 24), parts.oldIndex);
    EXPECT_EQ(Text(decoded->newIndexEntry, 24), parts.newIndex);
    EXPECT_EQ(Text(decoded->oldNameEntry, 68), parts.oldName);
    EXPECT_EQ(Text(decoded->newNameEntry, 68), parts.newName);
    EXPECT_EQ(std::string(decoded->oldPlace.begin(), decoded->oldPlace.end()), parts.oldPlace);
    EXPECT_EQ(std::string(decoded->newRecord.begin(), decoded->newRecord.end()), parts.newRecord);
}

TEST(RollbackJournalCodec, ReadsTheSecondAndThirdVersionsPastTheirFileStamp) {
    // Earlier builds named the data file by volume serial number and file index: both are read
    // past, the length kept; the third version's CRC-32 of the new bytes is kept.
    for (const int version : {2, 3}) {
        SCOPED_TRACE("version " + std::to_string(version));
        JournalParts parts = SampleParts();
        parts.version = version;
        const std::string bytes = Journal(parts);
        ASSERT_EQ(bytes.size(), 214u + 20 + 20 + (version == 3 ? 4 : 0) + parts.oldPlace.size() + 4);
        const auto decoded = recdb::DecodeRollbackJournal(Span(bytes));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->version, version);
        EXPECT_EQ(decoded->dataLength, 9000);
        EXPECT_EQ(decoded->newRecordCrc, version == 3 ? parts.newRecordCrc : 0u);
        EXPECT_EQ(std::string(decoded->oldPlace.begin(), decoded->oldPlace.end()), parts.oldPlace);
        EXPECT_TRUE(decoded->newRecord.empty());
    }
}

TEST(RollbackJournalCodec, ReadsTheFirstVersionThatEarlierBuildsWrote) {
    // Without the new record header and the data file: the old place follows the name entries.
    const JournalParts parts = FirstVersion(SampleParts());
    const std::string bytes = Journal(parts);
    ASSERT_EQ(bytes.size(), 214u + parts.oldPlace.size() + 4);
    const auto decoded = recdb::DecodeRollbackJournal(Span(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->version, 1);
    EXPECT_EQ(decoded->headerOffset, 5000);
    EXPECT_EQ(Text(decoded->newNameEntry, 68), parts.newName);
    EXPECT_EQ(std::string(decoded->oldPlace.begin(), decoded->oldPlace.end()), parts.oldPlace);
    const std::vector<uint8_t> again = recdb::EncodeRollbackJournal(*decoded);
    EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
}

TEST(RollbackJournalCodec, Crc32OfTheCheckText) {
    const std::string text = "123456789";
    EXPECT_EQ(recdb::Crc32(Span(text)), 0xCBF43926u);
    EXPECT_EQ(recdb::Crc32({}), 0u);
}

TEST(RollbackJournalCodec, RefusesWhatIsNoWholeJournal) {
    const std::string whole = Journal(SampleParts());
    // Journals whose parts, or whose bytes at a position, are changed, with the CRC put right.
    const auto changed = [](const std::function<void(JournalParts&)>& change) {
        JournalParts p = SampleParts();
        change(p);
        return Journal(p);
    };
    const auto patched = [&whole](size_t at, const std::string& bytes) {
        std::string body = whole.substr(0, whole.size() - 4);
        body.replace(at, bytes.size(), bytes);
        return WithCrc(body);
    };
    const JournalCase cases[] = {
        {"empty", ""},
        {"cut after the magic", whole.substr(0, 8)},
        {"cut inside the old place", whole.substr(0, whole.size() - 20)},
        {"cut before the CRC's last byte", whole.substr(0, whole.size() - 1)},
        {"one byte of the old place flipped",
         [&] {
             std::string s = whole;
             s[whole.size() - 10] ^= 0x40;
             return s;
         }()},
        {"longer than it says", whole + "x"},
        {"another magic", patched(0, "DVRBJNL5")},
        {"the first version's magic on the fourth version's layout", patched(0, "DVRBJNL1")},
        {"the third version's magic on the fourth version's layout", patched(0, "DVRBJNL3")},
        {"new bytes fewer than the place has", changed([](JournalParts& p) { p.newRecord.pop_back(); })},
        {"a written record header of another size than the new bytes",
         changed([](JournalParts& p) { p.newHeader.replace(4, 4, Le32(29)); })},
        {"the second version's magic on the first version's layout",
         [] {
             const std::string first = Journal(FirstVersion(SampleParts()));
             return WithCrc("DVRBJNL2" + first.substr(8, first.size() - 12));
         }()},
        {"data file then shorter than the place",
         changed([](JournalParts& p) { p.dataFile.length = p.headerOffset + 49; })},
        {"data file length negative", changed([](JournalParts& p) { p.dataFile.length = -1; })},
        {"length field off by one", patched(8, Le32(static_cast<uint32_t>(whole.size() + 1)))},
        {"place length off by one", patched(26, Le32(static_cast<uint32_t>(SampleParts().oldPlace.size() - 1)))},
        {"place shorter than a record header", changed([](JournalParts& p) { p.oldPlace.resize(19); })},
        {"data file 1000", changed([](JournalParts& p) { p.file = 1000; })},
        {"data file -1", changed([](JournalParts& p) { p.file = -1; })},
        {"record header inside the file header", changed([](JournalParts& p) { p.headerOffset = 131; })},
        {"index entry off its boundary", changed([](JournalParts& p) { p.indexOffset += 1; })},
        {"index entry inside the file header", changed([](JournalParts& p) { p.indexOffset = 132 - 24; })},
        {"name entry off its boundary", changed([](JournalParts& p) { p.nameOffset += 24; })},
        {"place past 2 GB", changed([](JournalParts& p) { p.headerOffset = 0x7FFFFFF0; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(recdb::DecodeRollbackJournal(Span(c.bytes)).has_value());
    }
    EXPECT_TRUE(recdb::DecodeRollbackJournal(Span(whole)).has_value());
}

TEST_F(RecordDatabaseJournal, OpenSettlesAReplacementCutShortAtEachOfItsWrites) {
    // Journals this program writes (version 4) and those of earlier builds (versions 3, 2 and 1).
    const struct {
        int writes;
        bool rolledBack;  // else the record was readable and is kept as it is
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const int version : {4, 3, 2, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("journal version " + std::to_string(version) + ", writes done: " + std::to_string(c.writes));
            DeleteFileA(File("upd").c_str());
            KilledAfter(c.writes, version);
            Reopen();
            EXPECT_FALSE(testkit::PathExists(JournalFile()));
            EXPECT_FALSE(testkit::PathExists(SetAsideFile())) << "the journal belongs to these files";
            EXPECT_EQ(testkit::PathExists(File("upd")), c.rolledBack);
            const bool replaced = c.writes == 5;
            ExpectFiles(replaced ? After() : Before());
            EXPECT_EQ(ReadAny("K2"), replaced ? newRecord_ : oldRecord_);
            EXPECT_EQ(Walk(), (std::vector<std::string>{Record(kSize, 1), replaced ? newRecord_ : oldRecord_,
                                                        Record(kSize, 3)}));
        }
    }
}

// A write cut inside the record header or the name entry leaves it part old and part new: the
// journal still belongs to the files, and its replacement is rolled back whole, the entry with it.
TEST_F(RecordDatabaseJournal, AHeaderOrNameEntryCutInsideItsWriteIsPutBack) {
    const struct {
        const char* what;
        std::function<void()> cut;
    } cases[] = {
        {"the record header cut after 19 of its 20 bytes",
         [this] { Patch("000", RecordAt(), NewHeader().substr(0, 19)); }},
        {"the name entry cut after 30 of its 68 bytes",
         [this] { Patch("nmx", NameAt(), Parts().newName.substr(0, 30)); }},
        {"the index entry cut after 1 of its 24 bytes",
         [this] { Patch("idx", IndexAt(), Parts().newIndex.substr(0, 1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KilledAfter(2);
        c.cut();
        Reopen();
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_FALSE(testkit::PathExists(SetAsideFile())) << "the journal belongs to these files";
        ExpectFiles(Before());
        EXPECT_EQ(ReadAny("K2"), oldRecord_);
    }
}

// Bytes of a replacement cut short can sum as the old ones did, so that the record reads under its
// old header: a journal of this build tells by the new bytes (the third version by their CRC-32)
// and rolls it back; one of an earlier build before that cannot tell and keeps what reads.
TEST_F(RecordDatabaseJournal, ARecordCutShortThatStillReadsIsRolledBackByThisBuildsJournal) {
    // Two bytes of the record moved one up and one down: the old checksum holds for them.
    std::string balanced = oldRecord_;
    balanced[10] = static_cast<char>(balanced[10] + 1);
    balanced[11] = static_cast<char>(balanced[11] - 1);
    ASSERT_EQ(Checksum(balanced), Checksum(oldRecord_));
    for (const int version : {4, 3, 2}) {
        SCOPED_TRACE("journal version " + std::to_string(version));
        KilledAfter(0, version);
        if (version == 4) {
            // The balanced bytes are part of what the replacement writes (this journal holds it).
            JournalParts p = Parts(4);
            p.newRecord = balanced;
            p.newRecord[30] = static_cast<char>(p.newRecord[30] ^ 0x11);
            p.newHeader = RecordHeader(kSize, kSize, IndexAt(), NameAt(), 0, Checksum(p.newRecord));
            ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), Journal(p)));
        }
        Patch("000", RecordAt() + 20, balanced);
        Reopen();
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_EQ(ReadAny("K2"), version >= 3 ? oldRecord_ : balanced);
    }
}

TEST_F(RecordDatabaseJournal, ChangesSettleAnInterruptedReplacementFirst) {
    const struct {
        const char* what;
        std::function<int()> change;
        std::string k3;
    } cases[] = {
        {"replace K3", [this] { return WriteRecord("K3", Record(kSize, 7)); }, Record(kSize, 7)},
        {"delete K3", [this] { return db_.Delete("K3"); }, "<failed>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KilledAfter(3);
        EXPECT_EQ(c.change(), kDatabaseOk);
        EXPECT_FALSE(testkit::PathExists(JournalFile()));
        EXPECT_EQ(Bytes("idx").substr(0, IndexAt() + 24), Before().Index().substr(0, IndexAt() + 24));
        EXPECT_EQ(ReadAny("K2"), oldRecord_);
        EXPECT_EQ(ReadAny("K3"), c.k3);
    }
}

TEST_F(RecordDatabaseJournal, DamagedJournalIsRemovedWithoutBeingApplied) {
    // The files as a journal would roll back; a damaged journal means its replacement never
    // began, so whatever the files hold is not its doing and stays.
    const std::string whole = Journal(Parts());
    const JournalCase cases[] = {
        {"empty", ""},
        {"cut inside its entries", whole.substr(0, 100)},
        {"cut before its CRC", whole.substr(0, whole.size() - 4)},
        {"a bit of its CRC flipped", whole.substr(0, whole.size() - 1) + static_cast<char>(whole.back() ^ 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KilledAfter(4);
        ASSERT_TRUE(testkit::WriteFileBytes(JournalFile(), c.bytes));
        ReopenRemovesOnlyTheJournal();
    }
}

TEST_F(RecordDatabaseJournal, RecordRewrittenByAnotherWriterIsNeverRolledBack) {
    // After the kill, a writer that knows nothing of the journal replaced K2 whole.
    KilledAfter(2);
    const std::string peer = Record(kSize, 5);
    Patch("000", RecordAt(), RecordHeader(kSize, kSize, IndexAt(), NameAt(), 0, Checksum(peer)) + peer);
    Patch("nmx", NameAt(), NameEntry("peer", kSize, 0, RecordAt(), kSize, 0));
    ReopenRemovesOnlyTheJournal();
    EXPECT_EQ(ReadAny("K2"), peer);
}

TEST_F(RecordDatabaseJournal, KeyDeletedByAnotherWriterSinceStaysDeleted) {
    // After the kill (the record still torn), a writer that knows nothing of the journal deleted
    // the key: its index entry, record header and name entry are flagged.
    KilledAfter(4);
    Patch("idx", IndexAt() + 22, std::string(1, '\1'));
    Patch("000", RecordAt() + 16, std::string(1, '\1'));
    Patch("nmx", NameAt() + 66, std::string(1, '\1'));
    Reopen();
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    DatabaseBuilder deleted("testdb");
    deleted.Add("K1", "one", Record(kSize, 1)).Add("K2", "two", oldRecord_, 1).Add("K3", "three", Record(kSize, 3));
    EXPECT_EQ(Bytes("000"), deleted.Data());
    EXPECT_EQ(Bytes("idx"), Before().Index().replace(IndexAt(), 24, IndexEntry("k2", kSize, 0, RecordAt(), kSize, 1)));
    EXPECT_EQ(ReadAny("K2"), "<failed>");
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(kSize, 1), Record(kSize, 3)}));
}

TEST_F(RecordDatabaseJournal, JournalThatCannotBeReadStopsChangesUntilItCan) {
    KilledAfter(2);
    const std::string data = Bytes("000");
    // Another process holds the journal open and lets nobody read it.
    const HANDLE held =
        CreateFileA(JournalFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WriteRecord("K3", Record(kSize, 7)), kDatabaseFailed);
    EXPECT_EQ(db_.Delete("K1"), kDatabaseFailed);
    Reopen();
    CloseHandle(held);
    EXPECT_EQ(Bytes("000"), data);
    EXPECT_EQ(ReadAny("K1"), Record(kSize, 1));

    EXPECT_EQ(WriteRecord("K3", Record(kSize, 7)), kDatabaseOk);
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_EQ(ReadAny("K2"), oldRecord_);
    EXPECT_EQ(ReadAny("K3"), Record(kSize, 7));
}

TEST_F(RecordDatabaseJournal, ReplacementInPlaceLeavesNoJournal) {
    ASSERT_TRUE(Before().WriteTo(Dir()));
    ASSERT_EQ(WriteRecord("k2", newRecord_, true, "renamed"), kDatabaseOk);
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    ExpectFiles(After());
}

TEST_F(RecordDatabaseJournal, RecordTooLargeForAJournalIsAppendedInstead) {
    // The journal's reader takes at most a 16 MB record; a larger one is never rewritten in
    // place but appended, and its old place let go once it is stored.
    const int size = recdb::kMostJournaledRecord + 1;
    std::string first(static_cast<size_t>(size), 'a');
    std::string second(static_cast<size_t>(size), 'b');
    ASSERT_EQ(db_.Create(4, 3), kDatabaseOk);
    ASSERT_EQ(WriteRecord("BIG", first), kDatabaseOk);
    const size_t indexSize = Bytes("idx").size();
    ASSERT_EQ(WriteRecord("BIG", second), kDatabaseOk);
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    const std::string index = Bytes("idx");
    ASSERT_EQ(index.size(), indexSize + 24);
    EXPECT_EQ(index[132 + 22], '\1') << "the old entry is let go";
    EXPECT_EQ(index[132 + 24 + 22], '\0');
    std::vector<char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(db_.ReadAnyVersion("BIG", buffer.data(), size), kDatabaseOk);
    EXPECT_TRUE(std::string(buffer.data(), buffer.size()) == second);
}

}  // namespace
}  // namespace dbtest
