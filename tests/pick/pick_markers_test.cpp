// The map's markers as the pick dialog answers them: opening a marker accepts its location
// (its zone in the zone mode) or, in the data-set modes, shows its data sets; the right-click
// selects it, stores it in the CurrentPick and shows the location menu. Also the database
// version and key lengths read as the dialog starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "pick/dialog/pick_messages.h"
#include "pick/dialog/view_mode.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace {

using namespace view_mode;
using picktest::DataSetSpy;
using picktest::FakeMapContainer;
using picktest::kSiteLocations;
using picktest::kSiteZones;
using picktest::SpyPickDlg;
using testkit::ScriptedUser;

// Put into the fake map's shared state in SetUp as the marker it reports; the tests compare it to
// nothing and only need it to be non-null.
MapPlacement* const kMarker = reinterpret_cast<MapPlacement*>(0x5150);

// Every test here starts from the test site of five zones and five locations, with a marker
// already set in the fake map's shared state.
class PickMarkers : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        BuildSite(kSiteZones, kSiteLocations);
        map_->marker = kMarker;
    }
    // While the returned factory lives, the dialog's map container is a FakeMapContainer over
    // map_; a test that never calls this (see WithoutAMapContainer...) runs with no container at
    // all.
    ScopedPickMapContainerFactory MapContainer() {
        return ScopedPickMapContainerFactory(
            [shared = map_](const PickMapContainerArgs&) { return std::make_unique<FakeMapContainer>(shared); });
    }
    // Captured by value into the factory's lambda, so markerId and markerName set after
    // MapContainer() are still what the fake reports.
    std::shared_ptr<FakeMapContainer::Shared> map_ = std::make_shared<FakeMapContainer::Shared>();
};

TEST_F(PickMarkers, OpeningAMarkerAcceptsItsLocationOrShowsItsDataSets) {
    struct Case {
        int32_t mode;
        const char* id;
        INT_PTR result;
        std::vector<std::string> texts;  // what the variant kept for good (empty: nothing)
        std::vector<std::string> log;    // the data-set fill asked for
        int view;
    };
    // Text() turns an absent code or name into "(null)", so the zone-mode case expects no location
    // half.
    const std::string n = "(null)";
    // The unknown ID ZZZZ999 matches no location, so nothing is kept and the dialog stays in the
    // map view showing the marker's own name.
    const Case cases[] = {
        {kZonesThenLocations, "NRTH002", IDOK, {"NRTH", "North", "002", "Bravo"}, {}, pick_view::kMap},
        {kZones, "sout003", IDOK, {"SOUT", "South", n, n}, {}, pick_view::kList},
        {kLocations, "NRTH001", IDOK, {"NRTH", "", "001", "Alpha"}, {}, pick_view::kMap},
        {kZonesLocationsDataSets, "EAST005", IDCANCEL, {}, {"FillDataSetNode 005  :  Echo 1795"}, pick_view::kDetails},
        {kLocationsDataSets, "EAST005", IDCANCEL, {}, {"FillDataSetNode EAST005  :  Echo 2050"}, pick_view::kDetails},
        {kZonesThenLocations, "ZZZZ999", IDCANCEL, {}, {}, pick_view::kMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.id);
        map_->markerId = c.id;
        map_->markerName = "From the marker";
        // Each case starts without a placement remembered from the case before, so the view it
        // lands in comes from its own marker.
        ForgetRememberedPlacement();
        const auto map = MapContainer();
        // Markers are opened from the map view.
        DataSetSpy dialog(c.mode, images_.get(), nullptr, pick_view::kMap);
        std::string nameShown;
        int view = -1, previous = -1;
        std::vector<std::string> rows, log;
        const INT_PTR result = Run(dialog, [&](ScriptedUser& user) {
            user.Then("open the marker", Check([&] {
                          dialog.log.clear();
                          dialog.SendMessage(WM_MAP_MARKEROPEN);
                          // An accepted marker closes the dialog, so its controls are read only
                          // while the window still exists.
                          if (dialog.m_hWnd && ::IsWindow(dialog.m_hWnd)) {
                              nameShown = dialog.NameText();
                              view = dialog.m_nView;
                              previous = dialog.m_nPrevView;
                              rows = dialog.ListColumn(0);
                              // Each expansion of the location asks again; the fill happens once.
                              for (const std::string& entry : dialog.log) {
                                  // rfind(prefix, 0) == 0 tests for a prefix; an entry equal to
                                  // the one before is dropped, so two expansions of the same
                                  // location count as one fill.
                                  if (entry.rfind("FillDataSetNode", 0) == 0 && (log.empty() || log.back() != entry)) {
                                      log.push_back(entry);
                                  }
                              }
                          }
                      }));
        });
        EXPECT_EQ(result, c.result);
        std::vector<std::string> texts;
        for (const SpyPickDlg::Stored& stored : dialog.stored) {
            // The last final store wins; stores with final 0 are only intermediate and are
            // skipped.
            if (stored.final == 1) texts = {stored.code1, stored.name1, stored.code2, stored.name2};
        }
        EXPECT_EQ(texts, c.texts);
        // Only the cancelled cases leave the dialog open after the marker, so view, log and rows
        // exist only for them.
        if (c.result == IDCANCEL) {
            EXPECT_EQ(log, c.log);
            EXPECT_EQ(view, c.view);
            // Up goes back to the map.
            EXPECT_EQ(previous, pick_view::kMap);
            if (!c.log.empty()) {
                // The row shows the part of kDataSet before "  :  ", which DataSetSpy inserted as
                // the location's one data set.
                EXPECT_EQ(rows, std::vector<std::string>{"A0012  2024-01-05"});
            } else {
                EXPECT_EQ(nameShown, "From the marker");
            }
        }
    }
}

