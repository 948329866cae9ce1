// CKelMap on a real window: markers drawn at their calibrated place (also after zoom and
// scroll), the zoom steps after a load, hits, the marker and link double-clicks, the history,
// and loads that find nothing leaving the current map alone.
#include "map/kel_map.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "classlib/cclient_dc.h"
#include "classlib/ccombo_box_ex.h"
#include "map/hover_tip_wnd.h"
#include "map/kel_map_bar.h"
#include "map/last_map.h"
#include "tests/map/map_test_support.h"
#include "tests/map/map_window_test.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder_test.h"

namespace {

using maptest::DialogStandIn;
using maptest::Located;
using testkit::WriteFileBytes;

constexpr COLORREF kLand = RGB(40, 90, 40);
constexpr COLORREF kCalloutFill = RGB(255, 255, 224);

class KelMapTest : public maptest::MapWindowTest {
protected:
    void SetUp() override {
        MapWindowTest::SetUp();
        // Coast: 400 x 300 pixels from 2.5 W, 52.5 N to 1.5 W, 51.5 N, with a plus link to
        // Inland on the picture and one on the top bar.
        ASSERT_TRUE(WriteFileBytes(maps_ + "\\coast.bmp", maptest::BmpBytes(400, 300, kLand)));
        const std::vector<MapLinkEntry> links = {{kPlusLink, "inland.map", 350, 50}, {kTopBar, "inland.map", 5000, 0}};
        ASSERT_EQ(WriteMapFile((maps_ + "\\coast.map").c_str(),
                               maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5), links, "coast.bmp"),
                  1);
        ASSERT_TRUE(WriteFileBytes(maps_ + "\\inland.bmp", maptest::BmpBytes(200, 200, RGB(200, 180, 120))));
        ASSERT_NO_FATAL_FAILURE(MakeMap());
        bars_[2]->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 0, 420, 20), &dialog_, 0);
        map_->ClearMarkers();
        // The middle of the picture, and one beyond its right edge.
        map_->AddLocationMarker(Located("NTH0001", "Middle", 52.0, -2.0));
        map_->AddLocationMarker(Located("NTH0002", "Outside", 52.0, -1.4));
        map_->UpdateMarkers();
    }

    // The colour a person sees at a client point of the map, after it has painted.
    COLORREF SeenAt(int x, int y) {
        map_->Invalidate(FALSE);
        map_->UpdateWindow();
        CClientDC dc(map_.get());
        return dc.GetPixel(x, y);
    }
    // Where the callout box of a marker at a picture pixel shows in the client area: the draw
    // point is the scaled pixel less 8, the callout lies 8 left and 24 up, its fill starts
    // inside its 4-pixel margin.
    POINT CalloutFillAt(int pictureX, int pictureY) {
        const float scale = map_->ZoomX() / 100.0f;
        const int dx = static_cast<int>(pictureX * scale) - 8 - map_->GetScrollPos(SB_HORZ);
        const int dy = static_cast<int>(pictureY * scale) - 8 - map_->GetScrollPos(SB_VERT);
        return {dx - 8 + 6, dy - 24 + 4};
    }
};

TEST_F(KelMapTest, AMarkerIsDrawnAtItsCalibratedPlaceAlsoAfterZoomAndScroll) {
    ASSERT_EQ(map_->LoadMap(maps_ + "\\coast"), 1);
    ASSERT_EQ(map_->Placements().size(), 1u);  // the marker beyond the right edge is not placed
    EXPECT_EQ(map_->Placements().front().x, 200);
    EXPECT_EQ(map_->Placements().front().y, 150);
    EXPECT_EQ(map_->ZoomX(), 100);  // the fit of 400 x 300 in 400 x 300

    POINT at = CalloutFillAt(200, 150);
    EXPECT_EQ(SeenAt(at.x, at.y), kCalloutFill);
    EXPECT_EQ(SeenAt(at.x - 40, at.y), kLand);

    map_->ZoomIn();
    map_->ZoomIn();
    EXPECT_EQ(map_->ZoomX(), 150);
    at = CalloutFillAt(200, 150);
    EXPECT_EQ(SeenAt(at.x, at.y), kCalloutFill);

    const int before = map_->GetScrollPos(SB_VERT);
    for (int i = 0; i < 10; ++i) map_->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(map_->GetScrollPos(SB_VERT), before + 10);
    at = CalloutFillAt(200, 150);
    EXPECT_EQ(SeenAt(at.x, at.y), kCalloutFill);
    EXPECT_EQ(SeenAt(at.x, at.y + 40), kLand);
}

