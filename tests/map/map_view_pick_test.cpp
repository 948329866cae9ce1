// The map view end to end through the location pick, driven by the scripted user: the tip
// names a marker after the mouse rests on it, a bar link opens its map and Up goes back, and a
// double-click on a marker accepts that location.
#include <gtest/gtest.h>

#include <windows.h>

#include "map/hover_tip_wnd.h"
#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "map/last_map.h"
#include "map/map_container.h"
#include "pick/dialog/pick_messages.h"
#include "pick/variants/pick_location_dlg.h"
#include "tests/map/map_test_support.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace {

using testkit::MapPart;
using testkit::ScriptedUser;

// Each test gets a site with two map-placed locations and a coast map whose top bar links to the
// inland map. The settings make the dialog open in the map view on coast.
class MapViewPick : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        BuildSite(picktest::kSiteZones, {});
        LocationDatabase locations;
        locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        // Both locations fall inside the coast calibration's corners, which span 2.5°W to 1.5°W
        // and 52.5°N to 51.5°N, so both get placements.
        for (const auto& [id, name, lat, lon] :
             {std::tuple{"NRTH001", "Alpha", 52.0, -2.0}, std::tuple{"NRTH002", "Bravo", 51.75, -1.75}}) {
            const LocationRecord record = maptest::Located(id, name, lat, lon, 49);
            ASSERT_EQ(locations.WriteLocation(record, id, name, false), kDatabaseOk);
        }
        locations.Close();

        const std::string maps = Dir() + "\\maps";
        ASSERT_TRUE(CreateDirectoryA(maps.c_str(), nullptr));
        ASSERT_TRUE(testkit::WriteFileBytes(maps + "\\coast.bmp", maptest::BmpBytes(400, 300, RGB(40, 90, 40))));
        const std::vector<MapLinkEntry> links = {{kTopBar, "inland.map", 5000, 0}};
        // WriteMapFile reports success as 1.
        ASSERT_EQ(WriteMapFile((maps + "\\coast.map").c_str(),
                               maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5), links, "coast.bmp"),
                  1);
        ASSERT_TRUE(testkit::WriteFileBytes(maps + "\\inland.bmp", maptest::BmpBytes(120, 90, RGB(200, 180, 120))));
        SetText(HostSettings::kMapsFolder, maps);
        SetText(HostSettings::kDefaultMap, "coast");
        settings_->Image()[HostSettings::kInitialView] = 3;  // the map view
        // Resetting the remembered map here and in TearDown makes each test start from the default
        // map, not one an earlier test left open.
        GetLastMap() = LastMap{};
    }
    void TearDown() override {
        GetLastMap() = LastMap{};
        PickDlgFixture::TearDown();
    }

    // The real map container, kept in view for the test.
    ScopedPickMapContainerFactory RealMap() {
        // The factory stays installed while the returned object lives. The lambda keeps a raw
        // pointer to each container it makes, and ownership passes to the dialog through the
        // unique_ptr.
        return ScopedPickMapContainerFactory(
            [this](const PickMapContainerArgs& args) -> std::unique_ptr<PickMapContainer> {
                auto made = std::make_unique<CMapContainer>(args);
                container_ = made.get();
                return made;
            });
    }

    // The client point of a marker's logger icon, as last painted.
    POINT MarkerPoint(const char* id) const {
        CKelMap* map = container_->Map();
        // Painting first makes Placements hold the positions of the last paint. Subtracting the
        // scroll positions turns picture coordinates into client coordinates.
        map->UpdateWindow();
        for (const MapPlacement& p : map->Placements()) {
            if (p.marker->id != id) continue;
            return {p.drawX + 8 - map->GetScrollPos(SB_HORZ), p.drawY - 8 - map->GetScrollPos(SB_VERT)};
        }
        // When no placement carries the id, the test is marked failed and an off-window point is
        // returned.
        ADD_FAILURE() << "no marker " << id;
        return {-1, -1};
    }

    CMapContainer* container_ = nullptr;
};

// The steps queued on the scripted user run while DoModal drives the dialog. Each Check copies
// what it sees into locals, and those are asserted only after the dialog closes.
TEST_F(MapViewPick, TheTipBarLinksUpAndAMarkerDoubleClickWorkThroughTheScriptedUser) {
    const auto map = RealMap();
    CPickLocationDlg dialog("Pick a location", images_.get(), nullptr, nullptr);
    std::string tipTitle, tipBody, linkedMap, backMap;
    bool tipShown = false;
    COLORREF tipSeen = 0;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    user.Then("the map view shows Coast", Check([&] {
                  ASSERT_NE(container_, nullptr);
                  EXPECT_EQ(dialog.m_nView, pick_view::kMap);
                  EXPECT_EQ(container_->Map()->Placements().size(), 2u);
              }));
    // The mouse rests on Alpha's marker for 1600 ms before the tip is read.
    user.MapHover([&] { return MarkerPoint("NRTH001"); }, 1600);
    user.Then("read the tip", Check([&] {
                  tipShown = container_->Tip()->IsWindowVisible() != FALSE;
                  // What the screen shows inside the tip's frame: the tip itself, over the map frame.
                  POINT inside{1, container_->Tip()->GetClientRect().Height() / 2};
                  container_->Tip()->ClientToScreen(&inside);
                  ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                  const HDC screen = GetDC(nullptr);
                  tipSeen = GetPixel(screen, inside.x, inside.y);
                  ReleaseDC(nullptr, screen);
                  tipTitle = container_->Tip()->Title().str();
                  tipBody = container_->Tip()->Body().str();
              }));
    // The point lies 8 pixels into the first link drawn on Bar(2), and the double-click is sent to
    // the top part.
    user.MapDoubleClick(
        [&] {
            const MapLink& link = container_->Bar(2)->Links().front();
            return POINT{link.drawX + 8, link.drawY + 8};
        },
        MapPart::Top);
    user.Then("the linked map is open", Check([&] { linkedMap = container_->Map()->MapPath().str(); }));
    // Up returns from the inland map to coast.
    user.Click(IDC_PICK_UP);
    user.Then("Up went back", Check([&] { backMap = container_->Map()->MapPath().str(); }));
    // A double-click on Bravo's marker accepts that location, which ends DoModal with IDOK.
    user.MapDoubleClick([&] { return MarkerPoint("NRTH002"); });
    const INT_PTR result = dialog.DoModal();
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());

    EXPECT_TRUE(tipShown);
    EXPECT_EQ(tipSeen, RGB(255, 255, 225));
    EXPECT_EQ(tipTitle, "NRTH001");
    EXPECT_EQ(tipBody, "Alpha");
    EXPECT_EQ(linkedMap, Dir() + "\\maps\\inland.map");
    EXPECT_EQ(backMap, Dir() + "\\maps\\coast.map");
    EXPECT_EQ(result, IDOK);
    // The id NRTH002 yields "002" in result field 2, without the zone prefix.
    EXPECT_EQ(dialog.ResultText(2), "002");
    EXPECT_EQ(dialog.ResultText(3), "Bravo");
}

