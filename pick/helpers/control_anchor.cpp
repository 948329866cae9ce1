/*
 * Places a child control inside a resized window using rectangles that Remember captures once, in
 * screen coordinates. PlaceFor turns them into offsets from the captured client area and applies
 * one horizontal and one vertical rule. Reposition feeds PlaceFor the current client size and then
 * moves the control. Every placement starts from the captured layout rather than the previous one,
 * so truncation never accumulates. Calling Remember again makes the present layout the new base.
 */
#include "pick/helpers/control_anchor.h"

#include "classlib/cwnd.h"

namespace {

// edge0 / size0 x size, computed in floating point with the division first and truncated
// toward zero; an edge of a remembered size of zero stays where it was.
int Proportional(int edge0, int size0, int size) {
    // A zero remembered size would divide by zero, so the edge keeps its old offset instead.
    if (size0 == 0) return edge0;
    return static_cast<int>(static_cast<double>(edge0) / size0 * size);
}

}  // namespace

CControlAnchor::CControlAnchor(CWnd* control, CWnd* window, int horizontalMode, int verticalMode)
    : control_(control), window_(window), horizontalMode_(horizontalMode), verticalMode_(verticalMode) {
    Remember();
}

void CControlAnchor::Remember() {
    windowRect_ = window_->GetClientRect();
    window_->ClientToScreen(&windowRect_);
    // The whole window of the control, border included: placing it back from this rectangle
    // puts it exactly where it was.
    controlRect_ = control_->GetWindowRect();
}

CRect CControlAnchor::PlaceFor(int width, int height) const {
    const int w0 = windowRect_.Width();
    const int h0 = windowRect_.Height();
    // Both rectangles are screen-based, so these differences are the control's edges relative to
    // the remembered client area.
    const int l0 = controlRect_.left - windowRect_.left;
    const int t0 = controlRect_.top - windowRect_.top;
    const int r0 = controlRect_.right - windowRect_.left;
    const int b0 = controlRect_.bottom - windowRect_.top;
    // At the remembered size the original rectangle comes back untouched, bypassing Proportional's
    // truncation whatever the modes.
    if (width == w0 && height == h0) return CRect(l0, t0, r0, b0);

    int left = l0, right = r0;
    // Example with a remembered width of 200, edges 20 and 80, and a new width of 300: mode 0
    // gives 30 and 120, mode 3 gives 20 and 180, and the default gives right 300 - 120 = 180 and
    // left 180 - 60 = 120.
    switch (horizontalMode_) {
    case 0:
        left = Proportional(l0, w0, width);
        right = Proportional(r0, w0, width);
        break;
    case 1: right = Proportional(r0, w0, width); break;
    case 2:
        left = Proportional(l0, w0, width);
        right = width - (w0 - r0);
        break;
    case 3: right = width - (w0 - r0); break;
    case 4: break;
    default:
        right = width - (w0 - r0);
        left = right - (r0 - l0);
        break;
    }

    int top = t0, bottom = b0;
    switch (verticalMode_) {
    case 1: bottom = Proportional(b0, h0, height); break;
    case 2:
        top = Proportional(t0, h0, height);
        bottom = height - (h0 - b0);
        break;
    case 3: bottom = height - (h0 - b0); break;
    case 4: break;
    // Vertical mode 0 has no case of its own and lands here, keeping the height and following the
    // bottom edge.
    default:
        bottom = height - (h0 - b0);
        top = bottom - (b0 - t0);
        break;
    }
    return CRect(left, top, right, bottom);
}

void CControlAnchor::Reposition(CWnd* control, CWnd* window, int extraHeight, int extraWidth) {
    control_ = control;
    window_ = window;
    const CRect client = window_->GetClientRect();
    const CRect place = PlaceFor(client.Width(), client.Height());
    // The control's current visibility is passed along with the move, so repositioning never shows
    // or hides it. The extras are added to the width and height, not to the position.
    const UINT show = control_->IsWindowVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    control_->SetWindowPos(nullptr, place.left, place.top, place.right + extraWidth - place.left,
                           place.bottom + extraHeight - place.top, SWP_NOZORDER | SWP_NOACTIVATE | show);
}
