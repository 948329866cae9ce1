// The data period dialog: the record it starts from (given, all zero, function defaults), the
// two chosen days read back in either picker order and shown again, the days and sample-rate
// edits checked on leaving them and on Enter, averaging without a rate, the channel combo of a
// location's A-set headers, and the day boundary kept. The program also runs under time zones
// east and west of UTC.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "pick/helpers/dialog_helpers.h"
#include "pick/tools/data_time_period_dialog.h"
#include "resources/resource_ids.h"
#include "tests/pick/tools/data_period_test_support.h"
#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using datatest::Day;
using testkit::ScriptedUser;

// Builds a picker value from a calendar day alone; the time fields and weekday stay zero, since
// only the day is compared or read back.
SYSTEMTIME Date(int year, int month, int day) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    return time;
}

// Reads what a date-time picker holds now; the struct starts zeroed, so any field the picker does
// not fill reads as zero.
SYSTEMTIME Shown(HWND dialog, int id) {
    SYSTEMTIME time{};
    SendMessageA(GetDlgItem(dialog, id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return time;
}

// Formats a picker's day as YYYY-MM-DD so cases compare plain strings; the 16-byte buffer holds
// "2024-03-10" and its terminator.
std::string ShownDate(HWND dialog, int id) {
    const SYSTEMTIME t = Shown(dialog, id);
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    return text;
}

// A between-dates record with all channels (-1, the item data of "All Channels") and a nonzero
// rate; each test changes only the fields it exercises.
ViewOptions BetweenDates(int32_t days, LocalSeconds date) {
    ViewOptions options;
    options.SetPeriodType(ViewOptions::kTypeBetweenDates);
    options.SetDays(days);
    options.SetDate(static_cast<int32_t>(date));
    options.SetChannel(-1);
    options.SetRate(0, 15, 0);
    return options;
}

class DataPeriodDialog : public datatest::DataDialogFixture {
protected:
    // Runs a location period dialog for NRTH001 with a record; the steps end it.
    INT_PTR RunPeriod(CDataTimePeriodDialog& dialog, const std::function<void(ScriptedUser&)>& steps) {
        return Run(dialog, steps, false);
    }
};

// Two days chosen in either picker order must give the same period: the earlier day starts it and
// the later one ends it.
TEST_F(DataPeriodDialog, TwoChosenDaysReadBackWhicheverPickerHoldsTheLaterDay) {
    struct Case {
        SYSTEMTIME first, second;
    };
    const Case cases[] = {{Date(2024, 3, 10), Date(2024, 3, 1)}, {Date(2024, 3, 1), Date(2024, 3, 10)}};
    for (const Case& c : cases) {
        // The record's own days and date are replaced by the two chosen days.
        const ViewOptions given = BetweenDates(3, Day(2024, 2, 1));
        CDataTimePeriodDialog dialog(1, "NRTH", "001", &given, nullptr);
        const INT_PTR result = RunPeriod(dialog, [&](ScriptedUser& user) {
            user.SetDateTime(IDC_PERIOD_FIRST_DATE, c.first);
            user.SetDateTime(IDC_PERIOD_SECOND_DATE, c.second);
            user.Click(IDOK);
        });
        ASSERT_EQ(result, IDOK);
        // 1 to 10 March inclusive is 10 days, and the stored date is the start of 11 March, the
        // day after the last day.
        EXPECT_EQ(dialog.m_Options.Days(), 10);
        EXPECT_EQ(dialog.m_Options.Date(), Day(2024, 3, 11));

        // The record shows the last and the first day again, and reads back unchanged.
        CDataTimePeriodDialog again(1, "NRTH", "001", &dialog.m_Options, nullptr);
        const INT_PTR reopened = RunPeriod(again, [](ScriptedUser& user) {
            user.Then("the days are shown", [](HWND active) {
                // The first picker shows Date minus one day (10 March) and the second shows Date
                // minus Days (1 March). For this period type the days edit is hidden.
                EXPECT_EQ(ShownDate(active, IDC_PERIOD_FIRST_DATE), "2024-03-10");
                EXPECT_EQ(ShownDate(active, IDC_PERIOD_SECOND_DATE), "2024-03-01");
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(active, IDC_PERIOD_SECOND_DATE)));
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(active, IDC_PERIOD_DAYS)));
                return true;
            });
            user.Click(IDOK);
        });
        ASSERT_EQ(reopened, IDOK);
        EXPECT_EQ(again.m_Options.Days(), 10);
        EXPECT_EQ(again.m_Options.Date(), Day(2024, 3, 11));
    }
}

