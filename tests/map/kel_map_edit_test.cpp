// CKelMap's editing on a real window: the Tools and edit-mode popups as a person sees them,
// placing and moving markers, label positions, links and their limit, the two calibration
// corners through a stand-in of the library that confirms them, the map file as saved, and
// changes that are not saved: marker changes kept through a refill of the markers, every change
// thrown away by No when another map is asked for, whether or not it opens.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "map/map_commands.h"
#include "storage/recdb/byte_image.h"
#include "tests/map/map_file_builder.h"
#include "tests/map/map_test_support.h"
#include "tests/map/map_window_test.h"
#include "tests/support/words_for_test.h"
#include "testing/fake_clock.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder_test.h"

namespace {

using maptest::DialogStandIn;
using maptest::Located;
using testkit::ScriptedUser;
using testkit::ShownMenu;
using testkit::WriteFileBytes;

constexpr testwords::Word kWords[] = {
    {2021, "Edit Map"},       {2022, "Save Map"},       {2023, "Map Changed"},    {2024, "Save?"},
    {2025, "Hide Marker"},    {2027, "Delete Link"},    {2028, "Place Here"},     {2030, "Link Map"},
    {2031, "Link Picture"},   {2032, "Corner 1"},       {2033, "Corner 2"},       {2044, "Not calibrated"},
    {2045, "Corners differ"}, {2047, "Label Position"}, {2048, "Above"},          {2049, "Below"},
    {2050, "Left"},           {2051, "Right"},          {2073, "Reload Markers"},
};

// The library's stand-in: records what it was offered and confirms the values it is given.
struct CornerLibrary {
    int calls = 0;
    int answer = 1;
    double offeredLongitude = 0, offeredLatitude = 0;
    double longitude = 0, latitude = 0;  // seconds of arc handed back
    int operator()(CWnd*, double* lon, double* lat) {
        ++calls;
        offeredLongitude = *lon;
        offeredLatitude = *lat;
        if (answer) {
            *lon = longitude;
            *lat = latitude;
        }
        return answer;
    }
};

class KelMapEditTest : public maptest::MapWindowTest {
protected:
    void SetUp() override {
        MapWindowTest::SetUp();
        words_.With(kWords);
        ASSERT_TRUE(WriteFileBytes(maps_ + "\\coast.bmp", maptest::BmpBytes(400, 300, RGB(40, 90, 40))));
        ASSERT_TRUE(WriteFileBytes(maps_ + "\\blank.bmp", maptest::BmpBytes(400, 300, RGB(40, 90, 40))));
        ASSERT_EQ(
            WriteMapFile((maps_ + "\\coast.map").c_str(), maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5),
                         std::vector<MapLinkEntry>{{kPlusLink, "inland.map", 350, 50}}, "coast.bmp"),
            1);
        ASSERT_NO_FATAL_FAILURE(MakeMap());
        map_->SetEditable(1);
        map_->SetCornerConfirm([this](CWnd* w, double* lon, double* lat) { return library_(w, lon, lat); });
        map_->ClearMarkers();
        map_->AddLocationMarker(Located("NTH0001", "Middle", 52.0, -2.0));
        ASSERT_EQ(map_->LoadMap("coast"), 1);
        map_->SetEditMode(1);
    }

    // Right-clicks the map at a client point and chooses the entry (0: closes the popup);
    // the popup as shown.
    ShownMenu Popup(POINT at, UINT choose, std::function<void(ScriptedUser&)> more = nullptr) {
        ScriptedUser user;
        if (choose) {
            user.ChooseMenuEntry(choose);
        } else {
            user.CancelActive();
        }
        if (more) more(user);
        ScriptedUser::PostClick(map_->m_hWnd, at, WM_RBUTTONDOWN);
        EXPECT_TRUE(maptest::PumpUntil([&] { return user.Done(); }));
        maptest::PumpFor(50);
        EXPECT_TRUE(user.Failures().empty());
        EXPECT_EQ(user.Menus().size(), 1u);
        boxes_ = user.MessageBoxes();
        return user.Menus().empty() ? ShownMenu{} : user.Menus().front();
    }
    // The client point of a marker's icon.
    POINT MarkerPoint(const char* id) {
        map_->Invalidate(FALSE);
        map_->UpdateWindow();
        for (const MapPlacement& p : map_->Placements()) {
            if (p.marker->id == id) {
                const mapmath::Point icon = mapmath::LayoutCallout({p.drawX, p.drawY}, p.marker->LabelPosition()).icon;
                return {icon.x + 8 - map_->GetScrollPos(SB_HORZ), icon.y + 8 - map_->GetScrollPos(SB_VERT)};
            }
        }
        ADD_FAILURE() << "no marker " << id;
        return {-1, -1};
    }
    static std::vector<std::string> Texts(const std::vector<testkit::ShownMenuEntry>& entries) {
        std::vector<std::string> texts;
        for (const auto& e : entries) texts.push_back(e.separator ? "-" : e.text);
        return texts;
    }

    testwords::WordsForTest words_;
    CornerLibrary library_;
    std::vector<testkit::ShownMessageBox> boxes_;
    // Retried opens of files that cannot be opened give up at once.
    testkit::FakeClock clock_;
    ScopedClock scopedClock_{clock_};
};

