/*
 * Shows a Windows message box; a null text shows empty, and a null caption shows the application's
 * name.
 */
#include "classlib/message_box.h"

#include "classlib/cwin_app.h"

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const CString appName = caption ? CString() : AppName();
    return MessageBoxA(owner, text ? text : "", caption ? caption : appName.GetString(), type);
}
