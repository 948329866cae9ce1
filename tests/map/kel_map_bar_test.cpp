// CKelMapBar in edit mode on real windows: each bar's popup offers only its own kind's entry,
// a link chosen in the map file dialog lands where the bar was clicked in tenthousandths of
// the map window's size (and gets its map file), the link's popup deletes it, a link is
// dragged along the bar, and outside edit mode the bar offers nothing.
#include "map/kel_map_bar.h"

#include <gtest/gtest.h>

#include "map/kel_map.h"
#include "map/map_commands.h"
#include "tests/map/map_test_support.h"
#include "tests/map/map_window_test.h"
#include "tests/support/words_for_test.h"
#include "testing/fake_clock.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder_test.h"

namespace {

using maptest::DialogStandIn;
using testkit::ScriptedUser;
using testkit::ShownMenu;

constexpr testwords::Word kWords[] = {
    {2027, "Delete Link"}, {2034, "Link Top"}, {2035, "Link Bottom"}, {2036, "Link Left"}, {2037, "Link Right"},
};

// The map window's client area is 400 x 300; the bars lie around it.
constexpr int kMapWidth = 400, kMapHeight = 300;

class KelMapBarTest : public maptest::MapWindowTest {
protected:
    void SetUp() override {
        MapWindowTest::SetUp();
        words_.With(kWords);
        ASSERT_TRUE(testkit::WriteFileBytes(maps_ + "\\coast.bmp", maptest::BmpBytes(400, 300, RGB(40, 90, 40))));
        ASSERT_TRUE(testkit::WriteFileBytes(maps_ + "\\inland.bmp", maptest::BmpBytes(100, 100, RGB(90, 90, 40))));
        ASSERT_TRUE(testkit::WriteFileBytes(maps_ + "\\site.ico", maptest::IcoBytes(RGB(200, 30, 30))));
        ASSERT_EQ(WriteMapFile((maps_ + "\\coast.map").c_str(),
                               maptest::CornerCalibration(400, 300, -2.5, 52.5, -1.5, 51.5), {}, "coast.bmp"),
                  1);
        ASSERT_NO_FATAL_FAILURE(MakeMap(CRect(20, 20, 20 + kMapWidth, 20 + kMapHeight)));
        // Left, right, top and bottom, created hidden: a paint replaces a link's coordinate
        // across the bar, so the tests see what the commands stored before any paint.
        const CRect places[4] = {CRect(0, 20, 20, 320), CRect(420, 20, 440, 320), CRect(0, 0, 440, 20),
                                 CRect(0, 320, 440, 340)};
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(bars_[i]->CreateEx(0, nullptr, "", WS_CHILD, places[i], &dialog_, 0));
        map_->SetEditable(1);
        ASSERT_EQ(map_->LoadMap("coast"), 1);
        map_->SetEditMode(1);
    }

