// The pick tree on built databases and list caches: its shape in every view mode, the zone and
// location fill (a duplicate zone, a location whose zone is missing, the office filter, the
// variant's filter, the map markers), the laziness of the fillers, the root's texts, reopening
// at the CurrentPick, and the rebuild.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pick/dialog/pick_dlg.h"
#include "pick/dialog/view_mode.h"
#include "storage/loggerdata/logger_types.h"
#include "storage/hostside/office_table.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/storage/recdb/database_file_builder.h"

namespace {

using namespace view_mode;
using picktest::FakeMapContainer;
using picktest::FillWholeTree;
using picktest::kSiteLocations;
using picktest::kSiteZones;
using picktest::LocationRow;
using picktest::SpyPickDlg;
using picktest::TreeLines;
using picktest::ZoneRow;
using testkit::ScriptedUser;
using Lines = std::vector<std::string>;

std::string Icon(uint8_t type, int iconSet = 1) { return std::to_string(LoggerTypeIcon(type, iconSet)); }

class PickTree : public picktest::PickDlgFixture {
protected:
    // Opens a dialog in a mode, fills its whole tree and gives the tree's lines.
    Lines ShapeOf(int32_t mode, bool details = true, int preload = 1) {
        // The dialog gets no office table, starts in the details view and takes `preload` as its
        // last argument. The view-mode tests show that this argument decides whether zones without
        // a listed location still appear.
        SpyPickDlg dialog(mode, images_.get(), nullptr, pick_view::kDetails, preload);
        Lines lines;
        // `Run` shows the dialog and plays the scripted steps against it. The tree is filled and
        // read inside the step because that is the only time the dialog's controls exist.
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("fill and read", Check([&] {
                          FillWholeTree(dialog);
                          // With `details` set, each line ends in a bracketed pair of numbers, as
                          // in the expected lines of the tests below. Without it, only the
                          // indented item texts are given.
                          lines = TreeLines(dialog.m_Tree, details);
                      }));
        });
        return lines;
    }

    // Every map container made while the returned object lives is a `FakeMapContainer` on the one
    // shared `map_`. The calls of all the dialogs in a test therefore land in one log. The tests
    // keep the returned object in a local so that it outlives the dialog.
    ScopedPickMapContainerFactory MapContainer() {
        return ScopedPickMapContainerFactory(
            [shared = map_](const PickMapContainerArgs&) { return std::make_unique<FakeMapContainer>(shared); });
    }
    void WriteOffices(const std::vector<std::pair<int, std::string>>& offices) {
        // Every office the test does not name stays all zero. Such an entry has neither a code nor
        // a name, which the office-filter test below relies on.
        std::vector<uint8_t> entries(COfficeTable::kTableSize, 0);
        for (const auto& [index, code] : offices) {
            // Each code goes at its index times the entry size, no wider than the code field. For
            // example, index 2 is written at 2 * `kEntrySize`.
            image::PutText(entries.data(), static_cast<size_t>(index) * COfficeTable::kEntrySize,
                           COfficeTable::kCodeWidth, code);
        }
        RecordDescriptor item{COfficeTable::kRecordTag, COfficeTable::kRecordId, entries.data(), 1,
                              static_cast<int32_t>(entries.size())};
        // The whole table is written as one record list to "officena.mes" in the site folder. The
        // call must report exactly one record written. Being an `ASSERT`, a failure returns only
        // from this helper.
        ASSERT_EQ(CRecordFile::WriteRecordList((Dir() + "\\officena.mes").c_str(), &item, true), 1);
    }
    // Patches the stored version of a folder's "loggerdb" (single precision at byte 124 of
    // the index).
    static void SetStoredVersion(const std::string& folder, float version) {
        const std::string path = folder + "\\loggerdb.idx";
        std::string bytes = testkit::ReadFileBytes(path);
        // The index must reach at least byte 127 so that the four bytes from 124 can be replaced.
        ASSERT_GE(bytes.size(), 128u);
        // Exactly four bytes are swapped for those of the float. The file keeps its length, and
        // the bytes on either side are unchanged.
        bytes.replace(124, 4, dbtest::FloatBytes(version));
        ASSERT_TRUE(testkit::WriteFileBytes(path, bytes));
    }

    // What the map was asked about its markers, in order.
    std::vector<std::string> MarkerCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : map_->calls) {
            // A substring match keeps "ClearMarkers", "AddLocationMarker …" and "UpdateMarkers".
            // It drops every other call the fake recorded, so the expected lists stay short.
            if (call.find("Marker") != std::string::npos) calls.push_back(call);
        }
        return calls;
    }

    // Shared by every fake container that `MapContainer` makes. It outlives each dialog, so calls
    // can still be read after `Run` returns.
    std::shared_ptr<FakeMapContainer::Shared> map_ = std::make_shared<FakeMapContainer::Shared>();
};

