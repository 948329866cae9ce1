// The wait cursor: shown while the program is busy on its own thread. The count is
// process-wide, so nested waits keep the hourglass until the outermost one ends; while it is
// up, the class library's windows answer WM_SETCURSOR with it. CWaitCursor is the scoped form.
#pragma once

#include <windows.h>

void BeginWaitCursor();
void EndWaitCursor();
// Shows the wait cursor again when one is up (after a message box replaced it).
void RestoreWaitCursor();
bool IsWaitCursorUp();

class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() { RestoreWaitCursor(); }
};
