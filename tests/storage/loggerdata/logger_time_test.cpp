// Logger time and local-clock seconds: the calendar arithmetic, the LoggerTime conversions and
// their round trips, start alignment, and "now" broken down in the local time zone. CTest runs
// this program again under fixed zones (TZ), where the zone-specific expectations apply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "classlib/clock.h"
#include "storage/hostside/host_database.h"
#include "storage/loggerdata/local_seconds.h"
#include "storage/loggerdata/logger_time.h"
#include "storage/loggerdata/logger_time_helper.h"
#include "testing/fake_clock.h"

namespace {

LoggerTime Lt(int hour, int minute, int second, int day, int month, int year) {
    LoggerTime t;
    t.second = static_cast<uint8_t>(second);
    t.minute = static_cast<uint8_t>(minute);
    t.hour = static_cast<uint8_t>(hour);
    t.day = static_cast<uint8_t>(day);
    t.month = static_cast<uint8_t>(month);
    t.year = static_cast<uint8_t>(year);
    return t;
}

std::string Text(const LoggerTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return text;
}

// Midnights as seconds since 1970 UTC, worked out independently.
constexpr int64_t k2Jan1970 = 86400;
constexpr int64_t k2Feb1970 = 2764800;
constexpr int64_t k1Jun2049 = 2506118400;
constexpr int64_t k1Jun1950 = -618105600;
constexpr int64_t k31Dec1999 = 946598400;
constexpr int64_t k1Jan2000 = 946684800;
constexpr int64_t k5Mar2007 = 1173052800;
constexpr int64_t k1Jan2020 = 1577836800;

TEST(MakeDayTime, GivesTheMidnightOfTheDate) {
    const struct {
        int year, month, day;
        int64_t expected;
    } cases[] = {
        {70, 1, 1, k2Jan1970},                                                     // day 1 of 1970 is taken as day 2
        {1970, 1, 1, k2Jan1970},  {70, 2, 1, k2Feb1970},                           // in every month
        {70, 1, 2, k2Jan1970},    {49, 6, 1, k1Jun2049},                           // past the 32-bit range
        {2049, 6, 1, k1Jun2049},  {50, 6, 1, k1Jun1950},                           // before 1970
        {99, 12, 31, k31Dec1999}, {0, 1, 1, k1Jan2000},   {100, 1, 1, k1Jan2000},  // years since 1900
        {2007, 3, 5, k5Mar2007},  {99, 13, 1, k1Jan2000},  // a month past December rolls into the next year
        {99, 12, 32, k1Jan2000},                           // a day past the month rolls into the next month
        {20, 1, 1, k1Jan2020},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeDayTime(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(LocalSeconds, SplitDateAndTimeUseTheUtcCalendar) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    EXPECT_EQ(SplitDate(k31Dec1999 + 86399, day, month, year), 5);  // a Friday
    EXPECT_EQ(day, 31);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(year, 99);
    EXPECT_EQ(SplitTime(k31Dec1999 + 86399, hour, minute, second), 0);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(second, 59);

    EXPECT_EQ(SplitDate(k1Jun2049, day, month, year), 2);  // a Tuesday
    EXPECT_EQ(year, 149);

    EXPECT_EQ(SplitDate(-5, day, month, year), 4);  // negative counts as 1 January 1970
    EXPECT_EQ(day * 100 + month, 101);
    EXPECT_EQ(year, 70);

    EXPECT_EQ(TimeOfDaySeconds(23, 59, 59), 86399);
}

TEST(LocalSeconds, AValuePastTheYear9999CannotBeBrokenDown) {
    const int64_t last = 253402300799;  // 31 December 9999 23:59:59
    CivilTime t;
    ASSERT_TRUE(BreakDown(last, t));
    EXPECT_EQ(t.year, 9999);
    EXPECT_EQ(t.second, 59);
    int day = 7, month = 7, year = 7, hour = 7, minute = 7, second = 7;
    EXPECT_EQ(SplitDate(last + 1, day, month, year), -1);
    EXPECT_EQ(SplitTime(last + 1, hour, minute, second), -1);
    EXPECT_EQ(day, 7);  // outputs left alone
}

TEST(LocalSeconds, BreakDownAndMakeDayTimeAgreeOverFourCenturies) {
    for (int64_t days = 0; days < 146097 + 366; days += 13) {
        CivilTime t;
        ASSERT_TRUE(BreakDown(days * 86400 + 3661, t));
        ASSERT_EQ(DaysFromCivil(t.year, t.month, t.day), days) << days;
        ASSERT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 3661);
        ASSERT_EQ(t.weekday, (days + 4) % 7);
    }
}

TEST(LoggerTimeHelper, ConvertsALoggerTimeIgnoringBitSevenOfTheSecond) {
    const LoggerTime t = Lt(23, 59, 59 | 0x80, 31, 12, 99);
    EXPECT_EQ(CLoggerTimeHelper::ToSeconds(t), k31Dec1999 + 86399);
    LocalSeconds timeOfDay = 0, day = 0;
    CLoggerTimeHelper::SplitLoggerTime(t, timeOfDay, day);
    EXPECT_EQ(timeOfDay, 86399);
    EXPECT_EQ(day, k31Dec1999);
    const LoggerTime back = CLoggerTimeHelper::ToLoggerTime(k31Dec1999 + 86399);
    EXPECT_EQ(Text(back), "31/12/99 23:59:59");
    EXPECT_EQ(back.second, 59);  // bit 7 written as 0
}

TEST(LoggerTimeHelper, RoundTripsThroughTheTwoDigitYears) {
    const LoggerTime cases[] = {Lt(0, 0, 0, 2, 1, 70), Lt(12, 30, 15, 29, 2, 0), Lt(6, 5, 4, 1, 6, 49),
                                Lt(23, 0, 0, 28, 2, 99)};
    for (const LoggerTime& t : cases) {
        EXPECT_EQ(Text(CLoggerTimeHelper::ToLoggerTime(CLoggerTimeHelper::ToSeconds(t))), Text(t));
    }
    // Years 50-69 lie before 1970: their seconds are negative and break down as 1 January 1970.
    const LoggerTime before = Lt(1, 2, 3, 1, 6, 50);
    EXPECT_EQ(CLoggerTimeHelper::ToSeconds(before), k1Jun1950 + 3723);
    EXPECT_EQ(Text(CLoggerTimeHelper::ToLoggerTime(CLoggerTimeHelper::ToSeconds(before))), "01/01/70 00:00:00");
}

TEST(LoggerTimeHelper, ToLoggerTimeTakesNegativeValuesAsTheStartOf1970) {
    EXPECT_EQ(Text(CLoggerTimeHelper::ToLoggerTime(-86400 * 3)), "01/01/70 00:00:00");
    EXPECT_EQ(Text(CLoggerTimeHelper::ToLoggerTime(0)), "01/01/70 00:00:00");
}

TEST(LoggerTime, ReadsAndWritesSixBytesAtAnOffset) {
    uint8_t image[10];
    std::memset(image, 0xEE, sizeof image);
    Lt(13, 14, 15, 16, 11, 7).WriteTo(image, 3);
    const uint8_t expected[10] = {0xEE, 0xEE, 0xEE, 15, 14, 13, 16, 11, 7, 0xEE};
    EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);
    EXPECT_EQ(LoggerTime::ReadFrom(expected, 3), Lt(13, 14, 15, 16, 11, 7));
}

// Start alignment: interval 15 minutes, start 10:07:00 on 1 March 2021.
class AlignStart : public ::testing::Test {
protected:
    AlignStart() {
        r_.interval = Lt(0, 15, 0, 0, 0, 0);
        r_.start = Lt(10, 7, 0, 1, 3, 21);
    }
    std::string Aligned() { return Text(CLoggerTimeHelper::AlignStartTime(r_)); }