TEST_F(PickTree, EachModeHasItsShape) {
    BuildWholeSite();
    // With details, the root line is the site folder followed by its bracketed pair, the same in
    // every mode.
    const std::string root = Dir() + " [75 0]";
    // Eight spaces of indent put the placeholder under a location that sits under a zone. In the
    // locations-only data-sets mode the same text appears at six spaces.
    const std::string placeholder = "        **Dummy File Item** [19 0]";
    struct Case {
        int32_t mode;
        uint8_t groups;  // settings byte 16318
        Lines lines;
    };
    // Only the two group modes need the groups byte set to 1. "LOST004", whose zone is missing, is
    // listed in `kLocations` and `kLocationsDataSets` but not under any zone. The lower-case
    // "sout003" still joins the SOUT node in the zone modes. In the two data-sets modes, each
    // location carries one placeholder child.
    const Case cases[] = {
        {kLookupTables,
         0,
         {root, "  Lookup Tables [58 256]", "    0001  :  Level to volume [24 257]",
          "    0002  :  Weir flow [24 257]"}},
        {kFunctions,
         0,
         {root, "  Functions [58 512]", "    1001  :  Daily flow [22 513]", "    1002  :  Night flow [22 513]"}},
        {kGroupsThenFunctions,
         1,
         {root, "  Groups/Functions [58 768]", "    PUMPING  :  Pumping [28 769]", "      2001  :  Run hours [22 770]",
          "    QUALITY  :  Quality [28 769]"}},
        {kFunctionGroups,
         1,
         {root, "  Function Groups [58 2304]", "    PUMPING  :  Pumping [28 2305]",
          "    QUALITY  :  Quality [28 2305]"}},
        {kZones,
         0,
         {root, "  Zones [58 1024]", "    EAST  :  East [18 1025]", "    NRTH  :  North [18 1025]",
          "    SOUT  :  South [18 1025]", "    WEST  :  West [18 1025]"}},
        {kZonesThenLocations,
         0,
         {root, "  Zones and Locations [58 1280]", "    EAST  :  East [18 1281]",
          "      005  :  Echo [" + Icon(3) + " 1282]", "    NRTH  :  North [18 1281]",
          "      001  :  Alpha [" + Icon(56) + " 1282]", "      002  :  Bravo [" + Icon(49) + " 1282]",
          "    SOUT  :  South [18 1281]", "      003  :  Charlie [" + Icon(1) + " 1282]",
          "    WEST  :  West [18 1281]"}},
        {kLocations,
         0,
         {root, "  Locations [58 1536]", "    EAST005  :  Echo [" + Icon(3) + " 1537]",
          "    LOST004  :  Lost [" + Icon(1) + " 1537]", "    NRTH001  :  Alpha [" + Icon(56) + " 1537]",
          "    NRTH002  :  Bravo [" + Icon(49) + " 1537]", "    sout003  :  Charlie [" + Icon(1) + " 1537]"}},
        {kZonesLocationsDataSets,
         0,
         {root, "  Zones, Locations and Data Sets [58 1792]", "    EAST  :  East [18 1793]",
          "      005  :  Echo [" + Icon(3) + " 1794]", placeholder, "    NRTH  :  North [18 1793]",
          "      001  :  Alpha [" + Icon(56) + " 1794]", placeholder, "      002  :  Bravo [" + Icon(49) + " 1794]",
          placeholder, "    SOUT  :  South [18 1793]", "      003  :  Charlie [" + Icon(1) + " 1794]", placeholder,
          "    WEST  :  West [18 1793]"}},
        {kLocationsDataSets,
         0,
         {root, "  Locations and Data Sets [58 2048]", "    EAST005  :  Echo [" + Icon(3) + " 2049]",
          "      **Dummy File Item** [19 0]", "    LOST004  :  Lost [" + Icon(1) + " 2049]",
          "      **Dummy File Item** [19 0]", "    NRTH001  :  Alpha [" + Icon(56) + " 2049]",
          "      **Dummy File Item** [19 0]", "    NRTH002  :  Bravo [" + Icon(49) + " 2049]",
          "      **Dummy File Item** [19 0]", "    sout003  :  Charlie [" + Icon(1) + " 2049]",
          "      **Dummy File Item** [19 0]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The byte is written before each dialog is made, so each case sees only its own setting.
        // `ShapeOf` builds a fresh dialog every time.
        SetByte(HostSettings::kFunctionGroupsInUse, c.groups);
        EXPECT_EQ(ShapeOf(c.mode), c.lines);
    }
    // A mode outside the table has neither a mode node nor a selection.
    SpyPickDlg odd(1000, images_.get());
    Lines lines;
    // Seeded with a non-null handle, so the check below proves the dialog really has no selection
    // rather than the read never running.
    HTREEITEM selected = reinterpret_cast<HTREEITEM>(1);
    Run(odd, [&](ScriptedUser& user) {
        user.Then("read", Check([&] {
                      lines = TreeLines(odd.m_Tree, false);
                      selected = odd.m_Tree.GetSelectedItem();
                  }));
    });
    // Without details, only the bare folder text remains. No mode node and no children exist.
    EXPECT_EQ(lines, Lines{Dir()});
    EXPECT_EQ(selected, nullptr);
}

TEST_F(PickTree, TheListShowsTheLocationColumnsAfterAFill) {
    BuildSite(kSiteZones, kSiteLocations);
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    std::vector<std::string> headers;
    int first = 0, second = 0, unit = 0;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("read", Check([&] {
                      headers = picktest::ListHeaders(dialog.m_List);
                      first = dialog.m_List.GetColumnWidth(0);
                      second = dialog.m_List.GetColumnWidth(1);
                      // One twelfth of the list's client width is the unit against which both
                      // column widths are checked.
                      unit = dialog.m_List.GetClientRect().Width() / 12;
                  }));
    });
    EXPECT_EQ(headers, (std::vector<std::string>{"ID", "Name"}));
    // The first column is about five units and the second about 6.6, each within one unit. For a
    // 600-pixel list the unit is 50, so the expected widths are 250 ± 50 and 330 ± 50.
    EXPECT_NEAR(first, unit * 5, unit);
    EXPECT_NEAR(second, static_cast<int>(unit * 6.6), unit);
}