TEST_F(KelMapEditTest, TheToolsPopupOffersEditModeAndSavingOnlyOnAnEditableMap) {
    map_->SetEditMode(0);
    const RECT button{100, 100, 180, 124};
    ScriptedUser user;
    user.ChooseMenuEntry(mapcmd::kEditMode);  // edit mode on
    user.CancelActive();                      // the second popup, in edit mode
    map_->ShowToolsMenu(&button);
    maptest::PumpFor(50);  // the chosen command comes as a message
    EXPECT_EQ(map_->EditMode(), 1);
    EXPECT_EQ(bars_[0]->Links().size(), 0u);
    map_->ShowToolsMenu(nullptr);
    EXPECT_TRUE(user.Done());
    ASSERT_EQ(user.Menus().size(), 2u);
    EXPECT_EQ(Texts(user.Menus()[0].entries), std::vector<std::string>({"Edit Map"}));
    EXPECT_FALSE(user.Menus()[0].entries[0].checked);
    EXPECT_EQ(Texts(user.Menus()[1].entries), std::vector<std::string>({"Edit Map", "Save Map"}));
    EXPECT_TRUE(user.Menus()[1].entries[0].checked);

    // Not editable, or editable but the dialog says no: no popup, and the commands do nothing.
    for (const bool flag : {false, true}) {
        map_->SetEditable(flag ? 1 : 0);
        map_->SetEditGate([] { return false; });
        ScriptedUser none;
        map_->ShowToolsMenu(&button);
        EXPECT_TRUE(none.Menus().empty());
        map_->SendMessage(WM_COMMAND, mapcmd::kEditMode, 0);
        EXPECT_EQ(map_->EditMode(), 1);
        EXPECT_FALSE(map_->CanEdit());
    }
}

TEST_F(KelMapEditTest, TheEditPopupOnAnEmptySpotAMarkerAndALink) {
    const ShownMenu empty = Popup({40, 250}, 0);
    const std::vector<std::string> texts = Texts(empty.entries);
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()),
              std::vector<std::string>({"-", "Reload Markers", "-", "Place Here", "Link Map", "Link Picture", "-",
                                        "Corner 1", "Corner 2", "Save Map"}));
    ASSERT_EQ(empty.entries.size(), 12u);
    EXPECT_EQ(empty.entries[0].text.rfind("Lat: ", 0), 0u);
    EXPECT_EQ(empty.entries[5].id, mapcmd::kPlaceLocation);
    EXPECT_FALSE(empty.entries[5].grayed);  // calibrated
    EXPECT_TRUE(empty.entries[9].checked && empty.entries[10].checked);
    EXPECT_EQ(empty.entries[11].id, mapcmd::kSaveMap);

    // A marker: the label positions read Above, Below, Left, Right; position 2 is checked.
    MapMarker* marker = map_->FindMarker("nth0001");  // case does not matter
    ASSERT_NE(marker, nullptr);
    marker->position[17] = 2;
    const ShownMenu onMarker = Popup(MarkerPoint("NTH0001"), mapcmd::kLabelRight);
    ASSERT_EQ(onMarker.entries.size(), 8u);
    EXPECT_EQ(onMarker.entries[5].text, "Label Position");
    EXPECT_EQ(Texts(onMarker.entries[5].submenu), std::vector<std::string>({"Above", "Below", "Left", "Right"}));
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_EQ(onMarker.entries[5].submenu[i].id, mapcmd::kLabelAbove + i);
        EXPECT_EQ(onMarker.entries[5].submenu[i].checked, i == 2);
    }
    EXPECT_EQ(onMarker.entries[7].id, mapcmd::kHideMarker);
    EXPECT_EQ(marker->LabelPosition(), 3);
    EXPECT_EQ(marker->changed, 1);
    EXPECT_EQ(map_->Changed(), 1);

    // Hiding the marker takes it off the map.
    Popup(MarkerPoint("NTH0001"), mapcmd::kHideMarker);
    EXPECT_EQ(marker->Shown(), 0);
    EXPECT_TRUE(map_->Placements().empty());

    // The link: only Delete Link, which removes it.
    map_->UpdateWindow();
    const MapLink& link = map_->MapLinks().front();
    const POINT linkPoint{link.drawX + 8 - map_->GetScrollPos(SB_HORZ), link.drawY + 8 - map_->GetScrollPos(SB_VERT)};
    const ShownMenu onLink = Popup(linkPoint, mapcmd::kDeleteLink);
    ASSERT_EQ(onLink.entries.size(), 6u);
    EXPECT_EQ(onLink.entries[5].text, "Delete Link");
    EXPECT_TRUE(map_->MapLinks().empty());
}

TEST_F(KelMapEditTest, OutsideEditModeOrWithoutCalibrationTheEditEntriesChange) {
    map_->SetEditMode(0);
    EXPECT_EQ(Popup({40, 250}, 0).entries.size(), 4u);  // the coordinates and the reload only

    map_->SetEditMode(1);
    ASSERT_EQ(WriteMapFile((maps_ + "\\blank.map").c_str(), MapCalibration{}, {}, "blank.bmp"), 1);
    ASSERT_EQ(map_->LoadMap("blank"), 1);
    const ShownMenu menu = Popup({40, 250}, 0);
    ASSERT_EQ(menu.entries.size(), 11u);
    EXPECT_EQ(menu.entries[0].text, "Not calibrated");
    EXPECT_EQ(menu.entries[4].id, mapcmd::kPlaceLocation);
    EXPECT_TRUE(menu.entries[4].grayed);
    EXPECT_FALSE(menu.entries[8].checked || menu.entries[9].checked);
}

