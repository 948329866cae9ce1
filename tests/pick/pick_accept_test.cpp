// Accepting the chosen item: how each mode splits it into the texts the variant stores, the
// CurrentPick it leaves, the refusals, and the CurrentPick from one dialog to the next (kept
// after an accept, put back after Cancel, as a classification left it).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pick/dialog/view_mode.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace {

using namespace view_mode;
using picktest::DataSetSpy;
using picktest::kDataSet;
using picktest::SpyPickDlg;
using testkit::ScriptedUser;
using Path = std::vector<std::string>;
using Levels = std::vector<std::string>;

Levels PickLevels() {
    Levels levels;
    for (const auto& level : CurrentPick().levels) levels.push_back(level);
    return levels;
}

// Each test builds the whole site first, so every mode's root node and the items named in the
// paths below exist in the tree.
class PickAccept : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        BuildWholeSite();
    }
    static void Choose(SpyPickDlg& dialog, const Path& path) { dialog.ChooseBelow(path); }
    // The last call of StoreResult that accepted for good.
    static const SpyPickDlg::Stored* Accepted(const SpyPickDlg& dialog) {
        // Walks the stored calls from the newest back, so the latest call with final 1 wins. Calls
        // made with another flag are skipped, such as the flag 0 accept a classification makes.
        for (auto it = dialog.stored.rbegin(); it != dialog.stored.rend(); ++it) {
            if (it->final == 1) return &*it;
        }
        // Null when no call accepted for good; the caller then stops the case with ASSERT_NE
        // instead of dereferencing it.
        return nullptr;
    }
};