TEST_F(KelMapTest, ALoadFitsWithStepTenAndTheZoomWalksBackToTheFit) {
    ASSERT_EQ(map_->LoadMap("coast.map"), 1);
    EXPECT_EQ(map_->Fit(), 1);
    EXPECT_EQ(map_->ZoomStep(), 10);
    map_->ZoomIn();
    EXPECT_EQ(map_->ZoomX(), 120);  // the first zoom-in adds 20
    map_->ZoomOut();
    EXPECT_EQ(map_->ZoomX(), 110);
    map_->ZoomOut();
    EXPECT_EQ(map_->ZoomX(), 100);
    map_->ZoomOut();  // below the fit (the scroll bars take some room): fitted again
    EXPECT_EQ(map_->Fit(), 1);
    EXPECT_EQ(map_->ZoomX(), static_cast<float>(map_->FitZoomX()));
    EXPECT_LT(map_->ZoomX(), 100);
    EXPECT_EQ(GetLastMap().name, "coast.map");
}

TEST_F(KelMapTest, ADoubleClickOnAMarkerOpensItsLocationEvenWhenTheDialogRefillsTheMarkers) {
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    map_->UpdateWindow();  // the paint sets the draw points the hits use
    // What the dialog reads of the opened marker, before its refill frees every marker.
    std::optional<std::string> seenId;
    dialog_.onMessage = [&](UINT message) {
        if (message != WM_MAP_MARKEROPEN) return;
        if (const MapPlacement* seen = map_->OpenedPlacement()) seenId = seen->marker->id.str();
        map_->ClearMarkers();  // the dialog refills its tree
    };
    const POINT icon{200 - 8 + 8, 150 - 8 - 8};  // inside the logger icon above the point
    map_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(icon.x, icon.y));
    EXPECT_EQ(dialog_.markerOpens, 1);
    ASSERT_TRUE(seenId.has_value());
    EXPECT_EQ(*seenId, "NTH0001");
    EXPECT_EQ(map_->OpenedPlacement(), nullptr);  // freed with the markers: no dangling pointer
    EXPECT_EQ(map_->MenuPlacement(), nullptr);
}

TEST_F(KelMapTest, ARightClickOnAMarkerAsksForItsMenu) {
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    map_->UpdateWindow();
    map_->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(200, 142));
    EXPECT_EQ(dialog_.markerMenus, 1);
    ASSERT_NE(map_->MenuPlacement(), nullptr);
    EXPECT_STREQ(map_->MenuPlacement()->marker->name, "Middle");
}

TEST_F(KelMapTest, LinksOpenTheirMapsAndTheHistoryGoesBack) {
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    ASSERT_EQ(map_->MapLinks().size(), 1u);
    ASSERT_EQ(bars_[2]->Links().size(), 1u);  // the top bar's link
    map_->UpdateWindow();
    // The link's own path is freed by the load it starts.
    map_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(350 - 8 + 4, 50 - 8 + 4));
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\inland.map").c_str());
    EXPECT_TRUE(map_->MapLinks().empty());
    EXPECT_TRUE(bars_[2]->Links().empty());
    EXPECT_TRUE(map_->Placements().empty());  // Inland is not calibrated
    ASSERT_EQ(map_->History().size(), 2u);
    map_->GoBack();
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\coast.map").c_str());
    EXPECT_EQ(map_->History().size(), 1u);
    EXPECT_EQ(map_->Placements().size(), 1u);
    map_->GoBack();  // one entry: nothing to go back to
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\coast.map").c_str());
}

