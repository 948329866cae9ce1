// Creating a record database and writing to it: the bytes on disk against a builder of the
// layout, replacement by key, reuse of deleted space, data-file rollover and the last file.
#include <gtest/gtest.h>

#include "classlib/cfile.h"
#include "storage/files/file_helpers.h"
#include "tests/storage/recdb/record_database_test_support.h"

namespace dbtest {
namespace {

using RecordDatabaseCreate = RecordDatabaseTest;
using RecordDatabaseWrite = RecordDatabaseTest;

// Create gives each of idx, nmx and 000 the same 132-byte header, whose last field is the used
// length (here just the header's 132), and makes an empty upd marker file.
TEST_F(RecordDatabaseCreate, WritesThreeHeadersAndTheMarker) {
    ASSERT_EQ(db_.Create(5, 4), 0);
    const std::string header = Header("testdb", 5, 4, kVersion310, 132);
    ASSERT_EQ(header.size(), 132u);
    EXPECT_EQ(Bytes("idx"), header);
    EXPECT_EQ(Bytes("nmx"), header);
    EXPECT_EQ(Bytes("000"), header);
    EXPECT_TRUE(testkit::PathExists(File("upd")));
    EXPECT_EQ(Bytes("upd"), "");
}

TEST_F(RecordDatabaseCreate, LeavesAnExistingDatabaseAlone) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(30, 1));
    ASSERT_TRUE(built.WriteTo(Dir()));
    // Create over a database that already has its files returns 0 without writing anything, so it
    // does not even make the upd marker.
    EXPECT_EQ(db_.Create(5, 4), 0);
    EXPECT_EQ(Bytes("idx"), built.Index());
    EXPECT_EQ(Bytes("nmx"), built.Names());
    EXPECT_EQ(Bytes("000"), built.Data());
    EXPECT_FALSE(testkit::PathExists(File("upd")));
}

TEST_F(RecordDatabaseCreate, NeverEmptiesAnIndexWhoseDataFileIsMissing) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(30, 1));
    ASSERT_TRUE(built.WriteTo(Dir()));
    ASSERT_TRUE(DeleteFileChecked(File("000").c_str(), false));
    // With 000 gone, Create writes a new 000 holding the new arguments 4 and 3 but keeps the index
    // and names it finds.
    ASSERT_EQ(db_.Create(4, 3), 0);
    EXPECT_EQ(Bytes("idx"), built.Index());
    EXPECT_EQ(Bytes("nmx"), built.Names());
    EXPECT_EQ(Bytes("000"), Header("testdb", 4, 3, kVersion310, 132));
}

TEST_F(RecordDatabaseCreate, FailsWhenTheFolderIsMissing) {
    CRecordDatabase missing((Dir() + "\\no\\such").c_str(), "testdb", false, false);
    // A folder that does not exist makes Create fail with 0xFF instead of making the folders.
    EXPECT_EQ(missing.Create(4, 3), 0xFF);
}

TEST_F(RecordDatabaseWrite, FirstRecordMatchesTheLayout) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    const std::string record = Record(40, 3);
    ASSERT_EQ(WriteRecord("Z01", record, true, "North zone"), 0);

    const std::string head = Header("testdb", 4, 3, kVersion310, 132);
    // Index entries are 24 bytes: key, record size, data file number, offset in that file, space
    // and deleted flag. Name entries take the same fields after the description.
    EXPECT_EQ(Bytes("idx"), head + IndexEntry("Z01", 40, 0, 132, 40, 0));
    EXPECT_EQ(Bytes("nmx"), head + NameEntry("North zone", 40, 0, 132, 40, 0));
    // The data file's used length grows from 132 to 192: a 20-byte record header (space 40, size
    // 40, index entry at 132, name entry at 132, flag 0, checksum), then the 40 record bytes.
    EXPECT_EQ(Bytes("000"), Header("testdb", 4, 3, kVersion310, 132 + 20 + 40) +
                                RecordHeader(40, 40, 132, 132, 0, Checksum(record)) + record);
    // Keys are looked up without regard to case, so "z01" finds the record written under "Z01".
    EXPECT_EQ(ReadAny("z01"), record);
}

