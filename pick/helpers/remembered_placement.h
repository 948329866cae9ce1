// RememberedPlacement: the process-wide memory of the last pick dialog's window rectangle and
// of its view and previous view, shared by every pick dialog of the process (nested ones
// too), so that each new pick dialog opens where and as the previous one was left.
#pragma once

#include <windows.h>

struct RememberedPlacement {
    RECT rect{0, 0, 0, 0};  // screen rectangle of the window
    int rectValid = 0;
    int lastView = 0;
    int lastPrevView = 0;
    int viewValid = 0;
};

// The one memory of the process.
RememberedPlacement& GetRememberedPlacement();
// Forgets everything, as at the start of the process.
void ForgetRememberedPlacement();
