// The date-time picker helpers: time values shown in pickers and read back. The test program
// also runs under a zone with daylight saving (TZ, which Wine follows): the values must come
// back the same in every zone, a time in the hour that a spring change skips included.
#include <gtest/gtest.h>

#include <cstdlib>

#include "classlib/cdate_time_ctrl.h"
#include "classlib/cdialog.h"
#include "pick/helpers/dialog_helpers.h"
#include "storage/loggerdata/local_seconds.h"
#include "testing/test_resource_ids.h"

namespace {

// Whole days times the seconds per day plus the seconds of the time of day; no zone enters the
// sum, so the values below are the same in every zone.
LocalSeconds At(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * kSecondsPerDay + TimeOfDaySeconds(hour, minute, second);
}

class DateTimeHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog_.Create(IDD_TEST_CONTROLS));
        picker_ = dialog_.GetDlgItemAs<CDateTimeCtrl>(IDC_TEST_DATETIME);
        ASSERT_NE(picker_, nullptr);
    }
    // GDT_VALID is required, so a picker left with no valid time fails the test.
    SYSTEMTIME Shown() const {
        SYSTEMTIME time{};
        EXPECT_EQ(picker_->GetTime(&time), static_cast<DWORD>(GDT_VALID));
        return time;
    }
    CDialog dialog_;
    CDateTimeCtrl* picker_ = nullptr;
};

struct ShownCase {
    LocalSeconds value;
    int year, month, day, hour, minute, second;
};

TEST_F(DateTimeHelpersTest, ATimeOfDayShowsOnTheEleventhOfJanuary1970) {
    // The expected results move every value below 864000 forward by 864000 seconds: 0 and 3600
    // land on 11 January, 863999 lands nine days later at 23:59:59, and -5 lands five seconds
    // before 11 January. 864000 itself shows on the same day as 0, and real dates show as they
    // are.
    const ShownCase cases[] = {
        {3600, 1970, 1, 11, 1, 0, 0},
        {863999, 1970, 1, 20, 23, 59, 59},
        {864000, 1970, 1, 11, 0, 0, 0},
        {0, 1970, 1, 11, 0, 0, 0},
        {-5, 1970, 1, 10, 23, 59, 55},
        {At(2049, 6, 1, 12, 0, 0), 2049, 6, 1, 12, 0, 0},
        {At(1999, 12, 31, 23, 59, 59), 1999, 12, 31, 23, 59, 59},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.value);
        SetDateTimeControl(c.value, picker_, false);
        const SYSTEMTIME shown = Shown();
        EXPECT_EQ(shown.wYear, c.year);
        EXPECT_EQ(shown.wMonth, c.month);
        EXPECT_EQ(shown.wDay, c.day);
        EXPECT_EQ(shown.wHour, c.hour);
        EXPECT_EQ(shown.wMinute, c.minute);
        EXPECT_EQ(shown.wSecond, c.second);
    }
}

// Values around the change to and from summer time in Europe (2021-03-28 01:00 UTC and
// 2021-10-31 01:00 UTC) and in the United States (2021-03-14 02:00 local).
TEST_F(DateTimeHelpersTest, ValuesComeBackTheSameInEveryZone) {
    const LocalSeconds values[] = {
        At(2021, 3, 28, 1, 30, 0), At(2021, 3, 28, 2, 30, 15), At(2021, 10, 31, 1, 30, 0),  At(2021, 10, 31, 2, 30, 0),
        At(2021, 3, 14, 2, 30, 0), At(2000, 1, 1, 0, 0, 0),    At(2020, 2, 29, 23, 59, 59), At(1970, 1, 12, 0, 0, 1),
    };
    for (LocalSeconds value : values) {
        SCOPED_TRACE(value);
        SetDateTimeControl(value, picker_, false);
        // Taking away the remainder gives the start of the day, e.g. for At(1970, 1, 12, 0, 0, 1)
        // the remainder is 1 and midnight lies one second earlier.
        const LocalSeconds midnight = value - value % kSecondsPerDay;
        EXPECT_EQ(GetDayStart(picker_), midnight);
        EXPECT_EQ(GetTimeOfDay(picker_), value % kSecondsPerDay);
        uint8_t day = 0, month = 0, years = 0;
        GetDateParts(picker_, day, month, years);
        CivilTime civil;
        // BreakDown gives the expected parts without going through the picker.
        ASSERT_TRUE(BreakDown(value, civil));
        EXPECT_EQ(day, civil.day);
        EXPECT_EQ(month, civil.month);
        // Years are counted from 1900, so 2021 gives 121, which fits the uint8_t.
        EXPECT_EQ(years, civil.year - 1900);
    }
}

TEST_F(DateTimeHelpersTest, TheZoneOfThisRunIsTheOneAskedFor) {
    // Makes sure the daylight-saving run really ran under such a zone.
    const char* zone = std::getenv("TZ");
    // This check runs only when TZ is exactly "Europe/London"; any other run skips it.
    if (!zone || std::string(zone) != "Europe/London") GTEST_SKIP() << "not the daylight-saving run";
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    // A nonzero bias and a nonzero change month show that the zone really has daylight-saving
    // rules.
    EXPECT_NE(info.DaylightBias, 0);
    EXPECT_NE(info.DaylightDate.wMonth, 0);
}

TEST_F(DateTimeHelpersTest, TheTimeFormatFlagSwitchesTheStyle) {
    // The true flag switches the picker to time format, and the time of day still reads back as
    // 07:08:09.
    SetDateTimeControl(At(2021, 5, 6, 7, 8, 9), picker_, true);
    EXPECT_TRUE(picker_->GetStyle() & DTS_TIMEFORMAT);
    EXPECT_FALSE(picker_->GetStyle() & DTS_LONGDATEFORMAT);
    EXPECT_EQ(GetTimeOfDay(picker_), TimeOfDaySeconds(7, 8, 9));
}

TEST(DateTimeDefaultsTest, WithoutAControlTheFirstOfJanuary2000) {
    uint8_t day = 0, month = 0, years = 0;
    GetDateParts(nullptr, day, month, years);
    // Without a control the parts are 1 January 2000; the years 100 are counted from 1900.
    EXPECT_EQ(day, 1);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(years, 100);
    EXPECT_EQ(GetDayStart(nullptr), At(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(GetTimeOfDay(nullptr), 0);
    // There is nothing to read back; the call only has to return.
    SetDateTimeControl(3600, nullptr, true);  // nothing to show it in
}

TEST_F(DateTimeHelpersTest, DialogItemsByIdAndMissingIds) {
    SetDlgItemDateTime(At(2010, 7, 4, 5, 6, 7), &dialog_, IDC_TEST_DATETIME, false);
    EXPECT_EQ(GetDlgItemDayStart(&dialog_, IDC_TEST_DATETIME), At(2010, 7, 4, 0, 0, 0));
    EXPECT_EQ(GetDlgItemTimeOfDay(&dialog_, IDC_TEST_DATETIME), TimeOfDaySeconds(5, 6, 7));
    SetDlgItemDateTime(At(2011, 1, 1, 0, 0, 0), &dialog_, 4711, false);  // no such child: nothing
    EXPECT_EQ(GetDlgItemDayStart(&dialog_, IDC_TEST_DATETIME), At(2010, 7, 4, 0, 0, 0));
    // The missing id reads back the same defaults as a null control: 1 January 2000 and a time of
    // day of 0.
    EXPECT_EQ(GetDlgItemDayStart(&dialog_, 4711), At(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(GetDlgItemTimeOfDay(&dialog_, 4711), 0);
}

}  // namespace