TEST_F(RecordDatabaseWrite, MatchesABuiltDatabaseRecordForRecord) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    DatabaseBuilder built("testdb");
    for (int i = 0; i < 5; ++i) {
        const std::string key = "K" + std::to_string(i);
        const std::string description = "Record number " + std::to_string(i);
        const std::string record = Record(10 + 7 * i, i);
        built.Add(key, description, record);
        // Written without replace, records of 10, 17, 24, 31 and 38 bytes; each file must match
        // the builder's byte for byte.
        ASSERT_EQ(WriteRecord(key, record, false, description.c_str()), 0);
    }
    EXPECT_EQ(Bytes("idx"), built.Index());
    EXPECT_EQ(Bytes("nmx"), built.Names());
    EXPECT_EQ(Bytes("000"), built.Data());
}

TEST_F(RecordDatabaseWrite, ReplacesByKeyWithoutRegardToCase) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_EQ(WriteRecord("A1", Record(40, 1)), 0);
    const size_t dataSize = Bytes("000").size();
    ASSERT_EQ(WriteRecord("a1", Record(40, 2), true, "renamed"), 0);

    const std::string index = Bytes("idx");
    ASSERT_EQ(index.size(), 132u + 24u);
    // The same-size replacement reuses entry 132 and stores the key as given this time ("a1"),
    // with the new description.
    EXPECT_EQ(index.substr(132), IndexEntry("a1", 40, 0, 132, 40, 0));
    EXPECT_EQ(Bytes("nmx").substr(132), NameEntry("renamed", 40, 0, 132, 40, 0));
    EXPECT_EQ(Bytes("000").size(), dataSize);
    EXPECT_EQ(ReadAny("A1"), Record(40, 2));

    // Without the replace flag a second live entry is added; lookups find the first.
    ASSERT_EQ(WriteRecord("A1", Record(40, 3), false), 0);
    // Without replace, a second entry for the same key is appended, so the index holds two 24-byte
    // entries after its header.
    EXPECT_EQ(Bytes("idx").size(), 132u + 48u);
    CFile open;
    ASSERT_TRUE(open.Open(File("idx").c_str(), CFile::modeRead | CFile::shareDenyNone));
    open.Seek(100, CFile::begin);
    // FindKey returns the offset of the first matching index entry (132 here), or -1 when none
    // matches, and puts the file position back where it found it (100).
    EXPECT_EQ(db_.FindKey(open, "A1"), 132);
    EXPECT_EQ(open.GetPosition(), 100u);
    EXPECT_EQ(db_.FindKey(open, "b1"), -1);
    open.Close();
    EXPECT_EQ(ReadAny("a1"), Record(40, 2));
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(40, 2), Record(40, 3)}));
}

TEST_F(RecordDatabaseWrite, SmallerReplacementStaysInPlace) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_EQ(WriteRecord("K1", Record(40, 1)), 0);
    ASSERT_EQ(WriteRecord("K2", Record(40, 2)), 0);
    ASSERT_EQ(WriteRecord("K1", Record(25, 3)), 0);
    // A smaller record stays in its old place: the entry keeps space 40 and takes size 25, and the
    // record header keeps both numbers too.
    EXPECT_EQ(Bytes("idx").substr(132, 24), IndexEntry("K1", 25, 0, 132, 40, 0));
    const std::string data = Bytes("000");
    EXPECT_EQ(data.substr(132, 20), RecordHeader(40, 25, 132, 132, 0, Checksum(Record(25, 3))));
    EXPECT_EQ(ReadAny("K1"), Record(25, 3));
    EXPECT_EQ(ReadAny("K2"), Record(40, 2));
}

