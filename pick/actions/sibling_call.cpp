/*
 * Builds the head that every sibling call receives: the given parent or else the call's parent
 * window, the host context, the rights table when rights exist, and the current database. It also
 * keeps the calling dialog disabled while the call runs.
 */
#include "pick/actions/sibling_call.h"

#include "pick/entry/call_state.h"
#include "pick/entry/dorvane_app.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/user_rights.h"

SiblingCallHead CurrentSiblingHead(CWnd* parent) {
    SiblingCallHead head;
    head.parent = parent ? parent : CallParentWindow();
    head.context = GetHostContext();
    if (const UserRights* rights = CallUserRights()) {
        int size = 0;
        head.rights = rights->GetTable(size);
    }
    head.database = CurrentDatabase();
    return head;
}

SiblingCallGuard::SiblingCallGuard(CWnd* dialog) {
    // A null or destroyed window leaves the guard inert, so its destructor does nothing either.
    if (!dialog || !::IsWindow(dialog->GetSafeHwnd())) return;
    window_ = dialog->GetSafeHwnd();
    wasEnabled_ = ::IsWindowEnabled(window_) != FALSE;
    ::EnableWindow(window_, FALSE);
}

SiblingCallGuard::~SiblingCallGuard() {
    if (!window_ || !::IsWindow(window_)) return;
    // Re-enables only a window that was enabled before, but reactivates it either way.
    if (wasEnabled_) ::EnableWindow(window_, TRUE);
    ::SetActiveWindow(window_);
}
