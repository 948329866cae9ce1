/*
 * Keeps this module's current application object and an optional resource module in file-level
 * state. The constructor fills name and instance and makes itself current, so the last constructed
 * object wins; the destructor clears the pointer only when it still points at itself.
 * GetModuleInstance finds the module from the address of one of its own functions, which is the
 * module this code is linked into.
 */
#include "classlib/cwin_app.h"

namespace {
CWinApp* g_app = nullptr;
HINSTANCE g_resources = nullptr;
}  // namespace

HINSTANCE GetModuleInstance() {
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT adds no reference to the module, so nothing has to be freed afterwards.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&GetModuleInstance), &module);
    return module;
}

HINSTANCE GetResourceHandle() { return g_resources ? g_resources : GetModuleInstance(); }
void SetResourceHandle(HINSTANCE module) { g_resources = module; }

CString ModuleBaseName(HMODULE module) {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // n equals MAX_PATH when the path was cut, so the length is clamped to what the buffer holds.
    CString name(path, static_cast<int>(n < MAX_PATH ? n : MAX_PATH - 1));
    const size_t slash = name.str().find_last_of("\\/");
    if (slash != std::string::npos) name = name.Mid(static_cast<int>(slash) + 1);
    const int dot = name.ReverseFind('.');
    // Example: C:\apps\tool.exe gives tool; a name with no dot is returned whole.
    return dot < 0 ? name : name.Left(dot);
}

CWinApp::CWinApp(const char* appName) {
    m_hInstance = GetModuleInstance();
    appName_ = appName ? CString(appName) : ModuleBaseName(m_hInstance);
    // m_pszAppName points into appName_, so it is valid only as long as this object lives.
    m_pszAppName = appName_;
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

CWinApp* GetApp() { return g_app; }

CString AppName() { return g_app ? CString(g_app->m_pszAppName) : ModuleBaseName(GetModuleInstance()); }