TEST_F(RecordDatabaseWrite, LargerReplacementIsAppendedAndTheOldSpaceFlagged) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_EQ(WriteRecord("K1", Record(10, 1)), 0);
    ASSERT_EQ(WriteRecord("K2", Record(10, 2)), 0);
    ASSERT_EQ(WriteRecord("K1", Record(30, 3), true, "bigger"), 0);

    EXPECT_EQ(ReadAny("K2"), Record(10, 2)) << "the next record must not be overwritten";
    EXPECT_EQ(ReadAny("K1"), Record(30, 3));
    const std::string index = Bytes("idx");
    // Three entries: the old K1 kept but flagged, K2, and the new K1 appended.
    ASSERT_EQ(index.size(), 132u + 3 * 24u);
    EXPECT_EQ(index.substr(132, 24), IndexEntry("K1", 10, 0, 132, 10, 1));
    // Each 10-byte record takes 30 bytes with its 20-byte header, so the new K1 lands at 132 + 60
    // = 192.
    EXPECT_EQ(index.substr(180, 24), IndexEntry("K1", 30, 0, 132 + 60, 30, 0));
    const std::string data = Bytes("000");
    // Byte 16 of a record header is its deleted flag.
    EXPECT_EQ(data[132 + 16], 1) << "old record header flagged";
    // Byte 66 of a 68-byte name entry is its deleted flag.
    EXPECT_EQ(Bytes("nmx")[132 + 66], 1) << "old name entry flagged";
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(10, 2), Record(30, 3)}));
}

// A replacement that has to be appended gives up the old record only once the new one is
// stored: when the append fails, the key still reads its old record and no file changes.
TEST_F(RecordDatabaseWrite, AFailedAppendKeepsTheRecordItWouldHaveReplaced) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_EQ(WriteRecord("K1", Record(10, 1)), 0);
    ASSERT_EQ(WriteRecord("K2", Record(10, 2)), 0);
    ASSERT_EQ(WriteRecord("K3", Record(10, 3)), 0);
    // K2's record header no longer points back at its index entry: its place is damaged.
    Patch("000", 132 + 30 + 8, Le32(9999));
    // Data file 000 is full and the next one cannot be made.
    Patch("000", 128, Le32(1024000));
    // A folder named testdb.001 stands in the way, so the next data file cannot be created.
    ASSERT_TRUE(CreateDirectoryA(File("001").c_str(), nullptr));
    const std::string idx = Bytes("idx"), nmx = Bytes("nmx"), data = Bytes("000");

    // K1 needs 30 bytes in a 10-byte space, so it must go into a new data file, and that fails.
    EXPECT_EQ(WriteRecord("K1", Record(30, 4)), 0xFF) << "larger than its space";
    // K2 fits its space, but its header no longer points to its index entry, so it too must be
    // appended and fails.
    EXPECT_EQ(WriteRecord("K2", Record(10, 5)), 0xFF) << "a damaged place";
    EXPECT_EQ(Bytes("idx"), idx);
    EXPECT_EQ(Bytes("nmx"), nmx);
    EXPECT_EQ(Bytes("000"), data);
    EXPECT_EQ(ReadAny("K1"), Record(10, 1));
    EXPECT_EQ(ReadAny("K2"), Record(10, 2));

    // Once the new data file can be made, both go in and the old entries are retired.
    ASSERT_TRUE(RemoveDirectoryA(File("001").c_str()));
    ASSERT_EQ(WriteRecord("K1", Record(30, 4)), 0);
    ASSERT_EQ(WriteRecord("K2", Record(10, 5)), 0);
    EXPECT_EQ(ReadAny("K1"), Record(30, 4));
    EXPECT_EQ(ReadAny("K2"), Record(10, 5));
    const std::string index = Bytes("idx");
    ASSERT_EQ(index.size(), 132u + 5 * 24u);
    // After the appends, the old entries of K1 (at 132) and K2 (at 162 = 132 + 30) are flagged
    // deleted.
    EXPECT_EQ(index.substr(132, 24), IndexEntry("K1", 10, 0, 132, 10, 1));
    EXPECT_EQ(index.substr(156, 24), IndexEntry("K2", 10, 0, 162, 10, 1));
    EXPECT_EQ(Bytes("000")[132 + 16], 1) << "the sound old place is flagged whole";
    EXPECT_EQ(Bytes("000")[132 + 30 + 16], 0) << "the damaged place is left as it is";
    // The walk goes by data position: K3 in 000, then K1 and K2 in 001.
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(10, 3), Record(30, 4), Record(10, 5)}));
}

