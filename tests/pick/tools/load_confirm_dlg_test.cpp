// The two load confirmations of a picked data set: the zone, location and set rows (the location
// row hidden and the ID in the zone row when zones are not in use), the channel combo of the
// set's headers, and what the full form's OK takes from its checks, its averaging with its
// sample rate (refused without one) and its daily window.
#include <gtest/gtest.h>

#include <windows.h>

#include "pick/tools/load_data_file_confirm_dlg.h"
#include "pick/tools/load_data_file_simple_confirm_dlg.h"
#include "resources/resource_ids.h"
#include "tests/pick/tools/data_period_test_support.h"

namespace {

using testkit::ScriptedUser;

// Each test starts from a data folder holding three header files and from settings whose day
// boundary is 7, with words 121 and 128 supplying the zone-row label.
class LoadConfirm : public datatest::DataDialogFixture {
protected:
    void SetUp() override {
        DataDialogFixture::SetUp();
        // The zone-row label reads word 121 when zones are in use and word 128 when they are not,
        // as the first two tests check.
        words_.With(121, "Zone");
        words_.With(128, "Location");
        const std::string folder = LocationFolder("NRTH", "001");
        // The A0004 headers .01H and .03H give the set two channel entries in the combo; with the
        // all-channels entry that makes the count of 3 the tests expect.
        PutFile(folder, "A0004001.01H", "x");
        PutFile(folder, "A0004001.03H", "x");
        PutFile(folder, "A0005001.02H", "x");  // another set: not this one's channel
        // Written as one signed byte; the first test sees it come back as 7 from the options that
        // OK builds.
        image::Put<int8_t>(settings_->Image(), HostSettings::kDayBoundary, 7);
    }
    static std::string Text(HWND dialog, int id) { return ScriptedUser::WindowText(GetDlgItem(dialog, id)); }
    static bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }
};

TEST_F(LoadConfirm, RowsAndChannelsWithZonesInUse) {
    // The set ID is passed as A0004XYZ, yet the row shows A0004: the trailing XYZ is not
    // displayed.
    CLoadDataFileSimpleConfirmDlg dialog("NRTH", "North", "001", "Alpha", "A0004XYZ", "first set", nullptr);
    const INT_PTR result = Run(
        dialog,
        [](ScriptedUser& user) {
            user.Then("the rows", [](HWND active) {
                EXPECT_EQ(Text(active, IDC_LOAD_ZONE_LABEL), "Zone");
                EXPECT_EQ(Text(active, IDC_LOAD_ZONE_TEXT), "NRTH");
                EXPECT_EQ(Text(active, IDC_LOAD_ZONE_NAME), "North");
                EXPECT_EQ(Text(active, IDC_LOAD_LOCATION_NUMBER), "001");
                EXPECT_EQ(Text(active, IDC_LOAD_LOCATION_NAME), "Alpha");
                EXPECT_EQ(Text(active, IDC_LOAD_SET_ID), "A0004");
                EXPECT_EQ(Text(active, IDC_LOAD_COMMENT), "first set");
                EXPECT_TRUE(Visible(active, IDC_LOAD_LOCATION_LABEL));
                const HWND combo = GetDlgItem(active, IDC_LOAD_CHANNEL);
                EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
                // Entry 1 is channel 3 and carries 2 as its data, the zero-based channel number.
                EXPECT_EQ(static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, 1, 0)), 2);
                EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);  // all channels
                return true;
            });
            // Picking channel 3 is the only change, so OK must give the loaded defaults with
            // channel 2 and nothing else.
            user.ChooseComboEntry(IDC_LOAD_CHANNEL, "Channel 3 - ");
            user.Click(IDOK);
        },
        false);
    ASSERT_EQ(result, IDOK);
    // Built from the same settings as the dialog, so the equality fails on any field OK sets other
    // than the channel.
    ViewOptions expected = ViewOptions::LoadDefaults(*settings_);
    expected.SetChannel(2);
    EXPECT_EQ(dialog.m_Options, expected);
    EXPECT_EQ(dialog.m_Options.DayBoundary(), 7);
}