TEST_F(KelMapEditTest, AtAHundredLinksTheLinkEntriesAreGreyedAndNoLinkIsAdded) {
    for (int i = 0; i < 99; ++i) bars_[i % 4]->AddLink(5000, 0, i % 4 + 1, "inland.map");
    ASSERT_EQ(map_->LinkCount(), 100u);
    const ShownMenu menu = Popup({40, 250}, 0);
    ASSERT_EQ(menu.entries.size(), 12u);
    EXPECT_TRUE(menu.entries[6].grayed);
    EXPECT_TRUE(menu.entries[7].grayed);
    EXPECT_FALSE(map_->AddMapLink(40, 250, kPlusLink, "inland.map"));
    EXPECT_EQ(map_->LinkCount(), 100u);
}

TEST_F(KelMapEditTest, ALinkPathOfMaxPathOrMoreIsRefused) {
    const std::string longPath = maps_ + "\\" + std::string(260, 'a') + ".map";
    EXPECT_FALSE(map_->AddMapLink(40, 250, kMinusLink, longPath.c_str()));
    EXPECT_FALSE(map_->AddMapLink(40, 250, 3, "inland.map"));  // a bar's kind is no map link
    EXPECT_TRUE(map_->AddMapLink(40, 250, kMinusLink, "inland.map"));
    EXPECT_EQ(map_->MapLinks().back().x, map_->ClientToPicture(40, 250).x);
    EXPECT_EQ(map_->Changed(), 1);
}

TEST_F(KelMapEditTest, PlacingALocationAddsOneMarkerAndPlacingItAgainMovesIt) {
    const mapmath::LatLon at = map_->PixelToLonLat(100, 80);
    map_->PlaceLocationAt(100, 80, "NTH0009", "Ninth", 3);
    MapMarker* placed = map_->FindMarker("NTH0009");
    ASSERT_NE(placed, nullptr);
    EXPECT_DOUBLE_EQ(placed->LatitudeSeconds(), (at.latitude90 - 90) * 3600);
    EXPECT_DOUBLE_EQ(placed->LongitudeSeconds(), (at.longitude180 - 180) * 3600);
    EXPECT_EQ(placed->Shown(), 1);
    EXPECT_EQ(placed->LabelPosition(), 0);
    EXPECT_EQ(placed->loggerType, 3);
    EXPECT_EQ(placed->changed, 1);
    EXPECT_EQ(map_->Markers().size(), 2u);

    map_->PlaceLocationAt(200, 150, "nth0009", "Ninth", 3);
    EXPECT_EQ(map_->Markers().size(), 2u);
    EXPECT_EQ(map_->FindMarker("NTH0009"), placed);
    EXPECT_DOUBLE_EQ(placed->LongitudeSeconds(), (map_->PixelToLonLat(200, 150).longitude180 - 180) * 3600);

    // Its own place again: only the map's changed flag is set.
    placed->changed = 0;
    const std::array<uint8_t, 40> before = placed->position;
    EXPECT_EQ(map_->SetMarkerPosition("NTH0009", "Ninth", 3, placed->LatitudeSeconds(), placed->LongitudeSeconds()),
              placed);
    EXPECT_EQ(placed->changed, 0);
    EXPECT_EQ(placed->position, before);

    // A map that may not be edited places nothing.
    map_->SetEditGate([] { return false; });
    EXPECT_EQ(map_->SetMarkerPosition("NTH0010", "Tenth", 3, 0, 0), nullptr);
    map_->PlaceLocationAt(100, 80, "NTH0011", "Eleventh", 3);
    EXPECT_EQ(map_->Markers().size(), 2u);
}

TEST_F(KelMapEditTest, DraggingAMarkerInEditModeMovesItAndOutsideEditModeScrolls) {
    MapMarker* marker = map_->FindMarker("NTH0001");
    auto drag = [this](POINT from, POINT to) {
        map_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        for (const POINT p : {from, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, to}) {
            map_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        }
        map_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        map_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
    };
    // Outside edit mode the drag moves the picture, not the marker.
    map_->SetEditMode(0);
    POINT from = MarkerPoint("NTH0001");
    drag(from, {from.x + 40, from.y + 30});
    EXPECT_EQ(marker->changed, 0);
    EXPECT_EQ(map_->Changed(), 0);

    map_->SetEditMode(1);
    from = MarkerPoint("NTH0001");
    const POINT to{from.x + 40, from.y + 30};
    drag(from, to);
    EXPECT_EQ(marker->changed, 1);
    EXPECT_EQ(map_->Changed(), 1);
    // The marker's position is the place it was dropped, in seconds of arc.
    const MapPlacement& placed = map_->Placements().front();
    const mapmath::Point pixel{placed.x, placed.y};
    const POINT now = MarkerPoint("NTH0001");
    EXPECT_NEAR(now.x, to.x, 2);
    EXPECT_NEAR(now.y, to.y, 2);
    EXPECT_NEAR(marker->LongitudeSeconds(), (-2.5 + pixel.x / 400.0) * 3600, 3600.0 / 400 * 2);
    EXPECT_NEAR(marker->LatitudeSeconds(), (52.5 - pixel.y / 300.0) * 3600, 3600.0 / 300 * 2);
}

