// Device contexts and GDI objects as the map and its tip window draw with them: off-screen
// drawing into a memory device context, stretched copies, origins, fonts and text measuring,
// and painting a window.
#include <gtest/gtest.h>

#include "classlib/cbitmap.h"
#include "classlib/cbrush.h"
#include "classlib/cclient_dc.h"
#include "classlib/cdc.h"
#include "classlib/cfont.h"
#include "classlib/cpaint_dc.h"
#include "classlib/cpen.h"
#include "classlib/cwnd.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 40 by 20 bitmap compatible with the screen is selected into a memory context. TearDown must
// select the old object back: members are destroyed in reverse order, so bitmap_ goes before dc_
// and would otherwise still be selected when it is deleted.
class MemoryCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        CClientDC screen(nullptr);
        ASSERT_TRUE(dc_.CreateCompatibleDC(&screen));
        ASSERT_TRUE(bitmap_.CreateCompatibleBitmap(screen, 40, 20));
        old_ = dc_.SelectObject(&bitmap_);
    }
    void TearDown() override { dc_.SelectObject(old_); }

    CDC dc_;
    CBitmap bitmap_;
    HGDIOBJ old_ = nullptr;
};

TEST_F(MemoryCanvas, FillsAndPixels) {
    dc_.FillSolidRect(0, 0, 40, 20, kBlue);
    dc_.FillSolidRect(CRect(10, 5, 20, 10), kRed);
    EXPECT_EQ(dc_.GetPixel(0, 0), kBlue);
    EXPECT_EQ(dc_.GetPixel(10, 5), kRed);
    EXPECT_EQ(dc_.GetPixel(19, 9), kRed);
    EXPECT_EQ(dc_.GetPixel(20, 10), kBlue);  // right and bottom are outside
    CBrush brush(kRed);
    dc_.FillRect(CRect(0, 0, 2, 2), brush);
    EXPECT_EQ(dc_.GetPixel(1, 1), kRed);
    EXPECT_EQ(bitmap_.GetSize(), CSize(40, 20));
}

// With the window origin at (30, 5), logical (30, 5) maps to device (0, 0). So the device
// rectangle (0, 0, 40, 20) converts to (30, 5, 70, 25). Resetting the origin lets GetPixel(0, 0)
// read that same device pixel.
TEST_F(MemoryCanvas, AWindowOriginShiftsLogicalCoordinates) {
    dc_.FillSolidRect(0, 0, 40, 20, kBlue);
    const CPoint before = dc_.SetWindowOrg(30, 5);
    EXPECT_EQ(before, CPoint(0, 0));
    CRect client(0, 0, 40, 20);
    dc_.DPtoLP(&client);
    EXPECT_EQ(client, CRect(30, 5, 70, 25));
    dc_.FillSolidRect(30, 5, 2, 2, kRed);  // the logical origin lands on device (0, 0)
    dc_.SetWindowOrg(0, 0);
    EXPECT_EQ(dc_.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc_.GetWindowOrg(), CPoint(0, 0));
}

