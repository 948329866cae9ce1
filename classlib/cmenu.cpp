/*
 * Wraps one HMENU per CMenu. Each creating call goes through Attach, and the editing and query
 * members pass m_hMenu straight to the Win32 menu calls. Detach gives up the handle without
 * destroying it. AppendSubMenu uses Detach once the parent menu holds the submenu, so the submenu
 * is not destroyed twice.
 */
#include "classlib/cmenu.h"

#include "classlib/cwin_app.h"
#include "classlib/cwnd.h"

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenuA(GetResourceHandle(), MAKEINTRESOURCEA(id))); }

BOOL CMenu::Attach(HMENU menu) {
    // A CMenu that already holds a menu keeps it, so DestroyMenu or Detach must come first; a null
    // handle from a failed create also gives FALSE.
    if (m_hMenu || !menu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detaches first, so m_hMenu is null afterwards even when destroying fails.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) { return ::AppendMenuA(m_hMenu, flags, id, text); }

BOOL CMenu::AppendSubMenu(CMenu& sub, const char* text, UINT flags) {
    if (!::AppendMenuA(m_hMenu, flags | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.m_hMenu), text)) {
        return FALSE;
    }
    // sub lets go only after the append succeeds; on failure sub still owns its menu and destroys
    // it with itself.
    sub.Detach();
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const char* text) {
    return ::InsertMenuA(m_hMenu, position, flags, id, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, const char* text) {
    return ::ModifyMenuA(m_hMenu, position, flags, id, text);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::CheckMenuItem(UINT id, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, id, check)); }
UINT CMenu::EnableMenuItem(UINT id, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, id, enable)); }
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
    // The call with no buffer only measures the text; the second call fills length + 1 bytes so
    // the terminator fits. A zero length or an error leaves text empty.
    const int length = ::GetMenuStringA(m_hMenu, id, nullptr, 0, flags);
    char* buffer = text.GetBufferSetLength(length < 0 ? 0 : length);
    const int copied = length > 0 ? ::GetMenuStringA(m_hMenu, id, buffer, length + 1, flags) : 0;
    text.ReleaseBuffer(copied);
    return copied;
}

HMENU CMenu::GetSubMenu(int position) const { return ::GetSubMenu(m_hMenu, position); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* exclude) {
    // With no rectangle the plain call is used; with one, TPMPARAMS keeps the menu off that area.
    if (!exclude) return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, SafeHwnd(owner), nullptr);
    TPMPARAMS params{};
    params.cbSize = sizeof params;
    params.rcExclude = *exclude;
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, SafeHwnd(owner), &params);
}
