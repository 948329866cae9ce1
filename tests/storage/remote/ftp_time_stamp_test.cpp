/*
 * Tests the FTP time stamp: converting a listing's SYSTEMTIME to a 64-bit count of 100 ns ticks
 * since 1601, writing it to a stamp file as high then low u32 little-endian, and comparing a
 * file's first eight bytes with a stamp. Each test works in its own temporary folder through
 * PathOf. The tests also cover a write stopped at any point and a stamp file another program holds
 * open for reading.
 */
#include "storage/remote/ftp_time_stamp.h"

#include <gtest/gtest.h>

#include <string>

#include "classlib/clock.h"
#include "testing/fake_clock.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder.h"
#include "testing/temp_folder_test.h"

namespace {

// The stamp's bytes as the file holds them, built here byte by byte: high u32, low u32, both
// little-endian.
std::string Bytes(uint32_t high, uint32_t low) {
    std::string bytes;
    for (uint32_t half : {high, low}) {
        // Shifts of 0, 8, 16 and 24 emit the lowest byte first, so 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((half >> (8 * i)) & 0xFF);
    }
    return bytes;
}

using FtpTimeStampTest = testkit::TempFolderTest;

TEST_F(FtpTimeStampTest, AListingTimeBecomesItsFileTimeWithoutAnyZoneChange) {
    SYSTEMTIME t{};
    t.wYear = 2021;
    t.wMonth = 6;
    t.wDay = 7;
    t.wHour = 8;
    t.wMinute = 9;
    t.wSecond = 10;
    FtpTimeStamp stamp;
    ASSERT_TRUE(FtpTimeStamp::FromSystemTime(t, stamp));
    // 2021-06-07 08:09:10 is 1623053350 s after 1970, and 1970 is 11644473600 s after 1601.
    const uint64_t ticks = (1623053350ull + 11644473600ull) * 10000000ull;
    // Ticks are (seconds since 1970 plus 11644473600) times 10000000, so high is the top 32 bits
    // and low the bottom 32 bits.
    EXPECT_EQ(stamp.high, static_cast<uint32_t>(ticks >> 32));
    EXPECT_EQ(stamp.low, static_cast<uint32_t>(ticks));

    SYSTEMTIME invalid{};
    // A zeroed SYSTEMTIME has month and day 0, so the conversion reports failure.
    EXPECT_FALSE(FtpTimeStamp::FromSystemTime(invalid, stamp));
    EXPECT_EQ(FtpTimeStampPath("C:\\data\\R1", "A0012001.03H"), "C:\\data\\R1\\FTPTIME-A0012001.03H");
}

TEST_F(FtpTimeStampTest, TheWrittenFileHoldsHighThenLowLittleEndian) {
    const FtpTimeStamp stamp{0x01D75B6Cu, 0x89ABCDEFu};
    // The longer old content must be gone afterwards: the expected file holds exactly eight bytes.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("s"), "a longer older content"));
    ASSERT_TRUE(WriteFtpTimeStamp(PathOf("s").c_str(), stamp));
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("s")), Bytes(0x01D75B6Cu, 0x89ABCDEFu));
    // The folder "missing" does not exist, so the write must report failure.
    EXPECT_FALSE(WriteFtpTimeStamp(PathOf("missing\\s").c_str(), stamp));
}

// A stamp written over an older one, stopped anywhere: it matches the new time whole or no time
// at all (the file is then fetched again), never a time it was not given; the next write matches.
TEST_F(FtpTimeStampTest, AStampStoppedAnywhereMatchesTheNewTimeOrNone) {
    const FtpTimeStamp older{0x01D75B6Cu, 0x11111111u};
    const FtpTimeStamp newer{0x01D75B6Du, 0x89ABCDEFu};
    const std::string path = PathOf("FTPTIME-a.dat");
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] { ASSERT_TRUE(testkit::WriteFileBytes(path, Bytes(older.high, older.low))); },
        [&] { WriteFtpTimeStamp(path.c_str(), newer); },
        [&]() -> std::string {
            const std::string now = testkit::ReadFileBytes(path);
            // A file left half written is neither stamp, and it must never compare equal to the
            // new time.
            if (now != Bytes(older.high, older.low) && now != Bytes(newer.high, newer.low) &&
                FtpTimeStampMatches(path.c_str(), newer)) {
                return "a stamp cut short matches";
            }
            // After any stop, a fresh write must succeed and then match.
            if (!WriteFtpTimeStamp(path.c_str(), newer) || !FtpTimeStampMatches(path.c_str(), newer)) {
                return "the next stamp does not match";
            }
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
}

TEST_F(FtpTimeStampTest, OnlyTheFirstEightBytesOfAStampFileCount) {
    const FtpTimeStamp stamp{0x01D75B6Cu, 0x89ABCDEFu};
    const std::string exact = Bytes(stamp.high, stamp.low);
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        bool matches;
    } cases[] = {
        {"missing", false, "", false},
        {"empty", true, "", false},
        {"7 bytes", true, exact.substr(0, 7), false},
        {"exactly 8", true, exact, true},
        {"9 bytes", true, exact + "x", true},
        {"high part changed", true, Bytes(stamp.high + 1, stamp.low), false},
        {"low part changed", true, Bytes(stamp.high, stamp.low ^ 1), false},
        {"halves swapped", true, Bytes(stamp.low, stamp.high), false},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("FTPTIME-x");
        // Deleting first keeps each case from seeing the file of the case before it.
        DeleteFileA(path.c_str());
        if (c.present) {
            ASSERT_TRUE(testkit::WriteFileBytes(path, c.bytes));
        }
        // "9 bytes" matches because only the first eight bytes are compared.
        EXPECT_EQ(FtpTimeStampMatches(path.c_str(), stamp), c.matches) << c.what;
    }
}

TEST_F(FtpTimeStampTest, AStampHeldOpenByAReaderIsStillCompared) {
    const FtpTimeStamp stamp{7u, 9u};
    const std::string path = PathOf("FTPTIME-x");
    ASSERT_TRUE(WriteFtpTimeStamp(path.c_str(), stamp));
    // Another program reads the stamp and lets nobody write it meanwhile.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    testkit::FakeClock clock;
    ScopedClock scoped(clock);
    EXPECT_TRUE(FtpTimeStampMatches(path.c_str(), stamp));
    // An empty list of sleeps on the fake clock means the comparison never waited to retry.
    EXPECT_TRUE(clock.Sleeps().empty()) << "opened at the first try, no retries";
    CloseHandle(other);
}

}  // namespace