// The question when another map opens, for each answer: No leaves the marker changes behind
// (moved and relabelled markers go back to their records' blocks, a marker placed by hand
// goes), Cancel and a Yes whose save fails (this map has no location database to write to)
// keep them and the map.
TEST_F(KelMapEditTest, MarkerChangesAnsweredNoWhenAnotherMapOpensGoBackToTheirRecords) {
    struct Case {
        int answer;
        bool discarded;
    };
    for (const Case c : {Case{IDNO, true}, Case{IDCANCEL, false}, Case{IDYES, false}}) {
        SCOPED_TRACE(c.answer);
        ASSERT_EQ(map_->LoadMap("coast"), 1);
        MapMarker* middle = map_->FindMarker("NTH0001");
        ASSERT_NE(middle, nullptr);
        ASSERT_EQ(middle->changed, 0);
        const std::array<uint8_t, 40> stored = middle->position;
        ASSERT_NE(map_->SetMarkerPosition("NTH0001", "Middle", 1, 51.8 * 3600, -1.9 * 3600), nullptr);
        middle->position[17] = 3;
        map_->PlaceLocationAt(100, 80, "NTH0009", "Ninth", 3);
        const std::array<uint8_t, 40> moved = middle->position;

        ScriptedUser user;
        user.AnswerMessageBox(c.answer);
        const bool saveFails = c.answer == IDYES;
        if (saveFails) user.AnswerMessageBox(IDOK);
        EXPECT_EQ(map_->LoadMap("blank"), c.discarded ? 1 : 0);
        EXPECT_TRUE(user.Done());
        ASSERT_EQ(user.MessageBoxes().size(), saveFails ? 2u : 1u);
        EXPECT_EQ(user.MessageBoxes()[0].text, "Save?");
        if (saveFails) {
            // The failed save says which locations kept their unsaved positions; the map file
            // itself was written.
            const std::string& text = user.MessageBoxes()[1].text;
            EXPECT_NE(text.find("could not be saved: NTH0001 NTH0009"), std::string::npos) << text;
            EXPECT_TRUE(text.ends_with("\n\nTHE LOCATION POSITIONS WERE NOT SAVED")) << text;
            EXPECT_EQ(text.find("could not be written"), std::string::npos) << text;
        }

        ASSERT_EQ(map_->FindMarker("NTH0001"), middle);
        if (c.discarded) {
            EXPECT_NE(map_->MapPath().Find("blank"), -1);
            EXPECT_EQ(middle->position, stored);
            EXPECT_EQ(middle->changed, 0);
            EXPECT_EQ(map_->FindMarker("NTH0009"), nullptr);
            EXPECT_EQ(map_->Markers().size(), 1u);
            EXPECT_EQ(map_->Changed(), 0);
            // Nothing is left for a save to write (without a database any write would fail).
            EXPECT_EQ(map_->SaveMovedMarkers(), 1);
        } else {
            EXPECT_NE(map_->MapPath().Find("coast"), -1);
            EXPECT_EQ(middle->position, moved);
            EXPECT_EQ(middle->changed, 1);
            ASSERT_NE(map_->FindMarker("NTH0009"), nullptr);
            EXPECT_EQ(map_->FindMarker("NTH0009")->changed, 1);
            EXPECT_EQ(map_->Changed(), 1);
            EXPECT_EQ(map_->SaveMovedMarkers(), 0);
            // Left behind for the next case.
            ScriptedUser no;
            no.AnswerMessageBox(IDNO);
            ASSERT_EQ(map_->LoadMap("coast"), 1);
        }
    }
}

// No throws every change away at once, not when the other map opens: when that map cannot be
// opened (no file of its name, a name no map can have) this one stays as it was opened: its
// markers back at their records' places, its corner, map link and bar link as its file holds
// them. A later save then writes the file as it was (without a location database, a marker
// left changed would fail it).
TEST_F(KelMapEditTest, ChangesAnsweredNoAreGoneWhenTheOtherMapCannotOpen) {
    const std::string path = maps_ + "\\coast.map";
    const std::string tooLong(300, 'x');
    for (const std::string& target : {std::string("nowhere"), tooLong}) {
        SCOPED_TRACE(target.size());
        const MapFileContents file = ReadMapFile(path.c_str());
        ASSERT_TRUE(file.calibration);
        const MapCalibration calibration = map_->Calibration();
        MapMarker* middle = map_->FindMarker("NTH0001");
        ASSERT_NE(middle, nullptr);
        const std::array<uint8_t, 40> stored = middle->position;

        ASSERT_NE(map_->SetMarkerPosition("NTH0001", "Middle", 1, 51.8 * 3600, -1.9 * 3600), nullptr);
        map_->PlaceLocationAt(100, 80, "NTH0009", "Ninth", 3);
        ASSERT_TRUE(map_->AddMapLink(60, 60, kMinusLink, "north.map"));
        bars_[2]->AddLink(5000, 8, kTopBar, "top.map");
        library_.longitude = -2.4 * 3600;
        library_.latitude = 52.4 * 3600;
        Popup({50, 40}, mapcmd::kCorner1);
        ASSERT_NE(map_->Calibration().corner1Lon, calibration.corner1Lon);
        ASSERT_EQ(map_->Changed(), 1);

        ScriptedUser user;
        user.AnswerMessageBox(IDNO);
        EXPECT_EQ(map_->LoadMap(target.c_str()), 0);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(user.MessageBoxes().size(), 1u);

        EXPECT_NE(map_->MapPath().Find("coast"), -1);
        EXPECT_EQ(map_->Changed(), 0);
        EXPECT_EQ(std::memcmp(&map_->Calibration(), &calibration, sizeof calibration), 0);
        EXPECT_TRUE(map_->Calibrated());
        ASSERT_EQ(map_->MapLinks().size(), 1u);
        EXPECT_EQ(map_->MapLinks().front().path, CString("inland.map"));
        EXPECT_EQ(map_->MapLinks().front().x, 350);
        EXPECT_TRUE(bars_[2]->Links().empty());
        ASSERT_EQ(map_->FindMarker("NTH0001"), middle);
        EXPECT_EQ(middle->position, stored);
        EXPECT_EQ(middle->changed, 0);
        EXPECT_EQ(map_->FindMarker("NTH0009"), nullptr);
        EXPECT_EQ(map_->Placements().size(), 1u);  // placed again where its record puts it

        ASSERT_EQ(map_->SaveMap(), 1);
        const MapFileContents saved = ReadMapFile(path.c_str());
        ASSERT_TRUE(saved.calibration);
        EXPECT_EQ(std::memcmp(&*saved.calibration, &*file.calibration, sizeof calibration), 0);
        EXPECT_EQ(saved.links, file.links);
    }
}

