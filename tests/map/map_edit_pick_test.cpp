// Map editing end to end in a pick dialog whose map may be edited, driven by the scripted
// user: a dragged marker and the question on leaving (Cancel stays, No discards, Yes writes the
// location record's map block), a save that fails keeps the dialog open, a location placed
// through the nested pick (and placed again, the same marker moves), and the one test that
// gates every edit (editing, a read-only database, the user's right 1/2). The configuration
// dialog sets the calibration corners of a new map through the build's stand-in location-setup
// library and saves them into the map file. A drag answered No when another map opens (by a
// link, the chooser, Up or Show on Map), or when that map then cannot be opened, is not written
// by a later save; one kept through a rebuild of the tree (another tab, a new location) is
// written by Yes on leaving.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>

#include "map/kel_map.h"
#include "map/map_commands.h"
#include "map/map_container.h"
#include "map/last_map.h"
#include "pick/dialog/pick_messages.h"
#include "pick/actions/sibling_library.h"
#include "pick/dialog/view_mode.h"
#include "pick/entry/call_state.h"
#include "pick/variants/pick_configuration_dlg.h"
#include "pick/variants/pick_location_dlg.h"
#include "testing/pe_exports.h"
#include "tests/map/map_test_support.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/support/standin_folder.h"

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
            const MapMarker* marker = map->FindMarker(id);
            const MapPlacement* placement = nullptr;
            for (const MapPlacement& p : map->Placements()) {
                if (p.marker == marker) placement = &p;
            }
            if (!placement) {
                ADD_FAILURE() << "no placement of " << id;
                return true;
            }
            // The location's client point: its marker is drawn 8 pixels left of and above it.
            const POINT location{placement->drawX + 8 - map->GetScrollPos(SB_HORZ),
                                 placement->drawY + 8 - map->GetScrollPos(SB_VERT)};
            map->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
            for (const POINT p : {from, to}) map->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            map->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
            // The location moved as far as the mouse, converted as the map converts a pixel to
            // latitude and longitude, in seconds of arc.
            const mapmath::LatLon at = map->PixelToLonLat(location.x + 60, location.y + 40);
            dropped = {(at.latitude90 - 90) * 3600, (at.longitude180 - 180) * 3600};
            EXPECT_DOUBLE_EQ(marker->LatitudeSeconds(), dropped.first);
            EXPECT_DOUBLE_EQ(marker->LongitudeSeconds(), dropped.second);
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
    user.CancelActive().AnswerMessageBox(IDYES).AnswerMessageBox(IDOK);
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
    // The failed save said which location kept its unsaved position; the map file itself was
    // written.
    ASSERT_GE(user.MessageBoxes().size(), 2u);
    const std::string& failure = user.MessageBoxes()[1].text;
    EXPECT_NE(failure.find("could not be saved: NRTH001"), std::string::npos) << failure;
    EXPECT_TRUE(failure.ends_with("\n\nTHE LOCATION POSITIONS WERE NOT SAVED")) << failure;
    EXPECT_EQ(failure.find("could not be written"), std::string::npos) << failure;
}