TEST_F(PickTree, OfficeAndVariantFiltersDecideWhatIsListedAndMarked) {
    BuildSite(kSiteZones, kSiteLocations);
    // Office 1 is given the code "NORTH", but the filter below chooses only offices 0 and 2.
    WriteOffices({{0, "HQ"}, {1, "NORTH"}, {2, "SOUTH"}});
    // The filter is switched on, and offices 0 and 2 are chosen by setting their bytes after
    // `kChosenOffices`.
    SetByte(HostSettings::kOfficeFilter, 1);
    SetByte(HostSettings::kChosenOffices + 0, 1);
    SetByte(HostSettings::kChosenOffices + 2, 1);
    COfficeTable offices(Dir().c_str());
    const auto map = MapContainer();
    // The office table is passed in, and preload is 0, so zones with no listed location are left
    // out.
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), &offices, pick_view::kDetails, 0);
    // The variant's filter refuses "NRTH002" by returning 0. It clears the icon flag only for
    // "NRTH001", whose line therefore shows icon set 0, as in `Icon(56, 0)`.
    dialog.filter = [](const LocationRecord& record, int* iconFlag) {
        *iconFlag = record.Id() == "NRTH001" ? 0 : 1;
        return record.Id() == "NRTH002" ? 0 : 1;
    };
    Lines lines;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("fill and read", Check([&] {
                      FillWholeTree(dialog);
                      lines = TreeLines(dialog.m_Tree, true);
                  }));
    });
    // Without preloading only zones with a listed location appear; sout003 (office 1) and
    // NRTH002 (refused by the variant) get neither an item nor a marker.
    EXPECT_EQ(lines, (Lines{Dir() + " [75 0]", "  Zones and Locations [58 1280]", "    EAST  :  East [18 1281]",
                            "      005  :  Echo [" + Icon(3) + " 1282]", "    NRTH  :  North [18 1281]",
                            "      001  :  Alpha [" + Icon(56, 0) + " 1282]"}));
    // The markers are cleared first and recomputed last. Only the two listed locations get a
    // marker, and the expected order of their markers is not the order of the tree.
    EXPECT_EQ(MarkerCalls(), (std::vector<std::string>{"ClearMarkers", "AddLocationMarker NRTH001",
                                                       "AddLocationMarker EAST005", "UpdateMarkers"}));
}

