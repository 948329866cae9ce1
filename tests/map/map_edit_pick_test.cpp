// Map editing end to end in a pick dialog whose map may be edited, driven by the scripted
// user: a dragged marker and the question on leaving (Cancel stays, No discards, Yes writes the
// location record's map block), a save that fails keeps the dialog open, a location placed
// through the nested pick (and placed again, the same marker moves), and the one test that
// gates every edit (editing, a read-only database, the user's right 1/2).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <tuple>

#include "map/kel_map.h"
#include "map/map_commands.h"
#include "map/map_container.h"
#include "map/last_map.h"
#include "pick/entry/call_state.h"
#include "pick/variants/pick_location_dlg.h"
#include "tests/map/map_test_support.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace {

using testkit::ScriptedUser;

// The location pick with an editable map, as the configuration dialog makes it.
class EditableMapPick : public CPickLocationDlg {
public:
    EditableMapPick(CImageList* images) : CPickLocationDlg("Pick a location", images, nullptr, nullptr) {
        m_bMapEditable = 1;
        m_bEditing = 1;
    }
    using CPickDlg::m_bReadOnly;
};

class MapEditPick : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        for (const auto& [number, text] :
             {std::pair{2023, "Map Changed"}, std::pair{2024, "Save the changes?"}, std::pair{2021, "Edit Map"},
              std::pair{2028, "Place Here"}, std::pair{2038, "Place a Location"}}) {
            words_.With(number, text);
        }
        BuildSite(picktest::kSiteZones, {});
        LocationDatabase locations;
        locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        for (const auto& [id, name, lat, lon] :
             {std::tuple{"NRTH001", "Alpha", 52.0, -2.0}, std::tuple{"NRTH002", "Bravo", 51.75, -1.75},
              std::tuple{"NRTH003", "Charlie", 0.0, 0.0}}) {
            LocationRecord record = maptest::Located(id, name, lat, lon, 49);
            if (lat == 0.0) record.SetByte(LocationRecord::kShownOnMap, 0);
            ASSERT_EQ(locations.WriteLocation(record, id, name, false), kDatabaseOk);
        }
        locations.Close();
        const std::string maps = Dir() + "\\maps";
        ASSERT_TRUE(CreateDirectoryA(maps.c_str(), nullptr));
        ASSERT_TRUE(testkit::WriteFileBytes(maps + "\\coast.bmp", maptest::BmpBytes(400, 300, RGB(40, 90, 40))));
        ASSERT_EQ(WriteMapFile((maps + "\\coast.map").c_str(),
                               maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5), {}, "coast.bmp"),
                  1);
        SetText(HostSettings::kMapsFolder, maps);
        SetText(HostSettings::kDefaultMap, "coast");
        settings_->Image()[HostSettings::kInitialView] = 3;
        settings_->Image()[HostSettings::kFallbackView] = 0;  // the nested pick shows its list
        settings_->Image()[HostSettings::kZonesNotInUse] = 1;
        GetLastMap() = LastMap{};
    }
    void TearDown() override {
        GetLastMap() = LastMap{};
        PickDlgFixture::TearDown();
    }

    ScopedPickMapContainerFactory RealMap() {
        container_ = nullptr;
        return ScopedPickMapContainerFactory(
            [this](const PickMapContainerArgs& args) -> std::unique_ptr<PickMapContainer> {
                auto made = std::make_unique<CMapContainer>(args);
                // The outer dialog's: the nested pick makes one of its own.
                if (!container_) container_ = made.get();
                return made;
            });
    }
    CKelMap* Map() const { return container_->Map(); }

    POINT MarkerPoint(const char* id) const {
        Map()->UpdateWindow();
        for (const MapPlacement& p : Map()->Placements()) {
            if (p.marker->id != id) continue;
            const mapmath::Point icon = mapmath::LayoutCallout({p.drawX, p.drawY}, p.marker->LabelPosition()).icon;
            return {icon.x + 8 - Map()->GetScrollPos(SB_HORZ), icon.y + 8 - Map()->GetScrollPos(SB_VERT)};
        }
        ADD_FAILURE() << "no marker " << id;
        return {-1, -1};
    }
    // Edit mode through the Tools button, then the marker dragged 60 pixels right and 40 down;
    // `dropped` takes the place it was dropped at, in seconds of arc.
    void EditAndDrag(ScriptedUser& user, const char* id, std::pair<double, double>& dropped) {
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(mapcmd::kEditMode);
        user.Then("drag the marker", [this, id, &dropped](HWND) {
            const POINT from = MarkerPoint(id);
            const POINT to{from.x + 60, from.y + 40};
            CKelMap* map = Map();
            map->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
            for (const POINT p : {from, to}) map->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            map->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
            const MapMarker* marker = map->FindMarker(id);
            dropped = {marker->LatitudeSeconds(), marker->LongitudeSeconds()};
            // The drop point converted as the map converts a pixel to latitude and longitude.
            const MapPlacement* placement = nullptr;
            for (const MapPlacement& p : map->Placements()) {
                if (p.marker == marker) placement = &p;
            }
            EXPECT_NE(placement, nullptr);
            return true;
        });
    }
    LocationRecord Stored(const char* id) {
        LocationDatabase locations;
        locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        LocationRecord record;
        EXPECT_EQ(locations.ReadLocation(id, record), kDatabaseOk);
        locations.Close();
        return record;
    }

    CMapContainer* container_ = nullptr;
};

