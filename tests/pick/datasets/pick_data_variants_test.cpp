// The data pick variants apart from their dialogs: what each keeps for an accept and for a trial
// accept (the data set's path with one "001", cleared by every later accept), the two skip
// items of their menus, the data-generation icon flag, and the tabs with their tips, positions
// and parameters.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classlib/cmenu.h"
#include "pick/datasets/pick_data_dlg.h"
#include "pick/datasets/pick_data_gen_dlg.h"
#include "pick/dialog/view_mode.h"
#include "resources/resource_ids.h"
#include "storage/locations/location_record.h"
#include "tests/pick/tools/data_period_test_support.h"

namespace {

using namespace view_mode;
using testkit::ScriptedUser;

// Adds two helpers to the shared data-dialog fixture: a builder of the data pick for one mode, and
// a reader that turns a popup menu into strings the skip-item test can compare whole.
class DataVariants : public datatest::DataDialogFixture {
protected:
    // A null tabs array stands for {1, 1, 1}; the three flags go to the constructor in order, so
    // {0, 1, 0} in the last test keeps only the middle one, which that test finds to be the
    // location tab.
    std::unique_ptr<CPickDataDlg> Data(int32_t mode, int tabs[3] = nullptr) {
        int all[3] = {1, 1, 1};
        if (!tabs) tabs = all;
        return std::make_unique<CPickDataDlg>(images_.get(), nullptr, tabs[0], tabs[1], tabs[2], 0, mode,
                                              ViewOptions());
    }
    // The entries of a menu as "id text [checked]" and "-" for separators.
    static std::vector<std::string> Entries(HMENU menu) {
        std::vector<std::string> entries;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            // The buffer takes at most 63 characters of an item's text; longer texts come back cut
            // short.
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            // Separators have no id worth reading, so they become "-" and the loop moves on.
            if (state & MF_SEPARATOR) {
                entries.push_back("-");
                continue;
            }
            // The id comes first so that the same text under two ids still differs, e.g. "5056
            // Open Without Asking [x]" against "5058 Open Without Asking".
            entries.push_back(std::to_string(GetMenuItemID(menu, i)) + " " + text +
                              ((state & MF_CHECKED) ? " [x]" : ""));
        }
        return entries;
    }
};

TEST_F(DataVariants, ADataSetsPathIsKeptOnceAndClearedByTheNextAccept) {
    const auto dialog = Data(kZonesLocationsDataSets);
    // A trial accept (classification) of a set keeps its path and runs no dialog.
    EXPECT_EQ(dialog->StoreResult("NRTH", "North", "001", "Alpha", "A0004", "first", nullptr, 0), 1);
    // The expected path is the location folder of NRTH/001, a backslash, the set id "A0004" and a
    // single "001".
    EXPECT_EQ(dialog->m_strResultPath, LocationFolder("NRTH", "001") + "\\A0004001");
    // Again: still one "001".
    EXPECT_EQ(dialog->StoreResult("NRTH", "North", "001", "Alpha", "A0004XY", "first", nullptr, 0), 1);
    EXPECT_EQ(dialog->m_strResultPath, LocationFolder("NRTH", "001") + "\\A0004001");
    // A location accepted later hands over no path.
    dialog->m_nMode = kZonesThenLocations;
    EXPECT_EQ(dialog->StoreResult("NRTH", "North", "001", "Alpha", nullptr, nullptr, nullptr, 0), 1);
    // The path, the icon and the path in DataResult() are all checked, so each of the three must
    // be cleared.
    EXPECT_EQ(dialog->m_strResultPath, "");
    EXPECT_EQ(dialog->m_nResultIcon, 0);
    EXPECT_EQ(dialog->DataResult().path, "");
}

// The five location and function modes are accepted (1); lookup tables and function groups are
// refused (0).
TEST_F(DataVariants, ModesTheDataPickServes) {
    const auto dialog = Data(kZonesLocationsDataSets);
    const struct {
        int32_t mode;
        int answer;
    } cases[] = {{kFunctions, 1}, {kGroupsThenFunctions, 1}, {kZonesThenLocations, 1}, {kLocations, 1},
                 {kZones, 1},     {kLookupTables, 0},        {kFunctionGroups, 0}};
    for (const auto& c : cases) {
        dialog->m_nMode = c.mode;
        // Streaming c.mode names the mode whose answer failed.
        EXPECT_EQ(dialog->StoreResult("A", "B", "C", "D", nullptr, nullptr, nullptr, 0), c.answer) << c.mode;
    }
}

TEST_F(DataVariants, SkipItemsOfTheMenusShowTheSettingChecked) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    words_.With(2058, "Open Without Asking");
    words_.With(2059, "Ask Before Opening");
    // Both menus below read this same value of 1: the data-set menu checks its first item (5056)
    // and the function menu its second (5059).
    image::Put<uint16_t>(settings_->Image(), HostSettings::kSkipLoadConfirmation, 1);
    auto dialog = Data(kLocationsDataSets);
    dialog->AddDataMenuItems(&menu);
    dialog->AddLocationMenuItems(&menu);  // not in a data-set mode: nothing
    EXPECT_EQ(Entries(menu.m_hMenu),
              (std::vector<std::string>{"5056 Open Without Asking [x]", "5057 Ask Before Opening", "-"}));
    CMenu other;
    ASSERT_TRUE(other.CreatePopupMenu());
    // A fresh dialog in function mode fills a second menu, so the ids 5058 and 5059 cannot come
    // from the first dialog.
    dialog = Data(kFunctions);
    dialog->AddDataMenuItems(&other);
    dialog->AddFunctionMenuItems(&other);
    EXPECT_EQ(Entries(other.m_hMenu),
              (std::vector<std::string>{"5058 Open Without Asking", "5059 Ask Before Opening [x]", "-"}));
}