TEST_F(KelMapTest, LinksToPicturesOfOtherKindsOpenThroughTheMapOfTheirBaseName) {
    ASSERT_TRUE(WriteFileBytes(maps_ + "\\site.ico", maptest::IcoBytes(RGB(200, 30, 30))));
    ASSERT_TRUE(WriteFileBytes(maps_ + "\\notes.txt", "no picture here"));
    ASSERT_EQ(
        WriteMapFile((maps_ + "\\coast.map").c_str(), maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5),
                     std::vector<MapLinkEntry>{{kPlusLink, "site.ico", 100, 50}, {kMinusLink, "notes.txt", 300, 50}},
                     "coast.bmp"),
        1);
    auto openLink = [this](const char* path) {
        for (const MapLink& link : map_->MapLinks()) {
            if (link.path != path) continue;
            map_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(link.drawX + 4, link.drawY + 4));
            return;
        }
        ADD_FAILURE() << "no link to " << path;
    };

    // The icon: its own map is made beside it and it shows as the picture.
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    map_->UpdateWindow();
    openLink("site.ico");
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\site.ico").c_str());
    EXPECT_TRUE(testkit::PathExists(maps_ + "\\site.map"));
    EXPECT_EQ(map_->PictureLoaded(), 1);
    EXPECT_EQ(map_->PictureSize(), CSize(16, 16));
    EXPECT_EQ(GetLastMap().name, "site.ico");
    map_->GoBack();  // and back through the history
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\coast.map").c_str());

    // A file no loader reads opens its map by the same rule, without a picture.
    map_->UpdateWindow();
    openLink("notes.txt");
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\notes.txt").c_str());
    EXPECT_TRUE(testkit::PathExists(maps_ + "\\notes.map"));
    EXPECT_EQ(map_->PictureLoaded(), 0);
    EXPECT_TRUE(map_->Placements().empty());
}

TEST_F(KelMapTest, ALoadThatFindsNothingLeavesTheCurrentMapAndTheLastMap) {
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    EXPECT_EQ(map_->LoadMap("nowhere"), 0);
    EXPECT_EQ(map_->LoadMap("x.jpeg"), 0);
    EXPECT_EQ(map_->LoadMap(""), 0);
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\coast.map").c_str());
    EXPECT_TRUE(map_->Calibrated());
    EXPECT_EQ(map_->Placements().size(), 1u);
    EXPECT_EQ(GetLastMap().name, "coast.map");
}

TEST_F(KelMapTest, APictureWithoutAMapFileOpensUncalibratedAndGetsOne) {
    ASSERT_TRUE(WriteFileBytes(maps_ + "\\valley.jpeg", "not a picture"));
    ASSERT_TRUE(WriteFileBytes(maps_ + "\\hill.bmp", maptest::BmpBytes(50, 40, kLand)));
    EXPECT_EQ(map_->LoadMap("HILL.BMP"), 1);
    EXPECT_TRUE(testkit::PathExists(maps_ + "\\HILL.map"));
    EXPECT_EQ(map_->PictureLoaded(), 1);
    EXPECT_FALSE(map_->Calibrated());
    EXPECT_TRUE(map_->Placements().empty());
    EXPECT_EQ(GetLastMap().name, "HILL.BMP");
    // A four-letter extension opens too; a picture no loader reads leaves the window empty.
    EXPECT_EQ(map_->LoadMap("valley.jpeg"), 1);
    EXPECT_TRUE(testkit::PathExists(maps_ + "\\valley.map"));
    EXPECT_EQ(map_->PictureLoaded(), 0);
}

TEST_F(KelMapTest, ACalibratedMapWithoutItsPictureShowsNoMarkerAndCentresOnNone) {
    ASSERT_TRUE(DeleteFileA((maps_ + "\\coast.bmp").c_str()));
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    ASSERT_EQ(map_->PictureLoaded(), 0);
    // The tree is filled again; the marker's callout would lie below the top-left corner.
    LocationRecord below = Located("NTH0001", "Middle", 52.0, -2.0);
    below.SetByte(LocationRecord::kShownOnMap + 1, 1);  // the label position: below
    map_->ClearMarkers();
    map_->AddLocationMarker(below);
    map_->UpdateMarkers();
    EXPECT_TRUE(map_->Placements().empty());
    EXPECT_FALSE(map_->LonLatToPixel(52.0, -2.0).has_value());

    // Nothing is drawn at the top left, and the tip has nothing to say there.
    map_->Invalidate(FALSE);
    map_->UpdateWindow();
    CClientDC dc(map_.get());
    int callout = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 24; ++x) callout += dc.GetPixel(x, y) == kCalloutFill ? 1 : 0;
    }
    EXPECT_EQ(callout, 0);
    CHoverTipWnd tip(&dialog_, 0);
    map_->SetTipWindow(&tip);
    map_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 14));
    EXPECT_EQ(map_->GetTipTexts(), 0);
    map_->SetTipWindow(nullptr);

    // The only map that holds the location is this one: it is not shown anywhere.
    EXPECT_EQ(map_->CentreOnPlace("NTH0001"), 0);
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\coast.map").c_str());
    EXPECT_TRUE(map_->Placements().empty());
}