// One case per mode. It gives the path chosen, the six texts the variant stores, and the
// CurrentPick levels, depth and m_nPickedLevel right after OnOK. Slots compared with n are ones
// the mode fills with no text. For kLocations, "NRTH001  :  Alpha" is stored as zone "NRTH" and
// location "001" with name "Alpha", while the pick keeps "NRTH001" whole at level 0.
TEST_F(PickAccept, EachModeSplitsThePickIntoItsTextsAndCurrentPick) {
    struct Case {
        int32_t mode;
        Path path;
        std::vector<std::string> texts;  // code 1, name 1, code 2, name 2, data-set ID and name
        Levels levels;
        int depth;
        int picked;
    };
    const std::string n = "(null)";
    const Case cases[] = {
        {kLookupTables,
         {"Lookup Tables", "0001  :  Level to volume"},
         {"0001", "Level to volume", n, n, n, n},
         {"0001", "", "", "", ""},
         0,
         0},
        {kFunctions,
         {"Functions", "1002  :  Night flow"},
         {"1002", "Night flow", n, n, n, n},
         {"1002", "", "", "", ""},
         0,
         0},
        {kFunctionGroups,
         {"Function Groups", "PUMPING  :  Pumping"},
         {"PUMPING", "Pumping", n, n, n, n},
         {"PUMPING", "", "", "", ""},
         0,
         0},
        {kZones, {"Zones", "SOUT  :  South"}, {"SOUT", "South", n, n, n, n}, {"SOUT", "", "", "", ""}, 0, 0},
        {kGroupsThenFunctions,
         {"Groups/Functions", "PUMPING  :  Pumping", "2001  :  Run hours"},
         {"PUMPING", "Pumping", "2001", "Run hours", n, n},
         {"PUMPING", "2001", "", "", ""},
         1,
         1},
        {kZonesThenLocations,
         {"Zones and Locations", "NRTH  :  North", "002  :  Bravo"},
         {"NRTH", "North", "002", "Bravo", n, n},
         {"NRTH", "002", "", "", ""},
         1,
         1},
        {kLocations,
         {"Locations", "NRTH001  :  Alpha"},
         {"NRTH", "", "001", "Alpha", n, n},
         {"NRTH001", "", "", "", ""},
         0,
         0},
        {kLocationsDataSets,
         {"Locations and Data Sets", "EAST005  :  Echo", kDataSet},
         {"EAST", "", "005", "Echo", "A0012", "first set"},
         {"EAST005", "A0012", "", "", ""},
         1,
         1},
        {kZonesLocationsDataSets,
         {"Zones, Locations and Data Sets", "EAST  :  East", "005  :  Echo", kDataSet},
         {"EAST", "East", "005", "Echo", "A0012", "first set"},
         {"EAST", "005", "A0012", "", ""},
         2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Clears the pick kept by the previous case, whose destroyed dialog left its accepted
        // levels behind; otherwise the kept-pick checks at the loop's end would see them.
        ForgetCurrentPick();
        // The function-groups setting is on only for the two modes that show groups.
        SetByte(HostSettings::kFunctionGroupsInUse, c.mode == kGroupsThenFunctions || c.mode == kFunctionGroups);
        Levels levels;
        // The -9 sentinels show whether the scripted step ever ran, since no real depth or picked
        // level takes that value.
        int depth = -9, picked = -9;
        HTREEITEM item = nullptr;
        {
            // The dialog lives in its own block so its destructor runs before the checks after it.
            // Destruction changes the CurrentPick, as the later tests show.
            DataSetSpy dialog(c.mode, images_.get());
            const INT_PTR result = Run(
                dialog,
                [&](ScriptedUser& user) {
                    user.Then("choose and accept", Check([&] {
                                  Choose(dialog, c.path);
                                  item = dialog.Below(c.path);
                                  dialog.OnOK();
                                  // The pick is read inside the step, right after OnOK and before
                                  // destruction cuts it back to the kept levels.
                                  levels = PickLevels();
                                  depth = CurrentPick().depth;
                                  picked = dialog.m_nPickedLevel;
                              }));
                },
                false);
            EXPECT_EQ(result, IDOK);
            const SpyPickDlg::Stored* stored = Accepted(dialog);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ((std::vector<std::string>{stored->code1, stored->name1, stored->code2, stored->name2,
                                                stored->dataSetId, stored->dataSetName}),
                      c.texts);
            EXPECT_EQ(stored->mode, c.mode);
            // The stored item must be the very tree node the path leads to, not only a node with
            // the same text.
            EXPECT_EQ(stored->item, item);
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(depth, c.depth);
        EXPECT_EQ(picked, c.picked);
        // The dialog went accepted: the next one opens at the parent of the accepted item.
        Levels kept = c.levels;
        // Levels from the picked level on are emptied. With kZonesThenLocations, picked 1 turns
        // {"NRTH","002",...} into {"NRTH","","",...} at depth 1. With picked 0, every level is
        // emptied.
        for (size_t i = static_cast<size_t>(c.picked); i < kept.size(); ++i) kept[i].clear();
        EXPECT_EQ(PickLevels(), kept);
        EXPECT_EQ(CurrentPick().depth, c.picked);
        EXPECT_EQ(CurrentPick().valid, 1);
    }
}

// Calls AcceptItem directly with the zone row and the location row. The test expects 0 for the
// zone row in this mode. It also expects 0 for the location row while the ID edit is empty or
// holds "009", and 1 once it holds "001" again.
TEST_F(PickAccept, ARowThatIsNotAPickOfTheModeIsRefused) {
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    int zoneRow = -1, emptyId = -1, unknownId = -1, good = -1;
    size_t storedBefore = 0, storedAfter = 0;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("accept by hand", Check([&] {
                      Choose(dialog, {"Zones and Locations", "NRTH  :  North", "001  :  Alpha"});
                      HTREEITEM zone = dialog.Below({"Zones and Locations", "NRTH  :  North"});
                      HTREEITEM alpha = dialog.Below({"Zones and Locations", "NRTH  :  North", "001  :  Alpha"});
                      const DWORD_PTR zoneData = dialog.m_Tree.GetItemData(zone);
                      const DWORD_PTR alphaData = dialog.m_Tree.GetItemData(alpha);
                      // The count is taken before the refused calls, so equality afterwards proves
                      // that no refusal stored anything.
                      storedBefore = dialog.stored.size();
                      zoneRow = dialog.AcceptItem(18, "Zones and Locations", zoneData, zone, 1);
                      // Only the ID edit differs between the refused and the accepted calls on
                      // alpha, so the accept depends on the edit's text as well as the item data.
                      dialog.m_IdEdit.SetWindowText("");
                      emptyId = dialog.AcceptItem(4, "NRTH  :  North", alphaData, alpha, 1);
                      dialog.m_IdEdit.SetWindowText("009");
                      unknownId = dialog.AcceptItem(4, "NRTH  :  North", alphaData, alpha, 1);
                      storedAfter = dialog.stored.size();
                      dialog.m_IdEdit.SetWindowText("001");
                      good = dialog.AcceptItem(4, "NRTH  :  North", alphaData, alpha, 1);
                  }));
    });
    EXPECT_EQ(zoneRow, 0);
    EXPECT_EQ(emptyId, 0);
    EXPECT_EQ(unknownId, 0);
    EXPECT_EQ(storedAfter, storedBefore);
    EXPECT_EQ(good, 1);
}

