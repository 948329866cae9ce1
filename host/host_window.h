// HostMainWindow: the host stand-in's main window, a visible top-level window of the host's
// own window class. It is the parent window the exports receive (as the class library's window
// object) and the active window that owns their dialogs.
#pragma once

#include <string>

#include "classlib/cwnd.h"

class HostMainWindow : public CWnd {
public:
    static constexpr char kClassName[] = "DorvaneHostMainWindow";

    // Creates and shows the window with the caption, and makes it the active window.
    bool CreateMain(const std::string& caption);

protected:
    void OnPaint() override;
    void OnClose() override;
};
