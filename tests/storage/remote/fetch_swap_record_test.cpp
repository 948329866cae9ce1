// The swap record of a database fetch as bytes: its layout, written by hand; what is no whole
// record, and what a write cut short leaves; names that a record may never hold, because settling
// renames and removes files by them; and what a record of one database may name.
#include "storage/remote/fetch_swap_record.h"

#include <gtest/gtest.h>

#include <span>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/storage/remote/swap_record_builder.h"

namespace {

using swaptest::Renames;
using swaptest::SwapRecord;

// Views the string's bytes in place without copying, so the string must outlive the span, as each
// temporary here does for the one call it feeds.
std::span<const uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Turns encoded bytes into a string so they compare directly with what the test's builder makes.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Marks every file as having an old copy; a test that needs a file new to the folder clears its
// flag afterwards. Renames keep their given order.
fetchswap::SwapRecord Record(const std::vector<std::string>& files, const Renames& renames = {}) {
    fetchswap::SwapRecord record;
    for (const std::string& file : files) record.files.push_back({file, true});
    for (const auto& [from, to] : renames) record.undo.push_back({from, to});
    return record;
}

// The CRC-32 put right over the first size - 4 bytes.
std::string WithRightCrc(const std::string& bytes) { return dbtest::WithCrc(bytes.substr(0, bytes.size() - 4)); }

// Header of 20 bytes: the eight-byte magic, the whole length, the file count, then the rename
// count. A file entry is a flag byte, a 16-bit length and the name (3 + 10 = 13 bytes). A rename
// is its two names, each with a 16-bit length: 16 + 28. So 20 + 39 + 44 = 103, and the CRC makes
// 107, the length the header holds.
TEST(FetchSwapRecord, NamesStandBehindTheirCountsAndACrc) {
    const std::vector<std::string> files = {"testdb.idx", "testdb.000", "testdb.001"};
    const Renames renames = {{"testdb-journal", "testdb-journal-not-applied"}};
    const std::string expected = std::string("DVFSWAP2") + dbtest::Le32(107) + dbtest::Le32(3) + dbtest::Le32(1) +
                                 std::string("\x01\x0a\x00testdb.idx", 13) + std::string("\x01\x0a\x00testdb.000", 13) +
                                 std::string("\x00\x0a\x00testdb.001", 13) + std::string("\x0e\x00testdb-journal", 16) +
                                 std::string("\x1a\x00testdb-journal-not-applied", 28);
    // Checks the hand count before the CRC is added, so a slip in the literals shows here and not
    // as a CRC mismatch.
    ASSERT_EQ(expected.size(), 103u);
    const std::string bytes = dbtest::WithCrc(expected);
    EXPECT_EQ(bytes, SwapRecord(files, renames, {"testdb.001"})) << "the test's builder agrees with the layout";

    fetchswap::SwapRecord record = Record(files, renames);
    // testdb.001 is new to the folder, which gives it the 0x00 flag in `expected`. The builder
    // gets the same through its third argument.
    record.files[2].hadOldCopy = false;
    EXPECT_EQ(Text(fetchswap::EncodeSwapRecord(record)), bytes);
    const auto decoded = fetchswap::DecodeSwapRecord(Span(bytes));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->files, record.files);
    ASSERT_EQ(decoded->undo.size(), 1u);
    EXPECT_EQ(decoded->undo[0].from, "testdb-journal");
    EXPECT_EQ(decoded->undo[0].to, "testdb-journal-not-applied");

    // A record of no file and no rename is the header and the CRC.
    const std::string empty = SwapRecord({});
    // 20 header bytes plus the 4-byte CRC, with both counts zero.
    EXPECT_EQ(empty.size(), 24u);
    EXPECT_EQ(Text(fetchswap::EncodeSwapRecord({})), empty);
    const auto none = fetchswap::DecodeSwapRecord(Span(empty));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->files.empty());
    EXPECT_TRUE(none->undo.empty());
}

