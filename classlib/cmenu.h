// CMenu: a menu owned by the object (destroyed with it unless detached): popup menus built in
// code with strings, separators, submenus, check marks and greyed entries, shown at a point or
// aligned to a rectangle; the chosen command goes to the owner window as WM_COMMAND.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"

class CWnd;

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu() { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL CreatePopupMenu();
    BOOL CreateMenu();
    // The menu resource with this id of the resource module.
    BOOL LoadMenu(UINT id);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();

    // flags: MF_STRING, MF_SEPARATOR, MF_POPUP (id is then the submenu), MF_CHECKED, MF_GRAYED...
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    // Appends sub as a submenu; the submenu then belongs to this menu (sub is detached).
    BOOL AppendSubMenu(CMenu& sub, const char* text, UINT flags = 0);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    // check: MF_CHECKED or MF_UNCHECKED, with MF_BYCOMMAND or MF_BYPOSITION; returns the old state.
    UINT CheckMenuItem(UINT id, UINT check);
    // enable: MF_ENABLED, MF_GRAYED or MF_DISABLED, with MF_BYCOMMAND or MF_BYPOSITION.
    UINT EnableMenuItem(UINT id, UINT enable);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);

    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT id, UINT flags) const;
    int GetMenuString(UINT id, CString& text, UINT flags) const;
    HMENU GetSubMenu(int position) const;

    // Shows the popup at (x, y) in screen coordinates (TPM_LEFTALIGN, TPM_RIGHTALIGN, ...);
    // the chosen command is sent to owner as WM_COMMAND, or returned with TPM_RETURNCMD.
    // With a rectangle, the menu does not cover it (TPMPARAMS exclusion).
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* exclude = nullptr);
};
