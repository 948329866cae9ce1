/*
 * Registers the common control classes on the first call only: the static's initializer runs once,
 * and later calls skip it.
 */
#include "classlib/common_controls.h"

#include <windows.h>

#include <commctrl.h>

void EnsureCommonControls() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{};
        init.dwSize = sizeof init;
        init.dwICC = ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_STANDARD_CLASSES;
        return ::InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
}
