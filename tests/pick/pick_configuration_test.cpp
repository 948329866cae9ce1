// The configuration dialog: through DorvaneDLLConfiguration its tabs as the settings give them
// (texts, images, the current tab, the caption), the mode of the last tab written back after
// Cancel; on the dialog itself the switches, each tab's mode, tooltip and reset view, the
// read-only caption, an accept in each mode storing its pick levels and opening its action
// while the dialog stays open, and a classification that opens no database.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/cwnd.h"
#include "pick/dialog/current_pick.h"
#include "pick/dialog/view_mode.h"
#include "pick/entry/exports.h"
#include "boundary/host_context.h"
#include "pick/variants/pick_configuration_dlg.h"
#include "storage/remote/database_fetch.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/storage/hostside/word_file_builder.h"

namespace {

using namespace view_mode;
using testkit::ScriptedUser;

constexpr picktest::Word kConfigurationWords[] = {
    {112, "Data"},      {619, "Read Only"}, {628, "Functions"},      {629, "Lookup Tables"}, {693, "Zones"},
    {694, "Locations"}, {808, "Groups"},    {1652, "Functions tab"}, {1845, "Groups tab"},   {1834, "Tip 512"},
    {1835, "Tip 768"},  {1836, "Tip 1536"}, {1837, "Tip 1280"},      {1838, "Tip 2048"},     {1839, "Tip 1792"},
    {1840, "Tip 256"},  {1841, "Tip 1024"}, {1842, "Tip 2304"},
};

struct Tab {
    std::string text;
    int image;
    LPARAM param;
    bool operator==(const Tab&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tab& tab) {
    return out << tab.text << "|" << tab.image << "|" << tab.param;
}

std::vector<Tab> TabsOf(HWND dialog) {
    const HWND tabs = GetDlgItem(dialog, IDC_PICK_TABS);
    std::vector<Tab> found;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[80] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        found.push_back({text, item.iImage, item.lParam});
    }
    return found;
}

int CurrentTab(HWND dialog) {
    return static_cast<int>(SendMessageA(GetDlgItem(dialog, IDC_PICK_TABS), TCM_GETCURSEL, 0, 0));
}

// Records every action an accept opens, with the pick levels it found.
class SpyConfigurationDlg : public CPickConfigurationDlg {
public:
    using CPickConfigurationDlg::CPickConfigurationDlg;
    std::vector<std::string> actions;

    void EditLookupTable() override { Log("EditLookupTable"); }
    void EditFunction() override { Log("EditFunction"); }
    void EditZone() override { Log("EditZone"); }
    void EditLocation(ZoneRecord* zone, LocationRecord* location) override {
        Log("EditLocation(" + (zone ? zone->Code().str() : std::string("null")) + "," +
            (location ? location->Id().str() : std::string("null")) + ")");
    }
    void ShowDataFileProperties() override { Log("ShowDataFileProperties"); }
    void EditFunctionGroup() override { Log("EditFunctionGroup"); }

private:
    void Log(const std::string& action) {
        const CurrentPickRecord& pick = CurrentPick();
        actions.push_back(action + " " + std::string(pick.levels[0]) + "/" + std::string(pick.levels[1]));
    }
};

class PickConfiguration : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        words_.With(kConfigurationWords);
        BuildWholeSite();
        parent_ = std::make_unique<CWnd>();
        ASSERT_TRUE(
            parent_->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    }
    void TearDown() override {
        parent_.reset();
        PickDlgFixture::TearDown();
    }
    void Settings(bool zones, bool groups) {
        SetByte(HostSettings::kZonesNotInUse, zones ? 0 : 1);
        SetByte(HostSettings::kFunctionGroupsInUse, groups ? 1 : 0);
    }