// The tree's refill of the markers keeps what was changed and not saved: a location listed
// again keeps its moved marker (with the record's new name and logger type), a location whose
// record does not show it keeps the marker placed by hand, and a changed marker whose
// location is not listed again comes back when the markers are placed. Discarded, they go back
// to the blocks the refill read.
TEST_F(KelMapEditTest, UnsavedMarkerChangesOutliveARefillOfTheMarkers) {
    ASSERT_NE(map_->SetMarkerPosition("NTH0001", "Middle", 1, 51.8 * 3600, -1.9 * 3600), nullptr);
    map_->PlaceLocationAt(100, 80, "NTH0009", "Ninth", 3);
    const std::array<uint8_t, 40> moved = map_->FindMarker("NTH0001")->position;
    const std::array<uint8_t, 40> placed = map_->FindMarker("NTH0009")->position;

    LocationRecord renamed = Located("nth0001", "Middle renamed", 52.1, -2.1, 7);
    LocationRecord hidden = Located("NTH0009", "Ninth", 0.0, 0.0, 3);
    hidden.SetByte(LocationRecord::kShownOnMap, 0);
    map_->ClearMarkers();
    map_->AddLocationMarker(renamed);
    map_->AddLocationMarker(hidden);
    map_->AddLocationMarker(Located("NTH0002", "Second", 51.9, -2.2));
    map_->UpdateMarkers();
    ASSERT_EQ(map_->Markers().size(), 3u);
    const MapMarker* middle = map_->FindMarker("NTH0001");
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->position, moved);
    EXPECT_EQ(middle->changed, 1);
    EXPECT_EQ(middle->name, CString("Middle renamed"));
    EXPECT_EQ(middle->loggerType, 7);
    const MapMarker* ninth = map_->FindMarker("NTH0009");
    ASSERT_NE(ninth, nullptr);
    EXPECT_EQ(ninth->position, placed);
    EXPECT_EQ(ninth->changed, 1);
    EXPECT_EQ(map_->FindMarker("NTH0002")->changed, 0);
    EXPECT_EQ(map_->Placements().size(), 3u);

    // A refill that lists only the second location.
    map_->ClearMarkers();
    map_->AddLocationMarker(Located("NTH0002", "Second", 51.9, -2.2));
    map_->UpdateMarkers();
    EXPECT_EQ(map_->Markers().size(), 3u);
    ASSERT_NE(map_->FindMarker("NTH0001"), nullptr);
    EXPECT_EQ(map_->FindMarker("NTH0001")->position, moved);
    ASSERT_NE(map_->FindMarker("NTH0009"), nullptr);
    EXPECT_EQ(map_->FindMarker("NTH0009")->changed, 1);

    map_->DiscardMarkerChanges();
    // The placements are let go with the changes; the caller places the markers again.
    EXPECT_TRUE(map_->Placements().empty());
    map_->UpdateMarkers();
    EXPECT_EQ(map_->Markers().size(), 3u);
    for (const auto& [id, record] : {std::pair{"NTH0001", &renamed}, std::pair{"NTH0009", &hidden}}) {
        const MapMarker* marker = map_->FindMarker(id);
        ASSERT_NE(marker, nullptr) << id;
        EXPECT_EQ(marker->changed, 0) << id;
        EXPECT_EQ(std::memcmp(marker->position.data(), record->data() + LocationRecord::kMapBlock, 40), 0) << id;
    }
    // The hidden one is not placed; the others are.
    EXPECT_EQ(map_->Placements().size(), 2u);
}

