/*
 * Checks the listing parsers. ParseFtpTimeValue reads YYYYMMDDHHMMSS with an optional fraction and
 * refuses dates that do not exist, wrong lengths and trailing junk. ParseMdtmReply accepts only a
 * 213 reply that carries such a time. ParseMlsdListing turns MLSD lines into entries and skips
 * lines it cannot use; where a size or time fact cannot be read, the entry is kept with a size of
 * 0 or without an exact time.
 */
#include "ftpkit/ftp_listing.h"

#include <gtest/gtest.h>

namespace {

// The fields after ok are compared only when ok is true; dayOfWeek follows SYSTEMTIME, where 0 is
// Sunday (2020-01-02 is a Thursday, so 4).
struct TimeCase {
    const char* text;
    bool ok;
    int year, month, day, hour, minute, second, milliseconds, dayOfWeek;
};

TEST(FtpListingTest, TimeValuesAreReadExactlyOrRefused) {
    // 2024 is a leap year, so 20240229 is accepted while 20230229 is refused. The fraction is read
    // as part of a second and cut to milliseconds: ".5" gives 500 and ".123456" gives 123.
    const TimeCase cases[] = {
        {"20200102030405", true, 2020, 1, 2, 3, 4, 5, 0, 4},
        {"20240229235959", true, 2024, 2, 29, 23, 59, 59, 0, 4},
        {"20231231235959.5", true, 2023, 12, 31, 23, 59, 59, 500, 0},
        {"20231231235959.123456", true, 2023, 12, 31, 23, 59, 59, 123, 0},
        {"20230229000000", false},  // no such day
        {"20231301000000", false},
        {"20230101240000", false},
        {"2023010100000", false},    // too short
        {"20230101000000.", false},  // fraction without digits
        {"20230101000000x", false},
        {"2023-1-01000000", false},
        {"", false},
    };
    for (const TimeCase& c : cases) {
        SYSTEMTIME t{};
        ASSERT_EQ(ParseFtpTimeValue(c.text, t), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(t.wYear, c.year) << c.text;
        EXPECT_EQ(t.wMonth, c.month) << c.text;
        EXPECT_EQ(t.wDay, c.day) << c.text;
        EXPECT_EQ(t.wHour, c.hour) << c.text;
        EXPECT_EQ(t.wMinute, c.minute) << c.text;
        EXPECT_EQ(t.wSecond, c.second) << c.text;
        EXPECT_EQ(t.wMilliseconds, c.milliseconds) << c.text;
        EXPECT_EQ(t.wDayOfWeek, c.dayOfWeek) << c.text;
    }
}

TEST(FtpListingTest, OnlyASuccessfulMdtmReplyGivesATime) {
    SYSTEMTIME t{};
    // Needs the code 213 followed by a valid time; a four-digit code such as 2130 is refused.
    EXPECT_TRUE(ParseMdtmReply("213 20210607080910\r\n", t));
    EXPECT_EQ(t.wYear, 2021);
    EXPECT_EQ(t.wSecond, 10);
    EXPECT_FALSE(ParseMdtmReply("550 no such file", t));
    EXPECT_FALSE(ParseMdtmReply("213 not a time", t));
    EXPECT_FALSE(ParseMdtmReply("2130 20210607080910", t));
    EXPECT_FALSE(ParseMdtmReply("", t));
}

TEST(FtpListingTest, MlsdListingGivesNamesKindsSizesAndExactTimes) {
    const char* listing =
        "type=cdir;modify=20200101000000; .\r\n"
        "type=pdir;modify=20200101000000; ..\r\n"
        "Type=File;Size=1234;Modify=20210607080910;UNIX.mode=0644; A0012001.03H\r\n"
        "type=dir;modify=20220101010101; R0012001\r\n"
        "type=file;size=5000000000;modify=20230101000000.25; big file; with; blanks.dat\r\n"
        "type=file;size=7; no-time.dat\n"
        "type=file;size=x;modify=garbage; odd.dat\r\n"
        "a line without facts\r\n"
        "\r\n";
    // The cdir and pdir lines, the line without facts and the empty line are skipped, leaving 5
    // entries. Fact names match in any case, the name after "; " keeps its own semicolons and
    // blanks, and a line ending in LF alone is also read.
    const std::vector<FtpListEntry> entries = ParseMlsdListing(listing);
    ASSERT_EQ(entries.size(), 5u);

    EXPECT_EQ(entries[0].name, "A0012001.03H");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[0].size, 1234u);
    EXPECT_TRUE(entries[0].exactTime);
    EXPECT_EQ(entries[0].modified.wYear, 2021);
    EXPECT_EQ(entries[0].modified.wMonth, 6);
    EXPECT_EQ(entries[0].modified.wDay, 7);
    EXPECT_EQ(entries[0].modified.wHour, 8);
    EXPECT_EQ(entries[0].modified.wMinute, 9);
    EXPECT_EQ(entries[0].modified.wSecond, 10);

    EXPECT_EQ(entries[1].name, "R0012001");
    EXPECT_TRUE(entries[1].isDirectory);

    EXPECT_EQ(entries[2].name, "big file; with; blanks.dat");
    // 5000000000 is beyond 32 bits, so sizes are kept in 64 bits.
    EXPECT_EQ(entries[2].size, 5000000000u);
    // ".25" of a second becomes 250 ms.
    EXPECT_EQ(entries[2].modified.wMilliseconds, 250);

    EXPECT_EQ(entries[3].name, "no-time.dat");
    EXPECT_EQ(entries[3].size, 7u);
    EXPECT_FALSE(entries[3].exactTime);
    EXPECT_EQ(entries[3].modified.wYear, 0);

    EXPECT_EQ(entries[4].name, "odd.dat");
    EXPECT_EQ(entries[4].size, 0u);
    EXPECT_FALSE(entries[4].exactTime);
}

}  // namespace

// 18446744073709551615 is 2^64 - 1 and is kept. Any larger value gives a size of 0 instead of
// wrapping around.
TEST(FtpListingTest, ASizeTooLargeForSixtyFourBitsIsNoSize) {
    const std::vector<FtpListEntry> entries = ParseMlsdListing(
        "type=file;size=18446744073709551615; largest.dat\r\n"
        "type=file;size=18446744073709551616; wraps.dat\r\n"
        "type=file;size=99999999999999999999999; far.dat\r\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].size, 18446744073709551615u);
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_EQ(entries[2].size, 0u);
}