// The classification writes the name edit through a flag 0 accept. The guard must read 1 while an
// outer BeginEditFill is open, and 0 both after EndEditFill and when no fill is open. So the write
// neither clears an open guard nor leaves one set.
TEST_F(PickAccept, WritingTheNameLeavesTheFillGuardAsItWas) {
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    int underOuterFill = -1, afterOuterFill = -1, withoutFill = -1;
    std::string name;
    ItemKind kind = ItemKind::None;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("classify inside and outside a fill", Check([&] {
                      Choose(dialog, {"Zones and Locations", "NRTH  :  North", "002  :  Bravo"});
                      // The name edit is emptied first, so "Bravo" at the end can only come from
                      // the classification.
                      dialog.m_NameEdit.SetWindowText("");
                      // The classification accepts the row with flag 0, which writes the name edit.
                      dialog.BeginEditFill();
                      kind = dialog.ClassifyChosenItem();
                      underOuterFill = dialog.m_bFillGuard;
                      dialog.EndEditFill();
                      afterOuterFill = dialog.m_bFillGuard;
                      dialog.ClassifyChosenItem();
                      withoutFill = dialog.m_bFillGuard;
                      name = dialog.NameText();
                  }));
    });
    EXPECT_EQ(kind, ItemKind::Location);
    EXPECT_EQ(underOuterFill, 1);
    EXPECT_EQ(afterOuterFill, 0);
    EXPECT_EQ(withoutFill, 0);
    EXPECT_EQ(name, "Bravo");
}

// With storeAnswer 0 the spy's StoreResult refuses. OnOK then leaves the window open and
// m_bAccepted 0, and the run ends with IDCANCEL. Yet the CurrentPick already holds NRTH and 002.
TEST_F(PickAccept, AVariantThatRefusesKeepsTheDialogOpenButTheCurrentPickIsStored) {
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    dialog.storeAnswer = 0;
    Levels levels;
    bool stillOpen = false;
    const INT_PTR result = Run(dialog, [&](ScriptedUser& user) {
        user.Then("accept", Check([&] {
                      Choose(dialog, {"Zones and Locations", "NRTH  :  North", "002  :  Bravo"});
                      dialog.OnOK();
                      stillOpen = dialog.m_hWnd && ::IsWindow(dialog.m_hWnd);
                      levels = PickLevels();
                  }));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(levels, (Levels{"NRTH", "002", "", "", ""}));
    EXPECT_EQ(dialog.m_bAccepted, 0);
}

// A double-click on a location in the tree view accepts it. Only the zone level is kept, so the
// next dialog starts with SOUT selected and expanded.
TEST_F(PickAccept, AfterAnAcceptTheNextDialogOpensAtTheZone) {
    {
        // The tree view is used because the double-click goes to IDC_PICK_TREE.
        SpyPickDlg first(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree);
        Run(
            first,
            [&](ScriptedUser& user) {
                user.DoubleClickTreeItem(Dir() + "/Zones and Locations/SOUT  :  South/003  :  Charlie", IDC_PICK_TREE);
            },
            false);
    }
    EXPECT_EQ(PickLevels(), (Levels{"SOUT", "", "", "", ""}));
    SpyPickDlg next(kZonesThenLocations, images_.get());
    std::string selected;
    bool expanded = false;
    Run(next, [&](ScriptedUser& user) {
        user.Then("read", Check([&] {
                      HTREEITEM item = next.m_Tree.GetSelectedItem();
                      selected = next.m_Tree.GetItemText(item).str();
                      expanded = (next.m_Tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
                  }));
    });
    EXPECT_EQ(selected, "SOUT  :  South");
    EXPECT_TRUE(expanded);
}

// The pick starts as EAST and 005, plus a stray level 3. After the cancel, valid is 1 and depth is
// 1, and only level 0 "EAST" survives. "005" and "stale" are emptied, and so is the XXXX written
// mid-dialog.
TEST_F(PickAccept, CancelAfterBrowsingRestoresValidDepthAndTheLevelsBelowTheDepth) {
    StorePickLevel(0, "EAST");
    StorePickLevel(1, "005");
    SetPickLevel(3, "stale");
    {
        SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kTree);
        Run(dialog, [&](ScriptedUser& user) {
            user.ChooseTreeItem(Dir() + "/Zones and Locations/WEST  :  West", IDC_PICK_TREE);
            // This step marks the pick invalid and overwrites level 0, as an action might. The
            // cancel must undo both.
            user.Then("change the pick as an action would", Check([&] {
                          CurrentPick().valid = 0;
                          StorePickLevel(0, "XXXX");
                      }));
        });
    }
    EXPECT_EQ(CurrentPick().valid, 1);
    EXPECT_EQ(CurrentPick().depth, 1);
    EXPECT_EQ(PickLevels(), (Levels{"EAST", "", "", "", ""}));
}

// Choosing row "002" from the list classifies an acceptable row and sets m_bAccepted, with no
// OnOK. On destruction the dialog settles like an accept: it keeps zone NRTH at depth 1 and
// replaces EAST and 005.
TEST_F(PickAccept, CancelAfterAnAcceptableRowWasClassifiedKeepsWhatTheClassificationStored) {
    StorePickLevel(0, "EAST");
    StorePickLevel(1, "005");
    {
        SpyPickDlg dialog(kZonesThenLocations, images_.get());
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("choose the zone", Check([&] { Choose(dialog, {"Zones and Locations", "NRTH  :  North"}); }));
            user.ChooseListRowByText("002", IDC_PICK_LIST);
        });
        EXPECT_EQ(dialog.m_bAccepted, 1);
    }
    EXPECT_EQ(CurrentPick().valid, 1);
    EXPECT_EQ(CurrentPick().depth, 1);
    EXPECT_EQ(PickLevels(), (Levels{"NRTH", "", "", "", ""}));
}

