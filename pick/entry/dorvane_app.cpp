#include "pick/entry/dorvane_app.h"

namespace {
// Constructed when the module is loaded, destroyed when it is unloaded.
CDorvaneApp theApp;
}  // namespace

CDorvaneApp::CDorvaneApp() : CWinApp(nullptr) {}

CDorvaneApp::~CDorvaneApp() = default;

CDorvaneApp& DorvaneApp() { return theApp; }

void SetHostContext(const HostContext* context) {
    if (context) theApp.m_HostContext = *context;
}

HostContext* GetHostContext() { return &theApp.m_HostContext; }
