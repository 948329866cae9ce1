// The journal of an append that takes over a key's live entry: its bytes against a builder of the
// layout, the journals it refuses, and what an open does with one that a writer stopped between
// the append and letting the old entry go left behind, or that meets an old entry changed since.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <span>

#include "storage/recdb/supersede_journal.h"
#include "testing/write_cut.h"
#include "tests/storage/recdb/journal_fixture.h"

namespace dbtest {
namespace {

std::span<const uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

SupersedeParts SampleParts() {
    SupersedeParts p;
    p.oldIndexOffset = 132 + 24;
    p.oldIndex = IndexEntry("K2", 40, 0, 192, 40, 0);
    p.wholePlace = true;
    p.newIndexOffset = 132 + 24 * 3;
    p.newIndex = IndexEntry("K2", 80, 1, 132, 80, 0);
    p.newNameOffset = 132 + 68 * 3;
    p.newName = NameEntry("two", 80, 1, 132, 80, 0);
    p.file = 1;
    p.headerOffset = 132;
    p.newHeader = RecordHeader(80, 80, p.newIndexOffset, p.newNameOffset, 0, Checksum(Payload(80, 5)));
    p.newRecordCrc = Crc32Of(Payload(80, 5));
    return p;
}

TEST(SupersedeJournalCodec, EncodesTheLayoutAndDecodesItBack) {
    const SupersedeParts p = SampleParts();
    const std::string bytes = SupersedeJournal(p);
    ASSERT_EQ(bytes.size(), recdb::SupersedeJournalBytes());
    const auto decoded = recdb::DecodeSupersedeJournal(Span(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->oldIndexOffset, p.oldIndexOffset);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->oldIndexEntry), 24), p.oldIndex);
    EXPECT_TRUE(decoded->wholePlace);
    EXPECT_EQ(decoded->newIndexOffset, p.newIndexOffset);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->newNameEntry), 68), p.newName);
    EXPECT_EQ(decoded->fileNumber, 1);
    EXPECT_EQ(decoded->headerOffset, 132);
    EXPECT_EQ(decoded->newRecordCrc, p.newRecordCrc);
    const std::vector<uint8_t> again = recdb::EncodeSupersedeJournal(*decoded);
    EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
}

TEST(SupersedeJournalCodec, RefusesWhatIsNoWholeJournalOrPointsElsewhere) {
    const std::string whole = SupersedeJournal(SampleParts());
    const auto changed = [](const std::function<void(SupersedeParts&)>& change) {
        SupersedeParts p = SampleParts();
        change(p);
        return SupersedeJournal(p);
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", whole.substr(0, 100)},
        {"a byte flipped", whole.substr(0, 50) + static_cast<char>(whole[50] ^ 4) + whole.substr(51)},
        {"one byte more", whole + "x"},
        {"the old entry off its boundary", changed([](SupersedeParts& p) { p.oldIndexOffset += 1; })},
        {"the new entry before the old one", changed([](SupersedeParts& p) { p.newIndexOffset = 132; })},
        {"the new entry naming another record",
         changed([](SupersedeParts& p) { p.newIndex = IndexEntry("K2", 80, 1, 300, 80, 0); })},
        {"the header naming another index entry",
         changed([](SupersedeParts& p) { p.newHeader = RecordHeader(80, 80, 132, p.newNameOffset, 0, 0); })},
        {"data file 1000", changed([](SupersedeParts& p) {
             p.file = 1000;
             p.newIndex = IndexEntry("K2", 80, 1000, 132, 80, 0);
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(recdb::DecodeSupersedeJournal(Span(c.bytes)).has_value());
    }
    EXPECT_TRUE(recdb::LooksLikeSupersedeJournal(Span(whole.substr(0, 5))));
    EXPECT_FALSE(recdb::LooksLikeSupersedeJournal(Span(Journal(JournalParts{}))));
}

class SupersedeJournalTest : public RecordDatabaseJournal {
protected:
    void Replace() { WriteRecord("K2", Record(2 * kSize, 9), true, "two, larger"); }

    // How many changes K2's replacement by a record of twice its size (appended, the old one let
    // go) makes before its first write of `size` bytes into the file ending in `ending`.
    size_t ChangesBeforeWriting(uint64_t size, const std::string& ending) {
        EXPECT_TRUE(Before().WriteTo(Dir()));
        testkit::ScopedWriteCut record;
        Replace();
        size_t whole = 0;
        for (const testkit::FileChange& change : testkit::WriteCut::Recorded()) {
            if (change.kind == testkit::FileChange::Kind::kFlush) continue;
            if (change.kind == testkit::FileChange::Kind::kWrite && change.size == size &&
                change.path.size() >= ending.size() &&
                change.path.compare(change.path.size() - ending.size(), ending.size(), ending) == 0) {
                return whole;
            }
            ++whole;
        }
        ADD_FAILURE() << "the replacement writes no " << size << " bytes into " << ending;
        return whole;
    }
    // The files and the journal the replacement leaves when stopped before `whole` changes.
    void StoppedBefore(size_t whole) {
        ASSERT_TRUE(Before().WriteTo(Dir()));
        testkit::ScopedWriteCut stop(whole, 0);
        Replace();
    }
};

// Stopped once the append is whole (its index entry written) but before the old entry is let go:
// the open finishes the change, so that K2 has one live entry, its new record.
TEST_F(SupersedeJournalTest, AnAppendThatEndedLetsTheOldEntryGoAtTheOpen) {
    StoppedBefore(ChangesBeforeWriting(1, ".idx"));  // the old entry's deleted flag
    ASSERT_TRUE(testkit::PathExists(JournalFile()));
    Reopen();
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_FALSE(testkit::PathExists(SetAsideFile()));
    EXPECT_EQ(ReadAny("K2"), Record(2 * kSize, 9));
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(kSize, 1), Record(kSize, 3), Record(2 * kSize, 9)}));
    EXPECT_EQ(Bytes("idx")[IndexAt() + 22], '\1') << "the old entry is let go";
    EXPECT_EQ(Bytes("nmx")[NameAt() + 66], '\1');
    EXPECT_EQ(Bytes("000")[RecordAt() + 16], '\1');
}

