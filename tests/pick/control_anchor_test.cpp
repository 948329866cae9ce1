// CControlAnchor: the place of a control for every mode when its window is resized, and no
// drift however often the window is resized (controls with borders included).
#include <gtest/gtest.h>

#include <random>

#include "classlib/cedit.h"
#include "classlib/cwnd.h"
#include "pick/helpers/control_anchor.h"

// Rectangles in failure messages.
inline void PrintTo(const CRect& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

namespace {

class ControlAnchorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rectangle given here is the outer frame. Tests that depend on the client size call
        // ResizeClient first to get an exact client area.
        ASSERT_TRUE(window_.CreateEx(0, nullptr, "anchors", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 420, 320),
                                     nullptr, 0));
        client_ = window_.GetClientRect().Size();
    }
    // A control with a border (client origin inside its window) at a client rectangle.
    void MakeControl(CEdit& control, const CRect& place, bool visible = true) {
        // Every control gets id 100 and window_ as parent. WS_BORDER puts the control's client
        // origin inside its window rectangle.
        ASSERT_TRUE(control.Create(WS_CHILD | WS_BORDER | (visible ? WS_VISIBLE : 0), place, &window_, 100));
    }
    // The control's outer window rectangle, border included, converted to the parent's client
    // coordinates. Places are compared in these coordinates throughout.
    CRect PlaceOf(CWnd& control) {
        CRect rect = control.GetWindowRect();
        window_.ScreenToClient(&rect);
        return rect;
    }
    // AdjustWindowRectEx turns the wanted client size into a frame size for the window's styles,
    // with no menu (FALSE). The ASSERT confirms the client really came out at that size.
    void ResizeClient(int width, int height) {
        CRect frame(0, 0, width, height);
        AdjustWindowRectEx(&frame, window_.GetStyle(), FALSE, window_.GetExStyle());
        window_.SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_EQ(window_.GetClientRect().Size(), CSize(width, height));
    }
    CWnd window_;
    CSize client_;
};

struct ModeCase {
    int horizontal;
    int vertical;
    CRect expected;  // after the client grows from 400 x 300 to 500 x 360
};

TEST_F(ControlAnchorTest, EveryModePlacesTheControlByItsRule) {
    // The client area is set to 400 x 300; the control is at (40, 30)-(140, 90).
    ResizeClient(400, 300);
    // Horizontal mode 0 scales both edges: 40*500/400 = 50 and 140*500/400 = 175. Mode 2 scales
    // the left edge and keeps the right edge's distance, 400-140 = 260, giving 240. Vertical modes
    // differ from horizontal ones: vertical 0 follows the bottom edge, while horizontal 0 scales
    // both edges. Vertical 3 keeps 300-90 = 210 to the bottom, giving 150. Horizontal 9 and -1
    // give the same place as 5.
    const ModeCase cases[] = {
        // horizontal rules (vertical 4: stays)
        {0, 4, CRect(50, 30, 175, 90)},  // 40/400*500, 140/400*500
        {1, 4, CRect(40, 30, 175, 90)},
        {2, 4, CRect(50, 30, 240, 90)},  // right keeps 260 to the edge
        {3, 4, CRect(40, 30, 240, 90)},
        {4, 4, CRect(40, 30, 140, 90)},
        {5, 4, CRect(140, 30, 240, 90)},  // width 100, follows the right edge
        {9, 4, CRect(140, 30, 240, 90)},
        {-1, 4, CRect(140, 30, 240, 90)},
        // vertical rules (horizontal 4: stays)
        {4, 3, CRect(40, 30, 140, 150)},  // bottom keeps 210 to the edge
        {4, 0, CRect(40, 90, 140, 150)},  // height 60, follows the bottom edge
        {4, 5, CRect(40, 90, 140, 150)},
        {4, 1, CRect(40, 30, 140, 108)},  // 90/300*360
        {4, 2, CRect(40, 36, 140, 150)},  // 30/300*360; bottom keeps its distance
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "modes " << c.horizontal << ", " << c.vertical);
        // Each iteration returns to 400 x 300, because the anchor records the layout at
        // construction and the previous iteration left the window at 500 x 360.
        ResizeClient(400, 300);
        CEdit control;
        MakeControl(control, CRect(40, 30, 140, 90));
        CControlAnchor anchor(&control, &window_, c.horizontal, c.vertical);
        ResizeClient(500, 360);
        // With both extras 0, Reposition must match PlaceFor, which only computes a place without
        // moving anything.
        anchor.Reposition(&control, &window_, 0, 0);
        EXPECT_EQ(PlaceOf(control), c.expected);
        EXPECT_EQ(anchor.PlaceFor(500, 360), c.expected);
    }
}

