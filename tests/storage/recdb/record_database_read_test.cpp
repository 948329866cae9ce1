// Reading a record database: keyed reads, the header and its versions, the in-memory walk,
// damaged records, and index values that point anywhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "storage/recdb/record_index.h"
#include "tests/storage/recdb/record_database_test_support.h"

namespace dbtest {
namespace {

using RecordDatabaseRead = RecordDatabaseTest;
using RecordDatabaseWalk = RecordDatabaseTest;
using RecordDatabaseHostile = RecordDatabaseTest;

TEST(RecordChecksum, SumsSignedBytes) {
    const uint8_t bytes[] = {0x01, 0x7F, 0x80, 0xFF};
    // Each byte is added as a signed char and only the low 16 bits are kept. Here 1 + 127 − 128 −
    // 1 = −1, which is 0xFFFF. For the next pair, −128 × 2 = −256, which is 0xFF00.
    EXPECT_EQ(RecordChecksum(bytes, 4), static_cast<uint16_t>(1 + 127 - 128 - 1));
    const uint8_t low[] = {0x80, 0x80};
    EXPECT_EQ(RecordChecksum(low, 2), 0xFF00);
    std::string many(1000, '\x7F');
    // 1000 × 127 = 127000, which wraps to 61464; a length of 0 sums nothing and gives 0.
    EXPECT_EQ(RecordChecksum(many.data(), 1000), static_cast<uint16_t>(127000 % 65536));
    EXPECT_EQ(RecordChecksum(many.data(), 0), 0);
}

// 0.125 is exact in a float, so 12.5 rounds to 13 and −12.5 to −13. Out-of-range 1e30 and NaN both
// give 0.
TEST(VersionTimes100, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(recdb::VersionTimes100(3.1f), 310);
    EXPECT_EQ(recdb::VersionTimes100(2.1f), 210);
    EXPECT_EQ(recdb::VersionTimes100(-1.0f), -100);
    EXPECT_EQ(recdb::VersionTimes100(0.125f), 13);
    EXPECT_EQ(recdb::VersionTimes100(-0.125f), -13);
    EXPECT_EQ(recdb::VersionTimes100(1e30f), 0);
    float nan;
    const uint32_t nanBits = 0x7FC00000;
    // The NaN is built from its bit pattern with memcpy rather than a pointer cast.
    std::memcpy(&nan, &nanBits, 4);
    EXPECT_EQ(recdb::VersionTimes100(nan), 0);
}

TEST_F(RecordDatabaseRead, HeaderOfAMissingDatabase) {
    int stored = 0, current = 0, zone = 0, number = 0;
    // With no index, ReadHeader returns false yet still fills its outputs: a stored value of −100,
    // the current 310, and lengths 4 and 3. StoredVersion reports the same −100.
    EXPECT_FALSE(db_.ReadHeader(stored, current, zone, number));
    EXPECT_EQ(stored, -100);
    EXPECT_EQ(current, 310);
    EXPECT_EQ(zone, 4);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(db_.StoredVersion(), -100);
}

TEST_F(RecordDatabaseRead, HeaderVersionsAndKeyLengths) {
    struct Case {
        float version;
        uint8_t zone;
        uint8_t number;
        int stored;
        int zoneOut;
        int numberOut;
    };
    const Case cases[] = {
        {3.1f, 5, 4, 310, 5, 4},
        {2.1f, 9, 9, 210, 4, 3},  // 2.10 and below: the lengths are fixed
        {2.0f, 9, 9, 200, 4, 3},
        {2.11f, 6, 2, 211, 6, 2},
    };
    for (const Case& c : cases) {
        // Each case rewrites testdb.idx with a 132-byte header. Versions above 2.10 keep the
        // header's key lengths, as 2.11 keeps 6 and 2, while 2.10 and below give 4 and 3 whatever
        // is stored.
        ASSERT_TRUE(Put("idx", Header("testdb", c.zone, c.number, FloatBytes(c.version), 132)));
        int stored = 0, current = 0, zone = 0, number = 0;
        EXPECT_TRUE(db_.ReadHeader(stored, current, zone, number));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(current, 310);
        EXPECT_EQ(zone, c.zoneOut) << c.version;
        EXPECT_EQ(number, c.numberOut) << c.version;
        EXPECT_EQ(db_.StoredVersion(), c.stored);
    }
    // One byte short of a full header: ReadHeader fails and reports −100.
    ASSERT_TRUE(Put("idx", std::string(131, '\0')));
    int stored = 0, current = 0, zone = 0, number = 0;
    EXPECT_FALSE(db_.ReadHeader(stored, current, zone, number));
    EXPECT_EQ(stored, -100);
}

TEST_F(RecordDatabaseRead, ReadOnlyFromTheCurrentVersion) {
    DatabaseBuilder old("testdb", 4, 3, FloatBytes(2.1f));
    old.Add("K1", "one", Record(20, 1));
    ASSERT_TRUE(old.WriteTo(Dir()));
    std::vector<char> buffer(64);
    int stored = 0, current = 0;
    // Read refuses a record stored under 2.10 with 0xFF while still reporting both versions, but
    // ReadAnyVersion returns that record.
    EXPECT_EQ(db_.Read("K1", buffer.data(), 64, stored, current), 0xFF);
    EXPECT_EQ(stored, 210);
    EXPECT_EQ(current, 310);
    EXPECT_EQ(ReadAny("K1"), Record(20, 1));

    DatabaseBuilder now("testdb");
    now.Add("K1", "one", Record(20, 2));
    ASSERT_TRUE(now.WriteTo(Dir()));
    // The keyed read ignores case, so "k1" finds K1.
    EXPECT_EQ(db_.Read("k1", buffer.data(), 64, stored, current), 0);
    EXPECT_EQ(stored, 310);
    EXPECT_EQ(SizedRecord(buffer), Record(20, 2));
    EXPECT_EQ(db_.StoredVersion(), 310);
}

TEST_F(RecordDatabaseRead, CapacityMustHoldTheRecord) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(20, 1));
    ASSERT_TRUE(built.WriteTo(Dir()));
    // The capacity must be at least the record size: 19 fails where 20 succeeds. A missing key or
    // a null buffer also fails.
    EXPECT_EQ(ReadAny("K1", 19), "<failed>");
    EXPECT_EQ(ReadAny("K1", 20), Record(20, 1));
    EXPECT_EQ(ReadAny("K2"), "<failed>");
    EXPECT_EQ(db_.ReadAnyVersion("K1", nullptr, 100), 0xFF);
}

