// The search as the user types into the ID and name edits, typed key by key by the scripted
// user: the whole-ID match that ignores case with blanks standing for '_', the first row that
// begins with the text, the name search, and no search where the chosen item has no kind.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pick/dialog/view_mode.h"
#include "resources/resource_ids.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace {

using namespace view_mode;
using picktest::SpyPickDlg;
using testkit::ScriptedUser;
using Path = std::vector<std::string>;

class TypeAhead : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        BuildSite({{"ab_c", "Lower"}, {"AB_D", "Upper"}, {"XYZW", "Last"}, {"XYA1", "First X"}, {"NRTH", "North"}},
                  {{"NRTH001", "Alpha", 49, 0}, {"NRTH002", "Bravo", 49, 0}, {"NRTH010", "Tenth", 49, 0}});
    }
    struct Result {
        std::string row;  // the chosen row's ID, empty for none
        std::string id;
        std::string name;
        int sortedColumn = -1;
    };
    // Chooses the node, types into an edit and reads what the dialog shows.
    Result TypeInto(int32_t mode, const Path& node, int edit, const std::string& text, int itemActions = 1,
                    const char* row = nullptr) {
        SpyPickDlg dialog(mode, images_.get());
        dialog.m_bItemActions = itemActions;
        Result result;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("choose", Check([&] {
                          dialog.ChooseBelow(node);
                          if (row) dialog.ChooseRow(row);
                      }));
            user.Type(edit, text);
            user.Then("read", Check([&] {
                          result.row = dialog.SelectedId();
                          result.id = dialog.IdText();
                          result.name = dialog.NameText();
                          result.sortedColumn = dialog.m_nSortState[1] ? 1 : dialog.m_nSortState[0] ? 0 : -1;
                      }));
        });
        return result;
    }
};

TEST_F(TypeAhead, TypingAnIdChoosesItsRowOrTheFirstThatBeginsWithIt) {
    struct Case {
        int32_t mode;
        Path node;
        std::string typed;
        std::string row;
        std::string name;
    };
    const Path zones = {"Zones"};
    const Path north = {"Zones and Locations", "NRTH  :  North"};
    const Case cases[] = {
        // Four characters of a zone code, the blank standing for '_', case ignored.
        {kZones, zones, "AB C", "ab_c", "Lower"},
        {kZones, zones, "ab d", "AB_D", "Upper"},
        // No whole ID yet: the first row (in ID order) that begins with the text.
        {kZones, zones, "xy", "XYA1", "First X"},
        {kZones, zones, "XYZ", "XYZW", "Last"},
        // Only the first n characters count.
        {kZones, zones, "XYZWQ", "XYZW", "Last"},
        {kZones, zones, "Q", "", ""},
        {kZonesThenLocations, north, "0", "001", "Alpha"},
        {kZonesThenLocations, north, "01", "010", "Tenth"},
        {kZonesThenLocations, north, "002", "002", "Bravo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const Result result = TypeInto(c.mode, c.node, IDC_PICK_ID_EDIT, c.typed);
        EXPECT_EQ(result.row, c.row);
        EXPECT_EQ(result.id, c.typed);
        EXPECT_EQ(result.name, c.name);
        EXPECT_EQ(result.sortedColumn, 0);
    }
}

TEST_F(TypeAhead, TypingANameChoosesTheFirstRowWhoseNameBeginsWithIt) {
    const Path north = {"Zones and Locations", "NRTH  :  North"};
    const Result bravo = TypeInto(kZonesThenLocations, north, IDC_PICK_NAME_EDIT, "br");
    EXPECT_EQ(bravo.row, "002");
    EXPECT_EQ(bravo.id, "002");
    EXPECT_EQ(bravo.name, "br");
    EXPECT_EQ(bravo.sortedColumn, 1);
    const Result none = TypeInto(kZonesThenLocations, north, IDC_PICK_NAME_EDIT, "zz", 1, "001");
    EXPECT_EQ(none.row, "");
    EXPECT_EQ(none.id, "");
}

TEST_F(TypeAhead, WithoutAKindTheIdIsNotSearched) {
    const Path north = {"Zones and Locations", "NRTH  :  North"};
    const Result result = TypeInto(kZonesThenLocations, north, IDC_PICK_ID_EDIT, "010", 0, "002");
    EXPECT_EQ(result.row, "002");
    EXPECT_EQ(result.name, "Bravo");
}

TEST_F(TypeAhead, UpFindsTheRowOfTheNodeItLeft) {
    // A click on Up gives the button the focus; the ID search must still find the zone's row
    // among the mode node's children once the ID edit takes the zone's code.
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    std::string bar, row, id, name;
    bool focusOnId = false;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("choose", Check([&] { dialog.ChooseBelow({"Zones and Locations", "NRTH  :  North"}); }));
        user.Click(IDC_PICK_UP);
        user.Then("read", Check([&] {
                      bar = dialog.BarText();
                      row = dialog.SelectedId();
                      id = dialog.IdText();
                      name = dialog.NameText();
                      focusOnId = ::GetFocus() == dialog.m_IdEdit.m_hWnd;
                  }));
    });
    EXPECT_EQ(bar, "Zones and Locations");
    EXPECT_EQ(row, "NRTH");
    EXPECT_EQ(id, "NRTH");
    EXPECT_EQ(name, "North");
    EXPECT_TRUE(focusOnId);
}

TEST_F(TypeAhead, TheDialogsOwnWritesToTheEditsDoNotSearch) {
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    std::string row;
    int guardAfter = -1;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("choose", Check([&] { dialog.ChooseBelow({"Zones and Locations", "NRTH  :  North"}); }));
        user.Type(IDC_PICK_ID_EDIT, "0");
        user.Then("write while guarded", Check([&] {
                      dialog.BeginEditFill();
                      dialog.BeginEditFill();
                      dialog.EndEditFill();
                      dialog.m_IdEdit.SetWindowText("010");  // still guarded by the outer fill
                      dialog.EndEditFill();
                      row = dialog.SelectedId();
                      guardAfter = dialog.m_bFillGuard;
                  }));
    });
    EXPECT_EQ(row, "001");
    EXPECT_EQ(guardAfter, 0);
}

}  // namespace