// Reload (5060) with a moved marker asks first: Cancel keeps the move, No reloads the markers
// from the database (the move is gone, the map stays changed), Yes saves the map and the
// moved marker first, so the reloaded marker stands where it was dropped.
TEST_F(MapEditPick, ReloadWithAMovedMarkerAsksCancelKeepsNoDiscardsYesSavesFirst) {
    words_.With(2073, "Reload Markers").With(2074, "Otherwise the changes are lost.");
    const std::pair<double, double> stored{52.0 * 3600, -2.0 * 3600};
    struct Case {
        int answer;
        bool keepsTheMove;
        int changedAfter;
    };
    const Case cases[] = {{IDCANCEL, true, 1}, {IDNO, false, 1}, {IDYES, true, 0}};
    for (const Case& c : cases) {
        const auto map = RealMap();
        EditableMapPick dialog(images_.get());
        std::pair<double, double> dropped, after;
        int changedAfter = -1;
        ScriptedUser user;
        user.SetPatienceMs(8000);
        EditAndDrag(user, "NRTH001", dropped);
        user.MapRightClick(POINT{30, 250}).ChooseMenuEntry(mapcmd::kReload).AnswerMessageBox(c.answer);
        user.Then("note the marker", Check([&] {
                      const MapMarker* marker = Map()->FindMarker("NRTH001");
                      ASSERT_NE(marker, nullptr);
                      after = {marker->LatitudeSeconds(), marker->LongitudeSeconds()};
                      changedAfter = Map()->Changed();
                  }));
        user.CancelActive();
        if (c.changedAfter) user.AnswerMessageBox(IDNO);  // leaving asks about the changes
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done()) << c.answer;
        ASSERT_GE(user.MessageBoxes().size(), 1u) << c.answer;
        const testkit::ShownMessageBox& question = user.MessageBoxes()[0];
        EXPECT_EQ(question.text, "Save the changes?\nOtherwise the changes are lost.") << c.answer;
        EXPECT_EQ(question.caption, "Map Changed") << c.answer;
        EXPECT_EQ(question.buttons, std::vector<int>({IDYES, IDNO, IDCANCEL})) << c.answer;
        EXPECT_EQ(question.icon, testkit::BoxIcon::Question) << c.answer;
        EXPECT_EQ(after, c.keepsTheMove ? dropped : stored) << c.answer;
        EXPECT_NE(dropped, stored) << c.answer;
        EXPECT_EQ(changedAfter, c.changedAfter) << c.answer;
        // Only Yes wrote the record.
        const LocationRecord now = Stored("NRTH001");
        const std::pair<double, double> inRecord{now.Get<double>(LocationRecord::kLatitude),
                                                 now.Get<double>(LocationRecord::kLongitude)};
        EXPECT_EQ(inRecord, c.answer == IDYES ? dropped : stored) << c.answer;
    }
}

// Without changes Reload asks nothing and reads the markers afresh from the database.
TEST_F(MapEditPick, ReloadWithoutChangesReadsTheMarkersAfresh) {
    words_.With(2073, "Reload Markers");
    const auto map = RealMap();
    EditableMapPick dialog(images_.get());
    double before = 0, after = 0;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    user.Then("another program moves Bravo", Check([&] {
                  before = Map()->FindMarker("NRTH002")->LatitudeSeconds();
                  LocationRecord record = Stored("NRTH002");
                  record.Put<double>(LocationRecord::kLatitude, 51.6 * 3600);
                  LocationDatabase locations;
                  locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
                  EXPECT_EQ(locations.WriteLocation(record, "NRTH002", "Bravo", true), kDatabaseOk);
                  locations.Close();
              }));
    user.MapRightClick(POINT{30, 250}).ChooseMenuEntry(mapcmd::kReload);
    user.Then("note Bravo", Check([&] { after = Map()->FindMarker("NRTH002")->LatitudeSeconds(); }));
    user.CancelActive();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_DOUBLE_EQ(before, 51.75 * 3600);
    EXPECT_DOUBLE_EQ(after, 51.6 * 3600);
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

// A second map north of Coast, linked from Coast's picture, with a location of its own.
class MapSwitchPick : public MapEditPick {
protected:
    void SetUp() override {
        MapEditPick::SetUp();
        words_.With(2022, "Save Map");
        words_.With(2057, "Show on Map");
        const std::string maps = Dir() + "\\maps";
        ASSERT_TRUE(testkit::WriteFileBytes(maps + "\\inland.bmp", maptest::BmpBytes(200, 150, RGB(200, 180, 120))));
        ASSERT_EQ(WriteMapFile((maps + "\\inland.map").c_str(),
                               maptest::CornerCalibration(200, 150, -2.5, 54.5, -1.5, 53.5), {}, "inland.bmp"),
                  1);
        ASSERT_EQ(
            WriteMapFile((maps + "\\coast.map").c_str(), maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5),
                         std::vector<MapLinkEntry>{{kPlusLink, "inland.map", 350, 50}}, "coast.bmp"),
            1);
        LocationDatabase locations;
        locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        const LocationRecord delta = maptest::Located("NRTH004", "Delta", 54.0, -2.0, 49);
        ASSERT_EQ(locations.WriteLocation(delta, "NRTH004", "Delta", false), kDatabaseOk);
        locations.Close();
    }
    bool OnMap(const char* name) const {
        const CString path = Map()->MapPath();
        const int length = static_cast<int>(std::strlen(name));
        return path.GetLength() >= length && path.Right(length).CompareNoCase(name) == 0;
    }
    // Whether the location's marker is unchanged and where `record` places it.
    bool MarkerAsStored(const char* id, const LocationRecord& record) const {
        const MapMarker* marker = Map()->FindMarker(id);
        return marker && marker->changed == 0 &&
               std::memcmp(marker->position.data(), record.data() + LocationRecord::kMapBlock,
                           LocationRecord::kMapBlockSize) == 0;
    }
    // Double-clicks the first link on the picture.
    void OpenFirstPictureLink(ScriptedUser& user) {
        user.MapDoubleClick([this] {
            Map()->UpdateWindow();
            const MapLink& link = Map()->MapLinks().front();
            return POINT{link.drawX + 8 - Map()->GetScrollPos(SB_HORZ), link.drawY + 8 - Map()->GetScrollPos(SB_VERT)};
        });
    }
};

