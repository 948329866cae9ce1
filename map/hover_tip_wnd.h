// CHoverTipWnd: the map view's tooltip. After the mouse has rested for a second over the map
// or a bar it asks its parent (WM_HOVERTIP_QUERY) for a title and a body, and shows them in a
// small light-yellow box left of and above the mouse; a move of 5 pixels or more hides it and
// starts the wait again. Long texts scroll by line.
#pragma once

#include "classlib/cfont.h"
#include "classlib/crect.h"
#include "classlib/cstring.h"
#include "classlib/cwnd.h"

class CHoverTipWnd : public CWnd {
public:
    static constexpr UINT_PTR kTimerId = 7;
    static constexpr UINT kWaitMs = 1000;

    // Creates the hidden child window of the parent. ignoreOwnMouse 0: mouse moves over the
    // tip itself count as moves of the tracked control.
    CHoverTipWnd(CWnd* parent, int ignoreOwnMouse);
    ~CHoverTipWnd() override;

    void SetVisibleLines(int count) { visibleLines_ = count; }
    void Enable();
    void Disable();
    // Tracks the mouse over a control (x, y in its client coordinates).
    void AttachToControl(CWnd* control, int x, int y);
    void TrackMouse(int x, int y);
    void SetTexts(const char* title, const char* body);

    const CString& Title() const { return title_; }
    const CString& Body() const { return body_; }
    bool IsEnabled() const { return enabled_ != 0; }
    POINT LastPoint() const { return lastPoint_; }

protected:
    int OnCreate(CREATESTRUCTA* create) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnVScroll(UINT code, UINT position, HWND scrollBar) override;

private:
    void Draw();
    void Restart();
    int LineCount() const { return titleLines_ > bodyLines_ ? titleLines_ : bodyLines_; }

    CWnd* parent_;
    int visibleLines_ = -1;
    POINT lastPoint_{0, 0};
    CWnd* trackedControl_ = nullptr;
    int enabled_ = 1;
    int ignoreOwnMouse_;
    int linesPerPage_ = 1;
    CFont titleFont_;
    CFont bodyFont_;
    CString title_;
    CString body_;
    CRect titleRect_;
    CRect bodyRect_;
    int titleLines_ = 1;
    int bodyLines_ = 1;
};