TEST_F(KelMapEditTest, AMapLinkIsDraggedInEditModeOnlyAndSavedWhereItWasDropped) {
    const MapLink& link = map_->MapLinks().front();
    auto from = [&] {
        map_->Invalidate(FALSE);
        map_->UpdateWindow();
        return POINT{link.drawX + 8 - map_->GetScrollPos(SB_HORZ), link.drawY + 8 - map_->GetScrollPos(SB_VERT)};
    };
    auto drag = [this](POINT start, POINT to) {
        map_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
        for (const POINT p : {start, to}) map_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        map_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        map_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
    };
    map_->SetEditMode(0);
    POINT start = from();
    drag(start, {start.x - 120, start.y + 90});
    EXPECT_EQ(link.x, 350);
    EXPECT_EQ(link.y, 50);
    EXPECT_EQ(map_->Changed(), 0);

    // In edit mode the link's corner follows the mouse (a link is grabbed without offset).
    map_->SetEditMode(1);
    start = from();
    const POINT to{start.x - 120, start.y + 90};
    drag(start, to);
    const mapmath::Point dropped = map_->ClientToPicture(to.x, to.y);
    EXPECT_EQ(link.x, dropped.x);
    EXPECT_EQ(link.y, dropped.y);
    EXPECT_NE(link.x, 350);
    EXPECT_EQ(map_->Changed(), 1);
    EXPECT_EQ(map_->Placements().front().marker->changed, 0);  // the marker stayed

    ASSERT_EQ(map_->SaveMap(), 1);
    const std::vector<MapLinkEntry> saved = DecodeLinks(ReadMapFile((maps_ + "\\coast.map").c_str()).links);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].kind, kPlusLink);
    EXPECT_EQ(saved[0].x, dropped.x);
    EXPECT_EQ(saved[0].y, dropped.y);
}

TEST_F(KelMapEditTest, AnUncalibratedMapOffersTheDefaultCornerValuesAndTwoCornersCalibrateIt) {
    ASSERT_EQ(WriteMapFile((maps_ + "\\blank.map").c_str(), MapCalibration{}, {}, "blank.bmp"), 1);
    ASSERT_EQ(map_->LoadMap("blank"), 1);
    ASSERT_FALSE(map_->Calibrated());
    const POINT c1{40, 30}, c2{360, 270};
    const mapmath::Point p1 = map_->ClientToPicture(c1.x, c1.y), p2 = map_->ClientToPicture(c2.x, c2.y);

    // Cancelled: nothing changes.
    library_.answer = 0;
    Popup(c1, mapcmd::kCorner1);
    EXPECT_EQ(library_.calls, 1);
    EXPECT_DOUBLE_EQ(library_.offeredLongitude, -180.0 * 3600);
    EXPECT_DOUBLE_EQ(library_.offeredLatitude, -90.0 * 3600);
    EXPECT_EQ(map_->Corner1Set(), 0);
    EXPECT_EQ(map_->Changed(), 0);

    library_.answer = 1;
    library_.longitude = -3.0 * 3600;
    library_.latitude = 53.0 * 3600;
    Popup(c1, mapcmd::kCorner1);
    EXPECT_EQ(map_->Corner1Set(), 1);
    EXPECT_FALSE(map_->Calibrated());
    EXPECT_EQ(map_->Changed(), 1);
    library_.longitude = -1.0 * 3600;
    library_.latitude = 51.0 * 3600;
    Popup(c2, mapcmd::kCorner2);
    ASSERT_TRUE(map_->Calibrated());
    const MapCalibration& c = map_->Calibration();
    EXPECT_EQ(c.corner1X, p1.x);
    EXPECT_EQ(c.corner1Y, p1.y);
    EXPECT_EQ(c.corner2X, p2.x);
    EXPECT_DOUBLE_EQ(c.corner1Lon, 177.0);
    EXPECT_DOUBLE_EQ(c.corner2Lat, 141.0);
    // Two degrees over p2.x - p1.x pixels, extended to the picture's edges.
    const double perX = 2.0 / (p2.x - p1.x), perY = -2.0 / (p2.y - p1.y);
    EXPECT_NEAR(c.edges.left, 177.0 - p1.x * perX, 1e-9);
    EXPECT_NEAR(c.edges.right, 177.0 + (400 - p1.x) * perX, 1e-9);
    EXPECT_NEAR(c.edges.top, 143.0 - p1.y * perY, 1e-9);
    EXPECT_NEAR(c.edges.bottom, 143.0 + (300 - p1.y) * perY, 1e-9);
    // The marker at 52 N, 2 W now lies on the map.
    EXPECT_EQ(map_->Placements().size(), 1u);
}

TEST_F(KelMapEditTest, RefusedCornersChangeNothing) {
    const MapCalibration before = map_->Calibration();
    const POINT corner2Client{static_cast<int>(before.corner2X * map_->ZoomX() / 100) - map_->GetScrollPos(SB_HORZ),
                              static_cast<int>(before.corner2Y * map_->ZoomY() / 100) - map_->GetScrollPos(SB_VERT)};
    struct Case {
        const char* what;
        POINT at;
        double longitude, latitude;  // degrees handed back
    };
    const Case cases[] = {
        {"corner 2's longitude", {50, 40}, -1.5, 52.4},
        {"corner 2's latitude", {50, 40}, -2.4, 51.5},
        {"corner 2's pixel column", {corner2Client.x, 40}, -2.4, 52.4},
        {"corner 2's pixel row", {50, corner2Client.y}, -2.4, 52.4},
    };
    for (const Case& test : cases) {
        library_.longitude = test.longitude * 3600;
        library_.latitude = test.latitude * 3600;
        Popup(test.at, mapcmd::kCorner1, [](ScriptedUser& user) { user.AnswerMessageBox(IDOK); });
        ASSERT_EQ(boxes_.size(), 1u) << test.what;
        EXPECT_EQ(boxes_[0].text, "Corners differ") << test.what;
        EXPECT_EQ(std::memcmp(&map_->Calibration(), &before, sizeof before), 0) << test.what;
        EXPECT_EQ(map_->Changed(), 0) << test.what;
    }
    // A value that is no number counts as cancelled.
    library_.longitude = std::numeric_limits<double>::quiet_NaN();
    Popup({50, 40}, mapcmd::kCorner1);
    EXPECT_EQ(map_->Changed(), 0);
    EXPECT_TRUE(map_->Calibrated());
}