// Whichever way another map is opened, No to the question leaves the dragged marker behind:
// it is back where its record puts it, and Save Map on the other map writes nothing into the
// record.
TEST_F(MapSwitchPick, NoWhenAnotherMapOpensDiscardsTheDragAndALaterSaveLeavesTheRecord) {
    struct Way {
        const char* what;
        std::function<void(ScriptedUser&)> before;  // before the drag
        std::function<void(ScriptedUser&)> open;
    };
    const Way ways[] = {
        {"a link on the picture", nullptr, [this](ScriptedUser& user) { OpenFirstPictureLink(user); }},
        {"the map chooser", nullptr, [](ScriptedUser& user) { user.ChooseComboEntry(IDC_PICK_MAP_CHOOSER, "INLAND"); }},
        {"Up",
         [](ScriptedUser& user) {
             user.ChooseComboEntry(IDC_PICK_MAP_CHOOSER, "INLAND").ChooseComboEntry(IDC_PICK_MAP_CHOOSER, "COAST");
         },
         [](ScriptedUser& user) { user.Click(IDC_PICK_UP); }},
        {"Show on Map", nullptr,
         [](ScriptedUser& user) {
             // The list shows the four locations in ID order; Delta is the last.
             user.Click(IDC_PICK_VIEWS).ChooseMenuEntry(pick_cmd::kDetailsView);
             user.ChooseListRowByText("NRTH004", IDC_PICK_LIST).RightClickListRow(3, IDC_PICK_LIST);
             user.ChooseMenuEntry(pick_cmd::kShowLocationOnMap);
         }},
    };
    const LocationRecord before = Stored("NRTH001");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        GetLastMap() = LastMap{};  // each dialog opens on Coast
        const auto map = RealMap();
        EditableMapPick dialog(images_.get());
        std::pair<double, double> dropped;
        bool movedBeforeNo = false, onInland = false, markerBack = false;
        int changedAfterSave = -1;
        ScriptedUser user;
        user.SetPatienceMs(8000);
        if (way.before) way.before(user);
        EditAndDrag(user, "NRTH001", dropped);
        user.Then("the drag is marked", Check([&] { movedBeforeNo = Map()->FindMarker("NRTH001")->changed == 1; }));
        way.open(user);
        user.AnswerMessageBox(IDNO);
        user.Then("the other map is open", Check([&] {
                      onInland = OnMap("inland.map");
                      markerBack = MarkerAsStored("NRTH001", before);
                  }));
        user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(mapcmd::kSaveMap);
        user.Then("saved", Check([&] { changedAfterSave = Map()->Changed(); }));
        user.CancelActive();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        EXPECT_TRUE(movedBeforeNo);
        EXPECT_TRUE(onInland);
        EXPECT_TRUE(markerBack);
        EXPECT_EQ(changedAfterSave, 0);
        ASSERT_EQ(user.MessageBoxes().size(), 1u);  // the question of the switch only
        EXPECT_EQ(user.MessageBoxes()[0].text, "Save the changes?");
        const LocationRecord after = Stored("NRTH001");
        EXPECT_EQ(std::memcmp(after.data(), before.data(), LocationRecord::kSize), 0);
    }
}