TEST(FetchSwapRecord, WhatIsNoWholeRecordDecodesToNothing) {
    const std::string whole = SwapRecord({"testdb.idx", "testdb.000"}, {{"testdb-journal", "aside"}});
    ASSERT_TRUE(fetchswap::DecodeSwapRecord(Span(whole)));
    // Every record cut short, as a kill while it was written leaves it.
    for (size_t length = 0; length < whole.size(); ++length) {
        // Covers every proper prefix, from no bytes at all up to one byte short of the CRC's end.
        EXPECT_FALSE(fetchswap::DecodeSwapRecord(Span(whole.substr(0, length)))) << "cut to " << length;
    }
    // Overwrites in place on a copy, so the length stays the same and only the named field
    // differs.
    const auto patched = [&](size_t at, const std::string& bytes) {
        std::string copy = whole;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // Offsets follow the header: 7 is the magic's last byte, 8 the length, 12 the file count, 16
    // the rename count, 20 the first file's flag and 21 its name length. Where WithRightCrc is
    // used, the CRC matches, so only the patched field can cause the refusal.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte changed", patched(30, "X")},
        {"the CRC changed", patched(whole.size() - 1, "\x5a")},
        {"another magic", WithRightCrc(patched(7, "3"))},
        {"the first layout's magic", WithRightCrc(patched(7, "1"))},
        {"a flag that is not known", WithRightCrc(patched(20, "\x03"))},
        {"a length other than the record's",
         WithRightCrc(patched(8, dbtest::Le32(static_cast<uint32_t>(whole.size() + 1))))},
        {"a byte behind the names",
         dbtest::WithCrc(swaptest::SwapRecordBody({"testdb.idx", "testdb.000"}, {{"testdb-journal", "aside"}},
                                                  static_cast<uint32_t>(whole.size() + 1)) +
                         "z")},
        {"one file more than the names", WithRightCrc(patched(12, dbtest::Le32(3)))},
        {"one file fewer than the names", WithRightCrc(patched(12, dbtest::Le32(1)))},
        {"a negative file count", WithRightCrc(patched(12, dbtest::Le32(0xFFFFFFFFu)))},
        {"more files than a record holds", WithRightCrc(patched(12, dbtest::Le32(4097)))},
        {"more renames than a record holds", WithRightCrc(patched(16, dbtest::Le32(17)))},
        {"a name running past the end", WithRightCrc(patched(21, dbtest::Le16(200)))},
    };
    // A CRC failure alone would refuse the first two cases; each later case must be refused by the
    // decoder's own checks.
    for (const auto& c : cases) {
        EXPECT_FALSE(fetchswap::DecodeSwapRecord(Span(c.bytes))) << c.what;
    }
}