TEST_F(PickTree, LocationsOfAZoneMetAgainLaterJoinTheZonesNode) {
    // Zones come back after others, once in lower case; their locations join the one node that
    // the zone list or the first of them made, whether the zones are loaded first or not.
    BuildSite(kSiteZones, {{"NRTH002", "Bravo", 49, 0},
                           {"EAST005", "Echo", 3, 0},
                           {"nrth001", "Alpha", 56, 0},
                           {"EAST006", "Foxtrot", 3, 0},
                           {"NRTH007", "Golf", 49, 0}});
    // The locations gathered under each zone node in either preload mode. "EAST006" and "NRTH007"
    // come after other zones in the database, and "nrth001" is in lower case, yet each sits under
    // its one zone node.
    const Lines located = {"    EAST  :  East [18 1281]",
                           "      005  :  Echo [" + Icon(3) + " 1282]",
                           "      006  :  Foxtrot [" + Icon(3) + " 1282]",
                           "    NRTH  :  North [18 1281]",
                           "      001  :  Alpha [" + Icon(56) + " 1282]",
                           "      002  :  Bravo [" + Icon(49) + " 1282]",
                           "      007  :  Golf [" + Icon(49) + " 1282]"};
    // With preload 1, the zones SOUT and WEST, which have no locations, follow as empty nodes.
    // With preload 0 they are absent.
    for (const int preload : {0, 1}) {
        SCOPED_TRACE(preload);
        Lines expected = {Dir() + " [75 0]", "  Zones and Locations [58 1280]"};
        expected.insert(expected.end(), located.begin(), located.end());
        if (preload) {
            expected.push_back("    SOUT  :  South [18 1281]");
            expected.push_back("    WEST  :  West [18 1281]");
        }
        EXPECT_EQ(ShapeOf(kZonesThenLocations, true, preload), expected);
    }
}

TEST_F(PickTree, TheOfficeFilterIsOffWithoutATableOrWhenSwitchedOff) {
    BuildSite(kSiteZones, kSiteLocations);
    WriteOffices({{0, "HQ"}});
    // Only office 0 has an entry, and it is the only chosen office.
    COfficeTable offices(Dir().c_str());
    SetByte(HostSettings::kChosenOffices + 0, 1);
    for (const bool filterOn : {false, true}) {
        SCOPED_TRACE(filterOn);
        // The same office table is passed in both rounds. Only the switch byte differs, so the
        // office table alone does not turn the filter on.
        SetByte(HostSettings::kOfficeFilter, filterOn ? 1 : 0);
        SpyPickDlg dialog(kLocations, images_.get(), &offices);
        size_t count = 0;
        Run(dialog, [&](ScriptedUser& user) {
            // Subtracting 2 removes the root line and the mode node, leaving the count of
            // locations listed.
            user.Then("read", Check([&] { count = TreeLines(dialog.m_Tree, false).size() - 2; }));
        });
        // Offices 1 and 2 have neither code nor name in the table: only office 0 passes.
        EXPECT_EQ(count, filterOn ? 3u : 5u);
    }
}

