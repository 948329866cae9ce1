// The data view's options record: its byte positions, the two sets of defaults, ID texts cut
// to their fields; and the period defaults a function's header file gives, in its current and
// its older record form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "storage/datasets/function_period_defaults.h"
#include "storage/datasets/view_options.h"
#include "storage/hostside/host_settings.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using recordfile::File;
using recordfile::Le16;
using recordfile::Record;

// Each test starts from settings with a period type of 6, 7 days, a fixed date, a day boundary of
// 13 and generate-from bits of 5, so the defaults tests can tell the values taken from settings
// apart from fixed ones.
class ViewOptionsRecord : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        image::Put<int16_t>(settings_->Image(), HostSettings::kDefaultPeriodType, 6);
        image::Put<int32_t>(settings_->Image(), HostSettings::kDefaultPeriodDays, 7);
        image::Put<int32_t>(settings_->Image(), HostSettings::kDefaultPeriodDate, 1709251200);
        image::Put<int8_t>(settings_->Image(), HostSettings::kDayBoundary, 13);
        image::Put<uint16_t>(settings_->Image(), HostSettings::kGenerateFromBits, 5);
    }
};

// Each field gets its own value, and the record is copied into an 88-byte image. Both rate orders
// show here: SetRate takes hours, minutes, seconds, but stores seconds at 20, minutes at 24 and
// hours at 28. Bytes 18 and 19 are not checked. FromBytes must rebuild an equal object from the
// image.
TEST_F(ViewOptionsRecord, FieldsLieAtTheirBytes) {
    ViewOptions options;
    options.SetPeriodType(9);
    options.SetDays(10);
    options.SetDate(0x01020304);
    options.SetChannel(-1);
    options.SetAverage(1);
    options.SetWindow(1);
    options.SetRate(99999, 59, 58);
    options.SetWindowTimes(3600, 7200);
    options.SetDayBoundary(47);
    options.SetGenerateFrom(0x0F);
    options.SetIds("ZONE", "001");
    uint8_t bytes[88];
    // Filling with 0xEE makes any byte CopyTo leaves unwritten visible, for example a missing end
    // byte after "ZONE" or "001" that GetText would read on into.
    std::memset(bytes, 0xEE, sizeof bytes);
    options.CopyTo(bytes);
    EXPECT_EQ(image::Get<int32_t>(bytes, 0), 9);
    EXPECT_EQ(image::Get<int32_t>(bytes, 4), 10);
    EXPECT_EQ(image::Get<int32_t>(bytes, 8), 0x01020304);
    EXPECT_EQ(image::Get<int32_t>(bytes, 12), -1);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[17], 1);
    EXPECT_EQ(image::Get<int32_t>(bytes, 20), 58);
    EXPECT_EQ(image::Get<int32_t>(bytes, 24), 59);
    EXPECT_EQ(image::Get<int32_t>(bytes, 28), 99999);
    EXPECT_EQ(image::Get<int32_t>(bytes, 32), 3600);
    EXPECT_EQ(image::Get<int32_t>(bytes, 36), 7200);
    EXPECT_EQ(image::Get<int32_t>(bytes, 40), 47);
    EXPECT_EQ(image::Get<uint16_t>(bytes, 44), 0x0F);
    EXPECT_EQ(image::GetText(bytes, 46, 20), "ZONE");
    EXPECT_EQ(image::GetText(bytes, 66, 22), "001");
    EXPECT_EQ(ViewOptions::FromBytes(bytes), options);
}

// The first ID field runs from 46 to 65 and the second from 66 to 87. Each keeps its last byte for
// a zero, so 30 characters are cut to 19 and to 21.
TEST_F(ViewOptionsRecord, IdTextsAreCutToTheirFields) {
    ViewOptions options;
    options.SetIds(std::string(30, 'Z').c_str(), std::string(30, 'N').c_str());
    EXPECT_EQ(options.FirstId(), std::string(19, 'Z'));
    EXPECT_EQ(options.SecondId(), std::string(21, 'N'));
    EXPECT_EQ(options.Byte(65), 0);
    EXPECT_EQ(options.Byte(87), 0);
}

// A missing record reads as all zero, the same as a new object. Setting only the last byte, 87, is
// enough to make IsAllZero false.
TEST_F(ViewOptionsRecord, AllZeroAndMissingRecords) {
    EXPECT_TRUE(ViewOptions().IsAllZero());
    EXPECT_TRUE(ViewOptions::FromBytes(nullptr).IsAllZero());
    ViewOptions one;
    one.SetByte(87, 1);
    EXPECT_FALSE(one.IsAllZero());
}

