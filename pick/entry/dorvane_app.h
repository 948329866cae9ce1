// CDorvaneApp: the library's application object, built when the library is loaded and gone
// when it is unloaded. It takes the module's name as the application name (the caption of a
// message box shown without one) and keeps the process's copy of the host context.
#pragma once

#include "classlib/cwin_app.h"
#include "boundary/host_context.h"

class CDorvaneApp : public CWinApp {
public:
    CDorvaneApp();
    ~CDorvaneApp() override;

    HostContext m_HostContext{};
};

// The one application object of the module.
CDorvaneApp& DorvaneApp();

// Copies the host's context into the application object; a null pointer keeps the copy made
// by an earlier call.
void SetHostContext(const HostContext* context);
// The address of that copy (what the sibling libraries receive second).
HostContext* GetHostContext();
