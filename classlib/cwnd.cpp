/*
 * Ties window handles to CWnd objects and routes their messages to virtual handlers. Windows
 * created or subclassed here run StandardWindowProc, which finds the object in a process-wide
 * permanent map guarded by one mutex and calls Dispatch; Dispatch records the current message per
 * thread and calls WindowProc, whose default handlers pass the message to the window's previous
 * procedure through Default. Handles without a permanent object get per-thread temporary objects,
 * which are dropped in sweeps once their windows are gone. CreateEx uses a CBT hook so the object
 * is attached before the window's first message, and WM_NCDESTROY releases the object from the map
 * before PostNcDestroy runs.
 */
#include "classlib/cwnd.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "classlib/callback_fault.h"
#include "classlib/cdata_exchange.h"
#include "classlib/cdc.h"
#include "classlib/ctool_tip_ctrl.h"
#include "classlib/cwait_cursor.h"
#include "classlib/cwin_app.h"
#include "classlib/message_box.h"

namespace {

// Handle-to-object map of this module's permanent objects, and the old procedures of windows
// whose object let go while another procedure had been put over ours.
std::mutex& MapLock() {
    // Function-local statics are built on first use, not in the unspecified order of statics
    // across files.
    static std::mutex lock;
    return lock;
}
std::unordered_map<HWND, CWnd*>& PermanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}
std::unordered_map<HWND, WNDPROC>& OrphanMap() {
    static std::unordered_map<HWND, WNDPROC> map;
    return map;
}

// Temporary objects of this thread, by window and class.
struct TempMap {
    // Keyed by handle and object type, so one window can have a temporary CWnd and a temporary of
    // a derived class at once; each unique_ptr owns its object.
    std::map<std::pair<HWND, std::type_index>, std::unique_ptr<CWnd>> objects;
    // Map size at which the next insertion first sweeps out dead windows; it is raised after each
    // sweep.
    size_t sweepAt = 64;
};
TempMap& Temps() {
    thread_local TempMap temps;
    return temps;
}

// The message being handled on this thread.
thread_local MSG t_current{};

// Windows this thread is about to create, innermost last.
struct PendingCreation {
    CWnd* object;
    CString className;
    // Set once the hook has claimed a window for this entry, so later windows created inside the
    // same creation, such as children made in WM_CREATE, are not claimed by it.
    bool taken;
};
std::vector<PendingCreation>& Pending() {
    thread_local std::vector<PendingCreation> pending;
    return pending;
}

// The mouse messages that a tooltip's subclass of a tool window would relay to it.
bool IsRelayedMouseMessage(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return true;
    default: return false;
    }
}

std::string ClassNameOf(HWND window) {
    char name[128] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

}  // namespace

// --- construction, map ---

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // A temporary object never owns its window; it is deleted only with the temp map.
    if (temporary_) return;
    // Destroying the window sends WM_NCDESTROY, whose handler normally releases the entry and
    // clears m_hWnd.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    // Runs only when m_hWnd is still set, for example when the window was already gone.
    if (m_hWnd) ReleaseFromMap();
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    if (!window) return nullptr;
    std::lock_guard<std::mutex> lock(MapLock());
    const auto found = PermanentMap().find(window);
    return found == PermanentMap().end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND window) {
    if (!window) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(window)) return permanent;
    // A plain CWnd from this thread's temp map; the pointer stays valid until a later sweep finds
    // its window destroyed.
    return TempObject(window, std::type_index(typeid(CWnd)), []() -> CWnd* { return new CWnd; });
}

CWnd* CWnd::TempObject(HWND window, std::type_index type, CWnd* (*make)()) {
    TempMap& temps = Temps();
    const std::pair<HWND, std::type_index> key{window, type};
    if (const auto found = temps.objects.find(key); found != temps.objects.end()) return found->second.get();
    // The sweep comes before the new object joins the map: the object handed out here must
    // outlive it even when its window is gone already.
    if (temps.objects.size() + 1 >= temps.sweepAt) {
        DeleteTempMap();
        // Example: at 63 entries the threshold of 64 is reached; if the sweep leaves 40, the next
        // sweep comes at 82. The threshold never drops below 64.
        temps.sweepAt = std::max<size_t>(64, (temps.objects.size() + 1) * 2);
    }
    auto& slot = temps.objects[key];
    slot.reset(make());
    // The flag makes Attach, CreateEx, Detach and the destructor treat this object as borrowing
    // the window.
    slot->temporary_ = true;
    slot->m_hWnd = window;
    return slot.get();
}

