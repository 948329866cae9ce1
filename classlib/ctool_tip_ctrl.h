// CToolTipCtrl: a tooltip control. Tools are windows or rectangles of a window; a tool's text
// is fixed, or asked for at show time (LPSTR_TEXTCALLBACKA: the tool's window receives
// TTN_GETDISPINFOA, which is TTN_NEEDTEXTA).
#pragma once

#include "classlib/cwnd.h"

class CToolTipCtrl : public CWnd {
public:
    // A tooltip owned by the given window; style adds to WS_POPUP (TTS_ALWAYSTIP, ...).
    BOOL Create(CWnd* owner, DWORD style = 0);

    // A tool that is the window tool, its text asked of owner (TTF_IDISHWND). With `subclass`
    // the control subclasses the tool's window to see the mouse over it; without, the tool's
    // window must relay its mouse messages itself (RelayEvent).
    BOOL AddWindowTool(CWnd* owner, HWND tool, const char* text = LPSTR_TEXTCALLBACKA, bool subclass = true);
    // A tool that is a rectangle of window (the whole client area when rect is null), with id.
    BOOL AddTool(CWnd* window, const char* text = LPSTR_TEXTCALLBACKA, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    void DelWindowTool(CWnd* owner, HWND tool);
    void UpdateTipText(const char* text, CWnd* window, UINT_PTR id = 0);
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    void SetDelayTime(DWORD which, int milliseconds) {
        SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(milliseconds, 0));
    }
    void RelayEvent(MSG* message) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }
    void Pop() { SendMessage(TTM_POP); }
};