TEST_F(LoadConfirm, WithoutZonesTheIdStandsInTheZoneRow) {
    // With zones not in use, the zone row carries the zone text and location number joined, NRTH
    // plus 001 giving NRTH001, together with the location's name.
    SetByte(HostSettings::kZonesNotInUse, 1);
    // Here the stored-text box opens checked; in the last test, with 0 in the same argument place,
    // it opens unchecked and one click sets it.
    CLoadDataFileConfirmDlg dialog("NRTH", "", "001", "Alpha", "A0004", "first set", 0, 1, nullptr);
    // No OK is clicked in this script, and the run is expected to end with IDCANCEL.
    const INT_PTR result = Run(dialog, [](ScriptedUser& user) {
        user.Then("one row for the location", [](HWND active) {
            EXPECT_EQ(Text(active, IDC_LOAD_ZONE_LABEL), "Location");
            EXPECT_EQ(Text(active, IDC_LOAD_ZONE_TEXT), "NRTH001");
            EXPECT_EQ(Text(active, IDC_LOAD_ZONE_NAME), "Alpha");
            EXPECT_FALSE(Visible(active, IDC_LOAD_LOCATION_LABEL));
            EXPECT_FALSE(Visible(active, IDC_LOAD_LOCATION_NUMBER));
            EXPECT_FALSE(Visible(active, IDC_LOAD_LOCATION_NAME));
            EXPECT_EQ(SendMessageA(GetDlgItem(active, IDC_LOAD_CHANNEL), CB_GETCOUNT, 0, 0), 3);
            EXPECT_EQ(IsDlgButtonChecked(active, IDC_LOAD_STORED_TEXT), BST_CHECKED);
            // The rate boxes appear only after the advanced button is clicked, which the next test
            // does first.
            EXPECT_FALSE(Visible(active, IDC_RATE_HOURS));  // advanced controls start hidden
            return true;
        });
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(LoadConfirm, TheFullFormTakesItsChecksRateAndWindow) {
    CLoadDataFileConfirmDlg dialog("NRTH", "North", "001", "Alpha", "A0004", "first set", 0, 0, nullptr);
    // Only the time of day of this value is kept: 6:30 becomes 6 * 3600 + 30 * 60 = 23400 seconds,
    // and the date does not show up in WindowStart.
    SYSTEMTIME start{};
    start.wYear = 1970;
    start.wMonth = 1;
    start.wDay = 11;
    start.wHour = 6;
    start.wMinute = 30;
    const INT_PTR result = Run(
        dialog,
        [&](ScriptedUser& user) {
            user.Click(IDC_LOAD_ADVANCED);
            user.Click(IDC_LOAD_AVERAGE);
            // Zero minutes, with the hours box not yet typed into, leaves averaging without a
            // rate.
            user.Type(IDC_RATE_MINUTES, "0");
            user.Click(IDOK);  // averaging without a rate: refused
            // Finding the advanced button in the active window shows that the refused OK did not
            // close the dialog.
            user.Then("still open", [](HWND active) {
                EXPECT_NE(GetDlgItem(active, IDC_LOAD_ADVANCED), nullptr);
                return true;
            });
            // Two hours with the zero minutes already typed is a rate OK accepts, read back as
            // RateHours 2 and RateMinutes 0.
            user.Type(IDC_RATE_HOURS, "2");
            user.Click(IDC_LOAD_WINDOW);
            user.SetDateTime(IDC_WINDOW_START, start);
            // Live update and stored text both start unchecked here, so one click each is read
            // back as 1.
            user.Click(IDC_LOAD_LIVE_UPDATE);
            user.Click(IDC_LOAD_STORED_TEXT);
            user.Click(IDOK);
        },
        false);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_bLiveUpdate, 1);
    EXPECT_EQ(dialog.m_bLoadStoredText, 1);
    EXPECT_EQ(dialog.m_Options.Average(), 1);
    EXPECT_EQ(dialog.m_Options.RateHours(), 2);
    EXPECT_EQ(dialog.m_Options.RateMinutes(), 0);
    EXPECT_EQ(dialog.m_Options.Window(), 1);
    EXPECT_EQ(dialog.m_Options.WindowStart(), 6 * 3600 + 30 * 60);
}

}  // namespace