    // The exports load the word table from the word files of the current folder.
    void WriteWordFiles() {
        std::vector<std::string> general(788), setup(1379);
        auto put = [&](const picktest::Word& word) {
            if (word.number < 788) {
                general[static_cast<size_t>(word.number)] = word.text;
            } else {
                setup[static_cast<size_t>(word.number - 788)] = word.text;
            }
        };
        for (const picktest::Word& word : picktest::kWords) put(word);
        for (const picktest::Word& word : picktest::kTreeWords) put(word);
        for (const picktest::Word& word : kConfigurationWords) put(word);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("gnrlword.eng"), wordfiles::WordFile(general)));
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("stupword.eng"), wordfiles::WordFile(setup)));
    }

    // Calls the export with a mode while the scripted user works the dialog.
    int Call(int32_t& mode, const std::function<void(ScriptedUser&)>& steps) {
        WriteWordFiles();
        ScriptedUser user;
        steps(user);
        HostContext context{};
        const int result = DorvaneDLLConfiguration(parent_.get(), &context, nullptr, nullptr, &host_, images_.get(),
                                                   nullptr, nullptr, &mode);
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        dialogs_ = user.Dialogs();
        SetCurrentWordTable(&words_.Table());
        return result;
    }

    std::unique_ptr<CWnd> parent_;
    std::vector<testkit::ShownDialog> dialogs_;
};