// 99999 days back from 11 March 2024 lies before 1970, so the second picker shows its earliest day
// instead.
TEST_F(DataPeriodDialog, DatesBeyondAThirtyTwoBitFieldAreBroughtIntoThePickersRange) {
    // Days far beyond the date: the first day would lie before 1970.
    ViewOptions given = BetweenDates(99999, Day(2024, 3, 11));
    CDataTimePeriodDialog dialog(1, "NRTH", "001", &given, nullptr);
    const INT_PTR result = RunPeriod(dialog, [](ScriptedUser& user) {
        user.Then("clamped", [](HWND active) {
            EXPECT_EQ(ShownDate(active, IDC_PERIOD_SECOND_DATE), "1970-01-11");
            EXPECT_EQ(ShownDate(active, IDC_PERIOD_FIRST_DATE), "2024-03-10");
            return true;
        });
        user.SetDateTime(IDC_PERIOD_FIRST_DATE, Date(2040, 5, 5));  // refused by the picker's range
        user.Click(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // The refused 2040 leaves the first picker on 10 March, so the date stays the day after it.
    EXPECT_EQ(dialog.m_Options.Date(), Day(2024, 3, 11));
    // Days are counted again from the clamped range, both ends included: whole days from 11
    // January 1970 to 10 March 2024, plus one.
    EXPECT_EQ(dialog.m_Options.Days(), static_cast<int32_t>((Day(2024, 3, 10) - Day(1970, 1, 11)) / 86400 + 1));
}

TEST_F(DataPeriodDialog, TypedDaysAreKeptWhetherTabOrEnterEndsTheTyping) {
    // Enter both checks the edit and closes the dialog with IDOK. Tab only moves the focus, so OK
    // is clicked after it.
    for (const int key : {VK_TAB, VK_RETURN}) {
        ViewOptions given = BetweenDates(5, Day(2024, 3, 11));
        given.SetPeriodType(6);
        CDataTimePeriodDialog dialog(1, "NRTH", "001", &given, nullptr);
        const INT_PTR result = RunPeriod(dialog, [&](ScriptedUser& user) {
            user.Type(IDC_PERIOD_DAYS, "12");
            user.PressKey(key);
            if (key == VK_TAB) {
                user.Then("the second date follows", [](HWND active) {
                    // 12 days ending on 10 March 2024 start on 28 February, because 2024 has a 29
                    // February: 28 and 29 February plus 1 to 10 March.
                    EXPECT_EQ(ShownDate(active, IDC_PERIOD_SECOND_DATE), "2024-02-28");
                    return true;
                });
                user.Click(IDOK);
            }
        });
        ASSERT_EQ(result, IDOK) << key;
        EXPECT_EQ(dialog.m_Options.Days(), 12) << key;
        // The period type given (6) is kept through the edit.
        EXPECT_EQ(dialog.m_Options.PeriodType(), 6);
    }
}

// Zero and text with trailing letters are both refused with the same range message, and the edit
// shows the last good value again.
TEST_F(DataPeriodDialog, OutOfRangeDaysAreRefusedAndThePreviousShownAgain) {
    ViewOptions given = BetweenDates(5, Day(2024, 3, 11));
    given.SetPeriodType(7);
    CDataTimePeriodDialog dialog(1, "NRTH", "001", &given, nullptr);
    const INT_PTR result = RunPeriod(dialog, [](ScriptedUser& user) {
        user.Type(IDC_PERIOD_DAYS, "0");
        user.PressKey(VK_RETURN);  // refused: the dialog stays
        user.AnswerMessageBox(IDOK);
        user.Then("the previous days again", [](HWND active) {
            EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(active, IDC_PERIOD_DAYS)), "5");
            return true;
        });
        user.Type(IDC_PERIOD_DAYS, "12x");
        user.PressKey(VK_TAB);
        user.AnswerMessageBox(IDOK);
        user.Click(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // Neither refused entry reached the record, so it still holds the given 5 days.
    EXPECT_EQ(dialog.m_Options.Days(), 5);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, "'0' is out of range: 1 to 99999.");
    EXPECT_EQ(boxes_[0].caption, "Error");
    EXPECT_EQ(boxes_[1].text, "'12x' is out of range: 1 to 99999.");
}

// With averaging on and every rate field zero, OK does not close the dialog. The shortcut button
// is still found after the click.
TEST_F(DataPeriodDialog, AveragingWithoutASampleRateKeepsTheDialogOpen) {
    ViewOptions given = BetweenDates(5, Day(2024, 3, 11));
    given.SetPeriodType(0);
    given.SetAverage(1);
    given.SetRate(0, 0, 0);
    CDataTimePeriodDialog dialog(1, "NRTH", "001", &given, nullptr);
    const INT_PTR result = RunPeriod(dialog, [](ScriptedUser& user) {
        user.Click(IDOK);
        user.Then("still open", [](HWND active) {
            EXPECT_TRUE(GetDlgItem(active, IDC_PERIOD_SHORTCUT) != nullptr);
            return true;
        });
        // Typing a rate in seconds is enough for OK to close, and the other rate fields stay zero.
        user.Type(IDC_RATE_SECONDS, "30");
        user.Click(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_Options.Average(), 1);
    EXPECT_EQ(dialog.m_Options.RateSeconds(), 30);
    EXPECT_EQ(dialog.m_Options.RateMinutes(), 0);
}

// Only A-set headers with a channel number above zero fill the channel combo. The .00H header and
// the M set add no entry.
TEST_F(DataPeriodDialog, ChannelsOfTheLocationsASetsAndTheDayBoundary) {
    const std::string folder = LocationFolder("NRTH", "001");
    PutFile(folder, "A0001001.01H", "x");
    PutFile(folder, "A0002001.03H", "x");
    PutFile(folder, "A0002001.00H", "x");  // no channel: not listed
    PutFile(folder, "M0003001.02H", "x");  // not an A set
    ViewOptions given = BetweenDates(5, Day(2024, 3, 11));
    given.SetPeriodType(1);
    given.SetChannel(2);
    given.SetDayBoundary(4);
    CDataTimePeriodDialog dialog(1, "NRTH", "001", &given, nullptr);
    const INT_PTR result = RunPeriod(dialog, [](ScriptedUser& user) {
        user.Then("channels listed", [](HWND active) {
            const HWND combo = GetDlgItem(active, IDC_PERIOD_CHANNEL);
            EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
            // Each item's data is its channel minus one: channel 1 gives 0 and channel 3 gives 2.
            // "All Channels" is always last with -1.
            const int expected[] = {0, 2, -1};
            // The count guard stops the loop from reading items that do not exist when the count
            // check above has already failed.
            for (int i = 0; i < 3 && SendMessageA(combo, CB_GETCOUNT, 0, 0) == 3; ++i) {
                EXPECT_EQ(static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)),
                          expected[i]);
            }
            // The record's channel 2 selects index 1, the item whose data is 2 (channel 3).
            EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
            char text[64] = {};
            SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ(text, "Channel 1 - ");
            EXPECT_EQ(ScriptedUser::WindowText(active), "Data Period - Location NRTH001");
            return true;
        });
        // The boundary and generate choices are made after Advanced is clicked.
        user.Click(IDC_PERIOD_ADVANCED);
        user.ChooseComboEntry(IDC_PERIOD_CHANNEL, "All Channels");
        user.ChooseComboEntry(IDC_PERIOD_BOUNDARY, "06:00 - 06:29");
        user.CheckListRow(1, true, IDC_PERIOD_GENERATE);
        user.Click(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_Options.Channel(), -1);
    // The boundary reads back in half-hour steps: "06:00 - 06:29" is 6 hours × 2 = 12. The given 4
    // would be 02:00.
    EXPECT_EQ(dialog.m_Options.DayBoundary(), 12);
    // Checking list row 1 reads back as 2.
    EXPECT_EQ(dialog.m_Options.GenerateFrom(), 2);
}

// An all-zero record is filled in the constructor, before the dialog runs. Type and days come from
// the host settings; averaging, the time window and the rate come from the function's header
// record.
TEST_F(DataPeriodDialog, AnAllZeroRecordTakesTheSettingsAndAFunctionItsOwnDefaults) {
    image::Put<int16_t>(settings_->Image(), HostSettings::kDefaultPeriodType, 7);
    image::Put<int32_t>(settings_->Image(), HostSettings::kDefaultPeriodDays, 3);
    image::Put<int32_t>(settings_->Image(), HostSettings::kDefaultPeriodDate, static_cast<int32_t>(Day(2024, 1, 9)));
    const std::string header =
        std::string{1, 0, 30, 6, 0, 0, 18, 1} + recordfile::Le16(0) + recordfile::Le16(5) + recordfile::Le16(1);
    PutFile(Functions() + "\\FPUMPING", "F0002001001.00H", recordfile::File({recordfile::Record('E', 13, header)}));
    ViewOptions zero;
    // Location argument 0 opens the dialog for a function, as the title below shows.
    CDataTimePeriodDialog dialog(0, "PUMPING", "0002001", &zero, nullptr);
    EXPECT_EQ(dialog.m_Options.PeriodType(), 7);
    EXPECT_EQ(dialog.m_Options.Days(), 3);
    EXPECT_EQ(dialog.m_Options.Average(), 1);
    EXPECT_EQ(dialog.m_Options.Window(), 1);
    EXPECT_EQ(dialog.m_Options.WindowStart(), 6 * 3600 + 30 * 60);
    EXPECT_EQ(dialog.m_Options.WindowEnd(), 18 * 3600);
    EXPECT_EQ(dialog.m_Options.RateHours(), 1);
    EXPECT_EQ(dialog.m_Options.RateMinutes(), 5);
    // A function record with these defaults opens with the advanced part shown.
    EXPECT_TRUE(dialog.m_bAdvanced);
    const INT_PTR result = RunPeriod(dialog, [](ScriptedUser& user) {
        user.Then("function data", [](HWND active) {
            EXPECT_EQ(ScriptedUser::WindowText(active), "Data Period - Function PUMPING 0002001");
            // A function has no channel combo, while the advanced rate fields are visible.
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(active, IDC_PERIOD_CHANNEL)));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(active, IDC_RATE_HOURS)));
            return true;
        });
        // Cancelling ends the run with IDCANCEL; the record was already checked above.
        user.CancelActive();
    });
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