TEST_F(RecordDatabaseRead, ADamagedRecordFailsBothReadsAndIsPassedOverByTheWalk) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(20, 1)).Add("K2", "two", Record(20, 2)).Add("K3", "three", Record(20, 3));
    ASSERT_TRUE(built.WriteTo(Dir()));
    std::string data = built.Data();
    // RecordOffset(1) is K2's record header, and 20 skips that header, so the flipped bit is in
    // the record's eighth byte. The stored checksum then no longer matches.
    data[built.RecordOffset(1) + 20 + 7] ^= 0x10;  // one byte of K2's record
    ASSERT_TRUE(Put("000", data));

    EXPECT_EQ(ReadAny("K2"), "<failed>");
    std::vector<char> buffer(64);
    int stored = 0, current = 0;
    // A damaged record gives the same 0xFF as a version mismatch; only stored equal to current
    // (310 here) separates the two.
    EXPECT_EQ(db_.Read("K2", buffer.data(), 64, stored, current), 0xFF);
    EXPECT_EQ(stored, 310);
    EXPECT_EQ(ReadAny("K1"), Record(20, 1));
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(20, 1), Record(20, 3)}));
}

// The trailing 1 on K2 adds it as deleted. The walk delivers live records in index order and
// passes over K2 and any record larger than the capacity: K3's 300 bytes fit a capacity of exactly
// 300.
TEST_F(RecordDatabaseWalk, DeliversLiveRecordsInIndexOrder) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(20, 1))
        .Add("K2", "two", Record(30, 2), 1)
        .Add("K3", "three", Record(300, 3))
        .Add("K4", "four", Record(40, 4));
    ASSERT_TRUE(built.WriteTo(Dir()));
    // A record larger than the capacity is passed over.
    EXPECT_EQ(Walk(100), (std::vector<std::string>{Record(20, 1), Record(40, 4)}));
    EXPECT_EQ(Walk(300), (std::vector<std::string>{Record(20, 1), Record(300, 3), Record(40, 4)}));
}

