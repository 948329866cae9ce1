// The shared dialog helpers: the word texts of controls, the list comparisons, the period
// dialogs' check list and half-hour combo, the tab under the mouse, and the map chooser's filler.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "classlib/ccombo_box_ex.h"
#include "classlib/cfile_find.h"
#include "classlib/cdata_exchange.h"
#include "classlib/cdialog.h"
#include "classlib/clist_ctrl.h"
#include "classlib/ctab_ctrl.h"
#include "map/map_file.h"
#include "pick/helpers/dialog_helpers.h"
#include "storage/hostside/host_settings.h"
#include "testing/temp_folder_test.h"
#include "testing/controls_test_dialog.h"
#include "testing/test_resource_ids.h"
#include "tests/support/words_for_test.h"

namespace {

struct CompareCase {
    const char* a;
    const char* b;
    int direction;
    int sign;  // of the result
};

TEST(CompareIdsTest, UnderscoreFirstPrefixesEqualDirectionNegates) {
    const CompareCase cases[] = {
        {"A_1", "AB1", 1, -1}, {"A_1", "AB1", 2, 1}, {"AB1", "A_1", 1, 1}, {"AB", "ABC", 1, 0},  {"ABC", "AB", 1, 1},
        {"ABC", "AB", 2, -1},  {"AB", "AB", 1, 0},   {"_X1", "AB", 1, -1}, {"_X1", "AB", 2, 1},  {"AB", "_X1", 1, 1},
        {"A1", "A2", 1, -1},   {"A2", "A1", 3, 1},   {"a", "B", 1, 1},     {"", "X", 1, 0},      {"X", "", 1, 1},
        {"\xE9", "e", 1, -1},  {"A_", "A", 1, -1},   {nullptr, "A", 1, 0}, {"A", nullptr, 2, 0},
    };
    for (const CompareCase& c : cases) {
        const int result = CompareIds(c.a, c.b, c.direction);
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null") << " direction " << c.direction;
    }
}

TEST(CompareNamesTest, IgnoresCaseAndDirectionNegates) {
    const CompareCase cases[] = {
        {"abc", "ABD", 1, -1}, {"abc", "ABD", 2, 1}, {"Name", "NAME", 1, 0}, {"b", "A", 1, 1},
        {"_x", "a", 1, -1},    {nullptr, "a", 1, 0}, {"a", nullptr, 1, 0},
    };
    for (const CompareCase& c : cases) {
        const int result = CompareNames(c.a, c.b, c.direction);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
    }
}

// The controls of the test template, in a modeless dialog.
class HelperControls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dialog_.Create()); }
    testkit::ControlsTestDialog dialog_;
};

TEST_F(HelperControls, DialogWordsGiveEachControlItsWord) {
    testwords::WordsForTest words{{12, "Name label"}, {800, "Group"}};
    auto text = [&](int id) {
        char buffer[64] = {};
        ::GetDlgItemTextA(dialog_.m_hWnd, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    dialog_.SetDlgItemText(IDC_TEST_TABS, "before");
    const DialogWord table[] = {{IDC_TEST_EDIT, 12}, {IDC_TEST_TABS, 13}};
    SetDialogWords(dialog_, table);
    EXPECT_EQ(text(IDC_TEST_EDIT), "Name label");
    EXPECT_EQ(text(IDC_TEST_TABS), "*****");  // a word the table lacks
    // A control the dialog does not have is passed over; the others still take their words.
    SetDialogWords(dialog_, {{9999, 12}, {IDC_TEST_NAME, 12}, {IDC_TEST_EDIT, 800}});
    EXPECT_EQ(text(IDC_TEST_EDIT), "Group");
    EXPECT_EQ(text(IDC_TEST_TABS), "*****");
}

TEST_F(HelperControls, CheckListShowsTheFourSourcesCheckedBySettings) {
    testwords::WordsForTest words{{641, "Loggers"}, {642, "Functions"}, {643, "Tables"}, {645, "Imports"}};
    HostSettings settings;
    image::Put<uint16_t>(settings.Image(), HostSettings::kGenerateFromBits, 0x0005);  // bits 1 and 4
    FillCheckList(dialog_.checkList, settings);

    CListCtrl& list = dialog_.checkList;
    ASSERT_EQ(list.GetItemCount(), 4);
    const char* texts[] = {"Loggers", "Functions", "Tables", "Imports"};
    const DWORD_PTR bits[] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.GetItemText(i, 0), texts[i]);
        EXPECT_EQ(list.GetItemData(i), bits[i]);
    }
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_FALSE(list.GetCheck(3));
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_CHECKBOXES);
    EXPECT_EQ(list.GetColumnWidth(0), list.GetClientRect().Width() / 12 * 10);
    EXPECT_EQ(GetCheckedBits(list), 0x0005);

    list.SetCheck(1, TRUE);
    list.SetCheck(0, FALSE);
    EXPECT_EQ(GetCheckedBits(list), 0x0006);
    list.DeleteAllItems();
    EXPECT_EQ(GetCheckedBits(list), 0);
}

