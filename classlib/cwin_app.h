// CWinApp: the application object of a module (the DLL or a program). Built without a name,
// it takes the module's base name ("dorvane" for dorvane.dll), which is the caption of every
// message box shown without one. The class library is linked statically into each module, so
// each module has its own application object and module handle.
#pragma once

#include <windows.h>

#include "classlib/cstring.h"

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    const char* m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

private:
    CString appName_;
};

// The application object of this module, or null when none is constructed.
CWinApp* GetApp();
// The module (DLL or program) that this copy of the class library is linked into.
HINSTANCE GetModuleInstance();
// Where resources (dialog templates, icons, bitmaps) are loaded from; the module by default.
HINSTANCE GetResourceHandle();
void SetResourceHandle(HINSTANCE module);
// The base name of a module's file, without folder and extension.
CString ModuleBaseName(HMODULE module);
// The application's name: the application object's, else the module's base name.
CString AppName();