TEST_F(RecordDatabaseWalk, ResultsAtTheEdges) {
    std::vector<char> buffer(64);
    int stored = 0, current = 0;
    // With no index, First returns 0 and reports stored −100, and Next afterwards also returns 0.
    EXPECT_EQ(db_.First(buffer.data(), 64, stored, current), 0) << "no index";
    EXPECT_EQ(stored, -100);
    EXPECT_EQ(db_.Next(buffer.data(), 64), 0);

    ASSERT_EQ(db_.Create(4, 3), 0);
    // An empty database just created returns 0xFF, meaning no record, with both versions at 310.
    EXPECT_EQ(db_.First(buffer.data(), 64, stored, current), 0xFF) << "no record";
    EXPECT_EQ(stored, 310);
    EXPECT_EQ(current, 310);

    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(20, 1));
    ASSERT_TRUE(built.WriteTo(Dir()));
    // A record gives 1; the first Next past the last record gives 0xFF and the next gives 0.
    EXPECT_EQ(db_.First(buffer.data(), 64), 1);
    EXPECT_EQ(db_.Next(buffer.data(), 64), 0xFF);
    EXPECT_EQ(db_.Next(buffer.data(), 64), 0) << "the images are freed at the end";
}

TEST_F(RecordDatabaseWalk, ReadsDataFilesUpToTheHighestListed) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(20, 1));
    // A second record in data file 005, with no data files 001 to 004.
    const std::string record = Record(24, 9);
    const std::string five =
        Header("testdb", 0, 0, kVersion310, 132 + 44) + RecordHeader(24, 24, 156, 200, 0, Checksum(record)) + record;
    ASSERT_TRUE(built.WriteTo(Dir()));
    ASSERT_TRUE(Put("idx", built.Index() + IndexEntry("K5", 24, 5, 132, 24, 0)));
    ASSERT_TRUE(Put("nmx", built.Names() + NameEntry("five", 24, 5, 132, 24, 0)));
    ASSERT_TRUE(Put("005", five));
    // A file that is not a numbered data file is ignored by the walk.
    ASSERT_TRUE(Put("bak", "not a data file"));
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(20, 1), record}));
    EXPECT_EQ(ReadAny("K5"), record);
}