// In the function view a marker cannot be accepted, so the dialog turns to the location tab and
// shows no location menu.
TEST_F(PickMarkers, AMarkerOpenedInAFunctionViewTurnsToTheLocationTab) {
    map_->markerId = "NRTH001";
    const auto map = MapContainer();
    SpyPickDlg dialog(kFunctions, images_.get());
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("open the marker", Check([&] { dialog.SendMessage(WM_MAP_MARKEROPEN); }));
    });
    EXPECT_TRUE(dialog.Logged("ShowLocationTab"));
    EXPECT_FALSE(dialog.Logged("ShowLocationMenu cursor 0"));
}

// A three-level CurrentPick (EAST/005/A0001) is stored first; the right-click must overwrite
// levels 0 and 1 with the marker's NRTH/002 and set valid, while depth stays what it was when the
// dialog opened.
TEST_F(PickMarkers, RightClickingAMarkerSelectsItsLocationAndShowsTheLocationMenu) {
    map_->markerId = "NRTH002";
    const auto map = MapContainer();
    StorePickLevel(0, "EAST");
    StorePickLevel(1, "005");
    StorePickLevel(2, "A0001");
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    std::string selected;
    // Start values all differ, so a value that is never read fails the checks instead of matching
    // by chance.
    int depthBefore = -8, depth = -9, valid = -9;
    std::vector<std::string> levels;
    const INT_PTR result = Run(dialog, [&](ScriptedUser& user) {
        user.Then("right-click the marker", Check([&] {
                      dialog.log.clear();
                      dialog.stored.clear();
                      depthBefore = CurrentPick().depth;
                      dialog.SendMessage(WM_MAP_MARKERMENU);
                      selected = dialog.m_Tree.GetItemText(dialog.m_Tree.GetSelectedItem()).str();
                      depth = CurrentPick().depth;
                      valid = CurrentPick().valid;
                      for (const auto& level : CurrentPick().levels) levels.push_back(level);
                  }));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(selected, "002  :  Bravo");
    EXPECT_EQ(levels[0], "NRTH");
    EXPECT_EQ(levels[1], "002");
    EXPECT_EQ(valid, 1);
    EXPECT_TRUE(dialog.Logged("ShowLocationMenu cursor 0"));
    EXPECT_EQ(depth, depthBefore);
    // A right-click may store the selection, but never as a final result.
    for (const SpyPickDlg::Stored& stored : dialog.stored) EXPECT_EQ(stored.final, 0);
}

// No MapContainer() factory is made here, so both messages arrive with no container and change
// nothing.
TEST_F(PickMarkers, WithoutAMapContainerMarkerMessagesDoNothing) {
    map_->markerId = "NRTH002";
    SpyPickDlg dialog(kZonesThenLocations, images_.get());
    const INT_PTR result = Run(dialog, [&](ScriptedUser& user) {
        user.Then("send both", Check([&] {
                      dialog.SendMessage(WM_MAP_MARKEROPEN);
                      dialog.SendMessage(WM_MAP_MARKERMENU);
                  }));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(dialog.Logged("ShowLocationMenu cursor 0"));
}

TEST_F(PickMarkers, TheTreeSplitsIdsByTheDatabasesKeyLengths) {
    // The database's lengths (3 and 4) differ from the host object's (4 and 3).
    const std::string folder = Dir() + "\\other";
    // Zone codes of 3 and numbers of 4, so "NTH0001" splits as NTH and 0001; the host's 4 and 3
    // would split it as "NTH0" and "001".
    BuildSite({{"NTH", "North"}}, {{"NTH0001", "Inlet", 49, 0}}, 3, 4, folder);
    SpyPickDlg dialog(kZonesThenLocations, images_.get(), nullptr, pick_view::kDetails, 1, folder.c_str());
    std::vector<std::string> lines;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("read", Check([&] {
                      picktest::FillWholeTree(dialog);
                      lines = picktest::TreeLines(dialog.m_Tree, false);
                  }));
    });
    EXPECT_EQ(dialog.m_nZoneCodeLength, 3);
    EXPECT_EQ(dialog.m_nNumberLength, 4);
    EXPECT_EQ(dialog.m_nDbVersion, 310);
    // The root item carries the data folder's path; the location line shows only the number part
    // after the zone's code.
    EXPECT_EQ(lines,
              (std::vector<std::string>{folder, "  Zones and Locations", "    NTH  :  North", "      0001  :  Inlet"}));
}

TEST_F(PickMarkers, NoPleaseWaitBoxWhileTheVersionIsReadWithoutFtp) {
    struct Case {
        uint8_t remote;
        uint8_t offline;
    };
    // Three combinations of the remote-site and FTP-offline bytes; in none of them may a status
    // box appear, and the version is still read as 310.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(std::to_string(c.remote) + std::to_string(c.offline));
        SetByte(HostSettings::kRemoteSite, c.remote);
        SetByte(HostSettings::kFtpOffline, c.offline);
        SpyPickDlg dialog(kZones, images_.get());
        Run(dialog, [&](ScriptedUser& user) { user.Then("open", Check([] {})); });
        // rfind at position 0 returns npos unless the entry begins with "ShowStatus".
        for (const std::string& entry : dialog.log) EXPECT_EQ(entry.rfind("ShowStatus", 0), std::string::npos);
        EXPECT_EQ(dialog.m_nDbVersion, 310);
    }
}

}  // namespace