// No to the question when the other map then cannot be opened (its files went after the dialog
// opened): the drag is gone at once and Coast stays; neither Save Map nor leaving (which asks
// nothing more) writes the record.
TEST_F(MapSwitchPick, NoWhenTheOtherMapCannotOpenDiscardsTheDragAndNothingWritesIt) {
    struct Way {
        const char* what;
        std::function<void(ScriptedUser&)> open;
        bool saveMap;  // Save Map before leaving
    };
    const Way ways[] = {
        {"a link on the picture, then Save Map", [this](ScriptedUser& user) { OpenFirstPictureLink(user); }, true},
        {"the map chooser, then leaving",
         [](ScriptedUser& user) { user.ChooseComboEntry(IDC_PICK_MAP_CHOOSER, "INLAND"); }, false},
    };
    const LocationRecord before = Stored("NRTH001");
    const std::string maps = Dir() + "\\maps";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(testkit::WriteFileBytes(maps + "\\inland.bmp", maptest::BmpBytes(200, 150, RGB(200, 180, 120))));
        ASSERT_EQ(WriteMapFile((maps + "\\inland.map").c_str(),
                               maptest::CornerCalibration(200, 150, -2.5, 54.5, -1.5, 53.5), {}, "inland.bmp"),
                  1);
        GetLastMap() = LastMap{};
        const auto map = RealMap();
        EditableMapPick dialog(images_.get());
        std::pair<double, double> dropped;
        bool moved = false, onCoast = false, markerBack = false;
        int changedAfterNo = -1, changedAfterSave = -1;
        ScriptedUser user;
        user.SetPatienceMs(8000);
        EditAndDrag(user, "NRTH001", dropped);
        user.Then("Inland's files go", Check([&] {
                      moved = Map()->FindMarker("NRTH001")->changed == 1;
                      EXPECT_TRUE(DeleteFileA((maps + "\\inland.map").c_str()));
                      EXPECT_TRUE(DeleteFileA((maps + "\\inland.bmp").c_str()));
                  }));
        way.open(user);
        user.AnswerMessageBox(IDNO);
        user.Then("Coast stays without the drag", Check([&] {
                      onCoast = OnMap("coast.map");
                      changedAfterNo = Map()->Changed();
                      markerBack = MarkerAsStored("NRTH001", before);
                  }));
        if (way.saveMap) {
            user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(mapcmd::kSaveMap);
            user.Then("saved", Check([&] { changedAfterSave = Map()->Changed(); }));
        }
        user.CancelActive();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        EXPECT_TRUE(moved);
        EXPECT_TRUE(onCoast);
        EXPECT_TRUE(markerBack);
        EXPECT_EQ(changedAfterNo, 0);
        EXPECT_EQ(changedAfterSave, way.saveMap ? 0 : -1);
        ASSERT_EQ(user.MessageBoxes().size(), 1u);  // the question of the switch only
        EXPECT_EQ(user.MessageBoxes()[0].text, "Save the changes?");
        const LocationRecord after = Stored("NRTH001");
        EXPECT_EQ(std::memcmp(after.data(), before.data(), LocationRecord::kSize), 0);
    }
}