// A data file far larger than any the database writes (1.9 GB here, sparse, so it costs no disk)
// is never taken into memory whole: the walk reads it a window at a time and delivers its records
// like any others, as the keyed read does.
TEST_F(RecordDatabaseWalk, ReadsADataFileTooLargeToHoldAWindowAtATime) {
    DatabaseBuilder built("testdb");
    built.Add("K1", "one", Record(20, 1));
    ASSERT_TRUE(built.WriteTo(Dir()));
    ASSERT_TRUE(Put("idx", built.Index() + IndexEntry("K2", 24, 1, 132, 24, 0)));
    ASSERT_TRUE(Put("nmx", built.Names() + NameEntry("two", 24, 1, 132, 24, 0)));
    const std::string record = Record(24, 9);
    ASSERT_TRUE(Put("001", Header("testdb", 0, 0, kVersion310, 132 + 44) +
                               RecordHeader(24, 24, 156, 200, 0, Checksum(record)) + record));
    // The handle allows no sharing, so it is closed before the database opens the file.
    const HANDLE h = CreateFileA(File("001").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 1900 << 20 = 1,992,294,400 bytes, still below 2^31.
    size.QuadPart = 1900LL << 20;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(Walk(), (std::vector<std::string>{Record(20, 1), record}));
    // The keyed read reads by position and finds it too.
    EXPECT_EQ(ReadAny("K2"), record);
}

// Index entries and record headers whose values point anywhere: nothing crashes, nothing is
// delivered from them, and writes never land inside another record.
class HostileDatabase : public RecordDatabaseTest {
protected:
    void SetUp() override {
        RecordDatabaseTest::SetUp();
        good_ = Record(20, 1);
        built_.Add("GOOD", "good", good_);
        ASSERT_TRUE(built_.WriteTo(Dir()));
        // Adding any record size to big passes INT32_MAX.
        const int32_t big = 0x7FFFFFF0;
        // Record headers appended to the data file with bad sizes and pointers.
        std::string data = built_.Data();
        // Each offset is taken before its header is appended, so an index entry can point exactly
        // at it.
        const int32_t negSize = static_cast<int32_t>(data.size());
        data += RecordHeader(20, -5, 0, 0, 0, 0);
        const int32_t hugeSize = static_cast<int32_t>(data.size());
        data += RecordHeader(20, big, 0, 0, 0, 0);
        const int32_t pastEnd = static_cast<int32_t>(data.size());
        // The header claims 400 bytes, but only 30 follow before the next header.
        data += RecordHeader(400, 400, 0, 0, 0, 0) + std::string(30, 'x');
        // A sound record whose header points at a name entry far outside ".nmx" (its index
        // entry is the eleventh).
        const int32_t badName = static_cast<int32_t>(data.size());
        // 132 + 24 × 11 is where BADNAME's index entry lands: GOOD's entry at 132, then ten added
        // entries before it.
        data += RecordHeader(20, 20, 132 + 24 * 11, big, 0, Checksum(badNameRecord_)) + badNameRecord_;
        // A 20-byte record starting 10 bytes before the end would run past the end of the file.
        const int32_t tail = static_cast<int32_t>(data.size()) - 10;

        // Key, data-file number, header offset, allocated size.
        index_ = built_.Index();
        Add("NEGFILE", 20, -1, 132, 20);
        Add("BIGFILE", 20, 5000, 132, 20);
        Add("NEGOFS", 20, 0, -100, 20);
        Add("BIGOFS", 20, 0, big, 20);
        // Offsets 4 and 133 lie inside the 132-byte file header or one byte past it, not at any
        // record header.
        Add("INHEAD", 20, 0, 4, 20);
        Add("TAIL", 20, 0, tail, 20);
        Add("NEGSIZE", 20, 0, negSize, 20);
        Add("HUGE", 20, 0, hugeSize, 20);
        Add("PASTEND", 400, 0, pastEnd, 400);
        Add("ODDOFS", 20, 0, 133, 20);
        Add("BADNAME", 20, 0, badName, 20);
        ASSERT_TRUE(Put("idx", index_));
        ASSERT_TRUE(Put("000", data));
        data_ = data;
    }
    // Appends the entry and remembers the key, so each test can loop over every bad entry.
    void Add(const char* key, int32_t size, int16_t file, int32_t offset, int32_t allocated) {
        index_ += IndexEntry(key, size, file, offset, allocated, 0);
        keys_.push_back(key);
    }

    DatabaseBuilder built_{"testdb"};
    std::string good_;
    const std::string badNameRecord_ = Record(20, 7);
    std::string index_;
    std::string data_;
    std::vector<std::string> keys_;
};

TEST_F(HostileDatabase, ReadsAndTheWalkRefuseEveryBadEntry) {
    for (const std::string& key : keys_) {
        if (key == "BADNAME") continue;
        EXPECT_EQ(ReadAny(key.c_str()), "<failed>") << key;
    }
    // Reads never look at the name index: the record with the wild name offset reads well.
    EXPECT_EQ(ReadAny("BADNAME"), badNameRecord_);
    EXPECT_EQ(Walk(), (std::vector<std::string>{good_, badNameRecord_}));
    // With a capacity of 2 every record is too large, so the walk delivers nothing.
    EXPECT_EQ(Walk(2), std::vector<std::string>{});
}

TEST_F(HostileDatabase, ReplacingABadEntryAppendsAndTouchesNoOtherRecord) {
    for (const std::string& key : keys_) {
        const std::string record = Record(20, 40 + static_cast<int>(key.size()));
        ASSERT_EQ(WriteRecord(key, record), 0) << key;
        EXPECT_EQ(ReadAny(key.c_str()), record) << key;
        // The file header is skipped because the write may update it. Every byte after it, up to
        // the old end, must stay as it was, so each replacement lands past the old data.
        EXPECT_EQ(Bytes("000").substr(0, data_.size()).substr(132), data_.substr(132)) << key;
    }
    EXPECT_EQ(ReadAny("GOOD"), good_);
    // GOOD plus one replaced record for each bad key.
    EXPECT_EQ(Walk().size(), 1 + keys_.size());
}

TEST_F(HostileDatabase, DeletingABadEntryFlagsOnlyItsIndexEntry) {
    for (const std::string& key : keys_) {
        EXPECT_EQ(db_.Delete(key.c_str()), 0) << key;
    }
    // Delete changes neither the data file nor the name file byte for byte, only the index.
    EXPECT_EQ(Bytes("000"), data_);
    EXPECT_EQ(Bytes("nmx"), built_.Names());
    EXPECT_EQ(ReadAny("GOOD"), good_);
}

TEST_F(HostileDatabase, ATruncatedIndexEndsTheWalkAndNewEntriesStayAligned) {
    // Ten stray bytes, less than one 24-byte entry, follow GOOD's entry.
    ASSERT_TRUE(Put("idx", built_.Index() + std::string(10, '\x01')));
    EXPECT_EQ(Walk(), std::vector<std::string>{good_});
    ASSERT_EQ(WriteRecord("NEW", Record(20, 5)), 0);
    // 132 + 48 is the header plus two whole entries, GOOD's and NEW's, so the partial tail does
    // not shift NEW out of alignment.
    EXPECT_EQ(Bytes("idx").size(), 132u + 48u);
    EXPECT_EQ(ReadAny("NEW"), Record(20, 5));
}

}  // namespace
}  // namespace dbtest