// Each dialog settles the pick it found when it was made. The inner one leaves depth 0 with every
// level empty. The outer one, never accepted, then puts back EAST at depth 1.
TEST_F(PickAccept, NestedDialogsEachSettleTheirOwnCopy) {
    StorePickLevel(0, "EAST");
    StorePickLevel(1, "005");
    {
        SpyPickDlg outer(kZonesThenLocations, images_.get());
        {
            SpyPickDlg inner(kLocations, images_.get());
            // The inner dialog accepts NRTH001 as its accept leaves the pick.
            StorePickLevel(0, "NRTH001");
            // These fields are set as an accept of NRTH001 at level 0 would leave them, so the
            // inner destructor settles as after an accept.
            inner.m_nPickedLevel = 0;
            inner.m_bAccepted = 1;
        }
        EXPECT_EQ(CurrentPick().depth, 0);
        EXPECT_EQ(PickLevels(), (Levels{"", "", "", "", ""}));
        // The outer dialog is cancelled: it puts back what it found.
    }
    EXPECT_EQ(CurrentPick().valid, 1);
    EXPECT_EQ(CurrentPick().depth, 1);
    EXPECT_EQ(PickLevels(), (Levels{"EAST", "", "", "", ""}));
}

// An accept at picked level -1 leaves depth -1 and empties all five levels. A later dialog
// destroyed without accepting restores nothing, so the pick stays empty.
TEST_F(PickAccept, APickedLevelOfMinusOneAfterAnAcceptEmptiesEveryLevel) {
    StorePickLevel(0, "EAST");
    StorePickLevel(1, "005");
    {
        SpyPickDlg dialog(kZones, images_.get());
        dialog.m_bAccepted = 1;
        dialog.m_nPickedLevel = -1;
    }
    EXPECT_EQ(CurrentPick().depth, -1);
    EXPECT_EQ(PickLevels(), (Levels{"", "", "", "", ""}));
    // The next dialog restores no level.
    { SpyPickDlg next(kZones, images_.get()); }
    EXPECT_EQ(CurrentPick().depth, -1);
    EXPECT_EQ(PickLevels(), (Levels{"", "", "", "", ""}));
}

}  // namespace