TEST_F(MapEditPick, ADraggedMarkerAsksOnLeavingCancelStaysNoDiscardsYesWritesTheRecord) {
    const LocationRecord before = Stored("NRTH001");
    {
        const auto map = RealMap();
        EditableMapPick dialog(images_.get());
        std::pair<double, double> dropped;
        int changedAfterCancel = 0;
        ScriptedUser user;
        user.SetPatienceMs(8000);
        EditAndDrag(user, "NRTH001", dropped);
        user.CancelActive().AnswerMessageBox(IDCANCEL);
        user.Then("the dialog stays", Check([&] { changedAfterCancel = Map()->Changed(); }));
        user.CancelActive().AnswerMessageBox(IDNO);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(changedAfterCancel, 1);
        ASSERT_EQ(user.MessageBoxes().size(), 2u);
        EXPECT_EQ(user.MessageBoxes()[0].text, "Save the changes?");
        EXPECT_EQ(user.MessageBoxes()[0].caption, "Map Changed");
        EXPECT_EQ(user.MessageBoxes()[0].buttons, std::vector<int>({IDYES, IDNO, IDCANCEL}));
    }
    const LocationRecord afterNo = Stored("NRTH001");
    EXPECT_EQ(std::memcmp(afterNo.data() + LocationRecord::kMapBlock, before.data() + LocationRecord::kMapBlock,
                          LocationRecord::kMapBlockSize),
              0);

    const auto map = RealMap();
    EditableMapPick dialog(images_.get());
    std::pair<double, double> dropped;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    EditAndDrag(user, "NRTH001", dropped);
    user.CancelActive().AnswerMessageBox(IDYES);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    const LocationRecord saved = Stored("NRTH001");
    // The map block holds where the marker was dropped: 60 and 40 client pixels at the map's
    // zoom from 52 N, 2 W.
    const double latitude = saved.Get<double>(LocationRecord::kMapBlock);
    const double longitude = saved.Get<double>(LocationRecord::kMapBlock + 8);
    EXPECT_DOUBLE_EQ(latitude, dropped.first);
    EXPECT_DOUBLE_EQ(longitude, dropped.second);
    EXPECT_LT(latitude, 52.0 * 3600);
    EXPECT_GT(longitude, -2.0 * 3600);
    EXPECT_EQ(saved.Byte(LocationRecord::kMapBlock + 16), 1);
    // The rest of the record is as it was.
    EXPECT_EQ(std::memcmp(saved.data(), before.data(), LocationRecord::kMapBlock), 0);
    EXPECT_EQ(saved.Name(), CString("Alpha"));
}