TEST_F(RecordDatabaseWrite, DeletedSpaceOfTheSameSizeIsReused) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_EQ(WriteRecord("K1", Record(40, 1)), 0);
    ASSERT_EQ(WriteRecord("K2", Record(40, 2)), 0);
    // Delete matches the key without regard to case and flags the index entry, the name entry and
    // the record header, but keeps their bytes.
    ASSERT_EQ(db_.Delete("k1"), 0);

    EXPECT_EQ(Bytes("idx").substr(132, 24), IndexEntry("K1", 40, 0, 132, 40, 1));
    EXPECT_EQ(Bytes("nmx").substr(132, 68), NameEntry("a description", 40, 0, 132, 40, 1));
    EXPECT_EQ(Bytes("000").substr(132, 20), RecordHeader(40, 40, 132, 132, 1, Checksum(Record(40, 1))));
    EXPECT_EQ(ReadAny("K1"), "<failed>");
    EXPECT_EQ(db_.Delete("K1"), 0xFF);

    const std::string idx = Bytes("idx"), nmx = Bytes("nmx"), data = Bytes("000");
    // A record of the size of the deleted space takes that space and its entries: no file grows.
    ASSERT_EQ(WriteRecord("K3", Record(40, 3), true, "third"), 0);
    EXPECT_EQ(Bytes("idx").size(), idx.size());
    EXPECT_EQ(Bytes("nmx").size(), nmx.size());
    EXPECT_EQ(Bytes("000").size(), data.size());
    EXPECT_EQ(Bytes("idx").substr(132, 24), IndexEntry("K3", 40, 0, 132, 40, 0));
    EXPECT_EQ(Bytes("nmx").substr(132, 68), NameEntry("third", 40, 0, 132, 40, 0));
    EXPECT_EQ(ReadAny("K3"), Record(40, 3));
    // K3 now sits before K2 in 000, so the walk gives it first.
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(40, 3), Record(40, 2)}));

    // A record of another size does not take deleted space.
    ASSERT_EQ(db_.Delete("K2"), 0);
    // A 20-byte record does not take the 40-byte space K2 left, so the index grows by one entry.
    ASSERT_EQ(WriteRecord("K4", Record(20, 4)), 0);
    EXPECT_EQ(Bytes("idx").size(), idx.size() + 24);
}

TEST_F(RecordDatabaseWrite, RefusesOverlongKeysAndDescriptions) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    const std::string before = Bytes("idx");
    const std::string description51(51, 'd');
    const std::string description52(52, 'd');
    // A key of eight characters is refused; seven fit, with a null, in the entry's 8 key bytes.
    EXPECT_EQ(WriteRecord("EIGHTCHR", Record(10, 1)), 0xFF);
    EXPECT_EQ(WriteRecord("", Record(10, 1)), 0xFF);
    EXPECT_EQ(WriteRecord("K1", Record(10, 1), true, description52.c_str()), 0xFF);
    EXPECT_EQ(db_.Write(nullptr, 10, "K1", "x", true, false), 0xFF);
    EXPECT_EQ(db_.Write("x", -1, "K1", "x", true, false), 0xFF);
    // A size this large leaves no room below the 32-bit offset limit.
    EXPECT_EQ(db_.Write("x", 0x7FFFFFFF, "K1", "x", true, false), 0xFF) << "no 32-bit room";
    EXPECT_EQ(db_.Write("x", 1, nullptr, "x", true, false), 0xFF);
    EXPECT_EQ(Bytes("idx"), before);

    ASSERT_EQ(WriteRecord("SEVENCH", Record(10, 1), true, description51.c_str()), 0);
    EXPECT_EQ(Bytes("idx").substr(132, 8), std::string("SEVENCH\0", 8));
    // A 51-character description fills the 52 bytes of its field with the null.
    EXPECT_EQ(Bytes("nmx").substr(132, 52), description51 + '\0');
}