TEST_F(ControlAnchorTest, ProportionalEdgesTruncateAfterDividingFirst) {
    ResizeClient(300, 300);
    CEdit control;
    MakeControl(control, CRect(100, 10, 200, 20));
    CControlAnchor anchor(&control, &window_, 0, 4);
    // 100/300*301 = 100.33 -> 100; 200/300*301 = 200.67 -> 200
    EXPECT_EQ(anchor.PlaceFor(301, 300), CRect(100, 10, 200, 20));
    // 100/300*299 = 99.67 -> 99; 200/300*299 = 199.33 -> 199
    EXPECT_EQ(anchor.PlaceFor(299, 300), CRect(99, 10, 199, 20));
}

// The control starts 400-380 = 20 from the right edge, so at width 500 its right edge is 480 and
// its left edge 480-80 = 400. The height is unchanged, so vertical mode 5 leaves rows 250-270
// alone.
TEST_F(ControlAnchorTest, ModeFiveKeepsWidthAndDistanceToTheRightEdge) {
    ResizeClient(400, 300);
    CEdit control;
    MakeControl(control, CRect(300, 250, 380, 270));
    CControlAnchor anchor(&control, &window_, 5, 5);
    ResizeClient(500, 300);
    anchor.Reposition(&control, &window_);
    const CRect place = PlaceOf(control);
    EXPECT_EQ(place.Width(), 80);
    EXPECT_EQ(500 - place.right, 20);
    EXPECT_EQ(place, CRect(400, 250, 480, 270));
}

// The loops make 36 controls, one per pair of modes 0-5, each offset so none overlap. Seed 7 makes
// the 40 sizes the same on every run: widths 200-699 and heights 150-549. After all the resizes,
// returning to 400 x 300 must give back each original place exactly, which holds only if rounding
// does not build up from one resize to the next.
TEST_F(ControlAnchorTest, NoDriftAfterManyResizesInAnyMode) {
    ResizeClient(400, 300);
    std::vector<std::unique_ptr<CEdit>> controls;
    std::vector<std::unique_ptr<CControlAnchor>> anchors;
    std::vector<CRect> original;
    for (int h = 0; h <= 5; ++h) {
        for (int v : {0, 1, 2, 3, 4, 5}) {
            auto control = std::make_unique<CEdit>();
            // WS_EX_CLIENTEDGE as well: borders of two pixels each side.
            ASSERT_TRUE(control->CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                          CRect(10 + h * 7, 10 + v * 9, 110 + h * 7, 40 + v * 9), &window_, 200));
            // The original place is read back after creation, so it includes the two-pixel client
            // edges.
            original.push_back(PlaceOf(*control));
            anchors.push_back(std::make_unique<CControlAnchor>(control.get(), &window_, h, v));
            controls.push_back(std::move(control));
        }
    }
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        ResizeClient(200 + static_cast<int>(random() % 500), 150 + static_cast<int>(random() % 400));
        for (size_t i = 0; i < anchors.size(); ++i) anchors[i]->Reposition(controls[i].get(), &window_);
    }
    ResizeClient(400, 300);
    for (size_t i = 0; i < anchors.size(); ++i) {
        anchors[i]->Reposition(controls[i].get(), &window_);
        EXPECT_EQ(PlaceOf(*controls[i]), original[i]) << "anchor " << i;
    }
}

// Modes 3 and 3 keep the right and bottom distances, so the client growth of 50 and 20 is added to
// the right and bottom edges. The extras then add 7 to the width and 5 to the height: the third
// argument goes to the height and the fourth to the width. Reposition does not make the hidden
// control visible.
TEST_F(ControlAnchorTest, VisibilityIsKeptAndExtrasWidenTheControl) {
    ResizeClient(400, 300);
    CEdit hidden;
    MakeControl(hidden, CRect(10, 10, 60, 30), false);
    CControlAnchor anchor(&hidden, &window_, 3, 3);
    ResizeClient(450, 320);
    anchor.Reposition(&hidden, &window_, 5, 7);
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_EQ(PlaceOf(hidden), CRect(10, 10, 60 + 50 + 7, 30 + 20 + 5));
}

// MoveWindow takes a width and height, so the control moves to (20, 20)-(70, 40). Remember records
// that place together with the client width of 300. At width 400, mode 3 keeps 300-70 = 230 to the
// right edge, giving a right edge of 170. Vertical mode 4 leaves rows 20-40 unchanged.
TEST_F(ControlAnchorTest, RememberTakesTheLayoutOfItsMoment) {
    ResizeClient(400, 300);
    CEdit control;
    MakeControl(control, CRect(10, 10, 60, 30));
    CControlAnchor anchor(&control, &window_, 3, 4);
    control.MoveWindow(20, 20, 50, 20);
    ResizeClient(300, 300);
    anchor.Remember();  // the new size and place become the ones kept
    ResizeClient(400, 300);
    anchor.Reposition(&control, &window_);
    EXPECT_EQ(PlaceOf(control), CRect(20, 20, 400 - (300 - 70), 40));
}

}  // namespace
