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
#include <vector>

#include "classlib/cwnd.h"
#include "pick/datasets/pick_data_dlg.h"
#include "pick/entry/data_pick_result.h"
#include "pick/entry/exports.h"
#include "pick/entry/host_context.h"
#include "pick/dialog/view_mode.h"
#include "resources/resource_ids.h"
#include "storage/datasets/view_options.h"
#include "storage/hostside/office_table.h"
#include "tests/pick/tools/data_period_test_support.h"
#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/hostside/word_file_builder.h"

namespace {

using namespace view_mode;
using datatest::Day;
using testkit::ScriptedUser;

// A tree item's text and image.
std::string ItemText(HWND tree, HTREEITEM item, int* image = nullptr) {
    char buffer[260] = {};
    TVITEMA info{};
    info.mask = TVIF_TEXT | TVIF_IMAGE;
    info.hItem = item;
    info.pszText = buffer;
    info.cchTextMax = sizeof buffer;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    if (image) *image = info.iImage;
    return buffer;
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// The image of the tree item reached from the root's first item through children of these texts.
int TreeImage(HWND dialog, const std::vector<std::string>& texts) {
    const HWND tree = GetDlgItem(dialog, IDC_PICK_TREE);
    HTREEITEM item = Next(tree, nullptr, TVGN_ROOT);
    for (const std::string& text : texts) {
        item = Next(tree, item, TVGN_CHILD);
        while (item && ItemText(tree, item) != text) item = Next(tree, item, TVGN_NEXT);
        if (!item) return -1;
    }
    int image = -1;
    ItemText(tree, item, &image);
    return image;
}

// Opens NRTH001 in the tree and chooses its data set A0001 (whose label holds '/', which a
// tree path cannot).
void ChooseDataSet(ScriptedUser& user, const std::string& dir) {
    user.ChooseTreeItem(dir + "/Zones, Locations and Data Sets/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
    user.Then("choose the data set", [](HWND active) {
        const HWND tree = GetDlgItem(active, IDC_PICK_TREE);
        const HTREEITEM set = Next(tree, Next(tree, nullptr, TVGN_CARET), TVGN_CHILD);
        if (!set) return false;
        EXPECT_EQ(ItemText(tree, set), "A0001  02/03/2024     {01/03/2024-02/03/2024}  :  Alarm capture");
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(set));
        return true;
    });
}

class DataView : public datatest::DataDialogFixture {
protected:
    void SetUp() override {
        DataDialogFixture::SetUp();
        BuildWholeSite();
        WriteWordFiles({datatest::kDataWords});
        SetByte(HostSettings::kDateStyle, 3);
        image::Put<uint16_t>(settings_->Image(), HostSettings::kInitialView, pick_view::kTree);
        datasettest::Header header;
        header.comment = "Alarm capture";
        PutFile(LocationFolder("NRTH", "001"), "A0001001.01H", datasettest::HeaderFile(header));
        PutFile(LocationFolder("NRTH", "001"), "A0001001.02H", datasettest::HeaderFile(header));
        offices_ = std::make_unique<COfficeTable>(Dir().c_str());
        parent_ = std::make_unique<CWnd>();
        ASSERT_TRUE(
            parent_->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        std::memset(options_, 0x5A, sizeof options_);
        result_.path = "host path";
        result_.icon = -3;
        result_.flags = -3;
    }
    void TearDown() override {
        parent_.reset();
        offices_.reset();
        DataDialogFixture::TearDown();
    }

    int CallDataView(const std::function<void(ScriptedUser&)>& steps, int32_t mode, int tabs[3], int fullLoad) {
        ScriptedUser user;
        steps(user);
        HostContext context{};
        mode_ = mode;
        const int result =
            DorvaneDLLViewDataSelect(parent_.get(), &context, nullptr, &host_, images_.get(), offices_.get(), &mode_,
                                     &result_, options_, tabs[0], tabs[1], tabs[2], fullLoad);
        ExpectNoFailures(user);
        dialogs_ = user.Dialogs();
        boxes_ = user.MessageBoxes();
        SetCurrentWordTable(&words_.Table());
        return result;
    }
    int CallDataGeneration(const std::function<void(ScriptedUser&)>& steps, int32_t mode) {
        ScriptedUser user;
        steps(user);
        HostContext context{};
        mode_ = mode;
        const int result =
            DorvaneDLLViewDataGenFunctionLocationSelect(parent_.get(), &context, nullptr, "Generate", &host_,
                                                        images_.get(), offices_.get(), nullptr, &mode_, texts_);
        ExpectNoFailures(user);
        dialogs_ = user.Dialogs();
        SetCurrentWordTable(&words_.Table());
        return result;
    }
    ViewOptions Options() const { return ViewOptions::FromBytes(options_); }
    std::string SetPath() const { return LocationFolder("NRTH", "001") + "\\A0001"; }

    std::unique_ptr<COfficeTable> offices_;
    std::unique_ptr<CWnd> parent_;
    int32_t mode_ = 0;
    DataPickResult result_;
    uint8_t options_[88];
    CString texts_[4];
    std::vector<testkit::ShownDialog> dialogs_;
};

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
                EXPECT_EQ(SendMessageA(GetDlgItem(active, IDC_LOAD_CHANNEL), CB_GETCOUNT, 0, 0), 3);
                return true;
            });
            user.ChooseComboEntry(IDC_LOAD_CHANNEL, "Channel 2 - ");
            user.Click(IDOK);
        },
        kLocationsDataSets, tabs, 0);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(mode_, kZonesLocationsDataSets);
    EXPECT_EQ(result_.path, SetPath() + "001");
    EXPECT_EQ(result_.icon, 20);
    EXPECT_EQ(result_.flags, 0);
    const ViewOptions options = Options();
    EXPECT_EQ(options.Channel(), 1);
    EXPECT_EQ(options.RateMinutes(), 15);
    EXPECT_EQ(options.FirstId(), "NRTH");
    EXPECT_EQ(options.SecondId(), "001");
}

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
    EXPECT_EQ(result, 0);
    EXPECT_EQ(result_.path, "host path");
    EXPECT_EQ(result_.icon, -3);
    EXPECT_EQ(options_[0], 0x5A);
}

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
    ViewOptions expected = ViewOptions::LoadDefaults(*settings_);
    expected.SetIds("NRTH", "001");
    EXPECT_EQ(Options(), expected);
    EXPECT_EQ(Options().DayBoundary(), 3);
}