TEST_F(RecordDatabaseWrite, ARecordPastTheLastOffsetLeavesTheDatabaseAsItWas) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_EQ(WriteRecord("K1", Record(40, 1)), 0);
    const std::string header = Bytes("000").substr(0, 132);
    const std::string index = Bytes("idx");
    {
        // A data file grown (sparsely) to just under the 32-bit offset limit.
        CFile data;
        ASSERT_TRUE(data.Open(File("000").c_str(), CFile::modeReadWrite));
        // SetLength makes the file long without writing its bytes; the used length in the header
        // stays as it was.
        data.SetLength(0x7FFFFF00);
    }
    // The 1000 bytes and the 20-byte header would run past the 32-bit offset limit, so the write
    // fails.
    EXPECT_EQ(WriteRecord("K2", Record(1000, 2)), 0xFF);

    std::string after(132, '\0');
    {
        CFile data;
        ASSERT_TRUE(data.Open(File("000").c_str(), CFile::modeRead));
        ASSERT_EQ(data.Read(after.data(), 132), 132u);
    }
    EXPECT_EQ(after, header) << "the used length is not grown for a record that was not written";
    EXPECT_EQ(Bytes("idx"), index);
    EXPECT_EQ(ReadAny("K1"), Record(40, 1));
}

TEST_F(RecordDatabaseWrite, CurrentOnlyRefusesOtherVersions) {
    DatabaseBuilder old("testdb", 9, 9, FloatBytes(2.1f));
    old.Add("K1", "one", Record(20, 1));
    ASSERT_TRUE(old.WriteTo(Dir()));
    // With the last argument true, Write refuses a database of another version and leaves its
    // index as it is.
    EXPECT_EQ(db_.Write(Record(20, 2).data(), 20, "K2", "two", true, true), 0xFF);
    EXPECT_EQ(Bytes("idx"), old.Index());
    // With it false, the same write goes into the old-version database.
    EXPECT_EQ(db_.Write(Record(20, 2).data(), 20, "K2", "two", true, false), 0);
    EXPECT_EQ(ReadAny("K2"), Record(20, 2));
}

TEST_F(RecordDatabaseWrite, FailsWithoutAnIndex) {
    // Without Create there is no index, so Write fails and makes neither a data file nor the
    // marker.
    EXPECT_EQ(WriteRecord("K1", Record(10, 1)), 0xFF);
    EXPECT_FALSE(testkit::PathExists(File("000")));
    EXPECT_FALSE(testkit::PathExists(File("upd")));
}

TEST_F(RecordDatabaseWrite, TouchesTheMarkerOnlyWhenAsked) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_TRUE(DeleteFileChecked(File("upd").c_str(), false));
    // SetUpdateMarker returns the setting it replaces: 1 here, as marking is on by default.
    EXPECT_EQ(db_.SetUpdateMarker(0), 1);
    ASSERT_EQ(WriteRecord("K1", Record(10, 1)), 0);
    EXPECT_FALSE(testkit::PathExists(File("upd")));
    EXPECT_EQ(db_.SetUpdateMarker(1), 0);
    ASSERT_TRUE(Put("upd", "stale"));
    ASSERT_EQ(db_.Delete("K1"), 0);
    // With marking on, a change writes the marker file anew, empty, whatever it held before.
    EXPECT_EQ(Bytes("upd"), "") << "re-created empty";
}