TEST_F(PickTree, AFilledNodeIsNeverReadAgainUntilTheTreeIsRebuilt) {
    BuildSite(kSiteZones, kSiteLocations);
    const auto map = MapContainer();
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    int opensAtStart = -1, opensAfter = -1, opensAfterRebuild = -1;
    Lines before, after;
    size_t markerCalls = 0, markerCallsAfter = 0;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("expand again, collapse, choose zones", Check([&] {
                      // Opening the dialog has already filled the tree once. The count of opens
                      // taken here is the baseline.
                      opensAtStart = dialog.TreeDatabaseOpens();
                      before = TreeLines(dialog.m_Tree, true);
                      markerCalls = MarkerCalls().size();
                      // Expanding the filled mode node again, collapsing and re-expanding it,
                      // choosing two zones and expanding a location must all leave the database
                      // unopened. They must also leave the tree lines and the marker calls
                      // unchanged.
                      HTREEITEM modeNode = dialog.Find(Dir() + "/Zones and Locations");
                      dialog.ExpandNode(modeNode);
                      dialog.m_Tree.Expand(modeNode, TVE_COLLAPSE);
                      dialog.m_Tree.Expand(modeNode, TVE_EXPAND);
                      dialog.Choose(Dir() + "/Zones and Locations/WEST  :  West");
                      dialog.Choose(Dir() + "/Zones and Locations/NRTH  :  North");
                      dialog.ExpandNode(dialog.Find(Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha"));
                      opensAfter = dialog.TreeDatabaseOpens();
                      after = TreeLines(dialog.m_Tree, true);
                      markerCallsAfter = MarkerCalls().size();
                      // The rebuild empties the filled state, so filling again opens the database
                      // a second time.
                      dialog.RebuildTree(kZonesThenLocations, 1);
                      opensAfterRebuild = dialog.TreeDatabaseOpens();
                  }));
    });
    EXPECT_EQ(opensAtStart, 1);
    EXPECT_EQ(opensAfter, 1);
    EXPECT_EQ(after, before);
    EXPECT_EQ(markerCallsAfter, markerCalls);
    EXPECT_EQ(opensAfterRebuild, 2);
}

TEST_F(PickTree, AnEmptyDatabaseIsOpenedOnceUntilTheRebuild) {
    // One zone and no locations, so the locations node fills with nothing.
    BuildSite({{"NRTH", "North"}}, {});
    const auto map = MapContainer();
    SpyPickDlg dialog(kLocations, images_.get());
    int opens = -1, opensLater = -1;
    Lines lines;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("expand the empty node again", Check([&] {
                      opens = dialog.TreeDatabaseOpens();
                      HTREEITEM modeNode = dialog.Find(Dir() + "/Locations");
                      // Expanding the empty node again, moving the selection to the root and then
                      // back must not reopen the database. An empty result still counts as filled.
                      dialog.ExpandNode(modeNode);
                      dialog.m_Tree.SelectItem(dialog.Find(Dir()));
                      dialog.m_Tree.SelectItem(modeNode);
                      opensLater = dialog.TreeDatabaseOpens();
                      lines = TreeLines(dialog.m_Tree, false);
                  }));
    });
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(opensLater, 1);
    // Without details: the root and an empty Locations node.
    EXPECT_EQ(lines, (Lines{Dir(), "  Locations"}));
    // Even an empty node clears and recomputes the markers.
    EXPECT_EQ(MarkerCalls(), (std::vector<std::string>{"ClearMarkers", "UpdateMarkers"}));
}

TEST_F(PickTree, TheRootTellsTheFolderAndWhyTheDialogIsReadOnly) {
    struct Case {
        const char* folder;
        bool database;
        float version;  // 0: as created (3.10)
        const char* suffix;
        int readOnly;
        int dbVersion;
    };
    // Any stored version other than the built one makes the dialog read-only and puts the version
    // in the root text with two decimals. The dialog's version number is the version times 100, so
    // 3.2 gives 320. A folder with no database gives -100.
    const Case cases[] = {
        {"current", true, 0.0f, "", 0, 310},
        {"older", true, 3.0f, "  [Dbase V3.00 - Read Only]", 1, 300},
        {"newer", true, 3.2f, "  [Dbase V3.20 - Read Only]", 1, 320},
        {"none", false, 0.0f, "  'No Database Found'", 1, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = Dir() + "\\" + c.folder;
        // Each case builds its own subfolder, so the cases do not share a database.
        if (c.database) BuildSite(kSiteZones, kSiteLocations, 4, 3, folder);
        // The patch is applied only to a built database and only when the case names a version.
        if (c.version > 0) SetStoredVersion(folder, c.version);
        // The folder is the constructor's last argument, and the dialog is read from that folder
        // instead of `Dir()`.
        SpyPickDlg dialog(kLookupTables, images_.get(), nullptr, pick_view::kDetails, 1, folder.c_str());
        std::string root;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("read", Check([&] { root = dialog.m_Tree.GetItemText(dialog.m_Tree.GetRootItem()).str(); }));
        });
        EXPECT_EQ(root, folder + c.suffix);
        EXPECT_EQ(dialog.m_bReadOnly, c.readOnly);
        EXPECT_EQ(dialog.m_nDbVersion, c.dbVersion);
    }
}

