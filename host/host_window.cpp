/*
 * Registers the host's window class once, then creates, shows and activates an 800 by 600
 * top-level window of it at 40,40. The window paints a single centred line of text and ignores
 * close requests, so only the host's own code destroys it.
 */
#include "host/host_window.h"

namespace {

bool RegisterHostClass() {
    // The static is set by the first call only, so a failed registration is not retried on later
    // calls.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        // System colour brushes are given as the colour index plus one.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = HostMainWindow::kClassName;
        return RegisterClassA(&wc) != 0;
    }();
    return registered;
}

}  // namespace

bool HostMainWindow::CreateMain(const std::string& caption) {
    if (!RegisterHostClass()) return false;
    const CRect rect(40, 40, 840, 640);
    if (!CreateEx(0, kClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, rect, nullptr, 0)) return false;
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    ::UpdateWindow(m_hWnd);
    ::SetForegroundWindow(m_hWnd);
    ::SetActiveWindow(m_hWnd);
    return true;
}

void HostMainWindow::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    static const char kText[] = "Dorvane host stand-in: the library's dialogs open over this window.";
    ::DrawTextA(dc, kText, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::EndPaint(m_hWnd, &paint);
}

// Closing the main window while an export runs would pull the parent from under the dialog;
// the host destroys it itself after the call.
void HostMainWindow::OnClose() {}