TEST_F(RecordDatabaseWrite, RollsOverToANewDataFileOnceFull) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    ASSERT_EQ(WriteRecord("K1", Record(30, 1)), 0);
    // The used length just below the mark: the next record still goes in.
    Patch("000", 128, Le32(1023999));
    ASSERT_EQ(WriteRecord("K2", Record(30, 2)), 0);
    // The check looks at the used length before the write: 1023999 is under the mark of 1024000,
    // so K2 still goes in, and the length becomes 1024049.
    EXPECT_EQ(ReadLe32(Bytes("000"), 128), 1023999u + 50u);
    EXPECT_FALSE(testkit::PathExists(File("001")));

    ASSERT_EQ(WriteRecord("K3", Record(30, 3)), 0);
    const std::string second = Bytes("001");
    // File 001's header has 0 and 0 for the two numbers Create took. Its used length is 182 (132 +
    // 20 + 30), and the record header points to the third index entry (180) and the third name
    // entry (268).
    EXPECT_EQ(second, Header("testdb", 0, 0, kVersion310, 30 + 152) +
                          RecordHeader(30, 30, 132 + 48, 132 + 136, 0, Checksum(Record(30, 3))) + Record(30, 3));
    EXPECT_EQ(Bytes("idx").substr(132 + 48), IndexEntry("K3", 30, 1, 132, 30, 0));
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(30, 1), Record(30, 2), Record(30, 3)}));
    EXPECT_EQ(ReadAny("K3"), Record(30, 3));
}

TEST_F(RecordDatabaseWrite, TheLastDataFileTakesEveryFurtherRecord) {
    ASSERT_EQ(db_.Create(4, 3), 0);
    // Data files 000 to 998, all full; the next record opens 999.
    char extension[8];
    for (int n = 0; n <= 998; ++n) {
        std::snprintf(extension, sizeof extension, "%03d", n);
        ASSERT_TRUE(Put(extension, Header("testdb", 0, 0, kVersion310, 1024000)));
    }
    // Data files 000 to 998 all hold the full used length 1024000, so K1 opens 999.
    ASSERT_EQ(WriteRecord("K1", Record(30, 1)), 0);
    EXPECT_EQ(ReadLe32(Bytes("999"), 128), 30u + 152u);
    Patch("999", 128, Le32(2000000));
    // 999 is the last data file, so it takes records even past the mark.
    ASSERT_EQ(WriteRecord("K2", Record(30, 2)), 0);
    ASSERT_EQ(WriteRecord("K3", Record(30, 3)), 0);
    EXPECT_FALSE(testkit::PathExists(File("1000")));
    const std::string last = Bytes("999");
    EXPECT_EQ(last.size(), 132u + 3 * 50u);
    // The used length only grows by 50 per record, but records go at the end of the file: K3 lands
    // at 232, not at the used length.
    EXPECT_EQ(ReadLe32(last, 128), 2000000u + 100u);
    EXPECT_EQ(Bytes("idx").substr(132 + 48), IndexEntry("K3", 30, 999, 132 + 100, 30, 0));
    EXPECT_EQ(ReadAny("K1"), Record(30, 1));
    EXPECT_EQ(ReadAny("K3"), Record(30, 3));

    // A last data file whose header cannot be read takes nothing, and there is no further one.
    ASSERT_TRUE(Put("999", "short"));
    const std::string index = Bytes("idx");
    // A 999 too short for a header cannot take the record, and the index stays unchanged.
    EXPECT_EQ(WriteRecord("K4", Record(30, 4)), 0xFF);
    EXPECT_EQ(Bytes("idx"), index);
}

}  // namespace
}  // namespace dbtest
