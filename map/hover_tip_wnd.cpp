/*
 * Runs a tooltip child window from a timer. TrackMouse restarts the wait whenever the point moves
 * 5 pixels or more. When the timer fires, OnTimer sends WM_HOVERTIP_QUERY. title_ only changes
 * through SetTexts, so the parent's handler must call it within that synchronous send for anything
 * to show. SetTexts measures titleRect_ and bodyRect_, which OnTimer, OnSize and Draw all size and
 * place from. Draw paints into a memory bitmap and copies it to the screen in one step.
 */
#include "map/hover_tip_wnd.h"

#include <cstdlib>

#include "classlib/cbitmap.h"
#include "classlib/cdc.h"
#include "classlib/cpaint_dc.h"
#include "classlib/cclient_dc.h"
#include "map/memory_dc.h"
#include "map/scroll_code.h"
#include "pick/dialog/pick_messages.h"
#include "storage/files/text_helpers.h"

namespace {

constexpr COLORREF kBackground = 0x00E1FFFF;  // light yellow
constexpr UINT kMeasure = DT_CALCRECT | DT_EXPANDTABS;

void MakeFont(CFont& font, int weight) {
    font.CreateFont(14, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, 32, "Arial");
}

}  // namespace

// The fonts are made even without a parent window. WS_CLIPCHILDREN keeps the parent's own painting
// off the tip's area.
CHoverTipWnd::CHoverTipWnd(CWnd* parent, int ignoreOwnMouse) : parent_(parent), ignoreOwnMouse_(ignoreOwnMouse) {
    MakeFont(bodyFont_, FW_NORMAL);
    MakeFont(titleFont_, 600);
    if (!parent || !parent->m_hWnd) return;
    if (CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 100, 100), parent, 0)) {
        ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
        parent->ModifyStyle(0, WS_CLIPCHILDREN);
    }
}

CHoverTipWnd::~CHoverTipWnd() {
    if (m_hWnd) DestroyWindow();
}

int CHoverTipWnd::OnCreate(CREATESTRUCTA* create) {
    const int result = CWnd::OnCreate(create);
    // The vertical bar lets texts taller than the visible lines scroll.
    ModifyStyle(0, WS_VSCROLL);
    SetTimer(kTimerId, kWaitMs);
    return result;
}

void CHoverTipWnd::Enable() {
    enabled_ = 1;
    if (m_hWnd) SetTimer(kTimerId, kWaitMs);
}

void CHoverTipWnd::Disable() {
    if (m_hWnd) {
        KillTimer(kTimerId);
        ShowWindow(SW_HIDE);
    }
    enabled_ = 0;
    // The last point is put off the client area, so a point at or near (0, 0) after re-enabling
    // still counts as a move.
    lastPoint_ = {-10, -10};
}

void CHoverTipWnd::AttachToControl(CWnd* control, int x, int y) {
    trackedControl_ = control;
    enabled_ = 1;
    if (m_hWnd) SetTimer(kTimerId, kWaitMs);
    TrackMouse(x, y);
}

void CHoverTipWnd::TrackMouse(int x, int y) {
    if (!enabled_ || !m_hWnd) return;
    // The point goes into the parent's client coordinates, where the tip window lies.
    if (trackedControl_ && trackedControl_->m_hWnd && parent_) {
        POINT point{x, y};
        trackedControl_->MapWindowPoints(parent_, &point, 1);
        x = point.x;
        y = point.y;
    }
    // Moves under 5 pixels on both axes are ignored: from (100, 100), (104, 96) keeps the wait and
    // (105, 100) restarts it. lastPoint_ only changes on a restart, so slow drift adds up against
    // it.
    if (std::abs(x - lastPoint_.x) < 5 && std::abs(y - lastPoint_.y) < 5) return;
    Restart();
    lastPoint_ = {x, y};
}

void CHoverTipWnd::Restart() {
    KillTimer(kTimerId);
    ShowWindow(SW_HIDE);
    SetTimer(kTimerId, kWaitMs);
}

void CHoverTipWnd::SetTexts(const char* title, const char* body) {
    // Texts offered while disabled are dropped.
    if (!enabled_) return;
    title_ = title ? title : "";
    body_ = body ? body : "";
    titleLines_ = CDelimitedText(title_).CountFields('\n');
    bodyLines_ = CDelimitedText(body_).CountFields('\n');
    // The 1 x 1 rectangles stand until the window exists to measure in.
    titleRect_ = CRect(0, 0, 1, 1);
    bodyRect_ = CRect(0, 0, 1, 1);
    if (!m_hWnd) return;
    // The measuring uses the same fonts as Draw, so the measured sizes match the drawn text.
    CClientDC dc(this);
    const HGDIOBJ old = dc.SelectObject(&titleFont_);
    dc.DrawText(title_, &titleRect_, kMeasure);
    dc.SelectObject(&bodyFont_);
    dc.DrawText(body_, &bodyRect_, kMeasure);
    dc.SelectObject(old);
}