void CWnd::DeleteTempMap() {
    auto& objects = Temps().objects;
    for (auto it = objects.begin(); it != objects.end();) {
        // Only entries whose window is destroyed are dropped; objects of live windows keep their
        // addresses.
        if (!::IsWindow(it->first.first)) it = objects.erase(it);
        else ++it;
    }
}

BOOL CWnd::Attach(HWND window) {
    // An object holds at most one handle, and a temporary never joins the permanent map.
    if (!window || m_hWnd || temporary_) return FALSE;
    std::lock_guard<std::mutex> lock(MapLock());
    auto [it, added] = PermanentMap().emplace(window, this);
    // A handle already held by another object is refused, keeping one object per window.
    if (!added) return FALSE;
    m_hWnd = window;
    return TRUE;
}

void CWnd::ReleaseFromMap() {
    std::lock_guard<std::mutex> lock(MapLock());
    const auto found = PermanentMap().find(m_hWnd);
    // The entry is erased only when it belongs to this object.
    if (found != PermanentMap().end() && found->second == this) PermanentMap().erase(found);
    if (m_pfnSuper && ::IsWindow(m_hWnd)) {
        const auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
        // Our procedure is still on top, so the previous one can be put back directly.
        if (current == &CWnd::StandardWindowProc) {
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        } else {
            // Another procedure sits above ours, and restoring would cut it out;
            // StandardWindowProc stays in the chain and forwards to the saved procedure through
            // this map until WM_NCDESTROY.
            OrphanMap()[m_hWnd] = m_pfnSuper;
        }
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    // Dispatch of a detached object relays nothing to the tooltip.
    tipRelay_ = nullptr;
}

HWND CWnd::Detach() {
    const HWND window = m_hWnd;
    // A temporary object is left as it is and keeps its handle; only the handle is returned.
    if (window && !temporary_) ReleaseFromMap();
    return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
    if (!Attach(window)) return FALSE;
    // Attach comes first, so the object is in the map before any message reaches
    // StandardWindowProc.
    const auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StandardWindowProc)));
    // A window of the default class already runs our procedure: its default is DefWindowProc.
    m_pfnSuper = (old == &CWnd::StandardWindowProc || !old) ? &::DefWindowProcA : old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    // ::GetDlgItem finds only a direct child of the parent with that id.
    const HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control ? SubclassWindow(control) : FALSE;
}

// The previous procedure is put back, or the window is kept in the orphan map, as ReleaseFromMap
// decides.
HWND CWnd::UnsubclassWindow() { return Detach(); }

// --- creation ---

