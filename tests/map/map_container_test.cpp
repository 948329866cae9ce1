// CMapContainer: the five windows laid out in the map frame and kept there as it grows, a
// fitted map refitted, the first map (last map, else the settings' default), the tip switched
// with the view and the tip's question answered by the window under the mouse.
#include "map/map_container.h"

#include <gtest/gtest.h>

#include <cstring>

#include "classlib/cstatic.h"
#include "map/hover_tip_wnd.h"
#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "map/last_map.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/host_settings.h"
#include "tests/map/map_test_support.h"
#include "testing/temp_folder_test.h"

namespace {

using maptest::DialogStandIn;

class MapContainerTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA("maps", nullptr));
        maps_ = PathOf("maps");
        ASSERT_TRUE(testkit::WriteFileBytes(maps_ + "\\coast.bmp", maptest::BmpBytes(400, 300, RGB(40, 90, 40))));
        ASSERT_TRUE(testkit::WriteFileBytes(maps_ + "\\inland.bmp", maptest::BmpBytes(100, 100, RGB(90, 90, 40))));
        const std::vector<MapLinkEntry> links = {{kLeftBar, "inland.map", 0, 5000}};
        ASSERT_EQ(WriteMapFile((maps_ + "\\coast.map").c_str(),
                               maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5), links, "coast.bmp"),
                  1);
        host_.SetSettings(settings_.get());
        std::memcpy(settings_->Image() + HostSettings::kDefaultMap, "coast", 6);
        SetCurrentDatabase(&host_);
        GetLastMap() = LastMap{};
        ASSERT_TRUE(frame_.CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 310, 210),
                                    &dialog_, 4060));
    }
    void TearDown() override {
        container_.reset();
        GetLastMap() = LastMap{};
        SetCurrentDatabase(nullptr);
        TempFolderTest::TearDown();
    }
    void Make() {
        PickMapContainerArgs args;
        args.mapsFolder = maps_.c_str();
        args.mapFrame = &frame_;
        args.dialog = &dialog_;
        container_ = std::make_unique<CMapContainer>(args);
        container_->ClearMarkers();
        container_->AddLocationMarker(maptest::Located("NTH0001", "Middle", 52.0, -2.0));
        container_->UpdateMarkers();
        container_->Create();
    }
    CRect InFrame(CWnd* window) const {
        CRect r = window->GetWindowRect();
        frame_.ScreenToClient(&r);
        return r;
    }

    DialogStandIn dialog_;
    CStatic frame_;
    std::string maps_;
    std::unique_ptr<HostSettings> settings_ = std::make_unique<HostSettings>();
    HostDatabase host_;
    std::unique_ptr<CMapContainer> container_;
};

TEST_F(MapContainerTest, TheWindowsLieAroundTheMapAndFollowTheFrame) {
    Make();
    EXPECT_EQ(InFrame(container_->Map()), CRect(20, 20, 280, 180));
    EXPECT_EQ(InFrame(container_->Bar(0)), CRect(0, 20, 20, 180));
    EXPECT_EQ(InFrame(container_->Bar(1)), CRect(280, 20, 300, 180));
    EXPECT_EQ(InFrame(container_->Bar(2)), CRect(0, 0, 300, 20));
    EXPECT_EQ(InFrame(container_->Bar(3)), CRect(0, 180, 300, 200));
    EXPECT_STREQ(container_->Map()->MapPath(), (maps_ + "\\coast.map").c_str());  // the default map
    ASSERT_EQ(container_->Bar(0)->Links().size(), 1u);
    const int fitted = container_->Map()->FitZoomX();
    EXPECT_EQ(container_->Map()->ZoomX(), fitted);

    // The frame grows by 100 pixels: the right bar moves, the map and the top and bottom bars
    // widen, and the fitted map is fitted again.
    frame_.MoveWindow(10, 10, 400, 300);
    container_->Resize(SIZE_RESTORED, 0, 0);
    EXPECT_EQ(InFrame(container_->Map()), CRect(20, 20, 380, 280));
    EXPECT_EQ(InFrame(container_->Bar(1)), CRect(380, 20, 400, 280));
    EXPECT_EQ(InFrame(container_->Bar(2)), CRect(0, 0, 400, 20));
    EXPECT_GT(container_->Map()->ZoomX(), fitted);
    EXPECT_EQ(container_->Map()->Fit(), 1);

    // Minimised: nothing moves.
    frame_.MoveWindow(10, 10, 0, 0);
    container_->Resize(SIZE_MINIMIZED, 0, 0);
    EXPECT_EQ(InFrame(container_->Map()), CRect(20, 20, 380, 280));
}

TEST_F(MapContainerTest, TheLastMapOpensFirstAndChoosingAnEntryOpensIt) {
    RememberLastMap("inland.bmp");
    Make();
    EXPECT_STREQ(container_->Map()->MapPath(), (maps_ + "\\inland.bmp").c_str());
    container_->LoadChosenMap("COAST");
    EXPECT_STREQ(container_->Map()->MapPath(), (maps_ + "\\COAST.map").c_str());
    EXPECT_EQ(GetLastMap().name, "COAST.map");
    container_->PreviousMap();
    EXPECT_STREQ(container_->Map()->MapPath(), (maps_ + "\\inland.bmp").c_str());
    // A name too long for the remembered text leaves the last map as it was.
    RememberLastMap(std::string(120, 'x').c_str());
    EXPECT_EQ(GetLastMap().name, "inland.bmp");
}

TEST_F(MapContainerTest, TheTipFollowsTheViewAndOnlyTheWindowUnderTheMouseAnswers) {
    Make();
    CHoverTipWnd* tip = container_->Tip();
    ASSERT_NE(tip, nullptr);
    container_->Show(SW_HIDE);
    EXPECT_FALSE(tip->IsEnabled());
    EXPECT_FALSE(container_->Map()->IsWindowVisible());
    container_->Show(SW_SHOW);
    EXPECT_TRUE(tip->IsEnabled());
    EXPECT_TRUE(container_->Bar(3)->IsWindowVisible());

    container_->Map()->UpdateWindow();
    container_->Bar(0)->UpdateWindow();
    const MapPlacement& marker = container_->Map()->Placements().front();
    container_->Map()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(marker.drawX + 8, marker.drawY - 8));
    container_->OnHoverTip(0, 0);
    EXPECT_STREQ(tip->Title(), "NTH0001");
    // Onto the left bar's arrow: the map no longer answers, the bar names its link.
    const MapLink& link = container_->Bar(0)->Links().front();
    container_->Bar(0)->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(link.drawX + 4, link.drawY + 4));
    container_->OnHoverTip(0, 0);
    EXPECT_STREQ(tip->Title(), "inland");
    // Over nothing: empty texts, the tip stays hidden.
    container_->Bar(0)->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 1));
    container_->OnHoverTip(0, 0);
    EXPECT_STREQ(tip->Title(), "");
}

}  // namespace