TEST_F(MapViewPick, DragAndWheelScrollAZoomedMapAndARightClickOffersTheCoordinates) {
    const auto map = RealMap();
    CPickLocationDlg dialog("Pick a location", images_.get(), nullptr, nullptr);
    int before = -1, afterDrag = -1, afterWheel = -1;
    int selected = 0;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    // A single click only selects a marker. If another marker were selected, the result would be
    // -1, and with none selected it would stay 0.
    user.MapClick([&] { return MarkerPoint("NRTH002"); });
    user.Then("the clicked marker is selected", Check([&] {
                  for (const MapMarker& marker : container_->Map()->Markers()) {
                      if (marker.selected) selected = marker.id == "NRTH002" ? 1 : -1;
                  }
              }));
    user.Click(IDC_PICK_ZOOM_IN).Click(IDC_PICK_ZOOM_IN);
    user.Then("note the scroll", Check([&] { before = container_->Map()->GetScrollPos(SB_HORZ); }));
    // Dragging 50 pixels to the left raises the horizontal scroll position by exactly 50, as
    // asserted below.
    user.MapDrag({200, 100}, {150, 100});  // the picture follows the mouse to the left
    user.Then("note the drag", Check([&] { afterDrag = container_->Map()->GetScrollPos(SB_HORZ); }));
    user.MapWheel(-120, true);  // with the left button held: right
    user.Then("note the wheel", Check([&] { afterWheel = container_->Map()->GetScrollPos(SB_HORZ); }));
    user.MapRightClick({30, 30});
    // The first cancel closes the coordinate popup, and the second closes the dialog.
    user.CancelActive();  // the coordinate popup
    user.CancelActive();
    dialog.DoModal();
    ExpectNoFailures(user);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(afterDrag, before + 50);
    EXPECT_GT(afterWheel, afterDrag);
    ASSERT_FALSE(user.Menus().empty());
    const testkit::ShownMenu& menu = user.Menus().front();
    ASSERT_GE(menu.entries.size(), 4u);
    // An rfind starting at 0 that returns 0 means the entry text starts with that prefix.
    EXPECT_EQ(menu.entries[0].text.rfind("Lat: ", 0), 0u) << menu.entries[0].text;
    EXPECT_EQ(menu.entries[1].text.rfind("Long: ", 0), 0u) << menu.entries[1].text;
    EXPECT_EQ(menu.entries.back().id, 5060u);
}

// A calibrated map whose picture is missing shows no marker, and Show on Map says the
// location is placed on no map instead of turning to an empty map.
TEST_F(MapViewPick, ShowOnMapWithTheMapsPictureMissingSaysTheLocationIsNotPlaced) {
    // The message text's %s is filled with the location's full id, giving "Location NRTH001 is not
    // placed on any map."
    words_.With(2071, "Show on Map").With(2072, "Location %s is not placed on any map.");
    ASSERT_TRUE(DeleteFileA((Dir() + "\\maps\\coast.bmp").c_str()));
    settings_->Image()[HostSettings::kInitialView] = pick_view::kTree;
    const auto map = RealMap();
    CPickLocationDlg dialog("Pick a location", images_.get(), nullptr, nullptr);
    // The starting values 99 and -1 ensure that a Check which never ran cannot meet the expected 0
    // or tree view.
    size_t placements = 99;
    int viewAfter = -1;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    // Right-clicking Alpha's tree item opens its context menu, with the map already built behind
    // the tree view.
    user.RightClickTreeItem(Dir() + "/Zones and Locations/NRTH  :  North/001  :  Alpha", IDC_PICK_TREE);
    user.Then("note the markers", Check([&] { placements = container_->Map()->Placements().size(); }));
    user.ChooseMenuEntry(pick_cmd::kShowLocationOnMap);
    user.AnswerMessageBox(IDOK);
    user.Then("note the view", Check([&] { viewAfter = dialog.m_nView; }));
    user.CancelActive();
    dialog.DoModal();
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    // With coast.bmp deleted, the calibrated coast map places neither location, and the dialog
    // stays in the tree view after the message box.
    EXPECT_EQ(placements, 0u);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "Location NRTH001 is not placed on any map.");
    EXPECT_EQ(user.MessageBoxes()[0].caption, "Show on Map");
    EXPECT_EQ(viewAfter, pick_view::kTree);
}

}  // namespace