namespace {
// The window being created, when it is the one the innermost pending creation waits for,
// becomes that object's window.
void TakeCreatedWindow(int code, WPARAM wParam) {
    auto& pending = Pending();
    // Only the innermost pending creation is considered, and only until it is taken; windows of
    // other classes created meanwhile are passed over.
    if (code == HCBT_CREATEWND && !pending.empty() && !pending.back().taken) {
        const HWND created = reinterpret_cast<HWND>(wParam);
        PendingCreation& next = pending.back();
        // A class given as an atom has no name to compare: the first window is the one.
        if (next.className.IsEmpty() || CompareTextNoCase(ClassNameOf(created), next.className.str()) == 0) {
            next.taken = true;
            // HCBT_CREATEWND comes before WM_NCCREATE and WM_CREATE, so the object's handlers see
            // those messages too.
            next.object->SubclassWindow(created);
        }
    }
}

LRESULT CALLBACK CreationHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // GuardCallback keeps exceptions from leaving the hook; the next hook is called either way.
    GuardCallback(0, [&] {
        TakeCreatedWindow(code, wParam);
        return 0;
    });
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

CWnd::CreationHook::CreationHook(CWnd* window, const char* className) {
    // A class given as an atom is stored as an empty name, which the hook treats as matching the
    // first window created.
    const bool named = className && !IS_INTRESOURCE(className);
    Pending().push_back({window, CString(named ? className : ""), false});
    // The hook is per thread, so only windows this thread creates pass through it; if it cannot be
    // set, CreateEx subclasses the window after creation.
    hook_ = ::SetWindowsHookExA(WH_CBT, &CreationHookProc, nullptr, ::GetCurrentThreadId());
}

CWnd::CreationHook::~CreationHook() {
    if (hook_) ::UnhookWindowsHookEx(hook_);
    // Popping in the destructor keeps the pending stack balanced even when creation throws.
    Pending().pop_back();
}

const char* CWnd::DefaultClassName() {
    // The class is registered once per module, on first use; a static's initializer runs only once
    // even with concurrent callers.
    static const char* const name = [] {
        static const char kName[] = "DorvaneWnd";
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &CWnd::StandardWindowProc;
        wc.hInstance = GetModuleInstance();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kName;
        ::RegisterClassA(&wc);
        return kName;
    }();
    return name;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
    // An object that already has a window, or a temporary one, cannot create another.
    if (m_hWnd || temporary_) return FALSE;
    const char* cls = className ? className : DefaultClassName();
    HWND created = nullptr;
    {
        CreationHook hook(this, cls);
        // For a child window the id travels in the menu argument; other windows get no menu.
        const HMENU menuOrId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
        created = ::CreateWindowExA(exStyle, cls, windowName, style, rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, SafeHwnd(parent), menuOrId, GetModuleInstance(), param);
    }
    if (!created) {
        // The hook may have attached this object to a window whose creation then failed, for
        // example a WM_CREATE returning -1; that entry is released.
        if (m_hWnd) ReleaseFromMap();
        return FALSE;
    }
    if (!m_hWnd) SubclassWindow(created);  // the hook did not see it (should not happen)
    return TRUE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // The object stays attached until WM_NCDESTROY releases it; the object itself is not deleted
    // here.
    return ::DestroyWindow(m_hWnd);
}

// --- dispatch ---

LRESULT CALLBACK CWnd::StandardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* object = FromHandlePermanent(window)) {
        // No exception may unwind into the system's frames: a handler's fault ends the modal
        // dialogs and is reported by the call that opened them.
        return GuardCallback(LRESULT{0}, [&] { return object->Dispatch(message, wParam, lParam); });
    }
    WNDPROC orphan = nullptr;
    {
        std::lock_guard<std::mutex> lock(MapLock());
        const auto found = OrphanMap().find(window);
        if (found != OrphanMap().end()) {
            orphan = found->second;
            // The orphan entry lives until WM_NCDESTROY, the window's last message, which still
            // goes to the saved procedure.
            if (message == WM_NCDESTROY) OrphanMap().erase(found);
        }
    }
    // A window with neither, such as a default-class window before the hook attached it or after
    // release, gets DefWindowProcA.
    return orphan ? ::CallWindowProcA(orphan, window, message, wParam, lParam)
                  : ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message of the outer dispatch comes back even when a handler throws.
    struct Restore {
        // saved holds the outer message, so nested dispatches to other windows put it back on the
        // way out.
        MSG saved = t_current;
        ~Restore() { t_current = saved; }
    } restore;
    const DWORD pos = ::GetMessagePos();
    // Time and position come from the thread's last retrieved message, so for a sent message they
    // belong to whatever message was read last.
    t_current = MSG{m_hWnd,
                    message,
                    wParam,
                    lParam,
                    static_cast<DWORD>(::GetMessageTime()),
                    POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))}};
    // Controls that run this procedure were added without TTF_SUBCLASS by EnableToolTips, so their
    // mouse messages are relayed here.
    if (tipRelay_ && IsRelayedMouseMessage(message)) {
        MSG relayed = t_current;
        ::SendMessageA(tipRelay_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    // After the call the object may be gone: nothing touches a member.
    return WindowProc(message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &t_current; }

// Default replays the current message with its original parameters, so handlers that ignore their
// arguments still forward the real ones.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // m_pfnSuper is the window's procedure from before subclassing, DefWindowProcA for the default
    // class.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The handler's result goes back to CreateWindowEx, where -1 makes creation fail.
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_NCDESTROY: OnNcDestroy(); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_MOVE: OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: {
        CDC dc;
        dc.Attach(reinterpret_cast<HDC>(wParam));
        const BOOL erased = OnEraseBkgnd(&dc);
        // The DC belongs to the sender of WM_ERASEBKGND, so it is handed back before dc goes out
        // of scope.
        dc.Detach();
        return erased;
    }
    case WM_TIMER:
        if (lParam) return Default();  // a timer with a procedure of its own
        OnTimer(wParam);
        return 0;
    case WM_COMMAND:
        // A command that the control's OnChildNotify handled returns 0; any other goes to the
        // previous procedure.
        if (OnCommand(wParam, lParam)) return 0;
        return Default();
    case WM_NOTIFY: {
        LRESULT result = 0;
        // The result set by the handler is what the sender of WM_NOTIFY receives.
        if (OnNotify(wParam, lParam, &result)) return result;
        return Default();
    }
    // For WM_CONTEXTMENU the point is in screen coordinates, and (-1, -1) when the menu key was
    // used.
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEWHEEL:
        // The wheel point is in screen coordinates, unlike the client coordinates of the button
        // messages.
        OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam));
        return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_SETCURSOR: return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    default: return Default();
    }
}