// A 2 by 2 source stretched to 8 by 8 scales each side by 4, so pixel (0, 0) covers 0..3 and (1,
// 1) starts at 4. COLORONCOLOR drops pixels rather than blending, which keeps the colours exact
// for the equality checks. BitBlt then copies unscaled at x 20.
TEST_F(MemoryCanvas, StretchedCopiesScaleTheSource) {
    CDC source;
    ASSERT_TRUE(source.CreateCompatibleDC(&dc_));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(dc_, 2, 2));
    HGDIOBJ old = source.SelectObject(&picture);
    source.FillSolidRect(0, 0, 2, 2, kBlue);
    source.SetPixel(0, 0, kRed);
    dc_.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(dc_.StretchBlt(0, 0, 8, 8, &source, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(dc_.GetPixel(3, 3), kRed);  // the one pixel became a 4 by 4 block
    EXPECT_EQ(dc_.GetPixel(4, 4), kBlue);
    ASSERT_TRUE(dc_.BitBlt(20, 0, 2, 2, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(dc_.GetPixel(20, 0), kRed);
    EXPECT_EQ(dc_.GetPixel(21, 1), kBlue);
    source.SelectObject(old);
}

// A one-pixel solid pen drawn along row 10 must leave row 11 untouched.
TEST_F(MemoryCanvas, PensDrawLines) {
    dc_.FillSolidRect(0, 0, 40, 20, kBlue);
    CPen pen(PS_SOLID, 1, kRed);
    HGDIOBJ old = dc_.SelectObject(&pen);
    dc_.MoveTo(0, 10);
    dc_.LineTo(40, 10);
    dc_.SelectObject(old);
    EXPECT_EQ(dc_.GetPixel(25, 10), kRed);
    EXPECT_EQ(dc_.GetPixel(25, 11), kBlue);
}

// DT_CALCRECT only grows the rectangle to fit the text, without drawing. The expanded tab and "A1"
// make the measured width larger than the extent of "Location" alone, and the newline makes the
// second text taller.
TEST_F(MemoryCanvas, FontsMeasureTheirText) {
    CFont title;
    ASSERT_TRUE(title.CreateFont(14, 0, 0, 0, 600, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 32, "Arial"));
    LOGFONTA font{};
    ASSERT_TRUE(title.GetLogFont(&font));
    EXPECT_EQ(font.lfHeight, 14);
    EXPECT_EQ(font.lfWeight, 600);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    HGDIOBJ old = dc_.SelectObject(&title);
    CRect measured(0, 0, 1, 1);
    dc_.DrawText(CString("Location\tA1"), &measured, DT_CALCRECT | DT_EXPANDTABS);
    EXPECT_GT(measured.Width(), 20);
    EXPECT_GT(measured.Height(), 8);
    const CSize extent = dc_.GetTextExtent("Location");
    EXPECT_GT(extent.cx, 0);
    EXPECT_LT(extent.cx, measured.Width());
    CRect twoLines(0, 0, 1, 1);
    dc_.DrawText(CString("one\ntwo"), &twoLines, DT_CALCRECT);
    EXPECT_GT(twoLines.Height(), measured.Height());
    dc_.SelectObject(old);
}

// A second Attach fails while a context is held. Leaving the scope lets the screen context go
// without deleting it, so GetDeviceCaps still works and the test releases it itself.
TEST(CDCTest, AnAttachedContextIsLetGoNotDeleted) {
    HDC screen = GetDC(nullptr);
    {
        CDC dc;
        ASSERT_TRUE(dc.Attach(screen));
        EXPECT_FALSE(dc.Attach(screen));
    }
    EXPECT_NE(GetDeviceCaps(screen, LOGPIXELSX), 0);  // still usable
    ReleaseDC(nullptr, screen);
}

// Detach hands the brush handle to the caller, so the destructor leaves it alive. The test reads
// the colour back through GetObjectA and then deletes the handle itself.
TEST(CGdiObjectTest, OwnsItsObjectUntilDetached) {
    HGDIOBJ handle = nullptr;
    {
        CBrush brush(kRed);
        handle = brush.Detach();
        EXPECT_EQ(brush.m_hObject, nullptr);
    }
    LOGBRUSH info{};
    EXPECT_EQ(GetObjectA(handle, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.lbColor, kRed);
    DeleteObject(handle);
}

// Returning TRUE from OnEraseBkgnd skips the background erase, so only OnPaint's red fill reaches
// the client area. paints counts how many times it ran.
class PaintedWnd : public CWnd {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        ++paints;
        dc.FillSolidRect(GetClientRect(), kRed);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// Invalidate marks the whole client area, and UpdateWindow then paints before returning. The
// CPaintDC inside OnPaint validates the area, so no update region remains.
TEST(CPaintDCTest, APaintHandlerPaintsTheClientArea) {
    PaintedWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "paint", WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    window.Invalidate(FALSE);
    window.UpdateWindow();
    EXPECT_GE(window.paints, 1);
    CClientDC dc(&window);
    EXPECT_EQ(dc.GetPixel(30, 20), kRed);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));  // the paint validated it
}

}  // namespace
