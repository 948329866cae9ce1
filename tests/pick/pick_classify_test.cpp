// What the chosen item is: the classification through the modes of the chain and by the level
// of the chosen node, whether it counts as accepted, the New and Delete actions and captions it
// chooses, and how many ID characters the search compares for each kind.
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

// Turns an ItemKind into the words the case tables use, for comparisons and trace labels. "?"
// covers a value outside the enum.
const char* KindName(ItemKind kind) {
    switch (kind) {
    case ItemKind::None: return "none";
    case ItemKind::Zone: return "zone";
    case ItemKind::Location: return "location";
    case ItemKind::DataSet: return "data set";
    case ItemKind::FunctionGroup: return "function group";
    case ItemKind::Function: return "function";
    case ItemKind::LookupTable: return "lookup table";
    }
    return "?";
}

class PickClassify : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        BuildWholeSite();
    }
    // One choice made in the dialog. itemActions and editing default to 1, and cases override them
    // by position after the row.
    struct Chosen {
        int32_t mode;
        Path path;        // the tree node chosen below the root
        const char* row;  // the list row then chosen (null: none)
        int itemActions = 1;
        int editing = 1;
    };
    // Opens the dialog, chooses as a person would and runs `read` on the live dialog.
    void WithChosen(const Chosen& chosen, const std::function<void(SpyPickDlg&)>& read) {
        // Function groups are in use only for the two group modes.
        SetByte(HostSettings::kFunctionGroupsInUse,
                chosen.mode == kGroupsThenFunctions || chosen.mode == kFunctionGroups);
        // Opens the details view with chosen.editing passed to the constructor.
        DataSetSpy dialog(chosen.mode, images_.get(), nullptr, pick_view::kDetails, 1, nullptr, chosen.editing);
        // Set before Run, so it is already in force when the scripted step chooses and classifies.
        dialog.m_bItemActions = chosen.itemActions;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("choose and read", Check([&] {
                          dialog.ChooseBelow(chosen.path);
                          // The row is chosen after the node, from that node's children. Rows like
                          // "001" only exist below a zone.
                          if (chosen.row) dialog.ChooseRow(chosen.row);
                          read(dialog);
                      }));
        });
    }
};

// A kind comes from the mode chain and the chosen node's level. Accepted is 1 only when the row is
// a final pick of the mode. In kZonesThenLocations the row NRTH gives "zone" but accepted 0, while
// row 001 under NRTH gives "location" and 1. A node with no row chosen gives its children's kind
// without accepting. The exception is a location node in kZonesLocationsDataSets, which gives
// "none".
TEST_F(PickClassify, TheChosenItemIsClassifiedThroughTheModesAndByItsLevel) {
    struct Case {
        Chosen chosen;
        const char* kind;
        int accepted;
    };
    const Case cases[] = {
        {{kZonesThenLocations, {"Zones and Locations", "NRTH  :  North"}, "001"}, "location", 1},
        {{kZonesThenLocations, {"Zones and Locations", "NRTH  :  North"}, nullptr}, "location", 0},
        {{kZonesThenLocations, {"Zones and Locations"}, "NRTH"}, "zone", 0},
        {{kZonesThenLocations, {"Zones and Locations"}, nullptr}, "zone", 0},
        {{kZones, {"Zones"}, "SOUT"}, "zone", 1},
        {{kZones, {"Zones"}, nullptr}, "zone", 0},
        {{kLocations, {"Locations"}, "NRTH001"}, "location", 1},
        {{kLocations, {"Locations"}, nullptr}, "location", 0},
        {{kGroupsThenFunctions, {"Groups/Functions"}, "PUMPING"}, "function group", 0},
        {{kGroupsThenFunctions, {"Groups/Functions", "PUMPING  :  Pumping"}, "2001"}, "function", 1},
        {{kGroupsThenFunctions, {"Groups/Functions", "PUMPING  :  Pumping"}, nullptr}, "function", 0},
        {{kGroupsThenFunctions, {"Groups/Functions"}, nullptr}, "function group", 0},
        {{kFunctionGroups, {"Function Groups"}, "PUMPING"}, "function group", 1},
        {{kFunctions, {"Functions"}, "1001"}, "function", 1},
        {{kLookupTables, {"Lookup Tables"}, "0002"}, "lookup table", 1},
        {{kZonesLocationsDataSets,
          {"Zones, Locations and Data Sets", "EAST  :  East", "005  :  Echo"},
          "A0012  2024-01-05"},
         "data set",
         1},
        {{kZonesLocationsDataSets, {"Zones, Locations and Data Sets", "EAST  :  East"}, "005"}, "location", 0},
        {{kZonesLocationsDataSets, {"Zones, Locations and Data Sets", "EAST  :  East", "005  :  Echo"}, nullptr},
         "none",
         0},
        {{kLocationsDataSets, {"Locations and Data Sets", "EAST005  :  Echo"}, "A0012  2024-01-05"}, "data set", 1},
        {{kLocationsDataSets, {"Locations and Data Sets"}, "EAST005"}, "location", 0},
        // Without item actions nothing has a kind.
        {{kZonesThenLocations, {"Zones and Locations", "NRTH  :  North"}, "001", 0}, "none", 0},
    };
    for (const Case& c : cases) {
        // The trace names the case by mode number, last path element and row, or "-" for none.
        SCOPED_TRACE(std::to_string(c.chosen.mode) + " " + c.chosen.path.back() + " " +
                     (c.chosen.row ? c.chosen.row : "-"));
        std::string kind;
        int accepted = -1, modeAfter = -1, pickedBefore = -9, pickedAfter = -9;
        WithChosen(c.chosen, [&](SpyPickDlg& dialog) {
            // The picked level and mode are read before and after, which proves that classifying
            // changes neither.
            pickedBefore = dialog.m_nPickedLevel;
            kind = KindName(dialog.ClassifyChosenItem());
            accepted = dialog.m_bAccepted;
            modeAfter = dialog.m_nMode;
            pickedAfter = dialog.m_nPickedLevel;
        });
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(modeAfter, c.chosen.mode);
        EXPECT_EQ(pickedAfter, pickedBefore);
    }
}

