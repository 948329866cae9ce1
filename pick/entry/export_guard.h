// The boundary of every export: an exception must never reach the host, whose process it would
// end. GuardExport runs an export's body; when an exception escapes it, or a callback of its
// dialogs reported a fault (classlib/callback_fault.h), the user is shown the error box and the
// export returns its failure value.
#pragma once

#include <string>

#include "classlib/callback_fault.h"

class CWnd;

namespace export_guard {

// Forgets a callback fault left from an earlier call (only when no export call is open).
void Begin() noexcept;
// The export's result: `failed` after a callback fault of the call, which is shown first.
int Settle(CWnd* parent, int result, int failed) noexcept;
// Shows the error box for a fault, owned by the parent window's top-level window, or the window
// active in the host when there is none.
void Show(CWnd* parent, const std::string& what) noexcept;

}  // namespace export_guard

template <typename Body>
int GuardExport(CWnd* parent, int failed, Body&& body) noexcept {
    export_guard::Begin();
    try {
        return export_guard::Settle(parent, body(), failed);
    } catch (...) {
        std::string what;
        try {
            what = DescribeCurrentException();
        } catch (...) {
        }
        export_guard::Show(parent, what);
        return failed;
    }
}