TEST_F(DataView, ALocationAcceptedAfterADataSetWasLookedAtHandsOverNoPath) {
    SetByte(HostSettings::kEditingAllowed, 1);  // choosing a row classifies it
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
    EXPECT_EQ(options.PeriodType(), 7);
    EXPECT_EQ(options.Days(), 7);
    EXPECT_EQ(options.SecondId(), "001");
    ASSERT_GE(dialogs_.size(), 2u);
    EXPECT_EQ(dialogs_[1].templateId, static_cast<UINT>(IDD_DATA_PERIOD));
}

TEST_F(DataView, TheDataGenerationPickMarksLocationsWithAGenerationSetting) {
    // NRTH002 gets a data-generation setting.
    LocationDatabase locations;
    locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
    auto record = std::make_unique<LocationRecord>();
    ASSERT_EQ(locations.ReadLocation("NRTH002", *record), 0);
    record->SetByte(LocationRecord::kDataFilterBlock + 97, 1);
    ASSERT_EQ(locations.WriteLocation(*record, "NRTH002", "Bravo", true), kDatabaseOk);
    locations.Close();
    const int result = CallDataGeneration(
        [dir = Dir()](ScriptedUser& user) {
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
    EXPECT_EQ(texts_[0], "NRTH");
    EXPECT_EQ(texts_[1], "North");
    EXPECT_EQ(texts_[2], "002");
    EXPECT_EQ(texts_[3], "Bravo");
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].caption, "w1843 - Locations");
}

}  // namespace