// Stopped before the append's index entry, its record and name entry written: the append's bytes
// are whole (they reach the disk before the entry is written), so the open finishes it, writing
// the index entry and letting the old one go.
TEST_F(SupersedeJournalTest, AnAppendWhoseRecordIsWholeIsFinishedAtTheOpen) {
    StoppedBefore(ChangesBeforeWriting(24, ".idx"));  // the appended index entry
    ASSERT_TRUE(testkit::PathExists(JournalFile()));
    ASSERT_EQ(Bytes("idx"), Before().Index());
    Reopen();
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_FALSE(testkit::PathExists(SetAsideFile()));
    EXPECT_EQ(ReadAny("K2"), Record(2 * kSize, 9));
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(kSize, 1), Record(kSize, 3), Record(2 * kSize, 9)}));
    EXPECT_EQ(Bytes("idx").size(), Before().Index().size() + 24);
    EXPECT_EQ(Bytes("idx")[IndexAt() + 22], '\1') << "the old entry is let go";
}

// Stopped before the append's name entry: the key keeps its old record, and what the append wrote
// is flagged deleted.
TEST_F(SupersedeJournalTest, AnAppendThatDidNotEndLeavesTheOldRecord) {
    StoppedBefore(ChangesBeforeWriting(68, ".nmx"));  // the appended name entry
    ASSERT_TRUE(testkit::PathExists(JournalFile()));
    const size_t appendedHeader = Before().Data().size();
    ASSERT_EQ(Bytes("000")[appendedHeader + 16], '\0');
    Reopen();
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_EQ(ReadAny("K2"), oldRecord_);
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(kSize, 1), oldRecord_, Record(kSize, 3)}));
    EXPECT_EQ(Bytes("nmx"), Before().Names());
    EXPECT_EQ(Bytes("idx"), Before().Index());
    EXPECT_EQ(Bytes("000")[appendedHeader + 16], '\1') << "the appended record is let go";
}

// After the stop, another program changed K2's old entry: the journal is not the files', and is
// set aside with nothing applied.
TEST_F(SupersedeJournalTest, AJournalWhoseOldEntryChangedSinceIsSetAside) {
    StoppedBefore(ChangesBeforeWriting(1, ".idx"));
    const std::string journal = testkit::ReadFileBytes(JournalFile());
    Patch("idx", IndexAt(), IndexEntry("K7", kSize, 0, RecordAt(), kSize, 0));
    const std::string index = Bytes("idx"), names = Bytes("nmx"), data = Bytes("000");
    Reopen();
    EXPECT_FALSE(testkit::PathExists(JournalFile()));
    EXPECT_EQ(testkit::ReadFileBytes(SetAsideFile()), journal);
    EXPECT_EQ(Bytes("idx"), index);
    EXPECT_EQ(Bytes("nmx"), names);
    EXPECT_EQ(Bytes("000"), data);
}

}  // namespace
}  // namespace dbtest
