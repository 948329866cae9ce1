// CScrollBar: a scroll-bar control (the window scroll bars are reached through CWnd's scroll
// members with SB_HORZ and SB_VERT).
#pragma once

#include "classlib/cwnd.h"

class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("SCROLLBAR", "", style, rect, parent, id);
    }
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const { return CWnd::GetScrollInfo(SB_CTL, info, mask); }
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) { return CWnd::SetScrollInfo(SB_CTL, info, redraw); }
    int GetScrollPos() const { return CWnd::GetScrollPos(SB_CTL); }
    int SetScrollPos(int position, BOOL redraw = TRUE) { return CWnd::SetScrollPos(SB_CTL, position, redraw); }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) {
        CWnd::SetScrollRange(SB_CTL, minimum, maximum, redraw);
    }
    int GetScrollLimit() const { return CWnd::GetScrollLimit(SB_CTL); }
};