// Each case sets the two switches, starts the export in one mode and reads the tab items, the
// selected tab and the caption while the dialog is open. The scripted user then cancels, so the
// export returns 0 after exactly one dialog.
TEST_F(PickConfiguration, TheExportShowsTheTabsTheSettingsGiveAndWritesBackTheLastTabsMode) {
    struct Case {
        const char* what;
        bool zones;
        bool groups;
        int32_t mode;
        std::vector<Tab> tabs;
        int current;
        std::string caption;
    };
    // The first two tabs join two words with "/" when both switches are on. With both off they
    // show only the second word. The image and lParam of each position stay the same either way.
    const std::vector<Tab> withBoth = {
        {"Zones/Locations", 2, 1}, {"Groups tab/Functions tab", 8, 4}, {"Lookup Tables", 10, 5}, {"Data", 4, 2}};
    const std::vector<Tab> withNeither = {
        {"Locations", 2, 1}, {"Functions tab", 8, 4}, {"Lookup Tables", 10, 5}, {"Data", 4, 2}};
    // A current tab of -1 means the starting mode selects no tab. The modes 1024 and 2304 expect
    // this while still showing all four tabs. In the lookup-tables case zones are on and groups
    // are off, so only the first tab keeps its joined text.
    const Case cases[] = {
        {"zones and groups, locations", true, true, 1280, withBoth, 0, "Locations"},
        {"zones and groups, a location mode of no zones is adjusted", true, true, 1536, withBoth, 0, "Locations"},
        {"neither, data sets", false, false, 2048, withNeither, 3, "Data"},
        {"neither, functions", false, false, 512, withNeither, 1, "Functions"},
        {"groups, functions in groups", true, true, 768, withBoth, 1, "Groups/Functions"},
        {"lookup tables",
         true,
         false,
         256,
         {{"Zones/Locations", 2, 1}, {"Functions tab", 8, 4}, {"Lookup Tables", 10, 5}, {"Data", 4, 2}},
         2,
         "Lookup Tables"},
        {"zones: no tab is current", true, true, 1024, withBoth, -1, "Zones"},
        {"function groups: no tab is current", true, true, 2304, withBoth, -1, "Groups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings(c.zones, c.groups);
        int32_t mode = c.mode;
        std::vector<Tab> tabs;
        // -2 is never a TCM_GETCURSEL answer, so a step that did not run cannot pass for "no tab
        // selected" (-1).
        int current = -2;
        std::string caption;
        // The read step is queued before the cancel, so it sees the dialog as the export first
        // built it. It returns true so the cancel that follows goes ahead.
        const int result = Call(mode, [&](ScriptedUser& user) {
            user.Then("read the tabs", [&](HWND dialog) {
                tabs = TabsOf(dialog);
                current = CurrentTab(dialog);
                caption = ScriptedUser::WindowText(dialog);
                return true;
            });
            user.CancelActive();
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(current, c.current);
        EXPECT_EQ(caption, c.caption);
        ASSERT_EQ(dialogs_.size(), 1u);
        EXPECT_EQ(dialogs_[0].result, IDCANCEL);
        // Cancel without a tab chosen: the (adjusted) starting mode goes back.
        EXPECT_EQ(mode, c.mode == 1536 ? 1280 : c.mode);
    }
}

// Each case starts from 1280 with both switches on and picks its tabs in order before cancelling.
// Only the last pick counts: {1, 0} writes back 1280, the mode of tab 0, and {3, 2} writes back
// 256, the mode of tab 2.
TEST_F(PickConfiguration, CancelWritesBackTheModeOfTheTabChosenLast) {
    Settings(true, true);
    struct Case {
        std::vector<int> tabs;
        int32_t mode;
    };
    for (const Case& c : {Case{{1}, 768}, Case{{2}, 256}, Case{{3}, 1792}, Case{{1, 0}, 1280}, Case{{3, 2}, 256}}) {
        int32_t mode = 1280;
        Call(mode, [&](ScriptedUser& user) {
            for (int tab : c.tabs) user.PickTab(tab, IDC_PICK_TABS);
            user.CancelActive();
        });
        // The last tab index is streamed into the failure message, so a mismatch names the tab
        // that was expected to decide the mode.
        EXPECT_EQ(mode, c.mode) << c.tabs.back();
    }
}

// The dialog is built directly, with both settings off and the settings' initial view set to tree.
// The tooltips are read once for every index, and each tab pick is checked for mode, caption,
// tooltip, both views and the selection.
TEST_F(PickConfiguration, EachTabChoosesItsModeCaptionAndTooltipAndTheSettingsView) {
    Settings(false, false);
    SetByte(HostSettings::kInitialView, pick_view::kTree);
    SpyConfigurationDlg dialog(images_.get(), nullptr, kLocations, 1, 1, 1, 1);
    struct Seen {
        int32_t mode;
        std::string caption;
        std::string tip;
        int view;
        int prevView;
        int current;
    };
    std::vector<Seen> seen;
    std::vector<std::string> tips;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("read the tooltips", Check([&] {
                      // Indexes -1 and 4 lie on either side of the four tabs. The tip starts as
                      // "stale", so the expected "" shows that GetTabTipText overwrites the text
                      // for out-of-range indexes instead of leaving it alone.
                      for (int i = -1; i <= 4; ++i) {
                          CString tip = "stale";
                          dialog.GetTabTipText(i, tip);
                          tips.push_back(std::string(tip));
                      }
                  }));
        // The picks end on tab 0 after tab 3, so every pick, including the last, is a real change
        // of tab.
        for (int tab : {1, 2, 3, 0}) {
            // Both views are forced to list before each pick. Finding tree afterwards therefore
            // shows that the tab change itself put back the settings' view.
            user.Then("leave the settings' view",
                      Check([&] { dialog.m_nView = dialog.m_nPrevView = pick_view::kList; }));
            user.PickTab(tab, IDC_PICK_TABS);
            user.Then("read the dialog", Check([&] {
                          CString tip;
                          dialog.GetTabTipText(dialog.m_Tabs.GetCurSel(), tip);
                          seen.push_back({dialog.m_nMode, std::string(dialog.GetWindowText()), std::string(tip),
                                          dialog.m_nView, dialog.m_nPrevView, dialog.m_Tabs.GetCurSel()});
                      }));
        }
    });
    EXPECT_EQ(tips, (std::vector<std::string>{"", "Tip 1536", "Tip 512", "Tip 256", "Tip 2048", ""}));
    ASSERT_EQ(seen.size(), 4u);
    // These arrays run parallel to seen, in the pick order 1, 2, 3, 0.
    const int32_t modes[] = {kFunctions, kLookupTables, kLocationsDataSets, kLocations};
    const char* captions[] = {"Functions", "Lookup Tables", "Data", "Locations"};
    const char* tabTips[] = {"Tip 512", "Tip 256", "Tip 2048", "Tip 1536"};
    const int currents[] = {1, 2, 3, 0};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].mode, modes[i]);
        EXPECT_EQ(seen[i].caption, captions[i]);
        EXPECT_EQ(seen[i].tip, tabTips[i]);
        EXPECT_EQ(seen[i].current, currents[i]);
        // The tree view of the settings replaced the list view before the tree was rebuilt.
        EXPECT_EQ(seen[i].view, pick_view::kTree);
        EXPECT_EQ(seen[i].prevView, pick_view::kTree);
    }
}