TEST_F(HelperControls, HalfHourComboHasFortyEightEntriesAndPicksOne) {
    testwords::WordsForTest words{{669, "%02d:00"}, {670, "%02d:30"}};
    dialog_.comboEx.InsertItem(CBEIF_TEXT, -1, "left over");
    FillHalfHourCombo(dialog_.comboEx, 5);
    ASSERT_EQ(dialog_.comboEx.GetCount(), 48);
    EXPECT_EQ(dialog_.comboEx.GetItemText(0), "00:00");
    EXPECT_EQ(dialog_.comboEx.GetItemText(1), "00:30");
    EXPECT_EQ(dialog_.comboEx.GetItemText(5), "02:30");
    EXPECT_EQ(dialog_.comboEx.GetItemText(47), "23:30");
    EXPECT_EQ(dialog_.comboEx.GetCurSel(), 5);
}

TEST_F(HelperControls, HalfHourWordsTakeTheHourOnceOrTwice) {
    testwords::WordsForTest words{{669, "%d h - %02d:00"}, {670, "%s oops"}};
    FillHalfHourCombo(dialog_.comboEx, 48);
    EXPECT_EQ(dialog_.comboEx.GetItemText(4), "2 h - 02:00");  // both arguments used
    EXPECT_EQ(dialog_.comboEx.GetItemText(3), "%s oops 1 1");  // a word that fits neither is shown as it stands
    EXPECT_EQ(dialog_.comboEx.GetCurSel(), CB_ERR);            // 48 is no entry
}

TEST_F(HelperControls, TheTabUnderTheCursorIsFoundByItsX) {
    CTabCtrl& tabs = dialog_.tabs;
    tabs.InsertItem(0, "Locations");
    tabs.InsertItem(1, "Functions");
    RECT first{}, second{};
    tabs.GetItemRect(0, &first);
    tabs.GetItemRect(1, &second);
    const CRect window = tabs.GetWindowRect();
    auto packed = [](int x, int y) {
        return static_cast<DWORD>(MAKELONG(static_cast<short>(x), static_cast<short>(y)));
    };
    EXPECT_EQ(TabIndexAtPosition(tabs, packed(window.left + (first.left + first.right) / 2, 0)), 0);
    EXPECT_EQ(TabIndexAtPosition(tabs, packed(window.left + (second.left + second.right) / 2, 5000)),
              1);  // height not tested
    EXPECT_EQ(TabIndexAtPosition(tabs, packed(window.left + second.right + 40, 0)), -1);
    EXPECT_EQ(TabIndexAtPosition(tabs, packed(window.left - 50, 0)), -1);

    // The cursor of the last message: put it over the second tab and post a message.
    SetCursorPos(window.left + (second.left + second.right) / 2, window.top + (second.top + second.bottom) / 2);
    PostMessageA(dialog_, WM_NULL, 0, 0);
    MSG msg;
    GetMessageA(&msg, nullptr, 0, 0);
    EXPECT_EQ(TabIndexAtCursor(tabs), 1);
}

TEST(TabIndexTest, APositionLeftOfThePrimaryScreenIsSigned) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_CONTROLS));
    dialog.SetWindowPos(nullptr, -600, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CTabCtrl* tabs = dialog.GetDlgItemAs<CTabCtrl>(IDC_TEST_TABS);
    tabs->InsertItem(0, "Only");
    RECT item{};
    tabs->GetItemRect(0, &item);
    const CRect window = tabs->GetWindowRect();
    ASSERT_LT(window.left + item.right, 0);  // the whole tab lies at negative screen x
    const int x = window.left + (item.left + item.right) / 2;
    EXPECT_EQ(TabIndexAtPosition(*tabs, MAKELONG(static_cast<short>(x), 10)), 0);
}

class MapComboTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(dialog_.Create(IDD_TEST_CONTROLS));
        combo_ = dialog_.GetDlgItemAs<CComboBoxEx>(IDC_TEST_COMBOEX);
    }
    void Touch(const std::string& name) { ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), "x")); }
    std::vector<std::string> Entries() {
        std::vector<std::string> entries;
        for (int i = 0; i < combo_->GetCount(); ++i) entries.push_back(combo_->GetItemText(i).str());
        return entries;
    }
    CDialog dialog_;
    CComboBoxEx* combo_ = nullptr;
};