TEST_F(KelMapEditTest, SavingWritesTheMapLinksThenTheTopBottomLeftAndRightBarLinks) {
    ASSERT_TRUE(map_->AddMapLink(10, 10, kMinusLink, "b.map"));
    ASSERT_TRUE(map_->AddMapLink(20, 20, kPlusLink, "c.map"));
    bars_[CKelMap::kRight]->AddLink(100, 3000, kRightBar, "east.map");
    bars_[CKelMap::kLeft]->AddLink(100, 4000, kLeftBar, "west.map");
    bars_[CKelMap::kBottom]->AddLink(6000, 100, kBottomBar, "south.map");
    bars_[CKelMap::kTop]->AddLink(7000, 100, kTopBar, "north.map");
    ASSERT_EQ(map_->SaveMap(), 1);
    EXPECT_EQ(map_->Changed(), 0);

    const MapFileContents read = ReadMapFile((maps_ + "\\coast.map").c_str());
    ASSERT_TRUE(read.found);
    ASSERT_EQ(read.links.size(), kLinksSize);
    const mapmath::Point b = map_->ClientToPicture(10, 10);
    struct Entry {
        int32_t kind;
        const char* path;
        int32_t x, y;
    };
    const Entry expected[] = {{kPlusLink, "inland.map", 350, 50},
                              {kMinusLink, "b.map", b.x, b.y},
                              {kPlusLink, "c.map", map_->ClientToPicture(20, 20).x, map_->ClientToPicture(20, 20).y},
                              {kTopBar, "north.map", 7000, 100},
                              {kBottomBar, "south.map", 6000, 100},
                              {kLeftBar, "west.map", 100, 4000},
                              {kRightBar, "east.map", 100, 3000}};
    for (size_t i = 0; i < kLinkEntryCount; ++i) {
        const uint8_t* entry = read.links.data() + i * kLinkEntrySize;
        if (i >= std::size(expected)) {
            EXPECT_TRUE(std::all_of(entry, entry + kLinkEntrySize, [](uint8_t v) { return v == 0; })) << i;
            continue;
        }
        const Entry& e = expected[i];
        EXPECT_EQ(image::Get<int32_t>(entry, 0), e.kind) << i;
        EXPECT_STREQ(reinterpret_cast<const char*>(entry + 4), e.path) << i;
        const size_t length = std::strlen(e.path);
        EXPECT_TRUE(std::all_of(entry + 4 + length, entry + 264, [](uint8_t v) { return v == 0; })) << i;
        EXPECT_EQ(image::Get<int32_t>(entry, 264), e.x) << i;
        EXPECT_EQ(image::Get<int32_t>(entry, 268), e.y) << i;
    }
    ASSERT_TRUE(read.calibration);
    EXPECT_EQ(read.calibration->corner2X, 400);
    ASSERT_TRUE(read.picturePath);
    EXPECT_EQ(*read.picturePath, maps_ + "\\coast.bmp");
}

TEST_F(KelMapEditTest, ASaveOntoADamagedFileWritesItAfresh) {
    const std::string path = maps_ + "\\coast.map";
    std::string bytes = testkit::ReadFileBytes(path);
    bytes += std::string(40, '\x55');  // trailing bytes: the stored length and sum no longer hold
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    ASSERT_FALSE(ReadMapFile(path.c_str()).found);
    map_->SetChanged();
    ASSERT_EQ(map_->SaveMap(), 1);
    const MapFileContents read = ReadMapFile(path.c_str());
    ASSERT_TRUE(read.found);
    EXPECT_EQ(DecodeLinks(read.links).size(), 1u);
    EXPECT_LT(testkit::ReadFileBytes(path).size(), bytes.size());
}

// A map whose file could not be read when it opened shows neither its calibration nor its links;
// a save asks before it replaces that file: No writes nothing, Yes writes the map as shown, and
// the saves after that ask no more.
TEST_F(KelMapEditTest, ASaveAsksBeforeItReplacesAMapFileThatCouldNotBeRead) {
    const std::string path = maps_ + "\\coast.map";
    std::string bytes = testkit::ReadFileBytes(path);
    bytes[120] ^= 0x40;  // the stored sum no longer holds
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    ASSERT_EQ(map_->LoadMap("blank"), 1);
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    ASSERT_EQ(map_->PictureLoaded(), 1);
    map_->SetChanged();

    ScriptedUser declined;
    declined.AnswerMessageBox(IDNO);
    EXPECT_EQ(map_->SaveMap(), 0);
    EXPECT_TRUE(declined.Done());
    ASSERT_EQ(declined.MessageBoxes().size(), 1u);
    const std::string& question = declined.MessageBoxes()[0].text;
    EXPECT_NE(question.find("coast.map\" could not be read"), std::string::npos) << question;
    EXPECT_EQ(declined.MessageBoxes()[0].caption, "Save Map");
    EXPECT_EQ(testkit::ReadFileBytes(path), bytes);
    EXPECT_EQ(map_->Changed(), 1);

    ScriptedUser accepted;
    accepted.AnswerMessageBox(IDYES);
    EXPECT_EQ(map_->SaveMap(), 1);
    EXPECT_TRUE(accepted.Done());
    const MapFileContents read = ReadMapFile(path.c_str());
    ASSERT_TRUE(read.found);
    EXPECT_TRUE(DecodeLinks(read.links).empty());

    ScriptedUser none;
    map_->SetChanged();
    EXPECT_EQ(map_->SaveMap(), 1);
    EXPECT_TRUE(none.MessageBoxes().empty());
}

