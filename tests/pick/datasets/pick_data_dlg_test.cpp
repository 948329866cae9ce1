// The data view and the data-generation pick end to end: DorvaneDLLViewDataSelect on a site
// whose location NRTH001 holds data sets, driven by the scripted user through the tree, the
// tabs, the load confirmations and the period dialog; the host receives the set's base path
// with one "001", its icon, the flags and the options record, and nothing after Cancel.
// DorvaneDLLViewDataGenFunctionLocationSelect gives four texts and marks the locations that
// have a data-generation setting by their icon.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "pick/datasets/pick_data_dlg.h"
#include "tests/pick/datasets/data_view_test_support.h"
#include "tests/storage/hostside/word_file_builder.h"

namespace {

using namespace view_mode;
using namespace dataviewtest;
using datatest::Day;
using testkit::ScriptedUser;

// With fullLoad 0, OK on a chosen set opens the simple load confirmation, and the call comes back
// with the mode set to kZonesLocationsDataSets although kLocationsDataSets was passed in, so the
// returned mode does not have to match the one handed over.
TEST_F(DataView, ADataSetIsConfirmedAndItsBasePathHandedOver) {
    int tabs[3] = {1, 1, 1};
    const int result = CallDataView(
        [dir = Dir()](ScriptedUser& user) {
            ChooseDataSet(user, dir);
            user.Click(IDOK);
            user.Then("the simple confirmation", [](HWND active) {
                EXPECT_EQ(ScriptedUser::WindowText(active), "Load Data File");
                EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(active, IDC_LOAD_SET_ID)), "A0001");
                EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(active, IDC_LOAD_COMMENT)), "Alarm capture");
                // The channel combo of a set with headers for channels 1 and 2 is expected to hold
                // three entries.
                EXPECT_EQ(SendMessageA(GetDlgItem(active, IDC_LOAD_CHANNEL), CB_GETCOUNT, 0, 0), 3);
                return true;
            });
            // Choosing "Channel 2 - " comes back as Channel() 1, so the options record holds the
            // channel one below the number shown in the combo.
            user.ChooseComboEntry(IDC_LOAD_CHANNEL, "Channel 2 - ");
            user.Click(IDOK);
        },
        kLocationsDataSets, tabs, 0);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(mode_, kZonesLocationsDataSets);
    // The handed-over path is the set's base path with one "001" appended: ...\A0001 becomes
    // ...\A0001001, with no channel or extension.
    EXPECT_EQ(result_.path, SetPath() + "001");
    EXPECT_EQ(result_.icon, 20);
    EXPECT_EQ(result_.flags, 0);
    const ViewOptions options = Options();
    EXPECT_EQ(options.Channel(), 1);
    EXPECT_EQ(options.RateMinutes(), 15);
    EXPECT_EQ(options.FirstId(), "NRTH");
    EXPECT_EQ(options.SecondId(), "001");
}

// With fullLoad 1, Cancel in the advanced load step goes back to the pick instead of ending the
// call. Only the second Cancel ends it, returning 0.
TEST_F(DataView, CancelInTheLoadConfirmationKeepsThePickOpenAndTheHostsBuffers) {
    int tabs[3] = {1, 0, 0};
    const int result = CallDataView(
        [dir = Dir()](ScriptedUser& user) {
            ChooseDataSet(user, dir);
            user.Click(IDOK);
            user.Click(IDC_LOAD_ADVANCED);
            user.CancelActive();
            user.Then("the pick is still open", [](HWND active) {
                EXPECT_NE(GetDlgItem(active, IDC_PICK_TREE), nullptr);
                return true;
            });
            user.CancelActive();
        },
        kZonesLocationsDataSets, tabs, 1);
    // After Cancel the host's buffers keep what SetUp put in them: "host path", icon -3 and
    // options filled with 0x5A.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(result_.path, "host path");
    EXPECT_EQ(result_.icon, -3);
    // SetUp wrote 0x5A into every byte of the options, so an unchanged first byte shows the record
    // was not written.
    EXPECT_EQ(options_.Byte(0), 0x5A);
}

// With kSkipLoadConfirmation set, OK on the set hands it over without a confirmation dialog, and
// the call returns flags 2.
TEST_F(DataView, SkippedFullConfirmationHandsOverTheLoadDefaultsAndThePreset) {
    uint8_t aux[512] = {};
    aux[479] = 7;
    host_.SetAuxBlock(aux);
    image::Put<uint16_t>(settings_->Image(), HostSettings::kSkipLoadConfirmation, 1);
    image::Put<int8_t>(settings_->Image(), HostSettings::kDayBoundary, 3);
    int tabs[3] = {1, 1, 1};
    const int result = CallDataView(
        [dir = Dir()](ScriptedUser& user) {
            ChooseDataSet(user, dir);
            user.Click(IDOK);
        },
        kZonesLocationsDataSets, tabs, 1);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(result_.flags, 2);
    EXPECT_EQ(result_.path, SetPath() + "001");
    // The expected record is built with LoadDefaults from the same settings plus the location's
    // IDs, so the day boundary of 3 written above must carry through unchanged.
    ViewOptions expected = ViewOptions::LoadDefaults(*settings_);
    expected.SetIds("NRTH", "001");
    EXPECT_EQ(Options(), expected);
    EXPECT_EQ(Options().DayBoundary(), 3);
}

