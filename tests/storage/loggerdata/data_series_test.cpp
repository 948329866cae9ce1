// Data records over a series of part files: the byte total of one sample type, with gap
// records, missing parts, parts known from a search of their folder, and the part-number patch
// of the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/clock.h"
#include "storage/files/folder_names.h"
#include "storage/loggerdata/data_series.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using recordfile::File;
using recordfile::GapRecord;
using recordfile::Payload;
using recordfile::Record;

// clock_ is declared before scoped_, so it is constructed first and is live when scoped_ is given
// it. The fake clock stays installed for the whole test.
class DataSeries : public testkit::TempFolderTest {
protected:
    DataSeries() : scoped_(clock_) {}
    void Put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), bytes));
    }
    testkit::FakeClock clock_;
    ScopedClock scoped_;
};

// For ID 5: 400 data bytes, plus the 50-byte gap, plus 100 bytes from part 2, gives 550. For ID 6:
// 30 + 1000 = 1030. The 9-byte record of type 0x23 is counted for neither.
TEST_F(DataSeries, AddsDataAndGapBytesOfTheIdOverEveryPart) {
    Put("M0001001.01D", File({Record(0x22, 5, Payload(400, 'a')), GapRecord(5, 50), Record(0x22, 6, Payload(30, 'b')),
                              GapRecord(6, 1000), Record(0x23, 5, Payload(9, 'c'))}));
    Put("M0001002.01D", File({Record(0x22, 5, Payload(100, 'd'))}));
    int64_t total = -1;
    EXPECT_EQ(TotalDataBytes("M0001001.01D", 5, total), 1);
    EXPECT_EQ(total, 550);
    EXPECT_EQ(TotalDataBytes("M0001001.01D", 6, total), 1);
    EXPECT_EQ(total, 1030);
}

// The walk starts at the given name's file. When that file is missing, the result is -1, and the
// total is still reset to 0.
TEST_F(DataSeries, ASeriesWithoutItsFirstPartGivesMinusOne) {
    Put("M0001002.01D", File({Record(0x22, 5, Payload(100, 'd'))}));
    int64_t total = -1;
    EXPECT_EQ(TotalDataBytes("M0001001.01D", 5, total), -1);
    EXPECT_EQ(total, 0);
}

// A part that is read but holds nothing for the ID gives 0 rather than 1.
TEST_F(DataSeries, PartsHoldingOnlyOtherIdsGiveZero) {
    Put("M0001001.01D", File({Record(0x22, 6, Payload(10, 'a')), GapRecord(6, 50)}));
    int64_t total = -1;
    EXPECT_EQ(TotalDataBytes("M0001001.01D", 5, total), 0);
    EXPECT_EQ(total, 0);
}

// Part 2 is missing, so part 3 is never read and only part 1's 10 bytes count.
TEST_F(DataSeries, AMissingPartEndsTheWalk) {
    Put("M0001001.01D", File({Record(0x22, 5, Payload(10, 'a'))}));
    Put("M0001003.01D", File({Record(0x22, 5, Payload(20, 'a'))}));
    int64_t total = 0;
    EXPECT_EQ(TotalDataBytes("M0001001.01D", 5, total), 1);
    EXPECT_EQ(total, 10);
}

// Part 999 is the last part, and the walk neither wraps to part 000 nor opens a four-digit part
// name, so only 10 bytes count.
TEST_F(DataSeries, TheWalkStopsAfterPart999) {
    Put("M0001999.01D", File({Record(0x22, 5, Payload(10, 'a'))}));
    // What an unchecked "%03d" of 1000 would have named.
    Put("M00011000", File({Record(0x22, 5, Payload(20, 'a'))}));
    Put("M0001000.01D", File({Record(0x22, 5, Payload(40, 'a'))}));
    int64_t total = 0;
    EXPECT_EQ(TotalDataBytes("M0001999.01D", 5, total), 1);
    EXPECT_EQ(total, 10);
}

// A name too short to carry part digits is read alone, as a one-part series.
TEST_F(DataSeries, AShortNameIsOnlyItsOwnPart) {
    Put("a.D", File({Record(0x22, 5, Payload(12, 'a'))}));
    int64_t total = 0;
    EXPECT_EQ(TotalDataBytes("a.D", 5, total), 1);
    EXPECT_EQ(total, 12);
}

