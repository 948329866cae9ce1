// The swap record of a database fetch as bytes: its layout, written by hand; what is no whole
// record; and names that a record may never hold, because settling renames and removes files by
// them.
#include "storage/remote/fetch_swap_record.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/storage/remote/swap_record_builder.h"

namespace {

using swaptest::Renames;
using swaptest::SwapRecord;

std::span<const uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

fetchswap::SwapRecord Record(const std::vector<std::string>& files, const Renames& renames = {}) {
    fetchswap::SwapRecord record;
    record.files = files;
    for (const auto& [from, to] : renames) record.undo.push_back({from, to});
    return record;
}

// The CRC-32 put right over the first size - 4 bytes.
std::string WithRightCrc(const std::string& bytes) { return dbtest::WithCrc(bytes.substr(0, bytes.size() - 4)); }

TEST(FetchSwapRecord, NamesStandBehindTheirCountsAndACrc) {
    const std::vector<std::string> files = {"testdb.idx", "testdb.000", "testdb.001"};
    const Renames renames = {{"testdb-journal", "testdb-journal-not-applied"}};
    const std::string expected = std::string("DVFSWAP1") + dbtest::Le32(104) + dbtest::Le32(3) + dbtest::Le32(1) +
                                 std::string("\x0a\x00testdb.idx", 12) + std::string("\x0a\x00testdb.000", 12) +
                                 std::string("\x0a\x00testdb.001", 12) + std::string("\x0e\x00testdb-journal", 16) +
                                 std::string("\x1a\x00testdb-journal-not-applied", 28);
    ASSERT_EQ(expected.size(), 100u);
    const std::string bytes = dbtest::WithCrc(expected);
    EXPECT_EQ(bytes, SwapRecord(files, renames)) << "the test's builder agrees with the layout";

    EXPECT_EQ(Text(fetchswap::EncodeSwapRecord(Record(files, renames))), bytes);
    const auto decoded = fetchswap::DecodeSwapRecord(Span(bytes));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->files, files);
    ASSERT_EQ(decoded->undo.size(), 1u);
    EXPECT_EQ(decoded->undo[0].from, "testdb-journal");
    EXPECT_EQ(decoded->undo[0].to, "testdb-journal-not-applied");

    // A record of no file and no rename is the header and the CRC.
    const std::string empty = SwapRecord({});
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
        EXPECT_FALSE(fetchswap::DecodeSwapRecord(Span(whole.substr(0, length)))) << "cut to " << length;
    }
    const auto patched = [&](size_t at, const std::string& bytes) {
        std::string copy = whole;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte changed", patched(30, "X")},
        {"the CRC changed", patched(whole.size() - 1, "\x5a")},
        {"another magic", WithRightCrc(patched(7, "2"))},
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
        {"a name running past the end", WithRightCrc(patched(20, dbtest::Le16(200)))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(fetchswap::DecodeSwapRecord(Span(c.bytes))) << c.what;
    }
}

TEST(FetchSwapRecord, NamesThatCouldLeaveTheFolderOrMeetEachOtherAreRefused) {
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
        EXPECT_EQ(fetchswap::IsValidSwapRecord(record), c.valid);
        EXPECT_EQ(fetchswap::EncodeSwapRecord(record).empty(), !c.valid);
        EXPECT_EQ(fetchswap::DecodeSwapRecord(Span(SwapRecord(c.files, c.renames))).has_value(), c.valid);
    }
}

TEST(FetchSwapRecord, TheFetchsOwnNames) {
    for (const char* name : {"FTPPART-x", "FTPOLD-x", "FTPSWAP-x", "FTPTIME-x", "ftppart-", "FtpOld-testdb.000"}) {
        EXPECT_TRUE(IsFetchOwnName(name)) << name;
    }
    for (const char* name : {"FTPPART", "FTPOLDx", "xFTPPART-x", "testdb.idx", ""}) {
        EXPECT_FALSE(IsFetchOwnName(name)) << name;
    }
}

}  // namespace
