/*
 * Moves values between a dialog's controls and its fields. Each DDX function finds its control by
 * id through PrepareCtrl. When m_bSaveAndValidate is set it reads the control into the field;
 * otherwise it writes the field into the control. A control that can't be found, or input that
 * can't be taken, sets the shared failed flag. Fail also gives the focus to the control that
 * refused the input. Every call in a pass uses the same CDataExchange, so one failure marks the
 * whole pass, and the later calls still run.
 */
#include "classlib/cdata_exchange.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "classlib/cwnd.h"

// GetDlgItem on the dialog's window; a null result is recorded as a failure and handed back so the
// caller can stop at once.
HWND CDataExchange::PrepareCtrl(int id) {
    const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) failed_ = true;
    return control;
}

void CDataExchange::Fail(HWND control) {
    failed_ = true;
    if (control) ::SetFocus(control);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A member control that already has a window keeps it, so repeated exchanges subclass only
    // once. A missing control has already failed in PrepareCtrl, so only a refused subclass is
    // marked here, and the focus does not move.
    if (control.m_hWnd) return;
    const HWND window = dx->PrepareCtrl(id);
    if (window && !control.SubclassWindow(window)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    const HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) value = CWnd::FromHandle(control)->GetWindowText();
    else ::SetWindowTextA(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    const HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowTextA(control, std::to_string(value).c_str());
        return;
    }
    // Reading: blanks around the text are trimmed, then the whole remaining text must be one
    // base-10 number.
    CString text = CWnd::FromHandle(control)->GetWindowText();
    text.Trim();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // Refused cases are empty text, trailing characters ("12a" leaves end at 'a') and a value
    // strtol reports as out of range. The field then keeps its old value and the control gets the
    // focus.
    if (text.IsEmpty() || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        dx->Fail(control);
        return;
    }
    value = static_cast<int>(parsed);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    const HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    // BM_GETCHECK answers BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, stored as is.
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    const HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    // CB_GETCURSEL answers CB_ERR (-1) when no entry is selected, so the field becomes -1.
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    const HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        // Filling: CB_SELECTSTRING with -1 searches the whole list for an entry that begins with
        // the text. When none matches, the text goes into the combo's edit part instead.
        if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
            ::SetWindowTextA(control, value);
        }
        return;
    }
    const int current = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    // With no selected entry, the edit part's text is what the user typed.
    if (current == CB_ERR) {
        value = CWnd::FromHandle(control)->GetWindowText();
        return;
    }
    const int length = static_cast<int>(::SendMessageA(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(current), 0));
    // The buffer is sized to the entry's length before CB_GETLBTEXT copies into it; a CB_ERR
    // length gives an empty buffer.
    char* buffer = value.GetBufferSetLength(length < 0 ? 0 : length);
    ::SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(buffer));
    value.ReleaseBuffer();
}

void DDV_MaxChars(CDataExchange* dx, int id, int maxChars) {
    // Acts only while the controls are being filled; when reading, it returns before looking up
    // the control.
    if (dx->m_bSaveAndValidate) return;
    if (const HWND control = dx->PrepareCtrl(id)) {
        ::SendMessageA(control, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    }
}
