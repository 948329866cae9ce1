/*
 * Clears a stale callback fault before an outermost export, and turns a fault reported during the
 * call into the export's failure value plus an error box. None of these functions lets an
 * exception out.
 */
#include "pick/entry/export_guard.h"

#include <windows.h>

#include "classlib/cwnd.h"
#include "pick/entry/call_state.h"
#include "storage/hostside/error_box.h"

namespace export_guard {

void Begin() noexcept {
    if (ExportNestingCount() != 0) return;
    // A nested call returns above, so it never discards a fault that its outer call's callbacks
    // reported.
    std::string stale;
    try {
        TakeCallbackFault(stale);
    } catch (...) {
    }
}

int Settle(CWnd* parent, int result, int failed) noexcept {
    std::string what;
    bool faulted = false;
    try {
        faulted = TakeCallbackFault(what);
    } catch (...) {
        faulted = true;
    }
    if (!faulted) return result;
    Show(parent, what);
    return failed;
}

void Show(CWnd* parent, const std::string& what) noexcept {
    try {
        HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
        // A handle whose window is already destroyed falls back to the active window.
        if (owner && !::IsWindow(owner)) owner = nullptr;
        if (!owner) owner = ::GetActiveWindow();
        ErrorBox(owner, "%s", what.empty() ? "The operation failed." : what.c_str());
    } catch (...) {
        // Not even the box could be shown: the failure value still reaches the host.
    }
}

}  // namespace export_guard