// PeriodDefaults takes period type, days, date, day boundary and generate-from bits from settings,
// and it fixes channel -1 and a rate of 15 minutes. LoadDefaults gives the same record except that
// period type, days and date stay zero.
TEST_F(ViewOptionsRecord, PeriodAndLoadDefaults) {
    const ViewOptions period = ViewOptions::PeriodDefaults(*settings_);
    EXPECT_EQ(period.PeriodType(), 6);
    EXPECT_EQ(period.Days(), 7);
    EXPECT_EQ(period.Date(), 1709251200);
    EXPECT_EQ(period.Channel(), -1);
    EXPECT_EQ(period.Average(), 0);
    EXPECT_EQ(period.Window(), 0);
    EXPECT_EQ(period.RateHours(), 0);
    EXPECT_EQ(period.RateMinutes(), 15);
    EXPECT_EQ(period.RateSeconds(), 0);
    EXPECT_EQ(period.WindowStart(), 0);
    EXPECT_EQ(period.WindowEnd(), 0);
    EXPECT_EQ(period.DayBoundary(), 13);
    EXPECT_EQ(period.GenerateFrom(), 5);

    const ViewOptions load = ViewOptions::LoadDefaults(*settings_);
    ViewOptions expected;
    expected.SetChannel(-1);
    expected.SetRate(0, 15, 0);
    expected.SetDayBoundary(13);
    expected.SetGenerateFrom(5);
    EXPECT_EQ(load, expected);
}

// With a group, the path is the functions folder, then F plus the group, then F plus the function
// plus 001.00H. With an empty or null group, the FUNCTION folder under the test folder is used
// instead. Setting kFunctionIdFill to 1 drops the leading zeros, so "0001234" becomes "1234". A
// ".." group or a backslash in the ID gives an empty path.
TEST_F(ViewOptionsRecord, FunctionHeaderFileByGroupAndFunction) {
    SetText(HostSettings::kFunctionsFolder, "C:\\funcs");
    EXPECT_EQ(FunctionHeaderFile("GRP1", "0001234"), "C:\\funcs\\FGRP1\\F0001234001.00H");
    EXPECT_EQ(FunctionHeaderFile("", "0001234"), CString(Dir().c_str()) + "\\FUNCTION\\F0001234001.00H");
    SetByte(HostSettings::kFunctionIdFill, 1);
    EXPECT_EQ(FunctionHeaderFile(nullptr, "0001234"), CString(Dir().c_str()) + "\\FUNCTION\\F1234001.00H");
    EXPECT_EQ(FunctionHeaderFile("..", "1234"), "");
    EXPECT_EQ(FunctionHeaderFile(nullptr, "12\\4"), "");
}

TEST_F(ViewOptionsRecord, FunctionPeriodDefaultsInBothRecordForms) {
    // The record ('E',13) is traced as follows. Byte 0 is window on. Bytes 1 to 3 hold the start
    // as second, minute, hour: 5, 30, 8 gives 30605 seconds. Bytes 4 to 6 hold the end: 0, 0, 17
    // gives 61200. Byte 7 is average on. The rate seconds, minutes and hours follow as 16-bit
    // values.
    const std::string current = std::string{1, 5, 30, 8, 0, 0, 17, 1} + Le16(10) + Le16(20) + Le16(300);
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("current.H"), File({Record('E', 13, current)})));
    FunctionPeriodDefaults d = ReadFunctionPeriodDefaults(PathOf("current.H").c_str());
    EXPECT_EQ(d.windowOn, 1);
    EXPECT_EQ(d.WindowStartSeconds(), 8 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(d.WindowEndSeconds(), 17 * 3600);
    EXPECT_EQ(d.averageOn, 1);
    EXPECT_EQ(d.rateSeconds, 10);
    EXPECT_EQ(d.rateMinutes, 20);
    EXPECT_EQ(d.rateHours, 300);

    // The record ('E',11) keeps the same first eight bytes but stores its rates in one byte each.
    // The second rate byte, -1, is sign-extended into 16 bits.
    const std::string older = std::string{0, 0, 0, 6, 0, 0, 18, 1, 5, static_cast<char>(-1), 2};
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("older.H"), File({Record('E', 11, older)})));
    d = ReadFunctionPeriodDefaults(PathOf("older.H").c_str());
    EXPECT_EQ(d.WindowStartSeconds(), 6 * 3600);
    EXPECT_EQ(d.rateSeconds, 5);
    EXPECT_EQ(d.rateMinutes, 0xFFFF);  // a signed byte -1 widened
    EXPECT_EQ(d.rateHours, 2);

    // A record ('E',12) is not read, so that file gives the same all-off, zero-rate defaults as a
    // missing file.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("none.H"), File({Record('E', 12, older)})));
    for (const std::string& path : {PathOf("none.H"), PathOf("missing.H")}) {
        d = ReadFunctionPeriodDefaults(path.c_str());
        EXPECT_EQ(d.averageOn, 0);
        EXPECT_EQ(d.windowOn, 0);
        EXPECT_EQ(d.rateMinutes, 0);
    }
}

}  // namespace