void CHoverTipWnd::OnTimer(UINT_PTR id) {
    if (id != kTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    if (!enabled_ || !parent_ || !parent_->m_hWnd) return;
    parent_->SendMessage(WM_HOVERTIP_QUERY, 0, 0);
    if (title_.IsEmpty()) return;  // the question repeats every second
    Draw();
    // The title, a 2-pixel gap, the body, and 2 pixels on each side: a title of 60 and a body of
    // 100 give 166. This matches the offsets used in Draw.
    int w = titleRect_.Width() + (body_.IsEmpty() ? 0 : bodyRect_.Width() + 2) + 4;
    int h = titleRect_.Height() > bodyRect_.Height() ? titleRect_.Height() : bodyRect_.Height();
    // This limits the height to whole lines: a height of 70 over 5 lines is 14 a line, and 3
    // visible lines give 42.
    if (visibleLines_ >= 0) h = visibleLines_ * (h / LineCount());
    h += 4;
    const int x = lastPoint_.x - w < 0 ? 0 : lastPoint_.x - w;
    const int y = lastPoint_.y - h < 0 ? 0 : lastPoint_.y - h;
    // On top of the dialog's other children (the map frame among them).
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The first placement shows the window so that its frame and scroll bar can be measured. The
    // second widens it by that amount and moves it left by the same, so the client area keeps the
    // width w.
    const int nonClient = GetWindowRect().Width() - GetClientRect().Width();
    ::SetWindowPos(m_hWnd, HWND_TOP, x - nonClient < 0 ? 0 : x - nonClient, y, w + nonClient, h,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // With the timer stopped, the shown tip stays until a move restarts the wait.
    KillTimer(kTimerId);
}

void CHoverTipWnd::OnMouseMove(UINT flags, CPoint point) {
    if (!ignoreOwnMouse_ && parent_ && parent_->m_hWnd) {
        // The tip's own point, in the parent's coordinates as every tracked point is.
        POINT p = point;
        MapWindowPoints(parent_, &p, 1);
        CWnd* tracked = trackedControl_;
        // The control is cleared for this call, so TrackMouse does not map the already mapped
        // point again from the control.
        trackedControl_ = nullptr;
        TrackMouse(p.x, p.y);
        trackedControl_ = tracked;
    }
    CWnd::OnMouseMove(flags, point);
}

void CHoverTipWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    int h = (titleRect_.Height() > bodyRect_.Height() ? titleRect_.Height() : bodyRect_.Height()) + 4;
    int page = h;
    if (visibleLines_ >= 0) page = h / LineCount() * linesPerPage_;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // This makes the scrollable span nMax + 1 - page equal h - cy, the content beyond the window.
    // With h 74, cy 46 and page 74, nMax is 101 and the span is 28.
    info.nMax = h - cy + page - 1;
    info.nPage = static_cast<UINT>(page < 0 ? 0 : page);
    SetScrollInfo(SB_VERT, &info, TRUE);
}

BOOL CHoverTipWnd::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

void CHoverTipWnd::OnHScroll(UINT code, UINT, HWND) {
    if (HandleScrollCode(this, SB_HORZ, code)) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CHoverTipWnd::OnVScroll(UINT code, UINT, HWND) {
    // RDW_UPDATENOW paints before returning, so the text follows the scroll at once.
    if (HandleScrollCode(this, SB_VERT, code)) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CHoverTipWnd::OnPaint() {
    // The paint DC validates the update region even when nothing is drawn, so WM_PAINT does not
    // keep coming.
    CPaintDC paint(this);
    if (enabled_) Draw();
}

void CHoverTipWnd::Draw() {
    // A body is drawn even while disabled, but a title alone is drawn only while enabled.
    if (!m_hWnd || !((enabled_ && !title_.IsEmpty()) || !body_.IsEmpty())) return;
    CClientDC screen(this);
    const CRect client = GetClientRect();
    // Drawing off screen and copying in one step keeps the box from flickering.
    CMemoryDC memory(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, client.Width(), client.Height());
    const HGDIOBJ oldBitmap = memory.SelectObject(&bitmap);
    memory.IntersectClipRect(0, 0, client.Width(), client.Height());
    screen.IntersectClipRect(0, 0, client.Width(), client.Height());
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(RGB(0, 0, 0));
    memory.FillSolidRect(&client, kBackground);
    const HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    memory.FrameRect(&client, black);

    CRect title = titleRect_;
    // Subtracting the scroll position moves the text up as the bar goes down.
    title.OffsetRect(2, 2 - GetScrollPos(SB_VERT));
    CRect body = bodyRect_;
    body.OffsetRect(title.right + 2, title.top);
    const HGDIOBJ oldFont = memory.SelectObject(&titleFont_);
    memory.DrawText(title_, &title, DT_EXPANDTABS);
    memory.SelectObject(&bodyFont_);
    memory.DrawText(body_, &body, DT_EXPANDTABS);
    memory.SelectObject(oldFont);

    screen.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The old bitmap goes back before the CBitmap is destroyed at the end of scope.
    memory.SelectObject(oldBitmap);
}