TEST_F(PickTree, TheRootTextIsCutTo250Characters) {
    // The folder is `Dir()`, a backslash and enough 'f's to make 241 characters in all.
    const std::string folder = Dir() + "\\" + std::string(240 - Dir().size(), 'f');
    SpyPickDlg dialog(kLookupTables, images_.get(), nullptr, pick_view::kDetails, 1, folder.c_str());
    std::string root;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("read", Check([&] { root = dialog.m_Tree.GetItemText(dialog.m_Tree.GetRootItem()).str(); }));
    });
    EXPECT_EQ(dialog.m_pszFolder, folder.c_str());
    // With no database, the root would read the folder plus "  'No Database Found'", 21 more
    // characters, giving 262. Only the first 250 are kept, while the folder the dialog holds stays
    // whole.
    EXPECT_EQ(root, (folder + "  'No Database Found'").substr(0, 250));
}

TEST_F(PickTree, ADialogOpensAtTheCurrentPick) {
    BuildSite(kSiteZones, kSiteLocations);
    // Stored levels: zone NRTH, then location 002.
    StorePickLevel(0, "NRTH");
    StorePickLevel(1, "002");
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    std::string selected, bar, chosenRow;
    int picked = -2;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("read", Check([&] {
                      selected = dialog.m_Tree.GetItemText(dialog.m_Tree.GetSelectedItem()).str();
                      bar = dialog.BarText();
                      chosenRow = dialog.SelectedId();
                      picked = dialog.m_nPickedLevel;
                  }));
    });
    // The walk selects the location node. The bar shows its zone, the list row 002 is chosen, and
    // the picked level is 1, the second level counted from 0.
    EXPECT_EQ(selected, "002  :  Bravo");
    EXPECT_EQ(bar, "NRTH  :  North");
    EXPECT_EQ(chosenRow, "002");
    EXPECT_EQ(picked, 1);
    // Opening put the levels back as they were.
    EXPECT_STREQ(CurrentPick().levels[0], "NRTH");
    EXPECT_STREQ(CurrentPick().levels[1], "002");
}

TEST_F(PickTree, ALevelWithoutAMatchStopsTheWalkThere) {
    BuildSite(kSiteZones, kSiteLocations);
    StorePickLevel(0, "nrth");  // levels match exactly, case and all
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    std::string selected;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("read", Check([&] { selected = dialog.m_Tree.GetItemText(dialog.m_Tree.GetSelectedItem()).str(); }));
    });
    // No zone matches "nrth", so the walk never leaves the mode node, which stays selected.
    EXPECT_EQ(selected, "Zones and Locations");
}

TEST_F(PickTree, RebuildingKeepsOrClearsTheCurrentPickByTheModes) {
    BuildWholeSite();
    struct Case {
        const char* what;
        int32_t from;
        int32_t to;
        int keep;
        std::string modeNode;  // empty: the tree is not rebuilt
        int valid;
        int pickedLevel;
    };
    // Keeping the mode with keep 0 does not rebuild the tree, while keep 1 does. Moving between
    // location modes keeps the pick. Moving from a location mode to `kFunctions` with keep 0
    // clears it. `kZones` to `kLookupTables` with keep 1 keeps it.
    const Case cases[] = {
        {"same mode, keep 0", kZonesThenLocations, kZonesThenLocations, 0, "", 1, 1},
        {"same mode, keep 1", kZonesThenLocations, kZonesThenLocations, 1, "Zones and Locations", 1, 1},
        {"within the location family", kZonesThenLocations, kLocations, 0, "Locations", 1, 1},
        {"to functions", kZonesThenLocations, kFunctions, 0, "Functions", 0, 0},
        {"to functions, keep 1", kZones, kLookupTables, 1, "Lookup Tables", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh CurrentPick holding NRTH and 002, so no case inherits
        // another's result.
        ForgetCurrentPick();
        StorePickLevel(0, "NRTH");
        StorePickLevel(1, "002");
        SpyPickDlg dialog(c.from, images_.get());
        HTREEITEM rootBefore = nullptr, rootAfter = nullptr;
        std::string modeNode;
        int valid = -1, picked = -2;
        int32_t mode = 0;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("rebuild", Check([&] {
                          rootBefore = dialog.m_Tree.GetRootItem();
                          // Set before the rebuild so each case can see whether the rebuild keeps
                          // the picked level.
                          dialog.m_nPickedLevel = 1;
                          dialog.RebuildTree(c.to, c.keep);
                          rootAfter = dialog.m_Tree.GetRootItem();
                          // The mode node is the root's first child, read after the rebuild.
                          modeNode = dialog.m_Tree.GetItemText(dialog.m_Tree.GetChildItem(rootAfter)).str();
                          valid = CurrentPick().valid;
                          picked = dialog.m_nPickedLevel;
                          mode = dialog.m_nMode;
                      }));
        });
        EXPECT_EQ(mode, c.to);
        if (c.modeNode.empty()) {
            // The root handle is unchanged, which is the sign that no rebuild happened.
            EXPECT_EQ(rootAfter, rootBefore);
        } else {
            EXPECT_EQ(modeNode, c.modeNode);
        }
        EXPECT_EQ(valid, c.valid);
        // The picked level is only checked when the pick survived.
        if (c.valid) {
            EXPECT_EQ(picked, c.pickedLevel);
        }
    }
}