    // Right-clicks the bar at a client point and lets `steps` answer what opens; the popups
    // shown.
    std::vector<ShownMenu> RightClick(CKelMapBar& bar, POINT at, const std::function<void(ScriptedUser&)>& steps) {
        ScriptedUser user;
        steps(user);
        ScriptedUser::PostClick(bar.m_hWnd, at, WM_RBUTTONDOWN);
        EXPECT_TRUE(maptest::PumpUntil([&] { return user.Done(); }));
        user.Finish();
        EXPECT_TRUE(user.Failures().empty());
        return user.Menus();
    }
    static std::string Lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    testwords::WordsForTest words_;
    testkit::FakeClock clock_;
    ScopedClock scopedClock_{clock_};
};

TEST_F(KelMapBarTest, EachBarAddsALinkOfItsKindWhereItWasClickedAndDeletesItAgain) {
    struct Case {
        int bar;  // 0 left, 1 right, 2 top, 3 bottom
        UINT command;
        const char* entry;
        POINT at;               // the bar's client point
        const char* picture;    // chosen in the map file dialog
        const char* mapMade;    // the map file made for it
        int32_t x, y;           // the link as stored: tenthousandths of 400 x 300
        int32_t paintedAcross;  // the coordinate across the bar after a paint: the arrow's place
    };
    const Case cases[] = {
        {0, 5039, "Link Left", {10, 150}, "inland.bmp", "inland.map", 250, 5000, 4},
        {1, 5040, "Link Right", {5, 299}, "site.ico", "site.map", 125, 9966, 0},
        {2, 5041, "Link Top", {401, 7}, "inland.bmp", "inland.map", 10025, 233, 4},
        {3, 5042, "Link Bottom", {33, 3}, "site.ico", "site.map", 825, 100, 0},
    };
    for (const Case& c : cases) {
        CKelMapBar& bar = *bars_[c.bar];
        const std::string chosen = maps_ + "\\" + c.picture;
        DeleteFileA((maps_ + "\\" + c.mapMade).c_str());
        ShownMenu added;
        {
            const std::vector<ShownMenu> menus = RightClick(
                bar, c.at, [&](ScriptedUser& user) { user.ChooseMenuEntry(c.command).FillFileDialog(chosen); });
            ASSERT_EQ(menus.size(), 1u) << c.entry;
            added = menus[0];
        }
        // Only the entry of the bar's own kind.
        ASSERT_EQ(added.entries.size(), 1u) << c.entry;
        EXPECT_EQ(added.entries[0].id, c.command) << c.entry;
        EXPECT_EQ(added.entries[0].text, c.entry) << c.entry;
        ASSERT_EQ(bar.Links().size(), 1u) << c.entry;
        const MapLink& link = bar.Links().front();
        EXPECT_EQ(link.kind, c.bar + 1) << c.entry;
        EXPECT_EQ(Lower(link.path.str()), Lower(chosen)) << c.entry;
        EXPECT_EQ(link.x, c.x) << c.entry;
        EXPECT_EQ(link.y, c.y) << c.entry;
        EXPECT_TRUE(testkit::PathExists(maps_ + "\\" + c.mapMade)) << c.entry;
        EXPECT_EQ(map_->Changed(), 1) << c.entry;

        // Painted: the coordinate along the bar stays, the one across it is the arrow's place.
        bar.ShowWindow(SW_SHOWNA);
        bar.UpdateWindow();
        const bool side = c.bar < 2;
        EXPECT_EQ(side ? link.y : link.x, side ? c.y : c.x) << c.entry;
        EXPECT_EQ(side ? link.x : link.y, c.paintedAcross) << c.entry;

        // The link's own popup: Delete Link only, which takes it away.
        map_->SaveMap();
        ASSERT_EQ(map_->Changed(), 0) << c.entry;
        const POINT onLink{link.drawX + 8, link.drawY + 8};
        const std::vector<ShownMenu> menus =
            RightClick(bar, onLink, [](ScriptedUser& user) { user.ChooseMenuEntry(mapcmd::kDeleteLink); });
        ASSERT_EQ(menus.size(), 1u) << c.entry;
        ASSERT_EQ(menus[0].entries.size(), 1u) << c.entry;
        EXPECT_EQ(menus[0].entries[0].id, mapcmd::kDeleteLink) << c.entry;
        EXPECT_EQ(menus[0].entries[0].text, "Delete Link") << c.entry;
        EXPECT_TRUE(bar.Links().empty()) << c.entry;
        EXPECT_EQ(map_->Changed(), 1) << c.entry;
        bar.ShowWindow(SW_HIDE);
    }
}

TEST_F(KelMapBarTest, ACancelledFileDialogAddsNothingAndOutsideEditModeTheBarOffersNothing) {
    CKelMapBar& left = *bars_[0];
    RightClick(left, {10, 100}, [](ScriptedUser& user) { user.ChooseMenuEntry(5039).CancelActive(); });
    EXPECT_TRUE(left.Links().empty());
    EXPECT_EQ(map_->Changed(), 0);

    left.AddLink(4, 5000, kLeftBar, "inland.map");
    left.ShowWindow(SW_SHOWNA);
    left.UpdateWindow();
    map_->SetEditMode(0);
    const MapLink& link = left.Links().front();
    const std::vector<ShownMenu> none = RightClick(left, {link.drawX + 8, link.drawY + 8}, [](ScriptedUser&) {});
    EXPECT_TRUE(none.empty());
    // The commands themselves do nothing either.
    left.SendMessage(WM_COMMAND, mapcmd::kDeleteLink, 0);
    EXPECT_EQ(left.Links().size(), 1u);
}

TEST_F(KelMapBarTest, ALinkIsDraggedAlongTheBarInEditModeOnly) {
    CKelMapBar& top = *bars_[2];
    top.AddLink(2500, 0, kTopBar, "inland.map");
    top.ShowWindow(SW_SHOWNA);
    top.UpdateWindow();
    const MapLink& link = top.Links().front();
    const POINT from{link.drawX + 8, link.drawY + 8};  // x 100 of 400, on the arrow
    auto drag = [&](POINT to) {
        top.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        for (const POINT p : {from, to}) top.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        top.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    };
    map_->SetEditMode(0);
    drag({300, 10});
    EXPECT_EQ(link.x, 2500);
    EXPECT_EQ(map_->Changed(), 0);

    map_->SetEditMode(1);
    drag({300, 10});
    EXPECT_EQ(link.x, 300 * 10000 / kMapWidth);
    EXPECT_EQ(map_->Changed(), 1);
}

}  // namespace