// The configuration dialog with the build's stand-in location-setup library: a rebuild of the
// tree after a marker was dragged and a location placed keeps both, and leaving with Yes writes
// them into their records.
class MapRebuildPick : public MapEditPick {
protected:
    void SetUp() override {
        MapEditPick::SetUp();
        standIn_ = std::make_unique<StandInFolder>(Dir() + "\\siblings");
        ASSERT_TRUE(standIn_->Made());
        for (const auto& [key, value] : {std::pair{"result", "1"}, std::pair{"code", "NRTH009"},
                                         std::pair{"name", "India"}, std::pair{"apply", "1"}}) {
            ASSERT_TRUE(standIn_->Configure("KestrinDLLCreateNewLocation", key, value));
        }
    }
    void TearDown() override {
        standIn_.reset();
        MapEditPick::TearDown();
    }

    std::unique_ptr<StandInFolder> standIn_;
    ScopedSiblingFolders folders_{{testkit::BuildPathInWine(DORVANE_SIBLINGS_DIR)}};
};

TEST_F(MapRebuildPick, ARebuildKeepsTheUnsavedMarkersAndLeavingWithYesWritesThem) {
    struct Rebuild {
        const char* what;
        std::function<void(ScriptedUser&)> run;
        std::function<void(CPickConfigurationDlg&)> check;  // that the tree was rebuilt
    };
    const Rebuild rebuilds[] = {
        {"the data tab", [](ScriptedUser& user) { user.PickTab(3, IDC_PICK_TABS); },
         [](CPickConfigurationDlg& dialog) { EXPECT_EQ(dialog.m_nMode, view_mode::kLocationsDataSets); }},
        {"a new location", [](ScriptedUser& user) { user.SendCommand(pick_cmd::kNewLocationInGroup); },
         [](CPickConfigurationDlg& dialog) {
             const std::vector<std::string> lines = picktest::TreeLines(dialog.m_Tree, false);
             EXPECT_NE(std::find(lines.begin(), lines.end(), "    NRTH009  :  India"), lines.end());
         }},
    };
    const LocationRecord alphaBefore = Stored("NRTH001");
    for (const Rebuild& rebuild : rebuilds) {
        SCOPED_TRACE(rebuild.what);
        const auto map = RealMap();
        CPickConfigurationDlg dialog(images_.get(), nullptr, view_mode::kLocations, 1, 1, 1, 1);
        std::pair<double, double> dropped;
        std::pair<double, double> placed;
        int alphaKept = 0, charlieKept = 0;
        ScriptedUser user;
        user.SetPatienceMs(8000);
        EditAndDrag(user, "NRTH001", dropped);
        user.MapRightClick(POINT{60, 200}).ChooseMenuEntry(mapcmd::kPlaceLocation);
        user.ChooseListRowByText("NRTH003", IDC_PICK_LIST).Click(IDOK);
        user.Then("note the placed marker", Check([&] {
                      const MapMarker* marker = Map()->FindMarker("NRTH003");
                      ASSERT_NE(marker, nullptr);
                      placed = {marker->LatitudeSeconds(), marker->LongitudeSeconds()};
                  }));
        rebuild.run(user);
        user.Then("the tree was rebuilt", Check([&] {
                      rebuild.check(dialog);
                      const MapMarker* alpha = Map()->FindMarker("NRTH001");
                      const MapMarker* charlie = Map()->FindMarker("NRTH003");
                      alphaKept = alpha && alpha->changed && alpha->LatitudeSeconds() == dropped.first;
                      charlieKept = charlie && charlie->changed && charlie->LongitudeSeconds() == placed.second;
                  }));
        user.CancelActive().AnswerMessageBox(IDYES);
        EXPECT_EQ(user.RunModal(dialog), IDCANCEL);
        ExpectNoFailures(user);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(alphaKept, 1);
        EXPECT_EQ(charlieKept, 1);
        ASSERT_EQ(user.MessageBoxes().size(), 1u);
        EXPECT_EQ(user.MessageBoxes()[0].answer, IDYES);

        const LocationRecord alpha = Stored("NRTH001");
        EXPECT_DOUBLE_EQ(alpha.Get<double>(LocationRecord::kMapBlock), dropped.first);
        EXPECT_DOUBLE_EQ(alpha.Get<double>(LocationRecord::kMapBlock + 8), dropped.second);
        EXPECT_EQ(std::memcmp(alpha.data(), alphaBefore.data(), LocationRecord::kMapBlock), 0);
        const LocationRecord charlie = Stored("NRTH003");
        EXPECT_DOUBLE_EQ(charlie.Get<double>(LocationRecord::kMapBlock), placed.first);
        EXPECT_DOUBLE_EQ(charlie.Get<double>(LocationRecord::kMapBlock + 8), placed.second);
        EXPECT_EQ(charlie.Byte(LocationRecord::kMapBlock + 16), 1);

        // The next case starts from the records as they were.
        LocationDatabase locations;
        locations.OpenPlain(Dir().c_str(), kLocationDatabaseName);
        LocationRecord hiddenCharlie = maptest::Located("NRTH003", "Charlie", 0.0, 0.0, 49);
        hiddenCharlie.SetByte(LocationRecord::kShownOnMap, 0);
        for (const LocationRecord* record : {&alphaBefore, static_cast<const LocationRecord*>(&hiddenCharlie)}) {
            EXPECT_EQ(locations.WriteLocation(*record, record->Id(), record->Name(), true), kDatabaseOk);
        }
        locations.Records().Delete("NRTH009");
        locations.Close();
    }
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

// The configuration dialog on a map picture without a map file, its corners confirmed by the
// build's stand-in location-setup library; what the library hands back is its configuration,
// which the test writes before each corner as a person would type the values.
class MapCalibrationPick : public MapEditPick {
protected:
    void SetUp() override {
        MapEditPick::SetUp();
        for (const auto& [number, text] : {std::pair{2022, "Save Map"}, std::pair{2032, "Corner 1"},
                                           std::pair{2033, "Corner 2"}, std::pair{2045, "Corners differ"}}) {
            words_.With(number, text);
        }
        ASSERT_TRUE(
            testkit::WriteFileBytes(Dir() + "\\maps\\blank.bmp", maptest::BmpBytes(400, 300, RGB(200, 200, 160))));
        SetText(HostSettings::kDefaultMap, "blank");
        standIn_ = std::make_unique<StandInFolder>(Dir() + "\\siblings");
        ASSERT_TRUE(standIn_->Made());
    }
    void TearDown() override {
        standIn_.reset();
        MapEditPick::TearDown();
    }

    // What the library does on its next call: result 0 cancels; otherwise it confirms the
    // corner at these degrees.
    void Library(int result, double longitude = 0, double latitude = 0) {
        for (const auto& [key, value] :
             {std::pair{"result", std::to_string(result)}, std::pair{"longitude", std::to_string(longitude * 3600)},
              std::pair{"latitude", std::to_string(latitude * 3600)}}) {
            EXPECT_TRUE(standIn_->Configure("KestrinDLLMapCalibration", key, value));
        }
    }

    std::unique_ptr<StandInFolder> standIn_;
    ScopedSiblingFolders folders_{{testkit::BuildPathInWine(DORVANE_SIBLINGS_DIR)}};
};

TEST_F(MapCalibrationPick, TwoCornersSetThroughTheLibraryCalibrateTheMapAndAreSavedRefusedOnesChangeNothing) {
    const auto map = RealMap();
    CPickConfigurationDlg dialog(images_.get(), nullptr, view_mode::kLocations, 1, 1, 1, 1);
    // Client points of the corners, taken in the map window as the dialog laid it out.
    POINT c1{}, c2{};
    HWND mapWindow = nullptr;
    int corner1AfterCancel = -1, changedAfterCancel = -1;
    size_t placedBefore = 99, placedAfter = 0;
    MapCalibration calibrated{};
    std::vector<std::string> refused;  // what went wrong in the refused cases
    int changedAfterSave = -1;
    ScriptedUser user;
    user.SetPatienceMs(8000);
    user.Then("take the corner points", Check([&] {
                  ASSERT_FALSE(Map()->Calibrated());
                  mapWindow = Map()->m_hWnd;
                  const CRect client = Map()->GetClientRect();
                  c1 = {client.Width() / 5, client.Height() / 5};
                  c2 = {client.Width() * 3 / 5, client.Height() * 3 / 5};
                  placedBefore = Map()->Placements().size();
              }));
    user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(mapcmd::kEditMode);

    // Cancelled in the library: the uncalibrated map offered -180 and -90 degrees.
    user.Then("the library cancels", Check([&] { Library(0); }));
    user.MapRightClick([&] { return c1; }).ChooseMenuEntry(mapcmd::kCorner1);
    user.Then("nothing was set", Check([&] {
                  corner1AfterCancel = Map()->Corner1Set();
                  changedAfterCancel = Map()->Changed();
              }));

    user.Then("the library confirms 53 N 3 W", Check([&] { Library(1, -3.0, 53.0); }));
    user.MapRightClick([&] { return c1; }).ChooseMenuEntry(mapcmd::kCorner1);
    user.Then("the library confirms 51 N 1 W", Check([&] { Library(1, -1.0, 51.0); }));
    user.MapRightClick([&] { return c2; }).ChooseMenuEntry(mapcmd::kCorner2);
    user.Then("note the calibration", Check([&] {
                  ASSERT_TRUE(Map()->Calibrated());
                  calibrated = Map()->Calibration();
                  placedAfter = Map()->Placements().size();
              }));

    // Refused: a pixel column or row shared with corner 2, corner 2's longitude, or cancelled.
    struct Refusal {
        const char* what;
        int result;
        double longitude, latitude;
        bool box;
        bool column2, row2;  // at corner 2's pixel column or row (else a little inside corner 1)
    };
    const Refusal refusals[] = {
        {"corner 2's pixel column", 1, -2.9, 52.9, true, true, false},
        {"corner 2's pixel row", 1, -2.9, 52.9, true, false, true},
        {"corner 2's longitude", 1, -1.0, 52.9, true, false, false},
        {"cancelled", 0, -2.9, 52.9, false, false, false},
    };
    for (const Refusal& refusal : refusals) {
        user.Then(std::string("the library answers for ") + refusal.what,
                  Check([&] { Library(refusal.result, refusal.longitude, refusal.latitude); }));
        user.MapRightClick([&] {
                return POINT{refusal.column2 ? c2.x : c1.x + 15, refusal.row2 ? c2.y : c1.y + 15};
            })
            .ChooseMenuEntry(mapcmd::kCorner1);
        if (refusal.box) user.AnswerMessageBox(IDOK);
        user.Then(std::string("unchanged after ") + refusal.what, Check([&] {
                      const MapCalibration& now = Map()->Calibration();
                      if (std::memcmp(&now, &calibrated, sizeof now) != 0 || !Map()->Calibrated()) {
                          refused.push_back(refusal.what);
                      }
                  }));
    }

    user.Click(IDC_PICK_TOOLS).ChooseMenuEntry(mapcmd::kSaveMap);
    user.Then("saved", Check([&] { changedAfterSave = Map()->Changed(); }));
    user.CancelActive();
    EXPECT_EQ(user.RunModal(dialog), IDCANCEL);
    ExpectNoFailures(user);
    EXPECT_TRUE(user.Done());

    EXPECT_EQ(corner1AfterCancel, 0);
    EXPECT_EQ(changedAfterCancel, 0);
    // Markers need a calibration: none before, Alpha and Bravo (52 N 2 W, 51.75 N 1.75 W) after.
    EXPECT_EQ(placedBefore, 0u);
    EXPECT_EQ(placedAfter, 2u);
    EXPECT_TRUE(refused.empty()) << refused.front();
    EXPECT_EQ(changedAfterSave, 0);

    // The library was called once per corner command, with the map window as its parent and
    // the pick dialog disabled meanwhile; the first call was offered the uncalibrated map's
    // -180 and -90 degrees in seconds of arc.
    const std::vector<std::string> calls = standIn_->Calls();
    ASSERT_EQ(calls.size(), 7u);
    char parent[64];
    std::snprintf(parent, sizeof parent, "KestrinDLLMapCalibration | parent=object window=0x%lX ",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(mapWindow)));
    for (const std::string& call : calls) {
        EXPECT_EQ(call.rfind(parent, 0), 0u) << call;
        EXPECT_NE(call.find(" mode=1 "), std::string::npos) << call;
        EXPECT_NE(call.find("dialogs=disabled"), std::string::npos) << call;
    }
    EXPECT_NE(calls[0].find(" longitude=-648000.000000 latitude=-324000.000000 "), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("result=0"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("out longitude=-10800.000000 latitude=190800.000000 | result=1"), std::string::npos)
        << calls[1];

    // Corner 1 at 53 N 3 W, corner 2 at 51 N 1 W (stored + 180 and + 90), the edges extended
    // from them to the picture's sides.
    const double perX = 2.0 / (calibrated.corner2X - calibrated.corner1X);
    const double perY = -2.0 / (calibrated.corner2Y - calibrated.corner1Y);
    EXPECT_DOUBLE_EQ(calibrated.corner1Lon, 177.0);
    EXPECT_DOUBLE_EQ(calibrated.corner1Lat, 143.0);
    EXPECT_DOUBLE_EQ(calibrated.corner2Lon, 179.0);
    EXPECT_DOUBLE_EQ(calibrated.corner2Lat, 141.0);
    EXPECT_NEAR(calibrated.edges.left, 177.0 - calibrated.corner1X * perX, 1e-9);
    EXPECT_NEAR(calibrated.edges.right, 177.0 + (400 - calibrated.corner1X) * perX, 1e-9);
    EXPECT_NEAR(calibrated.edges.top, 143.0 - calibrated.corner1Y * perY, 1e-9);
    EXPECT_NEAR(calibrated.edges.bottom, 143.0 + (300 - calibrated.corner1Y) * perY, 1e-9);
    // The corners lie where they were set: a fifth and three fifths of the way across.
    EXPECT_LT(calibrated.corner1X, calibrated.corner2X);
    EXPECT_LT(calibrated.corner1Y, calibrated.corner2Y);

    // The map file made for the picture holds the calibration, no links and the picture.
    const MapFileContents saved = ReadMapFile((Dir() + "\\maps\\blank.map").c_str());
    ASSERT_TRUE(saved.found);
    ASSERT_TRUE(saved.calibration.has_value());
    EXPECT_EQ(std::memcmp(&*saved.calibration, &calibrated, sizeof calibrated), 0);
    EXPECT_TRUE(std::all_of(saved.links.begin(), saved.links.end(), [](uint8_t b) { return b == 0; }));
    ASSERT_TRUE(saved.picturePath.has_value());
    EXPECT_NE(saved.picturePath->find("blank.bmp"), std::string::npos) << *saved.picturePath;

    // Opened again, the map reads the corners back and places the markers.
    const auto mapAgain = RealMap();
    CPickConfigurationDlg again(images_.get(), nullptr, view_mode::kLocations, 1, 1, 1, 1);
    MapCalibration reread{};
    size_t placedAgain = 0;
    ScriptedUser reopen;
    reopen.Then("note the map", Check([&] {
                    ASSERT_TRUE(Map()->Calibrated());
                    reread = Map()->Calibration();
                    placedAgain = Map()->Placements().size();
                }));
    reopen.CancelActive();
    EXPECT_EQ(reopen.RunModal(again), IDCANCEL);
    ExpectNoFailures(reopen);
    EXPECT_TRUE(reopen.Done());
    EXPECT_EQ(std::memcmp(&reread, &calibrated, sizeof calibrated), 0);
    EXPECT_EQ(placedAgain, 2u);
}

}  // namespace