TEST_F(PickTree, RebuildingIntoAModeWithoutAMapLeavesTheMapView) {
    BuildWholeSite();
    // The fallback view is set to the tree before the dialog is made in the map view.
    SetByte(HostSettings::kFallbackView, pick_view::kTree);
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kMap);
    int view = -1, previous = -1;
    bool treeShown = false;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("rebuild", Check([&] {
                      // `kFunctions` has no map, so the rebuild leaves the map view. Both the
                      // current and the previous view become the fallback, and the tree window is
                      // shown.
                      dialog.RebuildTree(kFunctions, 0);
                      view = dialog.m_nView;
                      previous = dialog.m_nPrevView;
                      treeShown = dialog.m_Tree.IsWindowVisible() != 0;
                  }));
    });
    EXPECT_EQ(view, pick_view::kTree);
    EXPECT_EQ(previous, pick_view::kTree);
    EXPECT_TRUE(treeShown);
}

TEST_F(PickTree, ModesWithoutAMapNeverOfferIt) {
    // Here the fallback is the list, so any refused map view becomes `kList`.
    SetByte(HostSettings::kFallbackView, pick_view::kList);
    struct Case {
        int32_t mode;
        int mapAllowed;
        int answer;
    };
    // Only the three modes with locations and a map allowed answer 1. In `kLocationsDataSets` the
    // map is not allowed, so it answers 0 too.
    const Case cases[] = {
        {kLookupTables, 1, 0}, {kFunctions, 1, 0},         {kGroupsThenFunctions, 1, 0},
        {kZones, 1, 0},        {kFunctionGroups, 1, 0},    {kZonesThenLocations, 1, 1},
        {kLocations, 1, 1},    {kLocationsDataSets, 0, 0}, {kZonesLocationsDataSets, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A map view as the initial view gives way in the modes without a map.
        SpyPickDlg dialog(c.mode, images_.get(), nullptr, pick_view::kMap);
        // The constructor already swaps a map start view for the fallback in mapless modes. The
        // previous view follows the current one.
        EXPECT_EQ(dialog.m_nView, IsMaplessMode(c.mode) ? pick_view::kList : pick_view::kMap);
        EXPECT_EQ(dialog.m_nPrevView, dialog.m_nView);
        dialog.m_bMapAllowed = c.mapAllowed;
        int view = pick_view::kMap;
        // With 0 as the second argument, the answer is given and the view is left as asked.
        EXPECT_EQ(dialog.IsViewAllowed(&view, 0), c.answer);
        EXPECT_EQ(view, pick_view::kMap);
        // With 1, a refused map view is replaced by the fallback, and the previous view follows
        // the new view.
        EXPECT_EQ(dialog.IsViewAllowed(&view, 1), c.answer);
        EXPECT_EQ(view, c.answer ? pick_view::kMap : pick_view::kList);
        EXPECT_EQ(dialog.m_nPrevView, view);
        int details = pick_view::kDetails;
        // The details view is allowed in every mode, even without changing the view.
        EXPECT_EQ(dialog.IsViewAllowed(&details, 0), 1);
    }
}

}  // namespace