TEST_F(KelMapTest, CentreOnPlaceSelectsAMarkerOnThisMapOrOpensTheMapThatHoldsIt) {
    ASSERT_EQ(map_->LoadMap("inland"), 1);
    EXPECT_TRUE(map_->Placements().empty());
    EXPECT_EQ(map_->CentreOnPlace("nth0001"), 1);  // found on Coast through its stored edges
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\coast.map").c_str());
    ASSERT_EQ(map_->Placements().size(), 1u);
    EXPECT_EQ(map_->Placements().front().marker->selected, 1);
    EXPECT_EQ(map_->CentreOnPlace("NTH0001"), 1);
    EXPECT_EQ(map_->CentreOnPlace("NTH0002"), 0);  // no map holds it
    EXPECT_EQ(map_->CentreOnPlace("STH0009"), 0);  // no marker
}

TEST_F(KelMapTest, TipTextsNameTheMarkerOrTheLink) {
    CHoverTipWnd tip(&dialog_, 0);
    map_->SetTipWindow(&tip);
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    map_->UpdateWindow();
    map_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 142));
    ASSERT_EQ(map_->GetTipTexts(), 1);
    EXPECT_STREQ(tip.Title(), "NTH0001");
    EXPECT_STREQ(tip.Body(), "Middle");
    map_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(346, 46));
    ASSERT_EQ(map_->GetTipTexts(), 1);
    EXPECT_STREQ(tip.Title(), "inland");
    EXPECT_STREQ(tip.Body(), "");
    bars_[2]->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // the map forgets the mouse
    EXPECT_EQ(map_->GetTipTexts(), 0);
    map_->SetTipWindow(nullptr);
}

TEST_F(KelMapTest, TheChooserFollowsTheMapAndCancellingTheQuestionPutsItBack) {
    CComboBoxEx chooser;
    ASSERT_TRUE(chooser.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(430, 20, 600, 200), &dialog_, 4061));
    map_->SetComboFiller([](CComboBoxEx* combo, const char*, const char*) {
        combo->ResetContent();
        for (const char* entry : {"COAST", "INLAND", "HILL.BMP"}) combo->InsertItem(CBEIF_TEXT, -1, entry);
    });
    map_->SetMapCombo(&chooser, "coast");
    ASSERT_EQ(map_->LoadMap("inland.bmp"), 1);  // opened by its picture: listed by its base name
    EXPECT_EQ(chooser.GetCurSel(), 1);
    ASSERT_EQ(map_->LoadMap("coast"), 1);
    EXPECT_EQ(chooser.GetCurSel(), 0);

    // The user chose Inland with unsaved changes on Coast, then cancelled the question.
    chooser.SetCurSel(1);
    map_->SetChanged();
    testkit::ScriptedUser user;
    user.AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(map_->LoadMap("inland"), 0);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].owner, dialog_.m_hWnd);  // the map window's top-level window
    EXPECT_EQ(user.MessageBoxes()[0].icon, testkit::BoxIcon::Question);
    EXPECT_EQ(chooser.GetCurSel(), 0);
    EXPECT_STREQ(map_->MapPath(), (maps_ + "\\coast.map").c_str());
    EXPECT_EQ(map_->Changed(), 1);
    map_->SetComboFiller(nullptr);
}

TEST_F(KelMapTest, NonFiniteOrCoincidingCalibrationPlacesNothing) {
    MapCalibration c = maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5);
    c.corner2Lon = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(WriteMapFile((maps_ + "\\nan.map").c_str(), c, {}, "coast.bmp"), 1);
    c = maptest::CornerCalibration(400, 300, -2.5, 52.5, -2.5, 51.5);  // equal longitudes: zero span
    ASSERT_EQ(WriteMapFile((maps_ + "\\flat.map").c_str(), c, {}, "coast.bmp"), 1);
    for (const char* name : {"nan", "flat"}) {
        ASSERT_EQ(map_->LoadMap(name), 1) << name;
        EXPECT_EQ(map_->PictureLoaded(), 1) << name;
        EXPECT_TRUE(map_->Placements().empty()) << name;
    }
}

}  // namespace
