// CWnd: the class library's window object. It wraps a real window (its HWND), sends the
// window's messages to named virtual handlers through one window procedure with a switch, and
// finds the object of a window from its handle.
//
// Objects and windows: a window procedure of ours is installed on every window that has a
// permanent object (created through CreateEx or a dialog, or subclassed). The object of a
// window is found through a map from handle to object that each module (the DLL, a program)
// keeps for its own copy of the class library; it is guarded by a lock, and an entry lives from
// attaching to WM_NCDESTROY (or Detach). FromHandle gives a temporary object for a window that
// has none; temporaries belong to the thread and are swept once their window is gone.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <typeindex>

#include "classlib/crect.h"
#include "classlib/cstring.h"

class CDC;
class CDataExchange;
class CMenu;
class CToolTipCtrl;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // --- objects and handles ---
    // The permanent object of a window, else a temporary object of this thread (null for null).
    static CWnd* FromHandle(HWND window);
    // The permanent object of a window, or null.
    static CWnd* FromHandlePermanent(HWND window);
    // The permanent object when it is a T, else a temporary T over the window (null for null).
    // Control classes add no data of their own, so a temporary T is a full view of the control.
    template <class T>
    static T* FromHandleAs(HWND window);
    // Frees the temporary objects of this thread whose windows no longer exist.
    static void DeleteTempMap();

    // Makes this object the window's permanent object without changing its window procedure
    // (messages are not dispatched to the handlers). Detach undoes it and returns the window.
    BOOL Attach(HWND window);
    HWND Detach();
    // Makes this object the window's permanent object and routes the window's messages
    // through WindowProc; the window's previous procedure becomes the default handling.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // --- creation and destruction ---
    // A class name of null is the class library's default window class (double clicks, arrow
    // cursor, no background brush: the window paints all of its client area).
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id);
    virtual BOOL DestroyWindow();
    static const char* DefaultClassName();

    // --- message dispatch ---
    // The window procedure: calls the handler of the message; Default() is the handling that
    // the window would have had without this object.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled on this thread (position and time as GetMessagePos/Time give).
    static const MSG* GetCurrentMessage();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // --- data exchange between member controls or fields and the dialog's controls ---
    virtual void DoDataExchange(CDataExchange* dx);
    // saveAndValidate: controls to fields; else fields to controls. FALSE when a control is
    // missing or a value is refused.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // --- children and texts ---
    CWnd* GetDlgItem(int id) const;
    template <class T>
    T* GetDlgItemAs(int id) const {
        return FromHandleAs<T>(::GetDlgItem(m_hWnd, id));
    }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetWindowText(const char* text);
    int GetWindowText(char* buffer, int size) const;
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, char* buffer, int size) const;
    int GetDlgItemText(int id, CString& text) const;
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int checked);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK) const;

    // --- state, styles and placement ---
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    BOOL IsChild(const CWnd* window) const;
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Removes then adds style bits; flags non-zero also refreshes the frame with SetWindowPos.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    CRect GetWindowRect() const;
    CRect GetClientRect() const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void MapWindowPoints(CWnd* to, POINT* points, UINT count) const;
    void MapWindowPoints(CWnd* to, RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    // Centres the window over the given window (else its owner or parent; else the work area),
    // kept inside the work area of the monitor.
    void CenterWindow(CWnd* alternateOwner = nullptr);

    // --- painting ---
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // WM_SETREDRAW: stops or resumes the window's painting.
    void SetRedraw(BOOL redraw = TRUE);

    // --- relations ---
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT command) const;
    static CWnd* GetActiveWindow();
    static CWnd* GetFocus();
    static CWnd* GetDesktopWindow();
    CWnd* SetFocus();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    CWnd* SetCapture();

    // --- timers ---
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // --- scroll bars (bar: SB_HORZ, SB_VERT or SB_CTL) ---
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minimum, int* maximum) const;
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE);
    // The greatest position the bar can take (maximum - page + 1, at least the minimum).
    int GetScrollLimit(int bar) const;
    void ShowScrollBar(UINT bar, BOOL show = TRUE);

    // --- tooltips for the child controls ---
    // Adds every child control (as it is now) as a tool of a tooltip owned by this window,
    // identified by its window, whose text is asked for with TTN_NEEDTEXT (TTN_GETDISPINFOA),
    // sent to this window. FALSE turns them off again.
    BOOL EnableToolTips(BOOL enable = TRUE);
    CToolTipCtrl* GetToolTips() const { return toolTips_.get(); }

    // --- wait cursor, counted process-wide: while it is up, WM_SETCURSOR shows the wait cursor
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    // Handlers. Each default does what the window would do without this object (Default()).
    virtual int OnCreate(CREATESTRUCTA* create);
    virtual void OnDestroy();
    // After the window is gone: the object is detached, then PostNcDestroy runs.
    virtual void OnNcDestroy();
    virtual void PostNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    // WM_COMMAND: TRUE when handled. The default reflects it to the control's permanent object
    // (OnChildNotify).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: TRUE when handled, with the result in *result. The default reflects it.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification of this control, reflected from its parent: TRUE when handled.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnContextMenu(CWnd* window, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    // The point is in screen coordinates, as the message gives it. TRUE when handled.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnHScroll(UINT code, UINT position, HWND scrollBar);
    virtual void OnVScroll(UINT code, UINT position, HWND scrollBar);
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual void OnSetFocus(HWND oldFocus);
    virtual void OnKillFocus(HWND newFocus);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);

    // Routes a message through the standard procedure: for a window that has no procedure of
    // ours yet (the dialog manager calling in, the creation hook).
    static LRESULT CALLBACK StandardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The window procedure that Default() calls (the one replaced by subclassing).
    WNDPROC m_pfnSuper = nullptr;

    // Creation: the next window of this window class that this thread creates becomes this
    // object's window, from its first message on. Used by CreateEx and the dialog classes.
    class CreationHook {
    public:
        CreationHook(CWnd* window, const char* className);
        ~CreationHook();
        CreationHook(const CreationHook&) = delete;
        CreationHook& operator=(const CreationHook&) = delete;

    private:
        HHOOK hook_ = nullptr;
    };
    friend class CreationHook;

private:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    static CWnd* TempObject(HWND window, std::type_index type, CWnd* (*make)());
    void ReleaseFromMap();

    bool temporary_ = false;
    std::unique_ptr<CToolTipCtrl> toolTips_;
    // The tooltip that this window's mouse messages are relayed to (EnableToolTips of its
    // parent), or none.
    HWND tipRelay_ = nullptr;
};

// The window of an object that may be null.
inline HWND SafeHwnd(const CWnd* window) { return window ? window->m_hWnd : nullptr; }

template <class T>
T* CWnd::FromHandleAs(HWND window) {
    if (!window) return nullptr;
    if (T* permanent = dynamic_cast<T*>(FromHandlePermanent(window))) return permanent;
    return static_cast<T*>(TempObject(window, std::type_index(typeid(T)), []() -> CWnd* { return new T; }));
}