TEST_F(MapComboTest, MapsComeFirstWithoutExtensionThenPictures) {
    Touch("Town.map");
    Touch("Town.jpg");
    Touch("Aerial.gif");
    FillMapCombo(combo_, Dir().c_str(), "aerial");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"TOWN", "AERIAL.GIF"}));
    EXPECT_EQ(combo_->GetCurSel(), 1);
    FillMapCombo(combo_, Dir().c_str(), "nowhere");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"TOWN", "AERIAL.GIF"}));  // refilled, not added to
    EXPECT_EQ(combo_->GetCurSel(), 0);
}

TEST_F(MapComboTest, AMapFileLaterInTheFolderStillMakesItsBaseAMap) {
    Touch("Zeta.bmp");
    Touch("Alpha.gif");
    Touch("Zeta.MAP");
    Touch("notes.txt");
    Touch("plan.jpeg");  // four letters: not listed
    FillMapCombo(combo_, Dir().c_str(), "ZETA");
    const std::vector<std::string> entries = Entries();
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "ZETA");
    EXPECT_EQ(entries[1], "ALPHA.GIF");
    EXPECT_EQ(combo_->GetCurSel(), 0);
}

// The map container passes the last map as it was opened: a base name with its extension.
TEST_F(MapComboTest, TheNameToPickIsComparedByItsBaseName) {
    Touch("Alpha.map");
    Touch("Coast.map");
    Touch("Site.2.map");  // a base name with a dot of its own
    Touch("Aerial.jpg");
    const struct {
        const char* pick;
        const char* current;  // the text of the entry made current; null: the first entry
    } cases[] = {
        {"Coast.map", "COAST"},   {"COAST", "COAST"},   {"coast.jpg", "COAST"},   {"Aerial.JPG", "AERIAL.JPG"},
        {"aerial", "AERIAL.JPG"}, {"site.2", "SITE.2"}, {"SITE.2.MAP", "SITE.2"}, {"site", nullptr},
        {"Site.3", nullptr},      {"", nullptr},        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick ? c.pick : "null");
        FillMapCombo(combo_, Dir().c_str(), c.pick);
        std::vector<std::string> entries = Entries();
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[3], "AERIAL.JPG");  // the maps come first, in the order the folder lists them
        std::vector<std::string> maps(entries.begin(), entries.begin() + 3);
        std::sort(maps.begin(), maps.end());
        EXPECT_EQ(maps, (std::vector<std::string>{"ALPHA", "COAST", "SITE.2"}));
        const int current = combo_->GetCurSel();
        ASSERT_GE(current, 0);
        EXPECT_EQ(entries[static_cast<size_t>(current)], c.current ? c.current : entries[0]);
    }
}

TEST_F(MapComboTest, ShortNamesFollowTheLengthRule) {
    Touch("x.map");  // five characters: listed
    Touch(".map");   // four characters: not listed
    FillMapCombo(combo_, Dir().c_str(), "x");
    EXPECT_EQ(Entries(), std::vector<std::string>{"X"});
}

// The staging files of map saves that a kill left (of maps whose base names look like map or
// picture names too) are neither entries of the chooser nor found by a search of the map files.
TEST_F(MapComboTest, StagingFilesOfMapSavesAreNotListed) {
    Touch("Town.map");
    for (const char* map : {"Town.map", "x.map.map", "Aerial.bmp.map", "Site.2.map", "Coast.JPG.map"}) {
        const std::optional<std::string> staged = StagedMapPath(PathOf(map));
        ASSERT_TRUE(staged.has_value()) << map;
        ASSERT_TRUE(testkit::WriteFileBytes(*staged, "x"));
    }
    FillMapCombo(combo_, Dir().c_str(), "town");
    EXPECT_EQ(Entries(), std::vector<std::string>{"TOWN"});
    std::vector<std::string> found;
    CFileFind finder;
    BOOL more = finder.FindFile(PathOf("*.map").c_str());
    while (more) {
        more = finder.FindNextFile();
        found.push_back(finder.GetFileName().str());
    }
    EXPECT_EQ(found, std::vector<std::string>{"Town.map"});
}

TEST_F(MapComboTest, AnEmptyOrMissingFolderLeavesNoEntryAndNoneCurrent) {
    combo_->InsertItem(CBEIF_TEXT, -1, "old");
    FillMapCombo(combo_, (Dir() + "\\missing").c_str(), "x");
    EXPECT_EQ(combo_->GetCount(), 0);
    EXPECT_EQ(combo_->GetCurSel(), CB_ERR);
    FillMapCombo(nullptr, Dir().c_str(), "x");  // nothing to fill
}

}  // namespace