// Called with 1, NewItem and DeleteItem only return their captions, with null meaning no New
// action. The log is then cleared, so only the calls with 0 are checked against the action names
// the spy records.
TEST_F(PickClassify, TheKindChoosesTheNewAndDeleteActionsAndTheirCaptions) {
    struct Case {
        Chosen chosen;
        const char* newCaption;  // null: no New action
        const char* newAction;
        std::string deleteCaption;
        const char* deleteAction;
    };
    const Case cases[] = {
        {{kZones, {"Zones"}, "SOUT"}, "New Zone...", "NewZone", "Delete Zone SOUT", "DeleteZone"},
        {{kZonesThenLocations, {"Zones and Locations", "NRTH  :  North"}, "001"},
         "New Location...",
         "NewLocationInGroup",
         "Delete Location NRTH001",
         "DeleteLocation"},
        {{kGroupsThenFunctions, {"Groups/Functions"}, "PUMPING"},
         "New Function Group...",
         "NewFunctionGroup",
         "Delete Function Group PUMPING",
         "DeleteFunctionGroup"},
        {{kGroupsThenFunctions, {"Groups/Functions", "PUMPING  :  Pumping"}, "2001"},
         "New Function...",
         "NewFunctionInGroup",
         "Delete Function 2001",
         "DeleteFunction"},
        {{kFunctions, {"Functions"}, "1002"},
         "New Function...",
         "NewFunctionInGroup",
         "Delete Function 1002",
         "DeleteFunction"},
        {{kLookupTables, {"Lookup Tables"}, "0001"},
         "New Lookup Table...",
         "NewLookupTable",
         "Delete Lookup Table 0001",
         "DeleteLookupTable"},
        // Data sets have no New action, and only a dialog that offers deletion names it.
        {{kLocationsDataSets, {"Locations and Data Sets", "EAST005  :  Echo"}, "A0012  2024-01-05"},
         nullptr,
         nullptr,
         "",
         "DeleteDataFiles"},
        // Without editing there is no New action; Delete still has its caption.
        {{kZones, {"Zones"}, "SOUT", 1, 0}, nullptr, nullptr, "Delete Zone SOUT", "DeleteZone"},
        {{kZones, {"Zones"}, "SOUT", 0, 1}, nullptr, nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chosen.mode) + " " + c.chosen.row);
        const char* caption = "unset";
        std::string deleteCaption = "unset";
        std::vector<std::string> log;
        bool deleteEnabled = false;
        WithChosen(c.chosen, [&](SpyPickDlg& dialog) {
            caption = dialog.NewItem(1);
            CString text;
            deleteCaption = dialog.DeleteItem(text, 1).str();
            // This reads the Delete button's state as the caption calls left it.
            deleteEnabled = dialog.m_DeleteButton.IsWindowEnabled() != 0;
            dialog.log.clear();
            dialog.NewItem(0);
            dialog.DeleteItem(text, 0);
            log = dialog.log;
        });
        if (c.newCaption) {
            EXPECT_STREQ(caption, c.newCaption);
        } else {
            EXPECT_EQ(caption, nullptr);
        }
        EXPECT_EQ(deleteCaption, c.deleteCaption);
        // The Delete button needs an ID and a New action.
        EXPECT_EQ(deleteEnabled, c.newCaption != nullptr);
        std::vector<std::string> actions;
        // The expected log holds New before Delete, leaving out whichever action the case has none
        // of.
        if (c.newAction) actions.push_back(c.newAction);
        if (c.deleteAction) actions.push_back(c.deleteAction);
        EXPECT_EQ(log, actions);
    }
}

// Location compares 3 characters, or 7 when zones are not in use; 7 is the length of a whole code
// like "NRTH001". Function compares 4, or 7 with the ID fill set. None compares 0.
TEST_F(PickClassify, EachKindComparesItsOwnNumberOfIdCharacters) {
    struct Case {
        ItemKind kind;
        uint8_t zonesNotInUse;
        uint8_t fill;
        int length;
    };
    const Case cases[] = {
        {ItemKind::Zone, 0, 0, 4},     {ItemKind::Location, 0, 0, 3},      {ItemKind::Location, 1, 0, 7},
        {ItemKind::DataSet, 0, 0, 5},  {ItemKind::FunctionGroup, 0, 0, 7}, {ItemKind::Function, 0, 0, 4},
        {ItemKind::Function, 0, 1, 7}, {ItemKind::LookupTable, 0, 0, 4},   {ItemKind::None, 0, 0, 0},
    };
    // One dialog serves every case. The settings bytes change between calls, so IdLength must read
    // them on each call.
    SpyPickDlg dialog(kZones, images_.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        SetByte(HostSettings::kZonesNotInUse, c.zonesNotInUse);
        SetByte(HostSettings::kFunctionIdFill, c.fill);
        EXPECT_EQ(dialog.IdLength(c.kind), c.length);
    }
}

}  // namespace