    StartAlignment r_;
    LoggerTime end_ = Lt(12, 0, 0, 1, 3, 21);
    LoggerTime reference_ = Lt(11, 0, 0, 1, 3, 21);
};

TEST_F(AlignStart, GoesToTheLastInstantAtOrBeforeTheEnd) {
    r_.end = &end_;
    EXPECT_EQ(Aligned(), "01/03/21 11:52:00");  // 10:07 + 7 x 15 min
}

TEST_F(AlignStart, TakesTheReferenceWhenTheReferenceFlagIsOne) {
    r_.end = &end_;
    r_.reference = &reference_;
    r_.referenceFlag = 1;
    EXPECT_EQ(Aligned(), "01/03/21 10:52:00");
    r_.referenceFlag = 2;  // any other value: the end
    EXPECT_EQ(Aligned(), "01/03/21 11:52:00");
}

TEST_F(AlignStart, StepsBackNIntervalsTruncatingTowardZero) {
    r_.end = &end_;
    r_.samplesBack = 2;
    EXPECT_EQ(Aligned(), "01/03/21 11:22:00");
    // 12:00 - 10 intervals is 9:30, 37 minutes before the start: -2.47 intervals become -2.
    r_.samplesBack = 10;
    EXPECT_EQ(Aligned(), "01/03/21 09:37:00");
}

TEST_F(AlignStart, WithoutAnEndTheFiguresGiveTheCount) {
    // As the data-set lists call it: no end or reference, both flags set, w 2, c 1.
    r_.countFlag = true;
    r_.referenceFlag = 1;
    r_.w = 2;
    r_.c = 1;
    r_.k = 10;
    r_.f = 1;
    r_.l = 1;
    r_.a = 1;  // ((1 - 1 + 1) x 10 - 1 + 1) / 2 = 5 intervals
    r_.samplesBack = 2;
    EXPECT_EQ(Aligned(), "01/03/21 10:52:00");  // 10:07 + 3 x 15 min
    r_.k = 11;                                  // 11 / 2 truncates to 5
    EXPECT_EQ(Aligned(), "01/03/21 10:52:00");
}

TEST_F(AlignStart, LeavesTheStartWhenNotAskedToAlign) {
    r_.start.second = 0x80 | 30;  // unchanged means byte for byte
    r_.skipFlag = true;
    r_.end = &end_;
    EXPECT_EQ(CLoggerTimeHelper::AlignStartTime(r_), r_.start);

    r_.skipFlag = false;
    r_.end = nullptr;
    r_.k = 5;  // without the count flag k counts as 0: nothing to align to
    r_.w = r_.c = 1;
    EXPECT_EQ(CLoggerTimeHelper::AlignStartTime(r_), r_.start);
}

TEST_F(AlignStart, TheForceFlagAlignsEvenWhenSkipped) {
    r_.skipFlag = true;
    r_.forceFlag = true;
    r_.end = &end_;
    EXPECT_EQ(Aligned(), "01/03/21 11:52:00");
}

TEST_F(AlignStart, AZeroIntervalOrZeroDivisorLeavesTheStart) {
    r_.end = &end_;
    r_.interval = Lt(0, 0, 0x80, 0, 0, 0);  // only bit 7: a zero interval
    EXPECT_EQ(CLoggerTimeHelper::AlignStartTime(r_), r_.start);

    r_.interval = Lt(0, 15, 0, 0, 0, 0);
    r_.end = nullptr;
    r_.countFlag = true;
    r_.k = 4;
    r_.w = 0;  // w x c = 0
    r_.c = 3;
    EXPECT_EQ(CLoggerTimeHelper::AlignStartTime(r_), r_.start);
}

// "Now" is the clock's UTC seconds plus the offset, broken down in the local zone.
class NowAsLoggerTime : public ::testing::Test {
protected:
    NowAsLoggerTime() : scoped_(clock_) {}
    testkit::FakeClock clock_;
    ScopedClock scoped_;
    HostDatabase db_;
};

TEST_F(NowAsLoggerTime, ReturnsTheSecondsOfTheLoggerTimeItFills) {
    clock_.Set(1700000000);
    LoggerTime now;
    const LocalSeconds seconds = db_.NowAsLoggerTime(&now, 0);
    EXPECT_EQ(seconds, CLoggerTimeHelper::ToSeconds(now));
    EXPECT_EQ(db_.NowAsLoggerTime(nullptr, 0), seconds);             // without an out-record
    EXPECT_EQ(seconds % 60, 20);                                     // every zone keeps the seconds
    EXPECT_EQ(db_.NowAsLoggerTime(nullptr, -3600), seconds - 3600);  // no zone changes here
}

TEST_F(NowAsLoggerTime, BreaksNowDownInTheLocalZone) {
    const char* zone = std::getenv("TZ");
    const std::string tz = zone ? zone : "";
    struct Expected {
        const char* winter;
        const char* summer;
    };
    Expected expected{};
    if (tz == "UTC") {
        expected = {"14/11/23 22:13:20", "15/07/21 03:30:00"};
    } else if (tz == "Asia/Tokyo") {
        expected = {"15/11/23 07:13:20", "15/07/21 12:30:00"};
    } else if (tz == "America/New_York") {
        expected = {"14/11/23 17:13:20", "14/07/21 23:30:00"};  // EST, then EDT
    } else {
        GTEST_SKIP() << "runs under a fixed TZ (UTC, Asia/Tokyo, America/New_York)";
    }
    LoggerTime now;
    clock_.Set(1700000000);  // 14 November 2023 22:13:20 UTC
    db_.NowAsLoggerTime(&now, 0);
    EXPECT_EQ(Text(now), expected.winter) << tz;
    clock_.Set(1626319800 - 7200);  // 15 July 2021 01:30:00 UTC, plus two hours of offset
    db_.NowAsLoggerTime(&now, 7200);
    EXPECT_EQ(Text(now), expected.summer) << tz;
}

}  // namespace
