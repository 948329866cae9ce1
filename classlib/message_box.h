// The message box of the class library: a real Windows message box owned by the given window
// (none when null), captioned with the application's name when no caption is given.
#pragma once

#include <windows.h>

// Returns the button the user chose (IDOK, IDCANCEL, IDYES, ...).
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