// With both settings on, the constructor switches alone drop the first two tabs. The two tabs left
// keep their own image and lParam, 10/5 and 4/2, rather than being renumbered.
TEST_F(PickConfiguration, TheSwitchesLeaveOutTheirTabs) {
    Settings(true, true);
    SpyConfigurationDlg dialog(images_.get(), nullptr, kLookupTables, 0, 1, 0, 1);
    std::vector<Tab> tabs;
    int current = -2;
    int images = 0;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("read the tabs", [&](HWND window) {
            tabs = TabsOf(window);
            current = CurrentTab(window);
            // The tab control's image list still holds 12 images after the two tabs are dropped.
            images = ImageList_GetImageCount(
                reinterpret_cast<HIMAGELIST>(SendMessageA(GetDlgItem(window, IDC_PICK_TABS), TCM_GETIMAGELIST, 0, 0)));
            return true;
        });
    });
    EXPECT_EQ(tabs, (std::vector<Tab>{{"Lookup Tables", 10, 5}, {"Data", 4, 2}}));
    EXPECT_EQ(current, 0);
    EXPECT_EQ(images, 12);
}

// The mode is changed and FillTabs called by hand for each mode, so the caption is rebuilt under
// m_bReadOnly. Only the two location modes gain the "(Read Only)" word; the data and zones modes
// keep their plain captions.
TEST_F(PickConfiguration, AReadOnlyLocationDatabaseMarksTheLocationCaptions) {
    Settings(true, true);
    SpyConfigurationDlg dialog(images_.get(), nullptr, kZonesThenLocations, 1, 1, 1, 1);
    std::vector<std::string> captions;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("mark read-only", Check([&] {
                      dialog.m_bReadOnly = 1;
                      for (int32_t mode : {kZonesThenLocations, kLocations, kZonesLocationsDataSets, kZones}) {
                          dialog.m_nMode = mode;
                          dialog.FillTabs();
                          captions.push_back(std::string(dialog.GetWindowText()));
                      }
                      // The constructed mode is put back, so the rest of the run sees the dialog
                      // as it was built.
                      dialog.m_nMode = kZonesThenLocations;
                  }));
    });
    EXPECT_EQ(captions, (std::vector<std::string>{"Locations (Read Only)", "Locations (Read Only)", "Data", "Zones"}));
}

// StoreResult is called by hand in each mode with a final argument of 1 and must answer 0 every
// time. The spy records which action opened and the pick levels it saw at that moment.
TEST_F(PickConfiguration, AnAcceptStoresThePickAndOpensItsActionWhileTheDialogStays) {
    Settings(true, true);
    struct Case {
        int32_t mode;
        const char* code1;
        const char* code2;
        std::string action;  // empty: nothing opens
    };
    // A location action receives the zone code joined to the location code, for example NRTH + 001
    // giving NRTH001. In the locations-and-data-sets mode the whole id is passed as code1 with an
    // empty code2. A case with an empty action expects no call at all.
    const Case cases[] = {
        {kLookupTables, "0001", nullptr, "EditLookupTable 0001/"},
        {kFunctions, "1001", nullptr, "EditFunction 1001/"},
        {kGroupsThenFunctions, "PUMPING", "2001", "EditFunction PUMPING/2001"},
        {kZones, "NRTH", nullptr, "EditZone NRTH/"},
        {kZones, "NONE", nullptr, ""},
        {kZonesThenLocations, "NRTH", "001", "EditLocation(NRTH,NRTH001) NRTH/001"},
        {kLocations, "EAST", "005", "EditLocation(EAST,EAST005) EAST/005"},
        {kZonesThenLocations, "LOST", "004", ""},  // the location's zone is not in the zone database
        {kZonesThenLocations, "NRTH", "009", ""},  // no such location
        {kZonesLocationsDataSets, "NRTH", "001", "ShowDataFileProperties NRTH/001"},
        {kLocationsDataSets, "NRTH001", "", "ShowDataFileProperties NRTH001/"},
        {kFunctionGroups, "QUALITY", nullptr, "EditFunctionGroup QUALITY/"},
        {kFunctionGroups, "NOGROUP", nullptr, ""},
    };
    SpyConfigurationDlg dialog(images_.get(), nullptr, kZonesThenLocations, 1, 1, 1, 1);
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("accept in every mode", Check([&] {
                      for (const Case& c : cases) {
                          SCOPED_TRACE(std::to_string(c.mode) + " " + c.code1);
                          // Old levels are stored first, so a case that opens nothing can show
                          // that the pick was left untouched rather than cleared.
                          StorePickLevel(0, "old0");
                          StorePickLevel(1, "old1");
                          dialog.actions.clear();
                          dialog.m_nMode = c.mode;
                          EXPECT_EQ(
                              dialog.StoreResult(c.code1, "name 1", c.code2, "name 2", nullptr, nullptr, nullptr, 1),
                              0);
                          EXPECT_EQ(dialog.actions,
                                    c.action.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.action});
                          if (c.action.empty()) {
                              EXPECT_EQ(std::string(CurrentPick().levels[0]), "old0");
                              EXPECT_EQ(std::string(CurrentPick().levels[1]), "old1");
                          }
                      }
                      // The constructed mode is put back after the loop, as in the read-only test.
                      dialog.m_nMode = kZonesThenLocations;
                  }));
    });
}

