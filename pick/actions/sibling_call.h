// How the pick dialogs call into a sibling library: the head of the open export call (its
// parent window, the library's copy of the host context, the rights copy and the database
// object), the calling dialog disabled for the length of the call and re-enabled and made
// active again after it (so a sibling's own modal dialog cannot let a second action start
// from the pick dialog), and a function found by name in its library. A missing library or
// function has shown its error box and counts as 0.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/cwnd.h"
#include "pick/actions/sibling_library.h"
#include "boundary/sibling_call_head.h"

// The head of the open export call; parent, when given, takes the place of its parent window.
SiblingCallHead CurrentSiblingHead(CWnd* parent = nullptr);

// Disables a dialog while it lives; gives it back its enabled state and activates it again.
class SiblingCallGuard {
public:
    explicit SiblingCallGuard(CWnd* dialog);
    ~SiblingCallGuard();
    SiblingCallGuard(const SiblingCallGuard&) = delete;
    SiblingCallGuard& operator=(const SiblingCallGuard&) = delete;

private:
    HWND window_ = nullptr;
    bool wasEnabled_ = false;
};

// What one sibling call needs besides its own arguments: the dialog that waits for it (null:
// none) and the window that takes the head's parent place (null: the call's parent window).
struct SiblingCaller {
    CWnd* dialog = nullptr;
    CWnd* parent = nullptr;
};

// An argument as a sibling function takes it: a string object goes by value, as a copy that the
// callee receives and releases (4 bytes on the stack); anything else as it is.
template <typename T>
T PassToSibling(T value) {
    return value;
}
inline CStringByValue PassToSibling(const CString& text) { return text.CopyForCallee(); }

// Calls the function of that name in `library` with the head and the arguments; Function is
// the type of its declaration in the library's interface header (decltype(&KestrinDLL...)).
// The string objects among the arguments are copied for the callee only when it is called.
template <typename Function, typename... Args>
int CallSibling(SiblingLibrary& library, const char* name, const SiblingCaller& caller, Args... args) {
    HWND owner = caller.dialog ? caller.dialog->GetSafeHwnd() : nullptr;
    FARPROC found = library.Function(name, owner);
    if (!found) return 0;
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    const SiblingCallHead head = CurrentSiblingHead(caller.parent);
    SiblingCallGuard guard(caller.dialog);
    return function(head.parent, head.context, head.rights, head.database, PassToSibling(args)...);
}
