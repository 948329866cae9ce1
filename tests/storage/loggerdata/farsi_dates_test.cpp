// The Farsi date table: read from "farsi.csv" in the current folder on first use, keyed by
// "dd/mm/yyyy", freed by ReleaseFarsiDates so that the next date reads the file again.
#include <gtest/gtest.h>

#include "storage/loggerdata/date_format.h"
#include "storage/loggerdata/farsi_dates.h"
#include "testing/temp_folder_test.h"

namespace {

constexpr int64_t k5Mar2007 = 1173052800;  // a Monday
constexpr int64_t k6Mar2007 = k5Mar2007 + 86400;
constexpr int64_t k7Mar2007 = k6Mar2007 + 86400;

class FarsiDates : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ReleaseFarsiDates();
    }
    void TearDown() override {
        ReleaseFarsiDates();
        TempFolderTest::TearDown();
    }
    void WriteTable(const std::string& text) { ASSERT_TRUE(testkit::WriteFileBytes(PathOf("farsi.csv"), text)); }
};

TEST_F(FarsiDates, LooksUpTheTextOfTheDateWithoutAnySpace) {
    WriteTable(
        "05/03/2007, 14  Esfand  1385\r\n"
        "no comma on this line 06/03/2007\r\n"
        " 07 / 03 / 2007 ,16 Esfand,1385\r\n"
        "05/03/2007,second of the same key\r\n");
    EXPECT_EQ(FormatFarsiDate(k5Mar2007 + 100), "14Esfand1385");
    EXPECT_EQ(FormatFarsiDate(k6Mar2007), kNoFarsiDate);     // its line had no comma
    EXPECT_EQ(FormatFarsiDate(k7Mar2007), "16Esfand,1385");  // split at the first comma
}

TEST_F(FarsiDates, KeysMustMatchExactly) {
    WriteTable("5/3/2007,short key\n05/03/07,two-digit year\n");
    EXPECT_EQ(FormatFarsiDate(k5Mar2007), kNoFarsiDate);
}

TEST_F(FarsiDates, AMissingFileGivesDotsForEveryDate) {
    EXPECT_EQ(FormatFarsiDate(k5Mar2007), "../../....");
    EXPECT_FALSE(testkit::PathExists(PathOf("FileErrors.txt")));  // not found is not logged
}

TEST_F(FarsiDates, TheTableStaysUntilReleasedThenIsReadAgain) {
    WriteTable("05/03/2007,first\n");
    LoadFarsiDates();
    WriteTable("05/03/2007,second\n");
    EXPECT_EQ(FormatFarsiDate(k5Mar2007), "first");
    LoadFarsiDates();  // already loaded: not read again
    EXPECT_EQ(FormatFarsiDate(k5Mar2007), "first");
    ReleaseFarsiDates();
    EXPECT_EQ(FormatFarsiDate(k5Mar2007), "second");
}

// Last in this program: the Farsi flag, once on, stays on.
TEST_F(FarsiDates, OnceEnabledEveryDateTextIsFarsi) {
    WriteTable("05/03/2007,14Esfand1385\n");
    CString text;
    EXPECT_FALSE(FarsiDatesEnabled());
    EXPECT_EQ(FormatDate(k5Mar2007, text, 5), 1);
    EXPECT_EQ(text, "2007/03/05");
    EnableFarsiDates();
    EXPECT_TRUE(FarsiDatesEnabled());
    EXPECT_EQ(FormatDate(k5Mar2007, text, 5), 1);
    EXPECT_EQ(text, "14Esfand1385");
    EXPECT_EQ(FormatDate(k6Mar2007, text, 5), 2);
    EXPECT_EQ(text, "../../....");
}

}  // namespace
