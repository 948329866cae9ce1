/*
 * Shows an already formatted text in the library's "Error" box, cut to kErrorBoxLength characters;
 * a null text shows empty.
 */
#include "storage/hostside/error_box.h"

#include "classlib/cwnd.h"
#include "classlib/message_box.h"

void ShowErrorText(HWND owner, const char* text) {
    const CString bounded = CString(text ? text : "").Left(kErrorBoxLength);
    ShowMessageBox(owner, bounded, "Error", MB_OK | MB_ICONSTOP);
}

HWND ErrorBoxOwner(const CWnd* owner) { return SafeHwnd(owner); }