// A map file whose sum and stored length hold but whose first record claims 8 bytes more than it
// has (the chain of records breaks there, hiding the calibration, the links and the picture
// path) opens with neither; a save asks before it replaces that file as it does for one that could
// not be read at all: No keeps every byte, Yes writes the map as shown.
TEST_F(KelMapEditTest, ASaveAsksBeforeItReplacesAMapFileWhoseRecordsBreakInTheMiddle) {
    const std::string path = maps_ + "\\coast.map";
    const std::string whole =
        mapfile::MapFileBytes(mapfile::CalibrationBytes(mapfile::Corners(), -2.5, 52.5, -1.5, 51.5),
                              mapfile::Links({mapfile::LinkEntry(kPlusLink, "inland.map", 350, 50),
                                              mapfile::LinkEntry(kMinusLink, "harbour.map", 20, 30)}),
                              mapfile::PathField(maps_ + "\\coast.bmp"));
    const std::string broken = recordfile::WithRecordLength(whole, 0, 4 + kCalibrationSize + 8);
    ASSERT_TRUE(WriteFileBytes(path, broken));
    ASSERT_EQ(map_->LoadMap("blank"), 1);
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    ASSERT_EQ(map_->PictureLoaded(), 1);
    EXPECT_FALSE(map_->Calibrated());
    map_->SetChanged();

    ScriptedUser declined;
    declined.AnswerMessageBox(IDNO);
    EXPECT_EQ(map_->SaveMap(), 0);
    EXPECT_TRUE(declined.Done());
    ASSERT_EQ(declined.MessageBoxes().size(), 1u);
    EXPECT_NE(declined.MessageBoxes()[0].text.find("coast.map\" could not be read whole"), std::string::npos)
        << declined.MessageBoxes()[0].text;
    EXPECT_EQ(declined.MessageBoxes()[0].caption, "Save Map");
    EXPECT_EQ(testkit::ReadFileBytes(path), broken);
    EXPECT_FALSE(testkit::PathExists(maps_ + "\\coast.~nw"));
    EXPECT_EQ(map_->Changed(), 1);

    ScriptedUser accepted;
    accepted.AnswerMessageBox(IDYES);
    EXPECT_EQ(map_->SaveMap(), 1);
    EXPECT_TRUE(accepted.Done());
    EXPECT_EQ(accepted.MessageBoxes().size(), 1u);
    const MapFileContents read = ReadMapFile(path.c_str());
    EXPECT_TRUE(read.found && read.whole);
    EXPECT_TRUE(DecodeLinks(read.links).empty());
}

TEST_F(KelMapEditTest, ASaveWithoutAPictureOrWhereTheFileCannotBeWrittenFailsAndKeepsTheChanges) {
    // The picture went missing: the map opens without it and its file keeps its links.
    const std::string path = maps_ + "\\coast.map";
    ASSERT_TRUE(DeleteFileA((maps_ + "\\coast.bmp").c_str()));
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    ASSERT_EQ(map_->PictureLoaded(), 0);
    const std::string before = testkit::ReadFileBytes(path);
    map_->SetChanged();
    EXPECT_EQ(map_->SaveMap(), 0);
    EXPECT_EQ(map_->Changed(), 1);
    EXPECT_EQ(testkit::ReadFileBytes(path), before);

    // A map file that cannot be opened (a folder of its name): the question's Yes fails and
    // the caller is stopped as by Cancel.
    ScriptedUser discard;
    discard.AnswerMessageBox(IDNO);
    ASSERT_EQ(map_->LoadMap("blank.bmp"), 1);
    EXPECT_TRUE(discard.Done());
    ASSERT_TRUE(DeleteFileA((maps_ + "\\blank.map").c_str()));
    ASSERT_TRUE(CreateDirectoryA((maps_ + "\\blank.map").c_str(), nullptr));
    map_->SetChanged();
    ScriptedUser user;
    user.AnswerMessageBox(IDYES).AnswerMessageBox(IDOK);
    EXPECT_EQ(map_->AskSaveChanges(), 0);
    EXPECT_TRUE(user.Done());
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    const std::string& failure = user.MessageBoxes()[1].text;
    EXPECT_NE(failure.find("blank.map\" could not be written"), std::string::npos) << failure;
    EXPECT_TRUE(failure.ends_with("\n\nTHE MAP WAS NOT SAVED")) << failure;
    EXPECT_EQ(user.MessageBoxes()[1].caption, "Error");
    EXPECT_EQ(map_->Changed(), 1);
}

}  // namespace
