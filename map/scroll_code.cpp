/*
 * Turns a scroll command into a new position computed from the bar's full current state, and
 * applies it.
 */
#include "map/scroll_code.h"

#include "classlib/cwnd.h"
#include "map/map_geometry.h"

bool HandleScrollCode(CWnd* window, int bar, UINT code) {
    if (!window || !window->m_hWnd) return false;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    if (!window->GetScrollInfo(bar, &info, SIF_ALL)) return false;
    const mapmath::ScrollBar current{info.nMin, info.nMax, static_cast<int32_t>(info.nPage), info.nPos};
    const int32_t position = mapmath::ScrollCodePosition(current, static_cast<int32_t>(code), info.nTrackPos);
    if (position == info.nPos) return false;
    window->SetScrollPos(bar, position, TRUE);
    // Compares with the bar's reported position, since SetScrollPos may clamp the request back to
    // the old one.
    return window->GetScrollPos(bar) != info.nPos;
}
