// CHoverTipWnd: the question after a second of rest, the placement left of and above the
// mouse (clamped at the parent's corner), the 5-pixel rule, and the texts' measures.
#include "map/hover_tip_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/cclient_dc.h"
#include "classlib/cfont.h"
#include "tests/map/map_test_support.h"

namespace {

using maptest::DialogStandIn;
using maptest::PumpUntil;

class HoverTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The control sits at (40, 30) in the dialog, so a control point (190, 190) is (230, 220)
        // in the dialog's client area; the tests' expected numbers come from this offset.
        control_.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(40, 30, 240, 230), &dialog_, 0);
        tip_ = std::make_unique<CHoverTipWnd>(&dialog_, 0);
        tip_->SetVisibleLines(1);
        // The dialog answers the tip's query with whatever `title_` and `body_` hold at that
        // moment, so a test sets them before attaching and the tip takes them up only when it
        // asks.
        dialog_.onMessage = [this](UINT message) {
            if (message == WM_HOVERTIP_QUERY) tip_->SetTexts(title_.c_str(), body_.c_str());
        };
    }
    // Destroys the tip during teardown, while the dialog and control it refers to still exist.
    void TearDown() override { tip_.reset(); }

    // The tip's window rectangle in the dialog's client coordinates.
    CRect TipRect() const {
        CRect r = tip_->GetWindowRect();
        // The window rectangle comes in screen coordinates; converting it lets expectations be
        // written in dialog numbers such as 230 and 220.
        dialog_.ScreenToClient(&r);
        return r;
    }

    DialogStandIn dialog_;
    CWnd control_;
    std::unique_ptr<CHoverTipWnd> tip_;
    std::string title_ = "NTH0001";
    std::string body_ = "Reservoir Inlet";
};

TEST_F(HoverTipTest, AfterTheWaitTheTipShowsLeftOfAndAboveTheMouse) {
    tip_->AttachToControl(&control_, 190, 190);  // (230, 220) in the dialog
    EXPECT_FALSE(tip_->IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return tip_->IsWindowVisible() != FALSE; }));
    EXPECT_GE(dialog_.tipQueries, 1);
    const CRect r = TipRect();
    EXPECT_EQ(r.right, 230);  // its corner at the mouse, in the dialog's own coordinates
    EXPECT_EQ(r.bottom, 220);
    // A move of 4 pixels keeps it; a move of 5 in one axis hides it and starts a new wait.
    tip_->AttachToControl(&control_, 194, 186);
    EXPECT_TRUE(tip_->IsWindowVisible());
    // 195 - 190 is 5, counted from where the tip was shown and not from (194, 186), so the tip
    // hides. The new point is recorded in dialog coordinates: 195 + 40 = 235.
    tip_->AttachToControl(&control_, 195, 190);
    EXPECT_FALSE(tip_->IsWindowVisible());
    EXPECT_EQ(tip_->LastPoint().x, 235);
}

TEST_F(HoverTipTest, AtTheCornerThePositionIsClampedNotTheSize) {
    title_ = "T";
    body_ = "";
    // -37 + 40 = 3 and -27 + 30 = 3, so a tip ending at the mouse would reach past the dialog's
    // corner. It is shifted to (0, 0) rather than shrunk.
    tip_->AttachToControl(&control_, -37, -27);  // (3, 3) in the dialog
    ASSERT_TRUE(PumpUntil([&] { return tip_->IsWindowVisible() != FALSE; }));
    const CRect r = TipRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_GT(r.Width(), 3);
}

TEST_F(HoverTipTest, ATitleOfThreeLinesShowsOneAndScrollsThroughTheOthers) {
    title_ = "first\nsecond\nthird";
    body_ = "";
    tip_->AttachToControl(&control_, 190, 190);
    ASSERT_TRUE(PumpUntil([&] { return tip_->IsWindowVisible() != FALSE; }));
    const CRect r = TipRect();
    const CRect client = tip_->GetClientRect();
    EXPECT_EQ(r.right, 230);
    EXPECT_GT(r.Width(), client.Width());  // the scroll bar, left of the text
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(tip_->GetScrollInfo(SB_VERT, &info, SIF_ALL));
    // A range wider than one page means there is text to scroll to.
    EXPECT_GT(info.nMax - info.nMin + 1, static_cast<int>(info.nPage));
    tip_->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(tip_->GetScrollPos(SB_VERT), 0);
}

TEST_F(HoverTipTest, AnEmptyTitleKeepsTheTipHiddenAndTheQuestionRepeats) {
    title_.clear();
    tip_->AttachToControl(&control_, 50, 50);
    // The empty title keeps the tip hidden; waiting up to 4000 ms for a second query shows that
    // the wait starts again.
    ASSERT_TRUE(PumpUntil([&] { return dialog_.tipQueries >= 2; }, 4000));
    EXPECT_FALSE(tip_->IsWindowVisible());
}

TEST_F(HoverTipTest, DisabledTipsNeitherAskNorTakeTexts) {
    tip_->Disable();
    tip_->SetTexts("ignored", "");
    EXPECT_STREQ(tip_->Title(), "");
    EXPECT_EQ(tip_->LastPoint().x, -10);
    // 1500 ms is longer than the one-second rest, yet a disabled tip sends no query.
    maptest::PumpFor(1500);
    EXPECT_EQ(dialog_.tipQueries, 0);
    tip_->Enable();
    tip_->SetTexts("a\nb\nc", "x");
    EXPECT_STREQ(tip_->Title(), "a\nb\nc");
}

TEST_F(HoverTipTest, OneLineTitleAndBodyGiveTheirWidthsAndOneLine) {
    tip_->AttachToControl(&control_, 150, 150);
    ASSERT_TRUE(PumpUntil([&] { return tip_->IsWindowVisible() != FALSE; }));
    CClientDC dc(tip_.get());
    CFont title, body;
    // The test builds its own fonts, so the width check holds only while these match the fonts the
    // tip draws with.
    title.CreateFont(14, 0, 0, 0, 600, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 32, "Arial");
    body.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 32, "Arial");
    // With `DT_CALCRECT`, `DrawText` grows these 1 x 1 rectangles to fit the text instead of
    // drawing it.
    CRect t(0, 0, 1, 1), b(0, 0, 1, 1);
    const HGDIOBJ old = dc.SelectObject(&title);
    dc.DrawText(title_.c_str(), -1, &t, DT_CALCRECT | DT_EXPANDTABS);
    dc.SelectObject(&body);
    dc.DrawText(body_.c_str(), -1, &b, DT_CALCRECT | DT_EXPANDTABS);
    dc.SelectObject(old);
    const CRect client = tip_->GetClientRect();
    // The title and body sit side by side: both widths plus 6 pixels across, and the taller of the
    // two plus 4 down.
    EXPECT_EQ(client.Width(), t.Width() + b.Width() + 2 + 4);
    EXPECT_EQ(client.Height(), std::max(t.Height(), b.Height()) + 4);
}

}  // namespace