TEST_F(MapEditPick, ASaveThatFailsKeepsTheDialogOpenAndTheChangesMarked) {
    const auto map = RealMap();
    EditableMapPick dialog(images_.get());
    std::pair<double, double> dropped;
    int stillOpen = 0, changed = 0, markerChanged = 0;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    EditAndDrag(user, "NRTH001", dropped);
    user.Then("the location goes from the database", Check([&] {
                  LocationDatabase locations;
                  locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
                  EXPECT_EQ(locations.Records().Delete("NRTH001"), kDatabaseOk);
                  locations.Close();
              }));
    user.CancelActive().AnswerMessageBox(IDYES);
    user.Then("the dialog is still open", Check([&] {
                  stillOpen = dialog.m_hWnd && ::IsWindowVisible(dialog.m_hWnd) ? 1 : 0;
                  changed = Map()->Changed();
                  markerChanged = Map()->FindMarker("NRTH001")->changed;
              }));
    user.CancelActive().AnswerMessageBox(IDNO);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(stillOpen, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(markerChanged, 1);
}

TEST_F(MapEditPick, ALocationIsPlacedThroughTheNestedPickAndPlacingItAgainMovesItsMarker) {
    const auto map = RealMap();
    EditableMapPick dialog(images_.get());
    std::vector<std::pair<double, double>> places;
    size_t markers = 0;
    const POINT spots[] = {{60, 200}, {300, 80}};
    ScriptedUser user;
    user.SetPatienceMs(8000);
    user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(mapcmd::kEditMode);
    for (const POINT spot : spots) {
        user.MapRightClick(spot).ChooseMenuEntry(mapcmd::kPlaceLocation);
        user.ChooseListRowByText("NRTH003", IDC_PICK_LIST).Click(IDOK);
        user.Then("note the marker", Check([&] {
                      const MapMarker* marker = Map()->FindMarker("NRTH003");
                      ASSERT_NE(marker, nullptr);
                      places.emplace_back(marker->LatitudeSeconds(), marker->LongitudeSeconds());
                      markers = Map()->Markers().size();
                      const mapmath::LatLon at =
                          Map()->PixelToLonLat(places.size() == 1 ? 60 : 300, places.size() == 1 ? 200 : 80);
                      EXPECT_DOUBLE_EQ(marker->LatitudeSeconds(), (at.latitude90 - 90) * 3600);
                      EXPECT_DOUBLE_EQ(marker->LongitudeSeconds(), (at.longitude180 - 180) * 3600);
                  }));
    }
    // The nested pick ended with Cancel places nothing more.
    user.MapRightClick(POINT{200, 150}).ChooseMenuEntry(mapcmd::kPlaceLocation);
    user.CancelActive();
    user.CancelActive().AnswerMessageBox(IDNO);
    dialog.DoModal();
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(markers, 3u);  // Alpha, Bravo and the placed Charlie: one marker for Charlie
    EXPECT_NE(places[0], places[1]);
    ASSERT_GE(user.Dialogs().size(), 3u);
    EXPECT_EQ(user.Dialogs()[1].caption, "Place a Location");
}

// Whether the map may be edited, for every switch of the dialog and the user's right 1/2.
TEST_F(MapEditPick, OneTestGatesEveryMapEdit) {
    struct Case {
        int mapEditable, editing, readOnly, right;
        bool allowed;
    };
    const Case cases[] = {
        {1, 1, 0, 1, true},  {0, 1, 0, 1, false}, {1, 0, 0, 1, false},
        {1, 1, 1, 1, false}, {1, 1, 0, 0, false}, {1, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        EditableMapPick dialog(images_.get());
        dialog.m_bMapEditable = c.mapEditable;
        dialog.m_bEditing = c.editing;
        dialog.m_bReadOnly = c.readOnly;
        std::vector<uint8_t> rights(12000, 1);
        rights[1 * 1000 + 2] = static_cast<uint8_t>(c.right);
        BeginExportCall(rights.data(), nullptr);
        const bool allowed = dialog.MayEditMap();
        EndExportCall();
        SetCurrentWordTable(&words_.Table());
        EXPECT_EQ(allowed, c.allowed) << c.mapEditable << c.editing << c.readOnly << c.right;
    }

    // A read-only database: the Tools button offers nothing and a right-click only the
    // coordinates, so no edit can start.
    const auto map = RealMap();
    EditableMapPick dialog(images_.get());
    size_t rightClickEntries = 0;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    user.Then("make the database read-only", Check([&] { dialog.m_bReadOnly = 1; }));
    user.Click(IDC_PICK_TOOLS);
    user.Then("no popup opened", [&](HWND active) {
        if (ScriptedUser::IsMenu(active)) return user.NotYet("a popup is open");
        return true;
    });
    user.WaitMs(300);
    user.MapRightClick(POINT{60, 200});
    user.Then("read the popup", [&](HWND active) {
        if (!ScriptedUser::IsMenu(active)) return user.NotYet("no popup yet");
        return true;
    });
    user.CancelActive();
    user.Then("note the popup", Check([&] { rightClickEntries = user.Menus().back().entries.size(); }));
    user.CancelActive();
    dialog.DoModal();
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    ASSERT_EQ(user.Menus().size(), 1u);  // the right-click's popup only
    EXPECT_EQ(rightClickEntries, 4u);
}

}  // namespace