TEST_F(DataVariants, TheGenerationFlagAndTheFourTexts) {
    CPickDataGenDlg dialog("Generate", images_.get(), nullptr, nullptr, kFunctions);
    LocationRecord record;
    // Starting at 7 shows that FilterLocation writes the flag rather than leaving it alone.
    int flag = 7;
    EXPECT_EQ(dialog.FilterLocation(record, &flag), 1);
    EXPECT_EQ(flag, 0);
    // A nonzero last byte of the data-filter block sets the flag to 1.
    record.SetByte(LocationRecord::kDataFilterBlock + LocationRecord::kDataFilterBlockSize - 1, 3);
    EXPECT_EQ(dialog.FilterLocation(record, &flag), 1);
    EXPECT_EQ(flag, 1);
    record.SetByte(LocationRecord::kDataFilterBlock + LocationRecord::kDataFilterBlockSize - 1, 0);
    // A nonzero byte just past the block must not set the flag, so only bytes inside the block
    // count.
    record.SetByte(LocationRecord::kDataFilterBlock + LocationRecord::kDataFilterBlockSize, 3);  // behind it
    EXPECT_EQ(dialog.FilterLocation(record, &flag), 1);
    EXPECT_EQ(flag, 0);

    // In function mode, text 0 stays empty, the id "1001" goes to text 2 and the name to text 3.
    EXPECT_EQ(dialog.StoreResult("1001", "Daily flow", nullptr, nullptr, nullptr, nullptr, nullptr, 1), 1);
    EXPECT_EQ(dialog.ResultText(0), "");
    EXPECT_EQ(dialog.ResultText(2), "1001");
    EXPECT_EQ(dialog.ResultText(3), "Daily flow");
    // In the zone-then-location mode the zone id lands in text 0 and the location name "Alpha" in
    // text 3.
    dialog.m_nMode = kZonesThenLocations;
    EXPECT_EQ(dialog.StoreResult("NRTH", "North", "001", "Alpha", nullptr, nullptr, nullptr, 1), 1);
    EXPECT_EQ(dialog.ResultText(0), "NRTH");
    EXPECT_EQ(dialog.ResultText(3), "Alpha");
    dialog.m_nMode = kZones;
    // The generation dialog refuses kZones, although the data pick accepts it (the table above
    // answers 1).
    EXPECT_EQ(dialog.StoreResult("NRTH", "North", nullptr, nullptr, nullptr, nullptr, nullptr, 1), 0);
}

// Both tabs are always shown; location modes select tab 0, function modes tab 1, and any other
// mode selects none (-1).
TEST_F(DataVariants, TheGenerationDialogSelectsTheTabOfItsModeAndNoneInOtherModes) {
    const struct {
        int32_t mode;
        int selected;
    } cases[] = {{kLocations, 0}, {kZonesThenLocations, 0}, {kFunctions, 1},         {kGroupsThenFunctions, 1},
                 {kZones, -1},    {kLookupTables, -1},      {kLocationsDataSets, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CPickDataGenDlg dialog("Generate", images_.get(), nullptr, nullptr, c.mode);
        // -1 and -2 match no expected pair, so a check that never ran still fails.
        int count = -1;
        int selected = -2;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("read the tabs", Check([&] {
                          count = dialog.m_Tabs.GetItemCount();
                          selected = dialog.m_Tabs.GetCurSel();
                      }));
        });
        EXPECT_EQ(count, 2);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(DataVariants, TabsKeepTheirParameterWhateverTheirPosition) {
    words_.With(1836, "Pick a location");
    words_.With(1837, "Pick a zone, then a location");
    words_.With(1839, "Pick a zone, a location, then a data set");
    // Only the second flag is set, so the dialog shows the location tab alone.
    int onlyLocations[3] = {0, 1, 0};
    const auto dialog = Data(kZonesLocationsDataSets, onlyLocations);
    Run(*dialog, [&](ScriptedUser& user) {
        user.Then("one tab, of locations", [&](HWND) {
            EXPECT_EQ(dialog->m_Tabs.GetItemCount(), 1);
            TCITEMA item{};
            item.mask = TCIF_PARAM;
            dialog->m_Tabs.GetItem(0, &item);
            EXPECT_EQ(item.lParam, CPickDataDlg::kLocationTab);
            EXPECT_EQ(dialog->m_Tabs.GetCurSel(), -1);  // the data-set mode's tab is not shown
            CString tip;
            dialog->GetTabTipText(0, tip);
            // The tip is word 1837 of the zone-then-location mode, not 1839 of the current
            // data-set mode nor 1836.
            EXPECT_EQ(tip, "Pick a zone, then a location");
            // A position of -1 gives an empty tip.
            dialog->GetTabTipText(-1, tip);
            EXPECT_EQ(tip, "");
            return true;
        });
        // Clicking the one tab switches the mode to the one its parameter stands for.
        user.PickTab(0, IDC_PICK_TABS);
        user.Then("the location mode", [&](HWND) {
            EXPECT_EQ(dialog->m_nMode, kZonesThenLocations);
            EXPECT_EQ(dialog->m_Tabs.GetCurSel(), 0);
            // The map's "show the location tab" opens the data sets again.
            dialog->ShowLocationTab();
            EXPECT_EQ(dialog->m_nMode, kZonesLocationsDataSets);
            return true;
        });
    });
}

}  // namespace
