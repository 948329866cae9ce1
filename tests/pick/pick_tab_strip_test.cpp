// The tab strip of every pick variant as a captured picture shows it: after the user clicks a
// tab (switching tabs where there are several) and rests the mouse on it past the tooltip's
// delay, each tab of the picture holds what the tab control drew, icon and text, never an empty
// strip; the tab's tooltip lies over it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/ctool_tip_ctrl.h"
#include "pick/dialog/pick_view_dlg.h"
#include "pick/dialog/view_mode.h"
#include "pick/entry/pick_call_dialog.h"
#include "pick/entry/pick_dialog_factory.h"
#include "resources/resource_ids.h"
#include "testing/window_capture.h"
#include "tests/pick/pick_dlg_test_support.h"

namespace {

using namespace view_mode;
using testkit::ScriptedUser;
using testkit::WindowPixels;

// Longer than the tooltip's delay: the mouse rests on the tab clicked last.
constexpr unsigned kRestMs = 800;
// A tab with its icon and text differs from the plain strip in far more points than this.
constexpr int kDrawnPoints = 100;

// What the tab control itself drew, read from its own device context, in its client
// coordinates.
WindowPixels DrawnByControl(HWND control) {
    WindowPixels drawn;
    RECT client;
    GetClientRect(control, &client);
    drawn.width = client.right;
    drawn.height = client.bottom;
    HDC dc = GetDC(control);
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            const COLORREF colour = GetPixel(dc, x, y);
            drawn.bgrx.insert(drawn.bgrx.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0});
        }
    }
    ReleaseDC(control, dc);
    return drawn;
}

struct StripSeen {
    int tabs = 0;
    int current = -1;
    int32_t mode = 0;
    std::vector<int> drawnPoints;  // per tab: points of the picture unlike the strip's background
    int differentPoints = -1;      // points of the strip where the picture and the control differ
    std::string error;
};

// Captures the dialog and compares its tab strip with the control's own drawing.
StripSeen SeeStrip(CPickViewDlg& dialog, int32_t mode) {
    StripSeen seen;
    seen.mode = mode;
    WindowPixels picture;
    if (!testkit::CaptureWindow(dialog.m_hWnd, picture, seen.error)) return seen;
    const HWND strip = dialog.m_Tabs.m_hWnd;
    RECT window, control;
    GetWindowRect(dialog.m_hWnd, &window);
    GetWindowRect(strip, &control);
    const int left = control.left - window.left;
    const int top = control.top - window.top;
    const WindowPixels drawn = DrawnByControl(strip);
    const COLORREF background = drawn.At(drawn.width - 1, drawn.height / 2);
    // The tooltip of the tab under the mouse is in the picture too, over the strip's lower edge.
    RECT tip{};
    if (const CToolTipCtrl* tips = dialog.GetToolTips(); tips && ::IsWindowVisible(tips->m_hWnd)) {
        GetWindowRect(tips->m_hWnd, &tip);
        OffsetRect(&tip, -control.left, -control.top);
    }

    seen.differentPoints = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (PtInRect(&tip, POINT{x, y})) continue;
            if (picture.At(left + x, top + y) != drawn.At(x, y)) ++seen.differentPoints;
        }
    }
    seen.tabs = dialog.m_Tabs.GetItemCount();
    seen.current = dialog.m_Tabs.GetCurSel();
    for (int tab = 0; tab < seen.tabs; ++tab) {
        RECT item{};
        dialog.m_Tabs.GetItemRect(tab, &item);
        int points = 0;
        for (int y = item.top; y < item.bottom; ++y) {
            for (int x = item.left; x < item.right; ++x) {
                if (picture.At(left + x, top + y) != background) ++points;
            }
        }
        seen.drawnPoints.push_back(points);
    }
    return seen;
}

class PickTabStrip : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        BuildWholeSite();
    }
};

TEST_F(PickTabStrip, EveryVariantsPictureShowsItsTabsAfterAClickAndARest) {
    struct Case {
        const char* name;
        PickVariant variant;
        int32_t mode;
        std::vector<int> clicks;  // the tabs clicked in turn; the picture follows each
        std::vector<int32_t> modes;
        int tabs;
    };
    const Case cases[] = {
        {"location", PickVariant::Location, 0, {0}, {kZonesThenLocations}, 1},
        {"zone", PickVariant::Zone, 0, {0}, {kZones}, 1},
        {"function", PickVariant::Function, 0, {0}, {kFunctions}, 1},
        {"lookup table", PickVariant::LookupTable, 0, {0}, {kLookupTables}, 1},
        {"configuration",
         PickVariant::Configuration,
         kZonesThenLocations,
         {1, 2, 3, 0},
         {kFunctions, kLookupTables, kZonesLocationsDataSets, kZonesThenLocations},
         4},
        {"data", PickVariant::Data, kZonesLocationsDataSets, {1, 2, 0}, {}, 3},
        {"data generation", PickVariant::DataGeneration, kZonesLocationsDataSets, {1, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickDialogArgs args;
        args.caption = "Pick";
        args.imageList = images_.get();
        args.mode = c.mode;
        args.dataSwitches[0] = args.dataSwitches[1] = args.dataSwitches[2] = 1;
        std::unique_ptr<PickCallDialog> made = MakePickDialog(c.variant, args);
        ASSERT_NE(made, nullptr);
        CPickViewDlg& dialog = made->Frame();
        std::vector<StripSeen> seen;
        int tabs = -1;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("count the tabs", Check([&] { tabs = dialog.m_Tabs.GetItemCount(); }));
            for (int tab : c.clicks) {
                user.PickTab(tab, IDC_PICK_TABS);
                user.WaitMs(kRestMs);
                user.Then("capture the dialog",
                          Check([&] { seen.push_back(SeeStrip(dialog, made->FinalViewMode())); }));
            }
        });
        if (c.tabs) {
            EXPECT_EQ(tabs, c.tabs);
        }
        ASSERT_EQ(seen.size(), c.clicks.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE("after clicking tab " + std::to_string(c.clicks[i]));
            EXPECT_EQ(seen[i].error, "");
            EXPECT_EQ(seen[i].current, c.clicks[i]);
            if (!c.modes.empty()) {
                EXPECT_EQ(seen[i].mode, c.modes[i]);
            }
            EXPECT_EQ(seen[i].differentPoints, 0);
            ASSERT_EQ(static_cast<int>(seen[i].drawnPoints.size()), seen[i].tabs);
            for (int tab = 0; tab < seen[i].tabs; ++tab) {
                EXPECT_GT(seen[i].drawnPoints[static_cast<size_t>(tab)], kDrawnPoints) << "tab " << tab;
            }
        }
    }
}

}  // namespace