TEST(FetchSwapRecord, NamesThatCouldLeaveTheFolderOrMeetEachOtherAreRefused) {
    // 259 characters is accepted and 260 refused, so 259 is the longest name this test expects a
    // record to hold.
    const std::string longest(259, 'n');
    const struct {
        const char* what;
        std::vector<std::string> files;
        Renames renames;
        bool valid;
    } cases[] = {
        {"plain names, the longest there is", {"testdb.idx", longest}, {{"a", longest}}, true},
        {"a name one longer", {std::string(260, 'n')}, {}, false},
        {"a path", {"sub\\testdb.idx"}, {}, false},
        {"a name that climbs", {"..\\testdb.idx"}, {}, false},
        {"a drive", {"C:testdb.idx"}, {}, false},
        {"an empty name", {""}, {}, false},
        {"a device", {"CON.idx"}, {}, false},
        {"a control character", {"test\x01.idx"}, {}, false},
        {"a file named twice, in another case", {"testdb.idx", "TESTDB.IDX"}, {}, false},
        {"the fetch's waiting copy", {"FTPPART-testdb.idx"}, {}, false},
        {"the fetch's old copy, in another case", {"ftpold-testdb.idx"}, {}, false},
        {"the fetch's record", {"FTPSWAP-testdb"}, {}, false},
        {"the fetch's stamp", {"FTPTIME-testdb.idx"}, {}, false},
        {"a rename to its own name", {"testdb.idx"}, {{"testdb-journal", "TESTDB-JOURNAL"}}, false},
        {"a rename out of the folder", {"testdb.idx"}, {{"testdb-journal", "..\\journal"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fetchswap::SwapRecord record = Record(c.files, c.renames);
        // Validity, encoding and decoding must agree: an invalid record encodes to nothing.
        EXPECT_EQ(fetchswap::IsValidSwapRecord(record), c.valid);
        EXPECT_EQ(fetchswap::EncodeSwapRecord(record).empty(), !c.valid);
        // The builder writes even refused names, so this checks that the decoder also refuses them
        // from bytes it never produced itself.
        EXPECT_EQ(fetchswap::DecodeSwapRecord(Span(SwapRecord(c.files, c.renames))).has_value(), c.valid);
    }
}

TEST(FetchSwapRecord, WhatAWriteCutShortLeavesIsToldFromWhatElseDoesNotDecode) {
    const std::string whole =
        SwapRecord({"testdb.idx", "testdb.000"}, {{"testdb-journal", "testdb-journal-not-applied"}});
    // Every start of the record a kill can leave, and the zeros of a power cut before its bytes.
    for (size_t length = 0; length < whole.size(); ++length) {
        // The zero runs stand for a file whose size was set but whose bytes never landed. Each
        // length, the empty one included, must read as cut short.
        EXPECT_TRUE(fetchswap::IsCutShortSwapRecord(Span(whole.substr(0, length)))) << "cut to " << length;
        EXPECT_TRUE(fetchswap::IsCutShortSwapRecord(Span(std::string(length, '\0')))) << length << " zeros";
    }
    std::string damaged = whole;
    // Flipping one bit inside the names of a whole-length record breaks only the CRC. A complete
    // but damaged record is not a cut-short one.
    damaged[30] ^= 0x20;
    const struct {
        const char* what;
        std::string bytes;
    } kept[] = {
        {"the whole record", whole},
        {"the whole record, a byte changed", damaged},
        {"the first layout's record", "DVFSWAP1" + whole.substr(8)},
        {"the first layout's record cut short", "DVFSWAP1" + whole.substr(8, 20)},
        {"another file", "not a record"},
        {"a start whose length is its own", whole.substr(0, 12) + std::string(whole.size() - 12, 'x')},
        {"a length longer than any record", "DVFSWAP2" + dbtest::Le32(0x7FFFFFFF) + "xx"},
        {"a negative length", "DVFSWAP2" + dbtest::Le32(0xFFFFFFF0u) + "xx"},
    };
    // Each of these must be told apart from a cut-short write: a whole record, another layout,
    // another file, or a length header no write of this record leaves.
    for (const auto& c : kept) {
        EXPECT_FALSE(fetchswap::IsCutShortSwapRecord(Span(c.bytes))) << c.what;
    }
}

// A record of three sectors that a power cut caught before it was on the disk: each sector that
// did not land reads as zeros. Every such state is a record cut short; with no sector of zeros, a
// changed byte is not.
TEST(FetchSwapRecord, ARecordWithSectorsThatDidNotLandIsCutShort) {
    std::vector<std::string> files;
    // Every name is ten characters (testdb.000 to testdb.079), so 80 entries of 13 bytes plus 24
    // make 1064 bytes. That is over 1024, so the record spans 3 sectors.
    for (int i = 0; i < 80; ++i) files.push_back("testdb.0" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    const std::string whole = SwapRecord(files);
    ASSERT_GT(whole.size(), 1024u);
    // Rounds up, so the partial last sector counts: (1064 + 511) / 512 = 3.
    const size_t sectors = (whole.size() + 511) / 512;
    // Bit n of `landed` says sector n reached the disk. The values run 0 to 6, which leaves out 7,
    // where all three landed and the record is whole.
    for (unsigned landed = 0; landed + 1 < (1u << sectors); ++landed) {
        std::string torn = whole;
        for (size_t sector = 0; sector < sectors; ++sector) {
            if (landed >> sector & 1) continue;
            // min keeps the last, partial sector's zeros inside the string.
            std::fill(torn.begin() + sector * 512, torn.begin() + std::min(torn.size(), sector * 512 + 512), '\0');
        }
        EXPECT_TRUE(fetchswap::IsCutShortSwapRecord(Span(torn))) << "sectors landed " << landed;
    }
    EXPECT_FALSE(fetchswap::IsCutShortSwapRecord(Span(whole)));
    std::string changed = whole;
    // Byte 700 lies in the second sector. A change with no sector of zeros is damage, not a torn
    // write.
    changed[700] ^= 0x01;
    EXPECT_FALSE(fetchswap::IsCutShortSwapRecord(Span(changed)));
}

// Names match regardless of case. A journal set aside may carry a numeric suffix up to -99, while
// -100 and any other target are refused, and no rename of the database's own data files is
// accepted.
TEST(FetchSwapRecord, ARecordOfADatabaseNamesOnlyItsFilesAndItsJournalSetAside) {
    const struct {
        const char* what;
        std::vector<std::string> files;
        Renames renames;
        bool ofTestdb;
    } cases[] = {
        {"its files and its journal set aside",
         {"testdb.idx", "TESTDB.NMX", "testdb.000"},
         {{"testdb-journal", "testdb-journal-not-applied"}},
         true},
        {"its journal set aside as the 99th",
         {"testdb.idx"},
         {{"TESTDB-JOURNAL", "testdb-journal-not-applied-99"}},
         true},
        {"no file at all", {}, {}, true},
        {"another database's index", {"testdb.idx", "zones.idx"}, {}, false},
        {"a database whose name begins with its own", {"testdb2.idx"}, {}, false},
        {"a file of its name with a longer extension", {"testdb.idxx"}, {}, false},
        {"a file of its name without a dot", {"testdbxidx"}, {}, false},
        {"another database's file renamed", {"testdb.idx"}, {{"zones.nmx", "zones.nmx-not-applied"}}, false},
        {"its own index renamed", {"testdb.000"}, {{"testdb.idx", "testdb-journal-not-applied"}}, false},
        {"its journal renamed to another name", {"testdb.000"}, {{"testdb-journal", "elsewhere"}}, false},
        {"its journal set aside as the 100th",
         {"testdb.000"},
         {{"testdb-journal", "testdb-journal-not-applied-100"}},
         false},
    };
    // An empty record counts as of this database, since it names nothing else.
    for (const auto& c : cases) {
        EXPECT_EQ(fetchswap::IsRecordOfDatabase(Record(c.files, c.renames), "testdb"), c.ofTestdb) << c.what;
    }
}

TEST(FetchSwapRecord, TheFetchsOwnNames) {
    // The prefix with its dash is enough, in any case, even with nothing after it.
    for (const char* name : {"FTPPART-x", "FTPOLD-x", "FTPSWAP-x", "FTPTIME-x", "ftppart-", "FtpOld-testdb.000"}) {
        EXPECT_TRUE(IsFetchOwnName(name)) << name;
    }
    // A prefix without its dash, or not at the start of the name, does not count.
    for (const char* name : {"FTPPART", "FTPOLDx", "xFTPPART-x", "testdb.idx", ""}) {
        EXPECT_FALSE(IsFetchOwnName(name)) << name;
    }
}

}  // namespace