// --- default handlers ---

int CWnd::OnCreate(CREATESTRUCTA*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
    Default();
    // Order matters: the previous procedure sees WM_NCDESTROY first, then the object leaves the
    // map, then PostNcDestroy runs with the object already detached.
    ReleaseFromMap();
    PostNcDestroy();
}
void CWnd::PostNcDestroy() {}
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, HWND) { Default(); }
void CWnd::OnVScroll(UINT, UINT, HWND) { Default(); }
void CWnd::OnSetFocus(HWND) { Default(); }
void CWnd::OnKillFocus(HWND) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    // While a wait is up, every window of this library shows the hourglass, and TRUE keeps the
    // default handler from setting another cursor.
    if (IsWaitCursorUp()) {
        RestoreWaitCursor();
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    CWnd* child = control ? FromHandlePermanent(control) : nullptr;
    LRESULT result = 0;
    // A command from a control with a permanent object is reflected to it; a window never reflects
    // to itself.
    return child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &result);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The sender is found through hwndFrom in the notify header.
    CWnd* child = header ? FromHandlePermanent(header->hwndFrom) : nullptr;
    return child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// --- messages ---

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

// --- data exchange ---

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.Succeeded();
}

// --- children and texts ---

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

void CWnd::SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text ? text : ""); }

int CWnd::GetWindowText(char* buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }

void CWnd::GetWindowText(CString& text) const { text = GetWindowText(); }

CString CWnd::GetWindowText() const {
    // The reported length can be larger than the text, so the count that GetWindowTextA returns is
    // what is kept.
    const int length = ::GetWindowTextLengthA(m_hWnd);
    CString text;
    char* buffer = text.GetBufferSetLength(length);
    const int got = ::GetWindowTextA(m_hWnd, buffer, length + 1);
    // A failed read leaves an empty string.
    text.ReleaseBuffer(got < 0 ? 0 : got);
    return text;
}

void CWnd::SetDlgItemText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text ? text : ""); }

int CWnd::GetDlgItemText(int id, char* buffer, int size) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, size));
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    const HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) return 0;
    // The control's object reads its whole text, so no fixed buffer size limits it.
    text = FromHandle(control)->GetWindowText();
    return text.GetLength();
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int checked) { ::CheckRadioButton(m_hWnd, first, last, checked); }

void CWnd::SetFont(HFONT font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
}
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL));
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) const {
    return ShowMessageBox(m_hWnd, text, caption, type);
}

// --- state, styles and placement ---

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
// A null window is never a child.
BOOL CWnd::IsChild(const CWnd* window) const { return window && ::IsChild(m_hWnd, window->m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD before = static_cast<DWORD>(::GetWindowLongA(window, index));
    const DWORD after = (before & ~remove) | add;
    // When the bits do not change, nothing is written and SetWindowPos is not called.
    if (before == after) return FALSE;
    ::SetWindowLongA(window, index, static_cast<LONG>(after));
    // With flags 0 no SetWindowPos follows; a change that affects the frame needs SWP_FRAMECHANGED
    // here to take effect.
    if (flags) {
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
CRect CWnd::GetWindowRect() const {
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
}
CRect CWnd::GetClientRect() const {
    CRect rect;
    ::GetClientRect(m_hWnd, &rect);
    return rect;
}
void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
// A RECT is two POINTs, so mapping two points converts both corners.
void CWnd::ClientToScreen(RECT* rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(RECT* rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, POINT* points, UINT count) const {
    ::MapWindowPoints(m_hWnd, SafeHwnd(to), points, count);
}
void CWnd::MapWindowPoints(CWnd* to, RECT* rect) const {
    ::MapWindowPoints(m_hWnd, SafeHwnd(to), reinterpret_cast<POINT*>(rect), 2);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, SafeHwnd(insertAfter), x, y, cx, cy, flags);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    // length is filled in here because GetWindowPlacement requires it.
    placement->length = sizeof *placement;
    return ::GetWindowPlacement(m_hWnd, placement);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) { return ::SetWindowPlacement(m_hWnd, placement); }

void CWnd::CenterWindow(CWnd* alternateOwner) {
    const DWORD style = GetStyle();
    HWND over = SafeHwnd(alternateOwner);
    // Without an alternate owner, a child centres on its parent and a top-level window on its
    // owner.
    if (!over) over = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised target is dropped, and the work area becomes the centre instead.
    if (over && (!::IsWindowVisible(over) || ::IsIconic(over))) over = nullptr;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoA(::MonitorFromWindow(over ? over : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The work area of the monitor showing the target, or this window, is both the clamp and the
    // default centre.
    CRect area = monitor.rcWork;
    CRect centreOn = area;
    // A child works in its parent's client coordinates, with the parent's client area replacing
    // the work area.
    if (style & WS_CHILD) {
        const HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        centreOn = area;
        if (over && over != parent) {
            ::GetWindowRect(over, &centreOn);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&centreOn), 2);
        }
    } else if (over) {
        ::GetWindowRect(over, &centreOn);
    }

    const CRect mine = GetWindowRect();
    CRect placed = mine;
    if (style & WS_CHILD) ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&placed), 2);
    // Example: a target from 100 to 900 and a window 300 wide give left = 100 + 250 = 350; a
    // window wider than the area is pinned to the area's left edge by the last clamp.
    int left = centreOn.left + (centreOn.Width() - mine.Width()) / 2;
    int top = centreOn.top + (centreOn.Height() - mine.Height()) / 2;
    if (left + mine.Width() > area.right) left = area.right - mine.Width();
    if (left < area.left) left = area.left;
    if (top + mine.Height() > area.bottom) top = area.bottom - mine.Height();
    if (top < area.top) top = area.top;
    ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- painting ---

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}
// With FALSE the window stops repainting until WM_SETREDRAW TRUE is sent again.
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw); }

