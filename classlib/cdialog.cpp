/*
 * Builds dialogs from DLGTEMPLATE resources and routes their messages into the CWnd dispatch.
 * DoModal and Create both load the template and install a CreationHook, so the window is bound to
 * this object from its creation. Both also pass DialogProc, which steps in only when that hook
 * missed the window. WM_INITDIALOG, handled either way, runs OnInitDialog and then announces the
 * window through dialog_events. The matching ended notice follows the modal loop, or WM_NCDESTROY
 * for a modeless dialog, and shownWindow_ is cleared first so it goes out once.
 */
#include "classlib/cdialog.h"

#include "classlib/callback_fault.h"
#include "classlib/common_controls.h"
#include "classlib/cwin_app.h"
#include "classlib/dialog_events.h"

namespace {
// The system's dialog window class, named to the creation hook.
constexpr char kDialogClass[] = "#32770";
}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    // A modeless dialog still on the screen goes with its object; destroying it here lets the
    // dialog's own handlers run while the object is still a dialog.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

const DLGTEMPLATE* CDialog::LoadTemplate(UINT templateId) {
    const HINSTANCE module = GetResourceHandle();
    const HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(templateId), reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!found) return nullptr;
    const HGLOBAL loaded = ::LoadResource(module, found);
    return loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

HWND CDialog::GetModalOwner() const {
    if (HWND parent = SafeHwnd(m_pParentWnd)) {
        while (parent && (::GetWindowLongA(parent, GWL_STYLE) & WS_CHILD)) parent = ::GetParent(parent);
        return parent;
    }
    return ::GetActiveWindow();
}

INT_PTR CDialog::DoModal() {
    const DLGTEMPLATE* dialogTemplate = LoadTemplate(m_nIDTemplate);
    // No template, or a window this object already holds, fails with -1 before anything is shown.
    if (!dialogTemplate || m_hWnd) return -1;
    EnsureCommonControls();
    const HWND owner = GetModalOwner();
    // modal_ is set only while the loop runs. That stops WindowProc from sending the ended notice
    // at WM_NCDESTROY, so DoModal sends it afterwards with the real result.
    modal_ = true;
    INT_PTR result = -1;
    {
        CreationHook hook(this, kDialogClass);
        result = ::DialogBoxIndirectParamA(GetResourceHandle(), dialogTemplate, owner, &CDialog::DialogProc,
                                           reinterpret_cast<LPARAM>(this));
    }
    modal_ = false;
    // The window is gone once the loop returns; the stale handle is detached so the object can run
    // again.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    if (shownWindow_) {
        const HWND shown = shownWindow_;
        shownWindow_ = nullptr;
        dialog_events::NotifyEnded(shown, result);
    }
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    const DLGTEMPLATE* dialogTemplate = LoadTemplate(templateId);
    if (!dialogTemplate || m_hWnd) return FALSE;
    EnsureCommonControls();
    HWND created = nullptr;
    {
        CreationHook hook(this, kDialogClass);
        created = ::CreateDialogIndirectParamA(GetResourceHandle(), dialogTemplate, SafeHwnd(parent),
                                               &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    }
    return created != nullptr;
}

// The dialog manager's procedure: the window runs our window procedure from its creation on
// (CreationHook), so this answers only when that hook did not see the window.
INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG && !FromHandlePermanent(window)) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        return GuardCallback(INT_PTR{FALSE}, [&]() -> INT_PTR {
            return dialog && dialog->SubclassWindow(window) ? dialog->HandleInitDialog() : FALSE;
        });
    }
    return FALSE;
}

BOOL CDialog::HandleInitDialog() {
    const HWND window = m_hWnd;
    const BOOL result = OnInitDialog();
    // OnInitDialog may destroy the window, so the shown notice goes out only if the window still
    // exists.
    if (::IsWindow(window)) {
        shownWindow_ = window;
        dialog_events::NotifyShown(window, m_nIDTemplate);
    }
    return result;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return HandleInitDialog();
    if (message == WM_NCDESTROY && !modal_ && shownWindow_) {
        const HWND shown = shownWindow_;
        shownWindow_ = nullptr;
        dialog_events::NotifyEnded(shown, 0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    const UINT code = HIWORD(wParam);
    if (code != BN_CLICKED && code != 1) return FALSE;  // a click, a menu (0) or an accelerator (1)
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}
