/*
 * Wraps the common tooltip control: Create makes a topmost popup of TOOLTIPS_CLASSA owned by a
 * window, and each tool call fills a TTTOOLINFOA through ToolInfo and sends it as one ANSI tooltip
 * message. A tool is named either by its window handle (TTF_IDISHWND, with the HWND in uId) or by
 * a window plus a numeric id, and the delete and update calls must name it the same way it was
 * added.
 */
#include "classlib/ctool_tip_ctrl.h"

#include "classlib/common_controls.h"

BOOL CToolTipCtrl::Create(CWnd* owner, DWORD style) {
    EnsureCommonControls();
    const RECT none{0, 0, 0, 0};
    // A tooltip places and sizes itself each time it pops up, so no rectangle is given.
    if (!CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, none, owner, 0)) return FALSE;
    return TRUE;
}

namespace {
TTTOOLINFOA ToolInfo(HWND window, UINT flags, UINT_PTR id, const char* text) {
    TTTOOLINFOA info{};
    info.cbSize = sizeof info;
    info.uFlags = flags;
    info.hwnd = window;
    info.uId = id;
    // lpszText is a non-const pointer in the struct; the cast lets a literal or
    // LPSTR_TEXTCALLBACKA pass through.
    info.lpszText = const_cast<char*>(text);
    return info;
}
}  // namespace

BOOL CToolTipCtrl::AddWindowTool(CWnd* owner, HWND tool, const char* text, bool subclass) {
    const UINT flags = TTF_IDISHWND | (subclass ? TTF_SUBCLASS : 0);
    TTTOOLINFOA info = ToolInfo(SafeHwnd(owner), flags, reinterpret_cast<UINT_PTR>(tool), text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const char* text, const RECT* rect, UINT_PTR id) {
    TTTOOLINFOA info = ToolInfo(SafeHwnd(window), TTF_SUBCLASS, id, text);
    // The client area is read now, so the tool keeps the window's size as it is at this call.
    if (rect) info.rect = *rect;
    else ::GetClientRect(SafeHwnd(window), &info.rect);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
    // Flags of 0 mean uId is a plain number, so window and id must match how AddTool registered
    // it.
    TTTOOLINFOA info = ToolInfo(SafeHwnd(window), 0, id, nullptr);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::DelWindowTool(CWnd* owner, HWND tool) {
    TTTOOLINFOA info = ToolInfo(SafeHwnd(owner), TTF_IDISHWND, reinterpret_cast<UINT_PTR>(tool), nullptr);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* window, UINT_PTR id) {
    TTTOOLINFOA info = ToolInfo(SafeHwnd(window), 0, id, text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}