// --- relations ---

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// Returns the previous parent.
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, SafeHwnd(parent))); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const {
    HWND window = m_hWnd;
    while (window && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = ::GetParent(window);
    return FromHandle(window);
}
CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

// --- timers ---

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// --- scroll bars ---

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
    // fMask selects which fields of info the call fills in.
    info->cbSize = sizeof *info;
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}
int CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
    info->cbSize = sizeof *info;
    return ::SetScrollInfo(m_hWnd, bar, info, redraw);
}
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
int CWnd::SetScrollPos(int bar, int position, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, position, redraw); }
void CWnd::GetScrollRange(int bar, int* minimum, int* maximum) const {
    ::GetScrollRange(m_hWnd, bar, minimum, maximum);
}
void CWnd::SetScrollRange(int bar, int minimum, int maximum, BOOL redraw) {
    ::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw);
}
int CWnd::GetScrollLimit(int bar) const {
    SCROLLINFO info{};
    if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE)) return 0;
    // The highest position the thumb can reach, nMax - nPage + 1. Example: range 0 to 99 with a
    // page of 10 gives 90; the result never drops below nMin.
    const int limit = info.nMax - (info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0);
    return limit < info.nMin ? info.nMin : limit;
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

// --- tooltips ---

BOOL CWnd::EnableToolTips(BOOL enable) {
    if (!enable) {
        // Disabling only deactivates the tooltip; its tools stay registered.
        if (toolTips_ && toolTips_->m_hWnd) toolTips_->Activate(FALSE);
        return TRUE;
    }
    if (!toolTips_) toolTips_ = std::make_unique<CToolTipCtrl>();
    // The tooltip is created on the first enable and reused by later calls.
    if (!toolTips_->m_hWnd && !toolTips_->Create(this, TTS_ALWAYSTIP)) return FALSE;
    // Only direct children of this window are made tools.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // A control that runs this library's procedure relays its mouse messages to the tooltip
        // itself. Subclassing it as well would put the tooltip's procedure in front of every
        // message it is sent, which some platforms make costly; a control is sent thousands
        // while a list or tree is filled.
        CWnd* object = FromHandlePermanent(child);
        // m_pfnSuper set means the child runs StandardWindowProc, whose Dispatch can relay its
        // mouse messages.
        const bool relays = object && object != this && object->m_pfnSuper;
        toolTips_->AddWindowTool(this, child, LPSTR_TEXTCALLBACKA, !relays);
        // Dispatch reads tipRelay_ on each of that child's mouse messages.
        if (relays) object->tipRelay_ = toolTips_->m_hWnd;
    }
    toolTips_->Activate(TRUE);
    return TRUE;
}

// --- wait cursor ---

void CWnd::BeginWaitCursor() { ::BeginWaitCursor(); }
// These forward to the process-wide functions, so the wait count is shared by all windows.
void CWnd::EndWaitCursor() { ::EndWaitCursor(); }
void CWnd::RestoreWaitCursor() { ::RestoreWaitCursor(); }