// This record's payload is seven bytes, not ten, so it is not taken as a gap. Only the 3 data
// bytes count.
TEST_F(DataSeries, OnlyTenByteGapRecordsCountAsGaps) {
    Put("M0001001.01D",
        File({Record(0x22, 0xFF, std::string("\x05\0\x10\0\0\0\0", 7)), Record(0x22, 5, Payload(3, 'a'))}));
    int64_t total = 0;
    EXPECT_EQ(TotalDataBytes("M0001001.01D", 5, total), 1);
    EXPECT_EQ(total, 3);
}

TEST_F(DataSeries, RecordsRunningPastTheEndAreNotCounted) {
    // A record head that claims 6000 bytes is added after the real records, and its payload runs
    // past the end of the file. Only the 8 bytes of the complete record count.
    std::string bytes = File({Record(0x22, 5, Payload(8, 'a'))}) + recordfile::Head(0x22, 5, 6000);
    recordfile::FixTrailer(bytes);
    Put("M0001001.01D", bytes);
    int64_t total = 0;
    EXPECT_EQ(TotalDataBytes("M0001001.01D", 5, total), 1);
    EXPECT_EQ(total, 8);
}

// With the names of the folder read before, a part that is not among them is not opened (the
// file is there, yet the walk ends before it), and the names compare without regard to case.
TEST_F(DataSeries, KnownNamesDecideWhichPartsAreOpened) {
    Put("M0001001.01D", File({Record(0x22, 5, Payload(10, 'a'))}));
    Put("M0001002.01D", File({Record(0x22, 5, Payload(20, 'a'))}));
    Put("M0001003.01D", File({Record(0x22, 5, Payload(40, 'a'))}));
    const struct {
        const char* what;
        std::vector<std::string> known;
        int result;
        int64_t total;
    } cases[] = {
        {"every part known", {"M0001001.01D", "M0001002.01D", "M0001003.01D"}, 1, 70},
        {"known in lower case", {"m0001001.01d", "m0001002.01D", "M0001003.01d"}, 1, 70},
        {"the third part not known", {"M0001001.01D", "M0001002.01D"}, 1, 30},
        {"a gap in the known parts", {"M0001001.01D", "M0001003.01D"}, 1, 10},
        {"the first part not known", {"M0001002.01D", "M0001003.01D"}, -1, 0},
        {"a known part that is not there", {"M0001001.01D", "M0001002.01D", "M0001003.01D", "M0001004.01D"}, 1, 70},
    };
    for (const auto& c : cases) {
        int64_t total = -1;
        const FolderNames known(c.known);
        // The known names decide which parts are opened. The walk stops at the first part missing
        // from the list, and a first part not on the list gives -1. A known name past the last
        // real file simply ends the walk with 1.
        EXPECT_EQ(TotalDataBytes(PathOf("M0001001.01D").c_str(), 5, total, &known), c.result) << c.what;
        EXPECT_EQ(total, c.total) << c.what;
    }
    // A known name whose file went away ends the walk as a missing part does.
    ASSERT_TRUE(DeleteFileA(PathOf("M0001002.01D").c_str()));
    int64_t total = -1;
    const FolderNames known({"M0001001.01D", "M0001002.01D", "M0001003.01D"});
    EXPECT_EQ(TotalDataBytes(PathOf("M0001001.01D").c_str(), 5, total, &known), 1);
    EXPECT_EQ(total, 10);
}

// The three digits start seven characters from the end. They are changed only when all three are
// digits and below 999, and the name must be at least seven characters long. Otherwise false is
// returned and the name is left as it was, as with 01.01D, x01 and 999.
TEST(NextSeriesPart, PatchesTheThreeDigitsSevenFromTheEnd) {
    const struct {
        const char* name;
        bool moved;
        const char* after;
    } cases[] = {
        {"M0001001.01D", true, "M0001002.01D"},
        {"C:\\R0001\\A0042009.12H", true, "C:\\R0001\\A0042010.12H"},
        {"M0001998.01D", true, "M0001999.01D"},
        {"M0001999.01D", false, "M0001999.01D"},
        {"001.01D", true, "002.01D"},
        {"01.01D", false, "01.01D"},
        {"M0001x01.01D", false, "M0001x01.01D"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        CString name = c.name;
        EXPECT_EQ(NextSeriesPart(name), c.moved) << c.name;
        EXPECT_EQ(name, c.after) << c.name;
    }
}

}  // namespace