// OK is pressed on a location chosen in the tree, and the dialog must still be the active window
// 100 ms later. The run ending in IDCANCEL rather than IDOK confirms that OK opened the edit
// without closing the dialog.
TEST_F(PickConfiguration, OkOnALocationOpensItsEditAndTheDialogStaysOpen) {
    Settings(true, true);
    SetByte(HostSettings::kInitialView, pick_view::kTree);
    SpyConfigurationDlg dialog(images_.get(), nullptr, kZonesThenLocations, 1, 1, 1, 1);
    bool open = false;
    const INT_PTR ended = Run(dialog, [&](ScriptedUser& user) {
        // Tree items show code and name joined by "  :  ", below the folder and the
        // zones-and-locations item.
        user.ChooseTreeItem(Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
        user.Click(IDOK).WaitMs(100);
        user.Then("still open", [&](HWND window) {
            open = window == dialog.m_hWnd;
            return true;
        });
    });
    EXPECT_EQ(ended, IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(dialog.actions, std::vector<std::string>{"EditLocation(NRTH,NRTH001) NRTH/001"});
}

// A session that only counts how often a database fetch began.
class CountingSession : public DatabaseFetchSession {
public:
    // It keeps a reference to the test's counter, so that int must outlive every session the
    // factory hands out.
    explicit CountingSession(int& count) : count_(count) {}
    // Each Connect counts as the start of one fetch and always succeeds.
    bool Connect() override {
        ++count_;
        return true;
    }
    // Answering Current means the fetch replaces no files and never calls the before-replacing
    // callback.
    DatabaseDownload DownloadDatabase(const char*, const char*, const BeforeReplacingFiles&) override {
        return DatabaseDownload::Current;
    }
    void Disconnect() override {}

private:
    int& count_;
};

// A final argument of 0 makes StoreResult only answer whether the mode accepts a pick: 1 for the
// nine modes from 256 to 2304, and 0 for 0, 300 and 2560. No fetch may happen during this. A real
// accept afterwards must fetch.
TEST_F(PickConfiguration, AClassificationOpensNoDatabase) {
    Settings(true, true);
    SetByte(HostSettings::kRemoteSite, 1);  // opening a database of the data folder fetches it
    int fetches = 0;
    // The factory lives as long as this test, and every session it makes counts into fetches.
    ScopedFetchSessionFactory sessions([&](const HostDatabase&) { return std::make_unique<CountingSession>(fetches); });
    SpyConfigurationDlg dialog(images_.get(), nullptr, kZonesThenLocations, 1, 1, 1, 1);
    std::vector<int> answers;
    int afterClassifying = -1;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("classify and accept", Check([&] {
                      // Fetches made while the dialog opened are cleared here, so afterClassifying
                      // counts only the classification calls.
                      fetches = 0;
                      // Nine multiples of 256 from 256 to 2304, then 0, 300 (which is not a
                      // multiple) and 2560 (one step past the last).
                      for (int32_t mode : {256, 512, 768, 1024, 1280, 1536, 1792, 2048, 2304, 0, 300, 2560}) {
                          dialog.m_nMode = mode;
                          answers.push_back(
                              dialog.StoreResult("NRTH", "North", "001", "Alpha", nullptr, nullptr, nullptr, 0));
                      }
                      afterClassifying = fetches;
                      dialog.m_nMode = kZonesThenLocations;
                      // The accept runs in the constructed mode with a final argument of 1, which
                      // opens an action and the data folder's databases.
                      dialog.StoreResult("NRTH", "North", "001", "Alpha", nullptr, nullptr, nullptr, 1);
                  }));
    });
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(afterClassifying, 0);
    EXPECT_TRUE(dialog.actions.empty() == false);
    // The accept did open the data folder's databases (and so fetched them).
    EXPECT_GT(fetches, 0);
}

}  // namespace