// A set is looked at first, then the location tab. Accepting a location there returns an empty
// path and icon 0 with the location's IDs, so nothing of the earlier set reaches the host.
TEST_F(DataView, ALocationAcceptedAfterADataSetWasLookedAtHandsOverNoPath) {
    SetByte(HostSettings::kEditingAllowed, 1);  // choosing a row classifies it
    // kSkipDataPeriod lets OK on the location end the call without the period dialog.
    image::Put<uint16_t>(settings_->Image(), HostSettings::kSkipDataPeriod, 1);
    int tabs[3] = {1, 1, 1};
    const int result = CallDataView(
        [dir = Dir()](ScriptedUser& user) {
            ChooseDataSet(user, dir);
            user.PickTab(1, IDC_PICK_TABS);
            user.Then("the location tab", [](HWND active) {
                EXPECT_EQ(ScriptedUser::WindowText(active), "w1653 - w1651");
                return true;
            });
            user.ChooseTreeItem(dir + "/Zones and Locations/NRTH  :  North/002  :  Bravo", IDC_PICK_TREE);
            user.Click(IDOK);
        },
        kZonesLocationsDataSets, tabs, 0);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(mode_, kZonesThenLocations);
    EXPECT_EQ(result_.path, "");
    EXPECT_EQ(result_.icon, 0);
    EXPECT_EQ(Options().FirstId(), "NRTH");
    EXPECT_EQ(Options().SecondId(), "002");
}

// With only the location tab enabled, the tab control holds one tab whose lParam is 1. OK on a
// location then opens the period dialog before returning.
TEST_F(DataView, ALocationPickAsksForThePeriod) {
    int tabs[3] = {0, 1, 0};
    const int result = CallDataView(
        [dir = Dir()](ScriptedUser& user) {
            user.Then("one tab, the location tab", [](HWND active) {
                const HWND tabs = GetDlgItem(active, IDC_PICK_TABS);
                EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
                TCITEMA item{};
                item.mask = TCIF_PARAM;
                SendMessageA(tabs, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
                EXPECT_EQ(item.lParam, 1);
                return true;
            });
            user.ChooseTreeItem(dir + "/Zones and Locations/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
            user.Click(IDOK);
            user.ChooseComboEntry(IDC_PERIOD_TYPE, "w526 w1099");
            user.Type(IDC_PERIOD_DAYS, "7");
            user.Click(IDOK);
        },
        kLocations, tabs, 0);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(mode_, kZonesThenLocations);
    EXPECT_EQ(result_.path, "");
    const ViewOptions options = Options();
    // The chosen period type and the typed day count both end up in the options record next to the
    // location's ID.
    EXPECT_EQ(options.PeriodType(), 7);
    EXPECT_EQ(options.Days(), 7);
    EXPECT_EQ(options.SecondId(), "001");
    // dialogs_ lists the shown dialogs in order, with the pick itself first, so the period dialog
    // is at index 1.
    ASSERT_GE(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[1].templateId, static_cast<UINT>(IDD_DATA_PERIOD));
}

TEST_F(DataView, TheDataGenerationPickMarksLocationsWithAGenerationSetting) {
    // NRTH002 gets a data-generation setting.
    LocationDatabase locations;
    // Byte kDataFilterBlock + 97 of NRTH002's record is set to 1. The record is written and the
    // database closed before the call, so the change is on disk when the pick lists the locations.
    locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
    auto record = std::make_unique<LocationRecord>();
    ASSERT_EQ(locations.ReadLocation("NRTH002", *record), 0);
    record->SetByte(LocationRecord::kDataFilterBlock + 97, 1);
    ASSERT_EQ(locations.WriteLocation(*record, "NRTH002", "Bravo", true), kDatabaseOk);
    locations.Close();
    const int result = CallDataGeneration(
        [dir = Dir()](ScriptedUser& user) {
            // Expanding the zone lists its locations, so their icons can be read before either one
            // is chosen.
            user.ExpandTreeItem(dir + "/Zones and Locations/NRTH  :  North", IDC_PICK_TREE);
            user.Then("icons by the flag", [](HWND active) {
                // Type 56 without a setting: its family's other icon (37); type 49 with one: 5.
                EXPECT_EQ(TreeImage(active, {"Zones and Locations", "NRTH  :  North", "001  :  Alpha"}), 37);
                EXPECT_EQ(TreeImage(active, {"Zones and Locations", "NRTH  :  North", "002  :  Bravo"}), 5);
                return true;
            });
            user.ChooseTreeItem(dir + "/Zones and Locations/NRTH  :  North/002  :  Bravo", IDC_PICK_TREE);
            user.Click(IDOK);
        },
        kLocations);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(mode_, kZonesThenLocations);
    // The four texts are the chosen zone's ID and name followed by the location's ID and name.
    EXPECT_EQ(texts_[0], "NRTH");
    EXPECT_EQ(texts_[1], "North");
    EXPECT_EQ(texts_[2], "002");
    EXPECT_EQ(texts_[3], "Bravo");
    // One dialog only: OK on a location in the generation pick returns at once, with no period
    // dialog.
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].caption, "w1843 - Locations");
}

}  // namespace
